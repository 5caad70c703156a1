// Runs the built program in a real window: under Xvfb when it is installed, and with no display.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "window-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

bool HasXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

TEST(Window, WithoutADisplayItSaysSoInOneLineAndFails) {
  Scratch dir;
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + Quote(DROPLINE_BINARY) +
                          " --prefs " + Quote((dir / "prefs.sqlite3").string()) + " > " +
                          Quote((dir / "out").string()) + " 2> " + Quote((dir / "err").string());
  const int code = ExitCode(std::system(cmd.c_str()));
  const std::string err = Read(dir / "err");
  if (err.find("has no window") != std::string::npos) GTEST_SKIP() << "built without the window";
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err, "dropline: no display found; use 'dropline sim' to play headless\n");
  EXPECT_EQ(Read(dir / "out"), "");
}

// Eight seconds of a held race from a fresh store, then the window's pixels as a PNG.
TEST(Window, ScreenshotOfAHeldRaceShowsAPicture) {
  if (!HasXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  Scratch dir;
  const fs::path png = dir / "shot.png";
  // Under the sanitizers, leak checking is off for the window process alone: the desktop
  // libraries it loads (D-Bus, Mesa) keep allocations until exit by design. Memory errors
  // still stop it.
  const std::string cmd =
      "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
      "xvfb-run -a -s '-screen 0 1280x1024x24' " +
      Quote(DROPLINE_BINARY) + " --prefs " + Quote((dir / "prefs.sqlite3").string()) +
      " --name Tester --player hold --screenshot " + Quote(png.string()) + " --after 8 --frame-stats > " +
      Quote((dir / "out").string()) + " 2> " + Quote((dir / "err").string());
  const int code = ExitCode(std::system(cmd.c_str()));
  const std::string err = Read(dir / "err");
  if (err.find("has no window") != std::string::npos) GTEST_SKIP() << "built without the window";
  ASSERT_EQ(code, 0) << err;
  ASSERT_TRUE(fs::exists(png)) << err;
  EXPECT_NE(Read(dir / "out").find("frame-stats: "), std::string::npos);

  int w = 0, h = 0, n = 0;
  stbi_uc* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  // Not one flat colour: count the pixels that differ from the first.
  size_t differing = 0;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  for (size_t i = 1; i < count; ++i)
    if (pixels[i * 3] != pixels[0] || pixels[i * 3 + 1] != pixels[1] || pixels[i * 3 + 2] != pixels[2]) ++differing;
  stbi_image_free(pixels);
  EXPECT_GT(differing, count / 20);
}

}  // namespace
