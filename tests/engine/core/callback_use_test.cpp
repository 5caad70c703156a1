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

}  // namespace
}  // namespace core_test
