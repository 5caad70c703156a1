// Quitting the window is a focus loss first: closing the window, SIGTERM and SIGINT each leave
// in the store what losing focus writes, and the game ends cleanly soon after. The game runs on
// an Xvfb server of the test's own; the window is closed as a window manager would close it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

#ifdef DROPLINE_TESTS_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Bounds on waiting, far above what a healthy run takes (also under the sanitizers); reaching
// one is a hang, not a slow run.
constexpr auto kRaceUpBound = std::chrono::seconds(60);
constexpr auto kExitBound = std::chrono::seconds(5);

bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The stored value of key as `dropline prefs get` prints it (a read-only command); none when
// the key is absent or the store cannot be read.
std::optional<std::string> StoredValue(const fs::path& store, const char* key) {
  const std::string cmd =
      Quote(DROPLINE_BINARY) + " prefs --prefs " + Quote(store.string()) + " get " + key + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  if (pclose(p) != 0) return std::nullopt;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

void Store(const fs::path& store, const char* key, const char* value) {
  const std::string cmd =
      Quote(DROPLINE_BINARY) + " prefs --prefs " + Quote(store.string()) + " set " + key + " " + value + " >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& log,
            int extraFd = -1) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  if (extraFd >= 0) posix_spawn_file_actions_adddup2(&files, extraFd, 3);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// This environment with the display replaced and every other way to a screen taken out.
std::vector<std::string> EnvironmentFor(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
        v.rfind("ASAN_OPTIONS=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("DISPLAY=" + display);
  // The desktop libraries the window loads keep allocations until exit by design.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
  return env;
}

// The exit of pid if it ends within `bound`; it is killed and reaped otherwise.
std::optional<e2e::Exit> WaitWithin(pid_t pid, std::chrono::milliseconds bound) {
  const auto end = Clock::now() + bound;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      e2e::Exit x;
      if (WIFEXITED(status)) x.exited = true, x.code = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) x.signal = WTERMSIG(status);
      return x;
    }
    if (Clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

// An Xvfb server on a free display, for the length of the test.
class VirtualScreen {
 public:
  explicit VirtualScreen(const fs::path& log) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    // The server writes its display number to descriptor 3 once it takes connections.
    pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, env, log, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualScreen() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!WaitWithin(pid_, std::chrono::seconds(5))) std::fprintf(stderr, "Xvfb had to be killed\n");
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

#ifdef DROPLINE_TESTS_HAVE_X11
// What a window manager does when the user clicks a window's close button: asks the client to
// delete its top-level window named `title`. False when no such window is up.
bool AskToCloseWindow(const std::string& display, const char* title) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned int count = 0;
  bool sent = false;
  if (XQueryTree(d, root, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !sent; ++i) {
      XTextProperty name{};
      if (!XGetWMName(d, children[i], &name) || !name.value) continue;
      const bool match =
          name.format == 8 && std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title;
      XFree(name.value);
      if (!match) continue;
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = children[i];
      e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
      e.xclient.data.l[1] = CurrentTime;
      sent = XSendEvent(d, children[i], False, NoEventMask, &e) != 0;
    }
    if (children) XFree(children);
  }
  XCloseDisplay(d);
  return sent;
}
#endif

struct QuitCase {
  const char* name;
  std::function<bool(pid_t game, const std::string& display)> quit;  // false: could not be sent
  // Started as a shell starts a background job, which inherits SIGINT ignored.
  bool interruptIgnored = false;
};

TEST(Quit, WindowCloseAndSignalsWriteTheFocusLossAndEndTheGame) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  std::vector<QuitCase> cases = {
      {"SIGTERM", [](pid_t game, const std::string&) { return kill(game, SIGTERM) == 0; }},
      {"SIGINT", [](pid_t game, const std::string&) { return kill(game, SIGINT) == 0; }},
      {"SIGINT, inherited as ignored", [](pid_t game, const std::string&) { return kill(game, SIGINT) == 0; }, true},
  };
#ifdef DROPLINE_TESTS_HAVE_X11
  cases.push_back(
      {"window closed", [](pid_t, const std::string& display) { return AskToCloseWindow(display, "Dropline"); }});
#endif
  e2e::TempDir dir("quit-test");
  VirtualScreen screen(dir.path() / "xvfb.log");
  ASSERT_FALSE(screen.display().empty()) << e2e::ReadFile(dir.path() / "xvfb.log");

  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string run = "run" + std::to_string(&c - cases.data());
    const fs::path store = dir.path() / (run + ".sqlite3");
    const fs::path log = dir.path() / (run + ".log");
    // A stage-2 race with the first menu off: what the next launch shows depends on the write.
    Store(store, "EnableFirstMenu", "0");
    Store(store, "CountLvlsPast", "2");
    std::vector<std::string> args{DROPLINE_BINARY, "--prefs", store.string()};
    // The shell execs the game in its own place, so the pid is the game's.
    if (c.interruptIgnored) args.insert(args.begin(), {"sh", "-c", "trap '' INT; exec \"$0\" \"$@\""});
    const pid_t game = Spawn(args, EnvironmentFor(screen.display()), log);
    ASSERT_GT(game, 0);

    // The race is up once its HUD has drawn and stored the rivals' flags.
    bool raceUp = false;
    for (auto end = Clock::now() + kRaceUpBound; !raceUp && Clock::now() < end;) {
      raceUp = StoredValue(store, "Npc1FlaggNumber").has_value();
      if (!raceUp) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      int status = 0;
      if (!raceUp && waitpid(game, &status, WNOHANG) == game) FAIL() << "the game ended early:\n" << e2e::ReadFile(log);
    }
    if (!raceUp) {
      WaitWithin(game, std::chrono::milliseconds(0));
      FAIL() << "the race never came up:\n" << e2e::ReadFile(log);
    }
    ASSERT_EQ(StoredValue(store, "EnableFirstMenu"), "0") << "nothing wrote the switch before the quit";

    bool sent = false;
    // The window may be up a moment after the race: ask again until it is found.
    for (auto end = Clock::now() + std::chrono::seconds(5); !sent && Clock::now() < end;) {
      sent = c.quit(game, screen.display());
      if (!sent) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!sent) WaitWithin(game, std::chrono::milliseconds(0));
    ASSERT_TRUE(sent);
    const std::optional<e2e::Exit> exit = WaitWithin(game, kExitBound);
    if (!exit) {
      ADD_FAILURE() << "the game did not end:\n" << e2e::ReadFile(log);
      continue;
    }
    EXPECT_TRUE(exit->Clean()) << exit->Describe() << "\n" << e2e::ReadFile(log);
    EXPECT_EQ(StoredValue(store, "EnableFirstMenu"), "1") << "the next launch must show the first menu";
    EXPECT_EQ(StoredValue(store, "CountLvlsPast"), "2") << "quitting gives no stage up";
  }
}

}  // namespace
