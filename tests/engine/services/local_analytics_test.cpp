/*
 * Checks an activation log that keeps each event as a JSON line in memory and, when given a path,
 * also appends it to a file. Init() only queues a callback, and Pump() runs what was queued before
 * it began. ActivateApp() needs neither call, so the file tests go straight to it. Those tests
 * prepare a place in a TempDir, activate, then compare Lines() with what reached the disk,
 * including places where no file can or may be written.
 */
#include "engine/services/local_analytics.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    // The process id and test name keep test processes that run side by side out of each other's
    // folders. The name comes from the running test, so a TempDir can only be made while one is
    // under way. Two alive at once in one test would share a folder.
    path_ = fs::temp_directory_path() / ("dropline-analytics-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A missing file reads as no lines, so a size check also catches a file that was never made.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LocalAnalytics, InitCompletesOnTheNextPumpOnly) {
  eng::LocalAnalytics sdk("", "1.0(9)");
  int calls = 0;
  sdk.Init([&] { ++calls; });
  EXPECT_FALSE(sdk.IsInitialized());
  EXPECT_EQ(calls, 0);
  sdk.Pump();
  EXPECT_TRUE(sdk.IsInitialized());
  EXPECT_EQ(calls, 1);
  sdk.Pump();
  EXPECT_EQ(calls, 1);  // once
}

TEST(LocalAnalytics, PumpWithoutInitLeavesItUninitialised) {
  eng::LocalAnalytics sdk("", "v");
  sdk.Pump();
  EXPECT_FALSE(sdk.IsInitialized());
}

TEST(LocalAnalytics, InitFromACompletionCompletesOnTheFollowingPump) {
  eng::LocalAnalytics sdk("", "v");
  std::vector<int> order;
  sdk.Init([&] {
    order.push_back(1);
    // This request arrives while Pump() is running callbacks and must wait for the next call: the
    // first Pump() gives 1, 2 and the second adds 3. Run at once, it would put 3 before 2.
    sdk.Init([&] { order.push_back(3); });
  });
  sdk.Init([&] { order.push_back(2); });
  sdk.Pump();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  sdk.Pump();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(LocalAnalytics, ActivationAppendsOneJsonLineWithTimeEventAndVersion) {
  TempDir dir;
  const fs::path file = dir.path() / "analytics.jsonl";
  {
    // The block closes the stream, so this line is on disk before the log appends to the file.
    std::ofstream earlier(file);
    earlier << "{\"earlier\":true}\n";
  }
  int64_t now = 1700000000;
  // Quotes, a backslash and a non-ASCII letter must come back unchanged from the parser, which
  // they would not if the version were pasted in unescaped.
  const std::string version = "1.0 \"β\"\\";
  eng::LocalAnalytics sdk(file.string(), version, [&] { return now; });
  sdk.ActivateApp();
  now += 42;
  sdk.ActivateApp();

  const std::vector<std::string> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"earlier\":true}");
  for (size_t i = 1; i < 3; ++i) {
    // ordered_json keeps the keys as they stand in the line; plain json would sort them and hide a
    // wrong order.
    const auto event = nlohmann::ordered_json::parse(lines[i]);
    std::vector<std::string> keys;
    for (const auto& item : event.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "event", "version"}));
    EXPECT_EQ(event["time"].get<int64_t>(), 1700000000 + 42 * static_cast<int64_t>(i - 1));
    EXPECT_EQ(event["event"], "app_activation");
    EXPECT_EQ(event["version"], version);
  }
  EXPECT_EQ(sdk.Lines(), (std::vector<std::string>{lines[1], lines[2]}));
}

TEST(LocalAnalytics, DefaultClockIsUnixSeconds) {
  eng::LocalAnalytics sdk("", "v");
  auto seconds = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // A reading on each side gives a range, so a second that ticks over during the test does no
  // harm.
  const int64_t before = seconds();
  sdk.ActivateApp();
  const int64_t after = seconds();
  ASSERT_EQ(sdk.Lines().size(), 1u);
  const int64_t t = nlohmann::json::parse(sdk.Lines()[0])["time"].get<int64_t>();
  EXPECT_GE(t, before);
  EXPECT_LE(t, after);
}

TEST(LocalAnalytics, EmptyPathKeepsLinesInMemoryOnly) {
  TempDir dir;
  const fs::path cwd = fs::current_path();
  // With the empty folder as working directory, a file opened under a plain relative name would
  // show up in it.
  fs::current_path(dir.path());
  eng::LocalAnalytics sdk("", "v");
  sdk.ActivateApp();
  EXPECT_TRUE(fs::is_empty(dir.path()));
  fs::current_path(cwd);
  EXPECT_EQ(sdk.Lines().size(), 1u);
}

TEST(LocalAnalytics, CreatesTheFolderOfItsFile) {
  TempDir dir;
  const fs::path file = dir.path() / "new" / "deeper" / "analytics.jsonl";
  eng::LocalAnalytics sdk(file.string(), "v");
  sdk.ActivateApp();
  EXPECT_EQ(ReadLines(file).size(), 1u);
}

TEST(LocalAnalytics, UnwritablePathStillKeepsTheLine) {
  TempDir dir;
  const fs::path blocker = dir.path() / "file";
  std::ofstream(blocker) << "x";
  eng::LocalAnalytics sdk((blocker / "analytics.jsonl").string(), "v");  // a file where a folder should be
  sdk.ActivateApp();
  EXPECT_EQ(sdk.Lines().size(), 1u);
}

TEST(LocalAnalytics, PathBesideTheStore) {
  struct Case {
    std::string store, expected;
  };
  const Case cases[] = {
      {"/home/u/.local/share/dropline/prefs.sqlite3", "/home/u/.local/share/dropline/analytics.jsonl"},
      {"prefs.sqlite3", "analytics.jsonl"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::LocalAnalytics::PathBeside(c.store), c.expected) << c.store;
}

// Whatever stands at the file's place, a launch neither hangs nor writes through it: one warning,
// no analytics file from then on, and the thing itself untouched.
TEST(LocalAnalytics, OnlyAPlainFileIsWrittenAnythingElseGivesOneWarning) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& dir)> make;
  };
  const Case cases[] = {
      {"symlink to a file",
       [](const fs::path& at, const fs::path& dir) {
         std::ofstream(dir / "target") << "keep\n";
         fs::create_symlink(dir / "target", at);
       }},
      {"dangling symlink", [](const fs::path& at, const fs::path& dir) { fs::create_symlink(dir / "nowhere", at); }},
      {"FIFO without a reader", [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
      {"folder", [](const fs::path& at, const fs::path&) { fs::create_directories(at); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path at = dir.path() / "analytics.jsonl";
    c.make(at, dir.path());
    eng::LocalAnalytics sdk(at.string(), "v");
    testing::internal::CaptureStderr();
    sdk.ActivateApp();
    sdk.ActivateApp();
    const std::string warned = testing::internal::GetCapturedStderr();
    // The capture spans both activations, so a second warning from the second one would make this
    // 2.
    EXPECT_EQ(std::count(warned.begin(), warned.end(), '\n'), 1) << warned;
    EXPECT_TRUE(sdk.FileOff());
    EXPECT_EQ(sdk.Lines().size(), 2u);
    // Creating a file through the dangling link would make its target, so the target is looked up
    // under its own name.
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    if (fs::exists(dir.path() / "target")) {
      EXPECT_EQ(ReadLines(dir.path() / "target"), std::vector<std::string>{"keep"});
    }
  }
}

TEST(LocalAnalytics, FifoWithAReaderGetsNothing) {
  TempDir dir;
  const fs::path at = dir.path() / "analytics.jsonl";
  ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
  // A nonblocking open for reading returns without waiting for a writer. With this reader present
  // a nonblocking open for writing would succeed too, so a failed open cannot be what keeps the
  // line out.
  const int reader = open(at.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  eng::LocalAnalytics sdk(at.string(), "v");
  testing::internal::CaptureStderr();
  sdk.ActivateApp();
  const std::string warned = testing::internal::GetCapturedStderr();
  char buffer[64];
  // read() gives 0 when no writer has the FIFO open and -1 when one does but has sent nothing; a
  // positive count means bytes came through.
  EXPECT_LE(read(reader, buffer, sizeof buffer), 0) << "a line went into the FIFO";
  close(reader);
  EXPECT_NE(warned.find("not a regular file"), std::string::npos) << warned;
}

}  // namespace
