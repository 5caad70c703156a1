// The game loop leaves out behaviours whose class runs only the empty per-frame and per-step
// defaults; every class that overrides one, wherever in its hierarchy, still gets it.
#include <gtest/gtest.h>

#include "engine/core/game.h"

namespace core_test {
namespace {

struct Counts {
  int first = 0, frame = 0, step = 0;
};

class FirstOnly : public eng::Cloneable<FirstOnly, eng::Behaviour> {
 public:
  Counts* counts = nullptr;
  void OnFirstFrame() override { ++counts->first; }
};

// Overrides in a base class that is not itself Cloneable.
class Ticking : public eng::Behaviour {
 public:
  Counts* counts = nullptr;
  void OnFrame() override { ++counts->frame; }
  void OnPhysicsStep() override { ++counts->step; }
};
class TickingLeaf : public eng::Cloneable<TickingLeaf, Ticking> {};

// Derived further from a Cloneable class without one of its own.
class StepOnly : public eng::Cloneable<StepOnly, eng::Behaviour> {
 public:
  Counts* counts = nullptr;
};
class StepOnlyFramed : public StepOnly {
 public:
  void OnFrame() override { ++counts->frame; }
  std::unique_ptr<eng::Component> Clone() const override { return std::make_unique<StepOnlyFramed>(*this); }
};

TEST(CallbackUse, OnlyTheEmptyDefaultsAreLeftOut) {
  static_assert(!eng::CallbackUseOf<FirstOnly>().frame && !eng::CallbackUseOf<FirstOnly>().step);
  static_assert(eng::CallbackUseOf<TickingLeaf>().frame && eng::CallbackUseOf<TickingLeaf>().step);

  eng::Game game{eng::GameConfig{}, eng::Services{}};
  Counts first, ticking, framed;
  eng::Object& o = game.scene().Create("o");
  o.Add<FirstOnly>().counts = &first;
  o.Add<TickingLeaf>().counts = &ticking;
  o.Add<StepOnlyFramed>().counts = &framed;
  for (int i = 0; i < 6; ++i) game.Frame(1.0f / 60);  // five steps of 0.02 s
  EXPECT_EQ(first.first, 1);
  EXPECT_EQ(ticking.frame, 6);
  EXPECT_EQ(ticking.step, 5);
  EXPECT_EQ(framed.frame, 6) << "a further derived class's override is not lost";

  // Copies keep what their class uses.
  eng::Object& copy = game.scene().Instantiate(o, {}, {});
  copy.Get<TickingLeaf>()->counts = &ticking;
  game.Frame(1.0f / 60);
  EXPECT_EQ(ticking.frame, 8);
}

// Behaviours that wait for their first frame, hidden or disabled, start on the frame they are
// shown or enabled, before that frame's physics step, however many frames passed unchanged.
class FirstAndStep : public eng::Cloneable<FirstAndStep, eng::Behaviour> {
 public:
  Counts* counts = nullptr;
  void OnFirstFrame() override { ++counts->first; }
  void OnPhysicsStep() override { ++counts->step; }
};

TEST(CallbackUse, WaitingBehavioursStartWhenShownOrEnabled) {
  eng::Game game{eng::GameConfig{}, eng::Services{}};
  auto frame = [&] { game.Frame(0.02f); };  // one physics step each
  Counts hidden, disabled, late;
  eng::Object& h = game.scene().Create("hidden");
  h.Add<FirstAndStep>().counts = &hidden;
  h.SetActive(false);
  eng::Object& d = game.scene().Create("disabled");
  auto& off = d.Add<FirstAndStep>();
  off.counts = &disabled;
  off.SetEnabled(false);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(hidden.first + disabled.first, 0);

  h.SetActive(true);
  frame();
  EXPECT_EQ(hidden.first, 1);
  EXPECT_EQ(hidden.step, 1) << "started before the step of the frame it was shown in";
  EXPECT_EQ(disabled.first, 0);

  for (int i = 0; i < 3; ++i) frame();
  off.SetEnabled(true);
  frame();
  EXPECT_EQ(disabled.first, 1);
  EXPECT_EQ(disabled.step, 1) << "started before the step of the frame it was enabled in";

  // One added while the others wait unchanged starts too.
  d.Add<FirstAndStep>().counts = &late;
  frame();
  EXPECT_EQ(late.first, 1);
  EXPECT_EQ(late.step, 1);
  EXPECT_EQ(hidden.first + disabled.first, 2) << "each starts once";
}

}  // namespace
}  // namespace core_test
