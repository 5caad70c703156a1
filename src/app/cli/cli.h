#pragma once

#include <cstdint>
#include <string>

#include "game/vocabulary.h"

namespace CLI {
class App;
}

namespace dropline {

// --prefs if given, else $DROPLINE_PREFS, else the XDG data folder.
std::string DroplinePrefsPath(const std::string& cliPath);

// What `dropline` with no subcommand passes to the window.
struct PlayOptions {
  std::string prefsPath;  // already resolved (see DroplinePrefsPath), never empty
  std::string name = names::kDefaultPlayerName;
  std::string player = "idle";
  std::string screenshot;
  double after = 0;
  bool fast = false;          // play without drawing up to a second before the screenshot
  std::string until;          // play without drawing until an object of this name is shown; --after counts from there
  int width = 0, height = 0;  // window size asked for; 0: the default
  bool frameStats = false;
  double quitAfter = -1;  // wall seconds; negative: play until closed
  uint64_t seed = 0;
  bool seedSet = false;
};

using WindowRunner = int (*)(const PlayOptions&);

// Parses argv and runs the chosen command; returns the process exit code (0 done, 1 failed,
// 2 wrong call). runWindow may be nullptr for a build without a window.
int RunCli(int argc, char** argv, WindowRunner runWindow);

// Adds a subcommand. The registrar runs inside every RunCli before parsing; it adds its
// subcommand to app and gives it a callback that does the work and stores the exit code in
// exitCode. Call RegisterCommand explicitly (e.g. from main) before RunCli: a static
// initialiser in a file of the static app library is dropped by the linker when nothing
// else in that file is referenced. Registering the same registrar twice has no effect.
//
// A subcommand's footer, if set, is taken as its usage line (shown in --help and after a
// wrong call).
using CommandRegistrar = void (*)(CLI::App& app, int& exitCode);
void RegisterCommand(CommandRegistrar registrar);

// For a command's own checks: prints "dropline NAME: reason" and its usage line on stderr and
// returns 2, the exit code of a wrong call.
int ReportWrongCall(const CLI::App& command, const std::string& reason);

// Checks of option values shared by play and sim: "" when the text is fine, else why not.
// A seed is a whole number from 0 to 2^64-1; seconds are finite and not negative.
std::string SeedProblem(const std::string& text);
std::string SecondsProblem(const std::string& text);
// A name as the first menu's field would take it: cut at a character boundary to its limit.
std::string FitName(const std::string& name);

// The built-in commands; RunCli adds them itself.
void AddPrefsCommand(CLI::App& app, int& exitCode);
void AddHashCommand(CLI::App& app, int& exitCode);

}  // namespace dropline
