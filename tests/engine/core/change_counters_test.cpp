// Each game counts its own changes: what one game does never touches another's counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"

namespace {

// Overrides no callback, so it only gives SetEnabled a behaviour to act on.
class Idle : public eng::Cloneable<Idle, eng::Behaviour> {};

TEST(ChangeCounters, EachGameCountsOnlyItsOwnChanges) {
  // Both games start alike and create one object each, so b's snapshot below also serves as the
  // baseline for a.
  eng::Game a({}, {}), b({}, {});
  eng::Object& inA = a.scene().Create("thing");
  b.scene().Create("thing");
  // A copy, not a reference: it must hold still while the changes to a are made.
  const eng::ChangeCounters before = b.Changes();

  inA.SetActive(false);
  inA.SetName("renamed");
  inA.SetParent(&a.scene().Create("parent"));
  inA.Add<Idle>().SetEnabled(false);
  a.scene().Destroy(&inA);
  a.Frame(0.02f);

  using Count = uint64_t eng::ChangeCounters::*;
  // Pointers to members let one loop check each counter by name; a counter left out of this table
  // goes unchecked.
  const std::pair<const char*, Count> kCounts[] = {{"hierarchy", &eng::ChangeCounters::hierarchy},
                                                   {"names", &eng::ChangeCounters::names},
                                                   {"enables", &eng::ChangeCounters::enables},
                                                   {"registered", &eng::ChangeCounters::registered},
                                                   {"destroyed", &eng::ChangeCounters::destroyed}};
  for (const auto& [name, count] : kCounts) {
    EXPECT_GT(a.Changes().*count, before.*count) << name;
    EXPECT_EQ(b.Changes().*count, before.*count) << name;
  }
}

}  // namespace
