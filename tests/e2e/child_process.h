#pragma once
// Runs the built game binary as a child process, its output caught in files so that a long
// output cannot block it, and a scratch folder that goes away with the test.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

using test_support::ReadFile;
using test_support::TempDir;

// Starts the game binary with args; returns its pid, or -1.
inline pid_t StartGame(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv{const_cast<char*>(DROPLINE_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, DROPLINE_BINARY, &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

struct Exit {
  bool exited = false;
  int code = -1;   // when exited
  int signal = 0;  // when killed by a signal

  bool Clean() const { return exited && code == 0; }
  std::string Describe() const {
    if (exited) return "exit code " + std::to_string(code);
    if (signal) return "killed by signal " + std::to_string(signal);
    return "not waited for";
  }
};

inline Exit WaitFor(pid_t pid) {
  Exit x;
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return x;
  if (WIFEXITED(status)) x.exited = true, x.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) x.signal = WTERMSIG(status);
  return x;
}

// Only lines that end in a newline: a run killed mid-write leaves its last line unfinished.
inline std::vector<std::string> CompleteLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

}  // namespace e2e
