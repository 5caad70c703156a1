// Each game counts its own changes: what one game does never touches another's counts.
#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"

namespace {

class Idle : public eng::Cloneable<Idle, eng::Behaviour> {};

TEST(ChangeCounters, EachGameCountsOnlyItsOwnChanges) {
  eng::Game a({}, {}), b({}, {});
  eng::Object& inA = a.scene().Create("thing");
  b.scene().Create("thing");
  const eng::ChangeCounters before = b.Changes();

  inA.SetActive(false);
  inA.SetName("renamed");
  inA.SetParent(&a.scene().Create("parent"));
  inA.Add<Idle>().SetEnabled(false);
  a.scene().Destroy(&inA);
  a.Frame(0.02f);

  const eng::ChangeCounters& inB = b.Changes();
  EXPECT_EQ(inB.hierarchy, before.hierarchy);
  EXPECT_EQ(inB.names, before.names);
  EXPECT_EQ(inB.enables, before.enables);
  EXPECT_EQ(inB.registered, before.registered);
  EXPECT_EQ(inB.destroyed, before.destroyed);
  const eng::ChangeCounters& inAll = a.Changes();
  EXPECT_GT(inAll.hierarchy, before.hierarchy);
  EXPECT_GT(inAll.names, before.names);
  EXPECT_GT(inAll.enables, before.enables);
  EXPECT_GT(inAll.registered, before.registered);
  EXPECT_GT(inAll.destroyed, before.destroyed);
}

}  // namespace
