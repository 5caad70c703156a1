// A scene's declared order decides who runs first in every phase, whatever order the objects
// were made in; kinds it does not list follow in the order they were registered.
#include <gtest/gtest.h>

#include "engine/core/behaviour_order.h"
#include "engine/core/scene.h"
#include "probe.h"

namespace {

using core_test::Log;
using core_test::Probe;

// Two more kinds of probe, so that an order can place them.
class Early : public eng::Cloneable<Early, Probe> {
 public:
  using Cloneable::Cloneable;
};
class Together : public eng::Cloneable<Together, Probe> {
 public:
  using Cloneable::Cloneable;
};

struct OrderedScene {
  Log log;
  eng::Game game{core_test::ExactConfig(), {}};
  void Load(const std::function<void(eng::Scene&)>& build) {
    game.SetSceneBuilder(1, build);
    game.LoadSceneNow(1);
  }
};

TEST(BehaviourOrder, EveryPhaseRunsTheDeclaredOrderNotTheCreationOrder) {
  OrderedScene t;
  t.Load([&](eng::Scene& s) {
    s.DeclareOrder(eng::BehaviourOrder{}.Then<Early>().Then<Probe>());
    s.Create("made first").Add<Probe>(&t.log, "late");
    s.Create("made last").Add<Early>(&t.log, "early");
  });
  t.game.Frame(core_test::kDt);
  t.game.SetFocus(false);
  t.game.SetPaused(true);
  EXPECT_EQ(t.log, (Log{"early:create", "late:create", "early:first", "late:first", "early:step", "late:step",
                        "early:frame", "late:frame", "early:blur", "late:blur", "early:pause", "late:pause"}));
}

TEST(BehaviourOrder, KindsPlacedTogetherKeepTheirRegistrationOrderAndUnlistedOnesComeLast) {
  OrderedScene t;
  t.Load([&](eng::Scene& s) {
    s.DeclareOrder(eng::BehaviourOrder{}.Then<Early>().Then<Together, Probe>());
    s.Create("a").Add<Probe>(&t.log, "probe1");
    s.Create("b").Add<core_test::Probe>(&t.log, "probe2");
    s.Create("c").Add<Together>(&t.log, "together");
    s.Create("d").Add<Early>(&t.log, "early");
  });
  t.log.clear();
  t.game.SetFocus(false);
  EXPECT_EQ(t.log, (Log{"early:blur", "probe1:blur", "probe2:blur", "together:blur"}));

  // Not listed at all: after every listed kind, though made first.
  class Stray : public eng::Cloneable<Stray, Probe> {
   public:
    using Cloneable::Cloneable;
  };
  OrderedScene u;
  u.Load([&](eng::Scene& s) {
    s.DeclareOrder(eng::BehaviourOrder{}.Then<Probe>());
    s.Create("stray").Add<Stray>(&u.log, "stray");
    s.Create("listed").Add<Probe>(&u.log, "listed");
  });
  u.log.clear();
  u.game.SetFocus(false);
  EXPECT_EQ(u.log, (Log{"listed:blur", "stray:blur"}));
}

TEST(BehaviourOrder, OneMadeDuringAFrameTakesItsPlaceFromTheNextFrameWithoutRunningTwice) {
  OrderedScene t;
  t.Load([&](eng::Scene& s) {
    s.DeclareOrder(eng::BehaviourOrder{}.Then<Early>().Then<Probe>());
    auto& maker = s.Create("maker").Add<Probe>(&t.log, "maker");
    maker.onFrame = [&t](Probe& self) {
      if (self.value++ == 0) self.scene().Create("made").Add<Early>(&t.log, "made");
    };
  });
  t.game.Frame(core_test::kDt);
  t.game.Frame(core_test::kDt);
  EXPECT_EQ(core_test::Of(t.log, "made"), (Log{"made:create", "made:first", "made:step", "made:frame"}));
  // In the second frame the new one, placed first, runs before its maker.
  const auto madeFrame = std::find(t.log.begin(), t.log.end(), "made:frame");
  const auto makerSecondFrame =
      std::find(std::next(std::find(t.log.begin(), t.log.end(), "maker:frame")), t.log.end(), "maker:frame");
  EXPECT_LT(madeFrame, makerSecondFrame);
}

}  // namespace
