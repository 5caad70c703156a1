/*
 * Checks the command line from two sides. The prefs and hash tests start the built binary as a
 * child process and compare its exit code and both output streams; the play tests call
 * dropline::RunCli in this process with a runner that only records the options it gets. Each prefs
 * call is a new process, so a value passes from one call to the next only through the store file.
 * The play tests share g_seen and g_calls, so a test that counts calls must zero the counter
 * first.
 */
#include "app/cli/cli.h"
#include "game/level/level_name_hash.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte, which the store comparison needs. A file that cannot be opened
// reads as an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Scratch folders for these tests.
class TempDir : public test_support::TempDir {
 public:
  TempDir() : test_support::TempDir("cli-test") {}
};

// The code stays -1 when the child could not be started or was ended by a signal, so such a run
// matches none of the expected codes.
struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs the built binary with its output caught in files, so long output cannot block it.
Result RunBinary(const fs::path& scratch, const std::vector<std::string>& args) {
  // Calls with the same scratch folder reuse these two files; O_TRUNC drops the output of the run
  // before.
  const fs::path outPath = scratch / "stdout", errPath = scratch / "stderr";
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    // Keeps a value from the caller's environment away from the binary. It runs after the fork, so
    // the test process keeps its own.
    unsetenv("DROPLINE_PREFS");
    std::vector<char*> argv{const_cast<char*>(DROPLINE_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(DROPLINE_BINARY, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process, and 127 differs from the codes 0, 1 and 2 the tests expect.
    _exit(127);
  }
  Result r;
  int status = 0;
  // The wait must come before the files are read, since their content is complete only once the
  // child has ended.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) r.code = WEXITSTATUS(status);
  r.out = ReadFile(outPath);
  r.err = ReadFile(errPath);
  return r;
}

class Cli : public ::testing::Test {
 protected:
  Result Prefs(std::vector<std::string> args) {
    // The store option goes before the verb, so {"get", "Code"} runs as: prefs --prefs <store> get
    // Code.
    args.insert(args.begin(), {"prefs", "--prefs", store_.string()});
    return RunBinary(dir_.path(), args);
  }
  TempDir dir_;
  // Must be declared after dir_, whose path it uses. The fixture does not create the "store"
  // folder, so a set has to create it and a refused call can be checked for leaving none.
  fs::path store_ = dir_.path() / "store" / "prefs.sqlite3";
};

TEST_F(Cli, PrefsRoundTrip) {
  // Low and High are the two ends of the 32-bit range and are stored as int, while "+5" is kept as
  // text.
  const std::vector<std::vector<std::string>> sets = {
      {"set", "Season", "20001"},
      {"set", "NamePl", "Ann \"the\" 42"},
      {"set", "NameNpc1", "42"},  // a known text key keeps text even when it reads as a number
      {"set", "--text", "Code", "123"},
      {"set", "Low", "-2147483648"},
      {"set", "High", "2147483647"},
      {"set", "Plus", "+5"},
      {"set", "Empty", ""},
      {"set", "Lines", "a\tb\nc\\d"},
  };
  for (const auto& s : sets) {
    const Result r = Prefs(s);
    EXPECT_EQ(r.code, 0) << s[1] << ": " << r.err;
    EXPECT_EQ(r.out + r.err, "") << s[1];
  }
  Result list = Prefs({"list"});
  EXPECT_EQ(list.code, 0);
  // Rows come in key order, not in the order they were set: Season went in first and is listed
  // last. Tab, newline and backslash are escaped, so each entry stays one line of three
  // tab-separated fields.
  EXPECT_EQ(list.out,
            "Code\ttext\t123\n"
            "Empty\ttext\t\n"
            "High\tint\t2147483647\n"
            "Lines\ttext\ta\\tb\\nc\\\\d\n"
            "Low\tint\t-2147483648\n"
            "NameNpc1\ttext\t42\n"
            "NamePl\ttext\tAnn \"the\" 42\n"
            "Plus\ttext\t+5\n"
            "Season\tint\t20001\n");

  struct Get {
    const char* key;
    const char* out;
  };
  // Unlike list, get prints the raw value plus one newline, so Lines comes back with its real tab
  // and newline.
  const Get gets[] = {{"Season", "20001\n"}, {"Code", "123\n"}, {"Lines", "a\tb\nc\\d\n"}, {"Empty", "\n"}};
  for (const Get& g : gets) {
    const Result r = Prefs({"get", g.key});
    EXPECT_EQ(r.code, 0) << g.key;
    EXPECT_EQ(r.out, g.out) << g.key;
  }

  EXPECT_EQ(Prefs({"delete", "Season"}).code, 0);
  const Result gone = Prefs({"get", "Season"});
  // A missing key gives 1, apart from the 2 of a wrongly formed call.
  EXPECT_EQ(gone.code, 1);
  EXPECT_EQ(gone.out, "");
  EXPECT_EQ(Prefs({"list"}).out.find("Season"), std::string::npos);

  EXPECT_EQ(Prefs({"reset"}).code, 0);
  list = Prefs({"list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.out, "");
  // Reset empties the store but leaves its file in place.
  EXPECT_TRUE(fs::exists(store_));
}

TEST_F(Cli, PrefsPathMayComeBeforeOrAfterTheVerb) {
  const std::string path = store_.string();
  const std::vector<std::vector<std::string>> calls = {
      {"prefs", "--prefs", path, "set", "Texturka", "4"},
      {"prefs", "set", "Texturka", "4", "--prefs", path},
      {"prefs", "set", "--prefs", path, "Texturka", "4"},
      {"--prefs", path, "prefs", "set", "Texturka", "4"},
  };
  for (const auto& call : calls) {
    // Without this, the value stored by the previous spelling would satisfy the get even if this
    // set had done nothing.
    fs::remove_all(store_.parent_path());
    const Result set = RunBinary(dir_.path(), call);
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(Prefs({"get", "Texturka"}).out, "4\n");
  }
}

TEST_F(Cli, WrongPrefsCallExitsTwoAndWritesNothing) {
  // The first two numbers lie outside the 32-bit range, the second by just one. Season accepts
  // only an int, so both "abc" and a forced text are refused.
  const std::vector<std::vector<std::string>> calls = {
      {"set", "Key", "99999999999"},
      {"set", "Key", "-2147483649"},
      {"set", "Season", "abc"},
      {"set", "--text", "Season", "5"},
      {"set", "Key"},
      {"set", "Key", "1", "2"},
      {"set", "", "1"},
      {"get"},
      {"get", "Key", "extra"},
      {"delete"},
      {"list", "extra"},
      {"list", "--text"},
      {"frobnicate"},
      {},
      {"--bogus", "list"},
  };
  for (const auto& call : calls) {
    std::string shown;
    for (const auto& a : call) shown += " '" + a + "'";
    SCOPED_TRACE(shown);
    fs::remove_all(store_.parent_path());
    Result r = Prefs(call);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    // Exactly two lines are expected: the message, then the usage.
    ASSERT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_EQ(r.err.rfind("dropline prefs: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nusage: dropline prefs"), std::string::npos) << r.err;
    // Looks at the folder rather than the file, so a refused call that creates only the folder
    // fails too.
    EXPECT_FALSE(fs::exists(store_.parent_path()));

    // An existing store is left as it was.
    ASSERT_EQ(Prefs({"set", "Key", "1"}).code, 0);
    const std::string before = ReadFile(store_);
    EXPECT_EQ(Prefs(call).code, 2);
    // Compares the bytes of the whole file; EXPECT_TRUE keeps a mismatch from printing the binary
    // content.
    EXPECT_TRUE(ReadFile(store_) == before) << "the store changed";
    EXPECT_EQ(Prefs({"list"}).out, "Key\tint\t1\n");
  }
}

TEST_F(Cli, HashPrintsOneSignedHashPerText) {
  // The "--" ends the options, so "-x" is hashed as text; the empty string gets its own line as
  // well.
  const Result r = RunBinary(dir_.path(), {"hash", "--", "abc", "", "ABC", "abcd", "-x"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "1099313834\n371857150\n-325606582\n-1664220650\n" + std::to_string(dropline::LevelNameHash("-x")) + "\n");
  EXPECT_EQ(RunBinary(dir_.path(), {"hash"}).code, 2);
}

// ---------------------------------------------------------------- play options, in process

dropline::PlayOptions g_seen;
int g_calls = 0;
// Returns 7, a code the other tests never expect, so seeing it from RunCli shows that the runner's
// result was passed through.
int RecordPlay(const dropline::PlayOptions& options) {
  g_seen = options;
  ++g_calls;
  return 7;
}

// The pointers lead into args, which is this function's own copy and must not change once they are
// taken. The count includes the program name but not the closing null: {"--after", "-1"} gives 3.
int RunInProcess(std::vector<std::string> args, dropline::WindowRunner runner) {
  args.insert(args.begin(), "dropline");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return dropline::RunCli(static_cast<int>(args.size()), argv.data(), runner);
}

TEST(CliPlay, OptionsReachTheWindow) {
  g_calls = 0;
  // The seed is the largest unsigned 64-bit value, and 2.5 has an exact binary form, so both can
  // be compared for equality.
  EXPECT_EQ(RunInProcess({"--prefs", "/tmp/p.db", "--name", "Zoe", "--player", "bot", "--screenshot", "s.png",
                          "--after", "2.5", "--frame-stats", "--seed", "18446744073709551615"},
                         RecordPlay),
            7);
  ASSERT_EQ(g_calls, 1);
  EXPECT_EQ(g_seen.prefsPath, "/tmp/p.db");
  EXPECT_EQ(g_seen.name, "Zoe");
  EXPECT_EQ(g_seen.player, "bot");
  EXPECT_EQ(g_seen.screenshot, "s.png");
  EXPECT_EQ(g_seen.after, 2.5);
  EXPECT_TRUE(g_seen.frameStats);
  EXPECT_TRUE(g_seen.seedSet);
  EXPECT_EQ(g_seen.seed, 18446744073709551615u);

  // The runner overwrites g_seen as a whole, so these are the defaults and not leftovers such as
  // "Zoe" from the first call.
  EXPECT_EQ(RunInProcess({"--prefs", "/tmp/p.db"}, RecordPlay), 7);
  EXPECT_EQ(g_seen.name, "Player");
  EXPECT_EQ(g_seen.player, "idle");
  EXPECT_FALSE(g_seen.seedSet);
  EXPECT_FALSE(g_seen.frameStats);
}

TEST(CliPlay, WithoutAWindowPointsToSim) {
  ::testing::internal::CaptureStderr();
  // A null runner stands for a build without a window.
  const int code = RunInProcess({}, nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "dropline: this build has no window; use 'dropline sim'\n");
  EXPECT_EQ(code, 1);
}

TEST(CliPlay, WrongOptionExitsTwoWithoutPlaying) {
  g_calls = 0;
  // The first element names its type because the list's element type cannot be deduced from bare
  // braces. 1e999 is too large for a double, and the long seed is one above the 64-bit maximum.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--after", "-1"},
                                               {"--after", "nan"},
                                               {"--after", "inf"},
                                               {"--after", "-inf"},
                                               {"--after", "1e999"},
                                               {"--seed", "x"},
                                               {"--seed", "18446744073709551616"},
                                               {"--seed", "-1"},
                                               {"--bogus"},
                                               {"bogus"}}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunInProcess(args, RecordPlay), 2) << args[0] << " " << args.back();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("dropline: ", 0), 0u) << err;
    EXPECT_NE(err.find("usage: dropline"), std::string::npos) << err;
  }
  // Still zero after all the cases: a wrong option is refused before the runner is called.
  EXPECT_EQ(g_calls, 0);
}

TEST(CliPlay, NameIsCutToTheNameFieldAtACharacterBoundary) {
  struct Case {
    std::string given, kept;
  };
  const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC";  // two and three bytes
  std::string fifteenE;
  for (int i = 0; i < 15; ++i) fifteenE += e;
  // The limit is 32 bytes, and a character that would cross it is dropped whole. Thirty x and the
  // 3-byte sign make 33, so only the x remain; twenty-nine and the sign make exactly 32, so the
  // sign stays and the y goes.
  const Case cases[] = {
      {std::string(32, 'x'), std::string(32, 'x')},
      {std::string(33, 'x'), std::string(32, 'x')},
      {"a" + fifteenE + e, "a" + fifteenE},                 // the 16th \u00e9 would end at byte 33
      {std::string(30, 'x') + euro, std::string(30, 'x')},  // a 3-byte sign across the limit
      {std::string(29, 'x') + euro + "y", std::string(29, 'x') + euro},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunInProcess({"--name", c.given}, RecordPlay), 7);
    EXPECT_EQ(g_seen.name, c.kept) << c.given.size() << " bytes given";
  }
}

}  // namespace
