// `dropline sim --give-up`: every lost race is given up by leaving the app for one frame while
// the lose menu is shown, and the episode starts again at stage 1 with the first menu.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/sim/sim.h"

namespace dropline {
namespace {

using nlohmann::json;

std::vector<json> Play(bool giveUp) {
  SimOptions o;
  o.races = 24;
  o.seed = 31;
  o.player = BotKind::Idle;
  o.giveUp = giveUp;
  std::vector<json> races;
  std::ostringstream err;
  EXPECT_EQ(RunSimRecords(
                o,
                [&](const json& r) {
                  races.push_back(r);
                  return true;
                },
                err),
            0)
      << err.str();
  return races;
}

TEST(GiveUp, LostRaceIsGivenUpAndTheNextRaceIsStageOneWithTheFirstMenu) {
  const std::vector<json> races = Play(true);
  ASSERT_EQ(races.size(), 24u);
  int fromLaterStage = 0;
  for (size_t i = 0; i + 1 < races.size(); ++i) {
    const json& r = races[i];
    const json& next = races[i + 1];
    SCOPED_TRACE(r.dump());
    const bool lost = r["outcome"] == "knocked_out";
    EXPECT_EQ(r["gave_up"], lost) << "every loss, and only a loss, is given up";
    if (!lost) continue;
    if (r["stage"].get<int>() > 1) ++fromLaterStage;
    // The give-up writes stage 1 and asks for the first menu.
    EXPECT_EQ(r["prefs"]["CountLvlsPast"], 1);
    EXPECT_EQ(r["prefs"]["EnableFirstMenu"], 1);
    EXPECT_EQ(next["stage"], 1);
    EXPECT_EQ(next["season"], r["season"]);
    // The next race opens on the first menu; the bot confirms it and the race is played out.
    EXPECT_NE(next["outcome"], "undecided");
    if (next["outcome"] == "won") {
      EXPECT_EQ(next["prefs"]["EnableFirstMenu"], 0) << "confirming the menu clears the request";
    }
  }
  EXPECT_GT(fromLaterStage, 0) << "no loss after stage 1: the reset to stage 1 is not shown";
}

TEST(GiveUp, WithoutItALostRaceIsRetriedAtTheSameStage) {
  const std::vector<json> races = Play(false);
  int retried = 0;
  for (size_t i = 0; i + 1 < races.size(); ++i) {
    const json& r = races[i];
    EXPECT_EQ(r["gave_up"], false);
    if (r["outcome"] != "knocked_out") continue;
    EXPECT_EQ(races[i + 1]["stage"], r["stage"]) << r.dump();
    if (r["stage"].get<int>() > 1) ++retried;
  }
  EXPECT_GT(retried, 0) << "no loss after stage 1 to retry";
}

}  // namespace
}  // namespace dropline
