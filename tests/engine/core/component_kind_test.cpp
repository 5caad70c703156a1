// Component look-up by kind: exact classes, base classes, copies and components added without
// their static type, on more than one thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/game.h"

namespace core_test {
namespace {

class Sensor : public eng::Behaviour {
 public:
  int reach = 0;
};
class NearSensor : public eng::Cloneable<NearSensor, Sensor> {};
class FarSensor : public eng::Cloneable<FarSensor, Sensor> {};
class Marker : public eng::Cloneable<Marker> {
 public:
  int id = 0;
};

struct Answers {
  bool nearAsSensor, nearAsBehaviour, nearAsFar, markerAsBehaviour, markerAsSensor;
};

// Asked in an order that fills the tables with "no" before "yes" and the other way round.
Answers Ask(const eng::Object& o) {
  const eng::Component* nearC = o.Components()[0].get();
  const eng::Component* markerC = o.Components()[1].get();
  return {eng::As<Sensor>(nearC) == nearC, eng::As<eng::Behaviour>(nearC) != nullptr,
          eng::As<FarSensor>(nearC) != nullptr, eng::As<eng::Behaviour>(markerC) != nullptr,
          eng::As<Sensor>(markerC) != nullptr};
}

TEST(ComponentKinds, GetFindsExactAndBaseClassesAndNothingElse) {
  eng::Game game{eng::GameConfig{}, eng::Services{}};
  eng::Object& o = game.scene().Create("o");
  auto& marker = o.Add<Marker>();
  auto& nearS = o.Add<NearSensor>();
  EXPECT_EQ(o.Get<Marker>(), &marker);
  EXPECT_EQ(o.Get<NearSensor>(), &nearS);
  EXPECT_EQ(o.Get<Sensor>(), &nearS);
  EXPECT_EQ(o.Get<eng::Behaviour>(), &nearS);
  EXPECT_EQ(o.Get<eng::Component>(), &marker);  // the first component of any kind
  EXPECT_EQ(o.Get<FarSensor>(), nullptr);
  const eng::Object& c = o;
  EXPECT_EQ(c.Get<const Sensor>(), &nearS);

  // A second sensor kind on another object answers for its own class only.
  eng::Object& p = game.scene().Create("p");
  auto& farS = p.Add<FarSensor>();
  EXPECT_EQ(p.Get<Sensor>(), &farS);
  EXPECT_EQ(p.Get<NearSensor>(), nullptr);
  EXPECT_EQ(o.Get<FarSensor>(), nullptr);
}

TEST(ComponentKinds, CopiesAndComponentsAddedWithoutTheirTypeAreFound) {
  eng::Game game{eng::GameConfig{}, eng::Services{}};
  eng::Object& t = game.templates().Create("t");
  t.Add<NearSensor>().reach = 4;
  t.AddComponent(std::make_unique<Marker>());
  eng::Object& copy = game.scene().Instantiate(t, {}, {});
  ASSERT_NE(copy.Get<NearSensor>(), nullptr);
  EXPECT_EQ(copy.Get<NearSensor>()->reach, 4);
  EXPECT_NE(copy.Get<NearSensor>(), t.Get<NearSensor>());
  EXPECT_NE(copy.Get<Marker>(), nullptr);
  EXPECT_NE(t.Get<Marker>(), nullptr);
  EXPECT_EQ(copy.Get<Sensor>(), copy.Get<NearSensor>());
  // Behaviours registered with the live scene through the kind tables as well.
  const auto& live = game.scene().Behaviours();
  EXPECT_NE(std::find(live.begin(), live.end(), copy.Get<NearSensor>()), live.end());
}

TEST(ComponentKinds, EveryThreadGetsTheSameAnswers) {
  eng::Game game{eng::GameConfig{}, eng::Services{}};
  eng::Object& o = game.scene().Create("o");
  o.Add<NearSensor>();
  o.Add<Marker>();
  const Answers here = Ask(o);
  Answers there{};
  std::thread([&] { there = Ask(o); }).join();
  for (const Answers& a : {here, there}) {
    EXPECT_TRUE(a.nearAsSensor);
    EXPECT_TRUE(a.nearAsBehaviour);
    EXPECT_FALSE(a.nearAsFar);
    EXPECT_FALSE(a.markerAsBehaviour);
    EXPECT_FALSE(a.markerAsSensor);
  }
}

}  // namespace
}  // namespace core_test
