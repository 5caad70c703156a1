/*
 * Pins down where audio settings are stored and how loading treats absent, broken and partial
 * files. Each test that touches the disk works in its own temporary directory. Warnings go to a
 * string stream, so the tests can demand silence as well as a message.
 */
#include "app/audio/audio_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace dropline {
namespace {

void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Counts newlines, so a warning without a final line break would count as zero.
int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(AudioSettings, LivesBesideTheStoreAndNowhereForAStoreInMemory) {
  EXPECT_EQ(AudioSettingsPath("/a/b/prefs.db"), "/a/b/settings.json");
  EXPECT_EQ(AudioSettingsPath(""), "");
  std::ostringstream warn;
  EXPECT_EQ(LoadAudioSettings("", warn), AudioSettings{});
  // With nowhere to write, saving still reports success and does not warn.
  EXPECT_TRUE(SaveAudioSettings("", AudioSettings{}, warn));
  EXPECT_EQ(warn.str(), "");
}

TEST(AudioSettings, WhatIsSavedIsReadBack) {
  test_support::TempDir dir;
  // Nothing here creates "sub", so the save has to.
  const std::string path = (dir.path() / "sub" / "settings.json").string();
  std::ostringstream warn;
  EXPECT_EQ(LoadAudioSettings(path, warn), AudioSettings{});  // no file yet: defaults, quietly
  const AudioSettings s{false, true, 0.25f};
  ASSERT_TRUE(SaveAudioSettings(path, s, warn));
  EXPECT_EQ(LoadAudioSettings(path, warn), s);
  // All three fields differ from s, so a value left over from the first save would show.
  const AudioSettings t{true, false, 1.0f};
  ASSERT_TRUE(SaveAudioSettings(path, t, warn));
  EXPECT_EQ(LoadAudioSettings(path, warn), t);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_EQ(warn.str(), "");
}

TEST(AudioSettings, ABadFileGivesTheDefaultsAndOneWarning) {
  test_support::TempDir dir;
  const auto path = dir.path() / "settings.json";
  // One field of the wrong type discards the whole file: the valid "sound": false beside a null
  // volume is expected to come back as the default true.
  for (const char* text : {"", "{", "not json", "[true]", "42", "{\"sound\": \"yes\"}", "{\"volume\": \"loud\"}",
                           "{\"music\": 1}", "{\"sound\": false, \"volume\": null}", "\xff\xfe{}"}) {
    Write(path, text);
    std::ostringstream warn;
    EXPECT_EQ(LoadAudioSettings(path.string(), warn), AudioSettings{}) << text;
    EXPECT_EQ(Lines(warn.str()), 1) << text;
  }
}

TEST(AudioSettings, MissingFieldsKeepDefaultsAndVolumeStaysInRange) {
  test_support::TempDir dir;
  const auto path = dir.path() / "settings.json";
  struct Row {
    const char* text;
    AudioSettings expect;
  };
  // Out-of-range volumes are clamped without a warning, 7 to 1 and -1 to 0, and an unknown key is
  // ignored.
  for (const Row& r :
       {Row{"{}", {}}, Row{"{\"music\": false}", {true, false, 0.8f}}, Row{"{\"volume\": 7}", {true, true, 1.0f}},
        Row{"{\"volume\": -1}", {true, true, 0.0f}}, Row{"{\"sound\": false, \"extra\": [1]}", {false, true, 0.8f}}}) {
    Write(path, r.text);
    std::ostringstream warn;
    EXPECT_EQ(LoadAudioSettings(path.string(), warn), r.expect) << r.text;
    EXPECT_EQ(warn.str(), "") << r.text;
  }
}

}  // namespace
}  // namespace dropline
