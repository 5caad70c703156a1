// The random bot (holding, letting go, pressing any button, losing focus at random) plays
// many races in one process of the built binary: it must end cleanly, print nothing on stderr
// (where sanitizer reports go) and decide every race it starts.
// DROPLINE_SOAK_RACES and DROPLINE_SOAK_SEED lengthen or reseed the run (`make soak`).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "child_process.h"
#include "store_rules.h"

namespace {

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

TEST(Soak, RandomBotDecidesEveryRaceAndTheProcessEndsCleanly) {
  const int races = EnvInt("DROPLINE_SOAK_RACES", 200);
  const int seed = EnvInt("DROPLINE_SOAK_SEED", 7);
  ASSERT_GT(races, 0);
  const e2e::StoreRules rules = e2e::StoreRules::FromContent();
  e2e::TempDir dir("soak");
  const auto out = dir.path() / "races.jsonl", err = dir.path() / "stderr";
  const e2e::Exit exit = e2e::WaitFor(e2e::StartGame(
      {"sim", "--races", std::to_string(races), "--player", "random", "--seed", std::to_string(seed)}, out, err));

  EXPECT_TRUE(exit.Clean()) << exit.Describe();
  const std::string errText = e2e::ReadFile(err);
  EXPECT_EQ(errText.substr(0, 4000), "");
  const std::vector<std::string> lines = e2e::CompleteLines(e2e::ReadFile(out));
  ASSERT_EQ(lines.size(), static_cast<size_t>(races));
  int failures = 0;
  for (size_t i = 0; i < lines.size() && failures < 10; ++i) {
    SCOPED_TRACE("race " + std::to_string(i + 1) + ": " + lines[i].substr(0, 600));
    const nlohmann::json r = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_FALSE(r.is_discarded());
    const std::string outcome = r.value("outcome", "");
    const bool decided = outcome == "won" || outcome == "knocked_out";
    EXPECT_TRUE(decided) << outcome;
    EXPECT_EQ(r.value("race", 0), static_cast<int>(i + 1));
    const auto entries = e2e::FromSnapshot(r["prefs"]);
    for (const e2e::Entry& e : entries) {
      const std::string problem = rules.Problem(e, e2e::PlayerName(entries));
      EXPECT_EQ(problem, "");
      if (!problem.empty()) ++failures;
    }
    if (!decided) ++failures;
  }
}

}  // namespace
