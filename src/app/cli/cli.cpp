/*
 * Turns the command line into either one finished subcommand or a call to the window. RunCli
 * builds a fresh parser each time, adds the play options, the built-in commands and the registered
 * ones, then parses. A subcommand does its work inside the parse and leaves its result in a shared
 * exit code, so afterwards only its output remains to be checked. With no subcommand, the play
 * options are completed and passed to the window runner. Wrong calls from either route end in
 * ReportWrongCall, which gives exit code 2.
 */
#include "app/cli/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

#include "content/content.h"
#include "engine/core/utf.h"
#include "engine/services/prefs_store.h"

namespace dropline {

std::string DroplinePrefsPath(const std::string& cliPath) {
  return eng::ResolvePrefsPath(cliPath, "DROPLINE_PREFS", "dropline");
}

// The parsed number is thrown away; only the verdict counts. For an unsigned value from_chars
// takes no sign, space or prefix, so "-1" and "+5" fail at the first character, while "12x" parses
// 12 and is refused because the parse stopped before the end.
std::string SeedProblem(const std::string& text) {
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // Tested ahead of the general case so that a number that is merely too big gets its own message.
  if (result.ec == std::errc::result_out_of_range) return "the seed " + text + " is larger than 18446744073709551615";
  if (text.empty() || result.ec != std::errc() || result.ptr != end)
    return "the seed must be a whole number from 0 to 18446744073709551615, not '" + text + "'";
  return "";
}

std::string SecondsProblem(const std::string& text) {
  char* end = nullptr;
  const double value = text.empty() ? 0 : std::strtod(text.c_str(), &end);
  // The empty test has to come first, since end is still null in that case. "1.5s" fails because
  // strtod stops at the s; "inf" and "nan" parse completely and are caught by isfinite.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0)
    return "expected a finite number of seconds, 0 or more, not '" + text + "'";
  return "";
}

std::string FitName(const std::string& name) { return std::string(eng::Utf8Prefix(name, content::kNameFieldMaxBytes)); }

namespace {

// CLI11 takes an empty string from a validator as acceptance and other text as the error, which is
// the convention the problem functions already follow.
CLI::Validator Check(std::string (*problem)(const std::string&), const char* what) {
  return CLI::Validator([problem](std::string& text) { return problem(text); }, what);
}

// A failed write to stdout (a full disk, a closed pipe) is a failure, whatever the command did.
int CheckOutput(int exitCode) {
  // The C++ stream is emptied before the C one, because cout may pass its text on to stdout's
  // buffer. ferror also reports a write that failed earlier, when this last flush has nothing left
  // to do.
  std::cout.flush();
  if (std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout) return exitCode;
  std::cerr << "dropline: could not write the output\n";
  return 1;
}

std::vector<CommandRegistrar>& Registry() {
  // Built on first use, so a registrar can be added at whatever point RegisterCommand is first
  // called, and kept for later RunCli calls.
  static std::vector<CommandRegistrar> registrars;
  return registrars;
}

std::string UsageOf(const CLI::App& command) {
  if (!command.get_footer().empty()) return command.get_footer();
  const std::string name = "dropline " + command.get_name();
  return "usage: " + name + " [options]  (see " + name + " --help)";
}

}  // namespace

void RegisterCommand(CommandRegistrar registrar) {
  auto& registrars = Registry();
  if (std::find(registrars.begin(), registrars.end(), registrar) == registrars.end()) registrars.push_back(registrar);
}

int ReportWrongCall(const CLI::App& command, const std::string& reason) {
  // Only the top-level app has no parent, so its errors start with "dropline:" and those of a
  // subcommand sim with "dropline sim:".
  const bool top = command.get_parent() == nullptr;
  std::cerr << "dropline" << (top ? "" : " " + command.get_name()) << ": " << reason << '\n'
            << UsageOf(command) << '\n';
  return 2;
}

int RunCli(int argc, char** argv, WindowRunner runWindow) {
  CLI::App app{"Dropline: rappel down the wall ahead of three rivals.", "dropline"};
  // One command per call; this also keeps a command's arguments such as "prefs get hash"
  // from being taken for a second command.
  app.require_subcommand(0, 1);

  PlayOptions play;
  std::string prefsArg;
  app.add_option("--prefs", prefsArg,
                 "Preference store file (default $DROPLINE_PREFS, else $XDG_DATA_HOME/dropline/prefs.sqlite3, "
                 "else ~/.local/share/dropline/prefs.sqlite3)")
      ->type_name("PATH");
  app.add_option("--name", play.name, "Player name shown in the race")->type_name("NAME")->capture_default_str();
  app.add_option("--player", play.player, "Who drives the player's climber")->type_name("KIND")->capture_default_str();
  app.add_option("--screenshot", play.screenshot, "Save a screenshot to FILE and quit")->type_name("FILE");
  app.add_option("--after", play.after, "Seconds of play before the screenshot")
      ->type_name("SECONDS")
      ->check(Check(&SecondsProblem, "SECONDS"));
  app.add_flag("--fast", play.fast, "Play up to a second before the screenshot without drawing");
  app.add_option("--until", play.until, "Play without drawing until OBJECT is shown; --after counts from there")
      ->type_name("OBJECT");
  std::string size;
  app.add_option("--size", size, "Window size in pixels")->type_name("WxH");
  app.add_flag("--frame-stats", play.frameStats, "Print frame time statistics at exit");
  app.add_option("--quit-after", play.quitAfter, "Quit after SECONDS of wall time (0: once the first frame is shown)")
      ->type_name("SECONDS")
      ->check(CLI::NonNegativeNumber);
  CLI::Option* seed =
      app.add_option("--seed", play.seed, "Seed of the random source")->type_name("N")->check(Check(&SeedProblem, "N"));

  // Commands receive this by reference and their callbacks write to it during the parse, so it has
  // to outlive that call.
  int exitCode = 0;
  AddPrefsCommand(app, exitCode);
  AddHashCommand(app, exitCode);
  for (CommandRegistrar registrar : Registry()) registrar(app, exitCode);

  std::string top =
      "usage: dropline [--prefs PATH] [--name NAME] [--player KIND] [--screenshot FILE] "
      "[--after SECONDS] [--fast] [--until OBJECT] [--size WxH] [--frame-stats] [--quit-after SECONDS] [--seed N] | "
      "dropline ";
  // The filter accepts everything, which lists all the commands added; the plain call used after
  // parsing returns just those chosen. This must therefore follow the registration above. Two
  // commands a and b come out as "a|b".
  for (size_t i = 0; const CLI::App* sub : std::as_const(app).get_subcommands([](const CLI::App*) { return true; })) {
    top += (i++ ? "|" : "") + sub->get_name();
  }
  app.footer(top + " ...");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    // An error raised once a subcommand was recognised is reported under that command's name and
    // usage line; otherwise the top-level usage is shown.
    const auto chosen = app.get_subcommands();
    return ReportWrongCall(chosen.empty() ? app : *chosen.back(), e.what());
  }
  // The command's callback has already run by now, so the play options are not used.
  if (!app.get_subcommands().empty()) return CheckOutput(exitCode);

  play.prefsPath = DroplinePrefsPath(prefsArg);
  play.name = FitName(play.name);
  // The count tells an explicit --seed 0 from no seed at all, since both leave the value 0.
  play.seedSet = seed->count() > 0;
  // Both numbers must be read and positive: "960" yields one and "960x0" a zero height, so both
  // are wrong calls. Without --size, width and height stay 0, which means the default.
  if (!size.empty() &&
      (std::sscanf(size.c_str(), "%dx%d", &play.width, &play.height) != 2 || play.width <= 0 || play.height <= 0))
    return ReportWrongCall(app, "--size takes WIDTHxHEIGHT, e.g. 960x540");
  // Checked after the options, so a malformed --size gives exit code 2 even in a build without a
  // window.
  if (runWindow == nullptr) {
    std::cerr << "dropline: this build has no window; use 'dropline sim'\n";
    return 1;
  }
  return runWindow(play);
}

}  // namespace dropline
