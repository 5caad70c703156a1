/*
 * Adds a subcommand that prints LevelNameHash of each text in argument order; the callback runs
 * during parsing, so exitCode must still exist then.
 */
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <vector>

#include "app/cli/cli.h"
#include "game/level/level_name_hash.h"

namespace dropline {

void AddHashCommand(CLI::App& app, int& exitCode) {
  // Shared with the callback, because the parser fills the vector after this function has
  // returned.
  auto texts = std::make_shared<std::vector<std::string>>();
  CLI::App* cmd = app.add_subcommand("hash", "Print the level name hash of each TEXT, one per line");
  cmd->footer("usage: dropline hash TEXT...");
  cmd->add_option("TEXT", *texts, "UTF-8 text (write -- before the texts if one starts with -)")->required();
  cmd->callback([texts, &exitCode] {
    for (const std::string& text : *texts) std::cout << LevelNameHash(std::string_view(text)) << '\n';
    exitCode = 0;
  });
}

}  // namespace dropline
