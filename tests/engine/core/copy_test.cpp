// Copies of templates and weak handles.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "probe.h"

namespace core_test {
namespace {

// A runner-like template: a root with a sensor child and a hidden part, probes whose references
// point inside the template, into the live scene and at another template.
struct TemplateFixture {
  // Members are initialised in this order, which matters: the probes need the log and the objects,
  // and the objects need the game. Destruction runs in reverse, so the log outlives the probes
  // that were given it.
  Log log;
  eng::Game game{ExactConfig(), eng::Services{}};
  eng::Object& outside = game.scene().Create("outside");
  eng::Object& otherTemplate = game.templates().Create("other");
  Probe& otherProbe = AddProbe(otherTemplate, log, "other");
  eng::Object& root = game.templates().Create("runner");
  eng::Object& sensor = game.templates().Create("sensor", &root);
  eng::Object& hiddenPart = game.templates().Create("hidden", &root);
  Probe& rootProbe = AddProbe(root, log, "root");
  Probe& sensorProbe = AddProbe(sensor, log, "sensor");

  TemplateFixture() {
    root.tag = "Player";
    root.layer = 8;
    root.transform().SetLocalScale({2, 2, 2});
    sensor.tag = "Sensor";
    sensor.layer = 9;
    sensor.transform().SetLocalPosition({0, 1, 0});
    hiddenPart.SetActive(false);
    rootProbe.value = 7;
    // These two point inside the template and must be remapped in a copy; the sensor probe's two
    // below point outside it and must not be.
    rootProbe.target = &sensor;
    rootProbe.partner = &sensorProbe;
    sensorProbe.value = 3;
    sensorProbe.target = &outside;
    sensorProbe.partner = &otherProbe;
    // A disabled probe still gets its create call in a copy, but no first, step or frame call.
    sensorProbe.SetEnabled(false);
    // Drops whatever the setup logged, so a test sees only what its own copies cause.
    log.clear();
  }
};

TEST(Copies, CloneTheWholeTreeWithComponentsAndFieldValues) {
  TemplateFixture f;
  eng::Object& copy = f.game.scene().Instantiate(f.root, {5, 0, 0}, eng::Quat::Euler(0, 90, 0));

  EXPECT_EQ(copy.Name(), "runner");
  EXPECT_EQ(copy.tag, "Player");
  EXPECT_EQ(copy.layer, 8);
  ExpectNear(copy.transform().Position(), {5, 0, 0});
  // Forward is +Z at rest, and a quarter turn about Y brings it to +X.
  ExpectNear(copy.transform().Forward(), {1, 0, 0});
  ExpectNear(copy.transform().LocalScale(), {2, 2, 2});
  // Stops the test here if children are missing, since the next lines index them. Children keep
  // the order in which the fixture created them.
  ASSERT_EQ(copy.Children().size(), 2u);
  eng::Object& sensor = *copy.Children()[0];
  eng::Object& hidden = *copy.Children()[1];
  EXPECT_EQ(sensor.Name(), "sensor");
  EXPECT_EQ(sensor.tag, "Sensor");
  EXPECT_EQ(sensor.layer, 9);
  EXPECT_EQ(sensor.Parent(), &copy);
  // The sensor's local height of 1 is doubled by the root's scale, the turn about Y leaves it
  // alone, and the root adds 5 on x.
  ExpectNear(sensor.transform().Position(), {5, 2, 0});
  EXPECT_EQ(hidden.Name(), "hidden");
  EXPECT_FALSE(hidden.ActiveSelf());

  Probe* rootProbe = copy.Get<Probe>();
  Probe* sensorProbe = sensor.Get<Probe>();
  ASSERT_TRUE(rootProbe && sensorProbe);
  EXPECT_NE(rootProbe, &f.rootProbe);
  EXPECT_EQ(rootProbe->value, 7);
  EXPECT_EQ(rootProbe->id, "root");
  EXPECT_EQ(sensorProbe->value, 3);
  EXPECT_TRUE(rootProbe->Enabled());
  EXPECT_FALSE(sensorProbe->Enabled());

  // The copy lives and is created; the template is untouched and gets nothing.
  EXPECT_EQ(f.log, (Log{"root:create", "sensor:create"}));
  // In the first frame the order is first, step, frame; the second frame repeats only step and
  // frame.
  Frames(f.game, 2);
  EXPECT_EQ(f.log,
            (Log{"root:create", "sensor:create", "root:first", "root:step", "root:frame", "root:step", "root:frame"}));
  EXPECT_EQ(f.root.Children().size(), 2u);
  // The template has the same name but is not found through the live scene.
  EXPECT_EQ(f.game.scene().Find("runner"), &copy);
}

TEST(Copies, ReferencesIntoTheTemplatePointIntoTheCopyAndOthersStay) {
  TemplateFixture f;
  eng::Object& first = f.game.scene().Instantiate(f.root, {}, {});
  // With two copies, a reference that was remapped to the wrong copy would show up as well as one
  // left on the template.
  eng::Object& second = f.game.scene().Instantiate(f.root, {}, {});
  for (eng::Object* copy : {&first, &second}) {
    eng::Object& sensor = *copy->Children()[0];
    Probe& rootProbe = *copy->Get<Probe>();
    Probe& sensorProbe = *sensor.Get<Probe>();
    EXPECT_EQ(rootProbe.target.Get(), &sensor);
    EXPECT_EQ(rootProbe.partner.Get(), &sensorProbe);
    EXPECT_EQ(sensorProbe.target.Get(), &f.outside);
    EXPECT_EQ(sensorProbe.partner.Get(), &f.otherProbe);
  }
  // Copying must not redirect the template's own references, or later copies would inherit them.
  EXPECT_EQ(f.rootProbe.target.Get(), &f.sensor);
  EXPECT_EQ(f.rootProbe.partner.Get(), &f.sensorProbe);
}

TEST(Copies, CopyOfACopyInTheLiveSceneRemapsIntoTheNewCopy) {
  TemplateFixture f;
  eng::Object& first = f.game.scene().Instantiate(f.root, {}, {});
  eng::Object& parent = f.game.scene().Create("parent");
  parent.transform().SetLocalPosition({0, 10, 0});
  // The source is now a live object rather than a template. It sits at the origin, so under the
  // parent the new copy lands at the parent's height of 10.
  eng::Object& second = f.game.scene().InstantiateUnder(first, &parent);
  EXPECT_EQ(second.Parent(), &parent);
  ExpectNear(second.transform().Position(), {0, 10, 0});
  EXPECT_EQ(second.Get<Probe>()->target.Get(), second.Children()[0]);
  // The source copy keeps pointing at its own child.
  EXPECT_EQ(first.Get<Probe>()->target.Get(), first.Children()[0]);
}

TEST(WeakHandles, ReadEmptyOnceTheTargetIsDestroyed) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  eng::Object& o = game.scene().Create("o");
  Probe& p = AddProbe(o, log, "P");
  eng::Ref<eng::Object> object(&o);
  eng::Ref<Probe> probe(&p);
  // A handle to a base class made from another handle must empty along with it.
  eng::Ref<eng::Behaviour> asBase(probe);
  // Starts false, so the later check also proves that the watcher's callback ran.
  bool aliveDuringTheFrame = false;
  AddProbe(game.scene().Create("watcher"), log, "W").onFrame = [&](Probe&) { aliveDuringTheFrame = bool(probe); };

  // Destruction is deferred: the object is still there while the next frame's callbacks run and is
  // gone when that frame returns.
  game.scene().Destroy(&o);
  game.Frame(kDt);
  EXPECT_TRUE(aliveDuringTheFrame);
  EXPECT_FALSE(object);
  EXPECT_FALSE(probe);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(object.Get(), nullptr);
  EXPECT_EQ(probe.operator->(), nullptr);
  // A handle whose target has died compares equal to one that never had a target.
  EXPECT_TRUE(probe == eng::Ref<Probe>());
}

TEST(WeakHandles, ReadEmptyOnceTheirSceneIsUnloadedExceptForKeptObjects) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  eng::Object& gone = game.scene().Create("gone");
  eng::Object& kept = game.scene().Create("kept");
  // This flag is the only difference between the two objects' setups.
  kept.keepAcrossLoads = true;
  eng::Ref<eng::Object> goneRef(&gone);
  eng::Ref<Probe> goneProbe(&AddProbe(gone, log, "G"));
  eng::Ref<eng::Object> keptRef(&kept);
  eng::Ref<Probe> keptProbe(&AddProbe(kept, log, "K"));
  game.LoadScene(1);
  // The handles are checked after a whole frame, by which time the requested load has been carried
  // out.
  game.Frame(kDt);
  EXPECT_FALSE(goneRef);
  EXPECT_FALSE(goneProbe);
  // The same address shows that the kept object itself survives, not a copy of it.
  EXPECT_EQ(keptRef.Get(), &kept);
  EXPECT_TRUE(keptProbe);
}

}  // namespace
}  // namespace core_test
