/*
 * Checks that a rival's traits are drawn from its configured spans, reproducibly for a given game
 * seed, and passed on to its body, look-ahead box and controller. Each draw test builds a rig,
 * runs one frame and reads the results; the interpolation test calls the drop lookup directly,
 * with no frame.
 */
#include "game/runners/rival_character.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <tuple>

#include "engine/core/game.h"
#include "engine/physics/physics.h"
#include "runner_scene.h"

namespace {

using dropline::RivalCharacter;

// A rival with its body, controller and look-ahead box, and the character that tunes them.
struct CharacterRig {
  // Must stay the first member: the references below are initialised in declaration order, and
  // each comes from this game's scene or from an object created in it.
  eng::Game game;
  eng::Object& rival = game.scene().Create("Rival");
  eng::Object& lookAheadObj = game.scene().Create("LookAhead", &rival);
  eng::Rigidbody& body = rival.Add<eng::Rigidbody>();
  eng::BoxCollider& box = lookAheadObj.Add<eng::BoxCollider>();
  dropline::LookAheadSensor& lookAhead = lookAheadObj.Add<dropline::LookAheadSensor>();
  dropline::RivalController& ctl = rival.Add<dropline::RivalController>();
  RivalCharacter& character = rival.Add<RivalCharacter>();

  explicit CharacterRig(uint64_t seed) : game(Config(seed), {}) {
    body.SetUseGravity(false);
    box.isTrigger = true;
    // Disabled so that the controller's own frame logic stays out of these tests; its fields can
    // still be written, as the escape chance check relies on.
    ctl.SetEnabled(false);
    character.drag = {1, 2};
    character.reach = {0.5f, 1};
    character.lateness = {0.1f, 0.4f};
    character.escape = {0.2f, 0.6f};
    character.fullJumpDrop = {10, 8, 6};  // drag 1, 1.5, 2
    character.controller = &ctl;
    character.lookAhead = &lookAhead;
  }
  static eng::GameConfig Config(uint64_t seed) {
    eng::GameConfig c = runners_test::ExactStepConfig();
    c.seed = seed;
    return c;
  }
  std::tuple<float, float, float, float> Drawn() const {
    return {character.Drag(), character.Reach(), character.Lateness(), character.Escape()};
  }
};

TEST(RivalCharacter, DrawsWithinItsSpansAndTunesBodyLookAheadAndController) {
  for (uint64_t seed : {1u, 2u, 99u, 12345u}) {
    SCOPED_TRACE(seed);
    CharacterRig rig(seed);
    rig.game.Frame(runners_test::kDt);
    const RivalCharacter& c = rig.character;
    EXPECT_GE(c.Drag(), 1);
    EXPECT_LE(c.Drag(), 2);
    EXPECT_GE(c.Reach(), 0.5f);
    EXPECT_LE(c.Reach(), 1);
    EXPECT_GE(c.Lateness(), 0.1f);
    EXPECT_LE(c.Lateness(), 0.4f);
    EXPECT_GE(c.Escape(), 0.2f);
    EXPECT_LE(c.Escape(), 0.6f);
    EXPECT_FLOAT_EQ(rig.body.linearDrag, c.Drag());
    EXPECT_FLOAT_EQ(rig.ctl.escapeChance, c.Escape());
    EXPECT_DOUBLE_EQ(rig.lookAhead.lateness, c.Lateness());
    // The box centre sits below the rival by a share of the full jump drop. With drag 1.5 and
    // reach 0.5 that is -0.5 * 8 = -4.
    EXPECT_NEAR(rig.box.center.y, -c.Reach() * c.FullJumpDropAt(c.Drag()), 1e-5f);
  }
}

TEST(RivalCharacter, FullJumpDropIsInterpolatedAcrossTheDragSpan) {
  CharacterRig rig(1);
  // Drag 1.25 is halfway between the entries for 1 and 1.5, so it gives (10 + 8) / 2 = 9. Drags
  // outside the span, 0.5 and 3, take the nearest end's entry.
  const struct { float drag, drop; } cases[] = {{1, 10}, {1.25f, 9}, {1.5f, 8}, {2, 6}, {0.5f, 10}, {3, 6}};
  for (const auto& c : cases) EXPECT_NEAR(rig.character.FullJumpDropAt(c.drag), c.drop, 1e-5f) << c.drag;
  rig.character.fullJumpDrop = {7};
  EXPECT_FLOAT_EQ(rig.character.FullJumpDropAt(1.7f), 7);
  rig.character.fullJumpDrop.clear();
  EXPECT_FLOAT_EQ(rig.character.FullJumpDropAt(1.7f), 0) << "no table, no crash";
}

TEST(RivalCharacter, SameSeedSameCharacterOtherSeedsDiffer) {
  CharacterRig a(7), b(7);
  a.game.Frame(runners_test::kDt);
  b.game.Frame(runners_test::kDt);
  EXPECT_EQ(a.Drawn(), b.Drawn());
  // A set keeps equal tuples once, so eight entries mean no two seeds gave the same four values.
  std::set<std::tuple<float, float, float, float>> seen;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    CharacterRig r(seed);
    r.game.Frame(runners_test::kDt);
    seen.insert(r.Drawn());
  }
  EXPECT_EQ(seen.size(), 8u) << "each race draws its own rival";
}

}  // namespace
