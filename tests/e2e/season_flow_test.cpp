// Plays a fresh store through all five seasons and into the roll-over, checking the store after
// every race against the way progress moves through a season.
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim/sim.h"
#include "game/level/level_name_hash.h"

namespace dropline {
namespace {

using nlohmann::json;

// Runs the simulator with a callback that gets one JSON record per race and compares its prefs
// with those of the race before. A win must move the stage and level keys on, a win in the last
// stage must open the next season, and a knock-out must leave progress alone. The previous prefs
// and the roll-over flags carry state between calls.
int IntKey(const json& prefs, const char* key, int def) {
  // The contains check must come first, because operator[] on a const json object may not be given
  // a missing key.
  return prefs.contains(key) && prefs[key].is_number_integer() ? prefs[key].get<int>() : def;
}

TEST(SeasonFlow, FreshStoreAdvancesThroughFiveSeasonsIntoTheRollOver) {
  SimOptions o;
  o.races = 400;
  o.seed = 2024;
  o.player = BotKind::Smart;
  o.name = "Tester";
  json before = json::object();
  int wins = 0, races = 0;
  bool rolledOver = false, playedDrawnSeason = false;
  std::ostringstream err;
  int rc = RunSimRecords(
      o,
      [&](const json& r) -> bool {
        ++races;
        const json& p = r["prefs"];
        int season = r["season"].get<int>();
        int stage = r["stage"].get<int>();
        std::string outcome = r["outcome"].get<std::string>();
        SCOPED_TRACE(r.dump());
        EXPECT_NE(outcome, "undecided");
        for (const char* k : {"FirstPlace", "SecondPlace", "ThirdPlace"})
          if (p.contains(k)) {
            EXPECT_NE(p[k].get<std::string>(), "Tester") << k;
          }
        // Needs a race after the roll-over that runs under another season code, so the drawn
        // season was really played.
        if (rolledOver && season != 60001) playedDrawnSeason = true;
        if (season == 60001) {
          rolledOver = true;
          // The roll-over stores a drawn season 2 to 5 on the first frame.
          int drawn = IntKey(p, "Season", 0);
          EXPECT_TRUE(drawn == 20001 || drawn == 30001 || drawn == 40001 || drawn == 50001) << drawn;
        }
        if (outcome == "won") {
          ++wins;
          EXPECT_EQ(IntKey(p, "EnableFirstMenu", 1), 0);
          int lvlOneBefore = IntKey(before, "LvlOne", 0);
          int lvlTwoBefore = IntKey(before, "LvlTwo", 0);
          if (stage == 1 || stage == 2) {
            EXPECT_TRUE(r["level"].is_string());
            // EXPECT_TRUE does not stop the test, and get on a non-string would throw.
            if (r["level"].is_string()) {
              EXPECT_EQ(IntKey(p, "LvlOne", 0), LevelNameHash(r["level"].get<std::string>()));
            }
            EXPECT_EQ(IntKey(p, "CountLvlsPast", 1), stage + 1);
            if (stage == 1) {
              // The older hash moves down a slot: LvlOne 0 and LvlTwo 0 become the new hash and 0.
              EXPECT_EQ(IntKey(p, "LvlTwo", 0), lvlOneBefore);
              EXPECT_NE(IntKey(p, "LvlOne", 0), lvlOneBefore);
            } else {
              EXPECT_EQ(IntKey(p, "LvlTwo", 0), lvlTwoBefore);
              EXPECT_NE(IntKey(p, "LvlOne", 0), lvlOneBefore);
              EXPECT_NE(IntKey(p, "LvlOne", 0), lvlTwoBefore);
            }
          } else {
            int code = season == 60001 ? IntKey(before, "Season", 0) : season;
            // Winning the last stage in 10001 must store 20001, and in 50001 it must store 60001.
            EXPECT_EQ(IntKey(p, "Season", 0), code + 10000);
            // The default of -1 makes a missing key fail, since the zero must be stored.
            EXPECT_EQ(IntKey(p, "LvlOne", -1), 0);
            EXPECT_EQ(IntKey(p, "LvlTwo", -1), 0);
            EXPECT_EQ(IntKey(p, "CountLvlsPast", 0), 1);
            EXPECT_FALSE(p.contains("Texturka"));
          }
        } else if (outcome == "knocked_out") {
          // The automatic retry writes no progress.
          for (const char* k : {"CountLvlsPast", "LvlOne", "LvlTwo"})
            EXPECT_EQ(IntKey(p, k, -7), IntKey(before, k, -7)) << k;
          // A roll-over race replaces the stored 60001 with the drawn season even when lost.
          if (season != 60001) {
            EXPECT_EQ(IntKey(p, "Season", 10001), IntKey(before, "Season", 10001));
          }
        }
        // Must follow every check above, which still need the older prefs.
        before = p;
        return !playedDrawnSeason;
      },
      err);
  EXPECT_EQ(rc, 0) << err.str();
  EXPECT_TRUE(rolledOver) << "after " << races << " races and " << wins << " wins";
  EXPECT_TRUE(playedDrawnSeason);
  // Five seasons of three stages take 15 wins.
  EXPECT_GE(wins, 15);
}

}  // namespace
}  // namespace dropline
