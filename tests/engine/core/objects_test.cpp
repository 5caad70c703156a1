// Scene objects: shown/hidden, children, finding by name and tag, deferred destroys.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game.h"
#include "probe.h"

namespace core_test {
namespace {

// Checks how showing, parenting, naming, tagging and destroying change what a scene finds and
// which behaviours get callbacks. Destroy only records a request that a later Frame call carries
// out, so the tests run frames before they expect an object to be gone. They watch doomed objects
// through eng::Ref, which turns false on destruction, where a plain reference would dangle. Delay
// tests use 1/32 s frames when the count must be exact, and decimal frame lengths when rounding is
// what is being tested.
TEST(Objects, HiddenObjectAndItsChildrenGetNoCallbacks) {
  Log log;
  eng::Game game(eng::GameConfig{}, eng::Services{});
  eng::Scene& s = game.scene();
  eng::Object& parent = s.Create("parent");
  eng::Object& child = s.Create("child", &parent);
  eng::Object& other = s.Create("other");
  AddProbe(parent, log, "P");
  AddProbe(child, log, "C");
  AddProbe(other, log, "O");
  game.Frame(0.02f);
  log.clear();

  parent.SetActive(false);
  game.Frame(0.02f);
  game.SetFocus(false);
  game.SetPaused(true);
  EXPECT_EQ(log, (Log{"O:step", "O:frame", "O:blur", "O:pause"}));
  // Hiding the parent leaves the child's own flag set. That is why showing the parent alone is
  // enough to bring the child back below.
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());

  // Shown again: callbacks resume, creation and first frame do not repeat.
  log.clear();
  parent.SetActive(true);
  game.Frame(0.02f);
  EXPECT_EQ(log, (Log{"P:step", "C:step", "O:step", "P:frame", "C:frame", "O:frame"}));
}

TEST(Objects, ChildrenFollowParentingAndDestruction) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  eng::Scene& s = game.scene();
  eng::Object& a = s.Create("a");
  eng::Object& b = s.Create("b");
  eng::Object& c1 = s.Create("c1", &a);
  eng::Object& c2 = s.Create("c2", &a);
  // Children are listed in the order they were created.
  EXPECT_EQ(a.Children(), (std::vector<eng::Object*>{&c1, &c2}));
  EXPECT_EQ(c1.Parent(), &a);

  // One call moves the child: it leaves the old parent's list and joins the new one's.
  c1.SetParent(&b);
  EXPECT_EQ(a.Children(), (std::vector<eng::Object*>{&c2}));
  EXPECT_EQ(b.Children(), (std::vector<eng::Object*>{&c1}));
  EXPECT_EQ(c1.Parent(), &b);

  c1.SetParent(nullptr);
  EXPECT_TRUE(b.Children().empty());
  EXPECT_EQ(c1.Parent(), nullptr);

  s.Destroy(&c2);
  // The destroyed child leaves its parent's list when this frame carries out the request.
  game.Frame(0.02f);
  EXPECT_TRUE(a.Children().empty());
}

// Among shown objects with exactly this name, the one created first wins. Each case gets its own
// game, so names from one case can't answer for another.
TEST(Objects, FindReturnsTheFirstShownObjectCreatedUnderThatName) {
  struct Case {
    const char* what;
    // Builds the scene and returns the object Find("target") must give.
    std::function<eng::Object*(eng::Game&)> build;
  };
  const Case cases[] = {
      {"single", [](eng::Game& g) { return &g.scene().Create("target"); }},
      {"first of two",
       [](eng::Game& g) {
         eng::Object& first = g.scene().Create("target");
         g.scene().Create("target");
         return &first;
       }},
      {"hidden one skipped",
       [](eng::Game& g) {
         g.scene().Create("target").SetActive(false);
         return &g.scene().Create("target");
       }},
      {"child of a hidden parent",
       [](eng::Game& g) {
         eng::Object& p = g.scene().Create("p");
         g.scene().Create("target", &p);
         // The child's own flag stays set, but being hidden through its parent is enough for Find
         // to skip it.
         p.SetActive(false);
         return static_cast<eng::Object*>(nullptr);
       }},
      {"no such name",
       [](eng::Game& g) {
         // The whole name must match; "target" as a mere prefix doesn't count.
         g.scene().Create("targets");
         return static_cast<eng::Object*>(nullptr);
       }},
      {"renamed to it",
       [](eng::Game& g) {
         eng::Object& o = g.scene().Create("old");
         o.SetName("target");
         return &o;
       }},
      {"renamed away",
       [](eng::Game& g) {
         g.scene().Create("target").SetName("other");
         return static_cast<eng::Object*>(nullptr);
       }},
      {"renamed object created before another of the name",
       [](eng::Game& g) {
         // Creation order decides, not the moment the name was given: "early" gets the name last
         // and still comes first.
         eng::Object& early = g.scene().Create("early");
         g.scene().Create("target");
         early.SetName("target");
         return &early;
       }},
      {"destroyed one skipped",
       [](eng::Game& g) {
         eng::Object& gone = g.scene().Create("target");
         eng::Object& later = g.scene().Create("target");
         g.scene().Destroy(&gone);
         g.Frame(0.02f);
         return &later;
       }},
  };
  for (const Case& c : cases) {
    eng::Game game(eng::GameConfig{}, eng::Services{});
    eng::Object* expected = c.build(game);
    EXPECT_EQ(game.scene().Find("target"), expected) << c.what;
  }
}

// A caller's kept answer is only a shortcut: after every kind of change it equals a fresh Find.
TEST(Objects, AKeptFindAnswerFollowsEveryChangeFindSees) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  eng::Scene& s = game.scene();
  eng::Scene::Found kept;
  eng::Object* first = nullptr;
  eng::Object* parent = nullptr;
  // The steps share one scene and one kept answer and must run in this order: later ones use the
  // objects that earlier ones stored in first and parent.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"nothing yet", [] {}},
      {"made", [&] { first = &s.Create("target"); }},
      {"asked again unchanged", [] {}},
      {"a second one", [&] { s.Create("target"); }},
      {"first hidden", [&] { first->SetActive(false); }},
      {"first shown", [&] { first->SetActive(true); }},
      {"first renamed away", [&] { first->SetName("other"); }},
      {"first renamed back", [&] { first->SetName("target"); }},
      {"first under a hidden parent",
       [&] {
         // Left hidden here so that the next step can show it, which changes the answer without
         // touching the target itself.
         parent = &s.Create("parent");
         parent->SetActive(false);
         first->SetParent(parent);
       }},
      {"parent shown", [&] { parent->SetActive(true); }},
      {"first destroyed",
       [&] {
         // After this step first dangles. The copy in the last step is therefore made from what
         // Find returns, the second "target".
         s.Destroy(first);
         game.Frame(0.02f);
       }},
      {"a copy made", [&] { s.Instantiate(*s.Find("target"), {}, {}); }},
  };
  for (const auto& [what, change] : steps) {
    change();
    // The plain Find gives the reference answer. The same kept value is passed in on each round,
    // so it still holds the previous round's answer when the scene has changed.
    EXPECT_EQ(s.Find("target", kept), s.Find("target")) << what;
  }
}

TEST(Objects, FindAllWithTagListsShownObjectsInCreationOrder) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  eng::Scene& s = game.scene();
  eng::Object& a = s.Create("a");
  eng::Object& hidden = s.Create("hidden");
  eng::Object& untagged = s.Create("untagged");
  // Its parent carries another tag, which must not keep this object out of the list.
  eng::Object& b = s.Create("b", &untagged);
  a.tag = b.tag = hidden.tag = "Obs";
  untagged.tag = "Other";
  hidden.SetActive(false);
  EXPECT_EQ(s.FindAllWithTag("Obs"), (std::vector<eng::Object*>{&a, &b}));
}

TEST(Destroy, HappensAtTheEndOfTheFrameInWhichTheDelayEnds) {
  struct Case {
    float delay;
    int frame;  // of 1/32 s, counted from the frame that asks
  };
  // The request is made during frame 1 and the delay counts from there: 0.5 s is 16 frames of 1/32
  // s, so the object goes at the end of frame 17. With no delay it goes at the end of frame 1
  // itself.
  for (Case c : {Case{0, 1}, Case{0.5f, 17}, Case{1, 33}}) {
    Log log;
    eng::Game game(ExactConfig(), eng::Services{});
    eng::Object& doomed = game.scene().Create("doomed");
    AddProbe(doomed, log, "D");
    eng::Ref<eng::Object> ref(&doomed);
    eng::Object& asker = game.scene().Create("asker");
    AddProbe(asker, log, "A").onFrame = [&](Probe& p) {
      // Asks in the first frame only, so that one delay is measured.
      if (game.FrameCount() == 1) p.scene().Destroy(ref.Get(), c.delay);
    };
    Frames(game, c.frame - 1);
    ASSERT_TRUE(ref) << c.delay;
    game.Frame(kDt);
    EXPECT_FALSE(ref) << c.delay;
    // It still got the per-frame call of the frame that destroyed it.
    EXPECT_EQ(Count(log, "D:frame"), c.frame) << c.delay;
  }
}

TEST(Destroy, DelayEndsOnTheFrameWhoseStepsAddUpToIt) {
  struct Case {
    float dt;
    float delay;
    int frame;
  };
  // Here the request comes before the first frame, so 0.1 s ends on frame 5 at 0.02 s a frame, and
  // 0.3 s on frame 18 at 1/60 s. These sums are inexact in binary, and the rounding must not move
  // the end by a frame.
  for (Case c : {Case{0.02f, 0.1f, 5}, Case{0.01f, 1.0f, 100}, Case{1.0f / 60, 0.3f, 18}}) {
    eng::Game game(eng::GameConfig{}, eng::Services{});
    eng::Object& doomed = game.scene().Create("doomed");
    eng::Ref<eng::Object> ref(&doomed);
    game.scene().Destroy(&doomed, c.delay);
    Frames(game, c.frame - 1, c.dt);
    EXPECT_TRUE(ref) << c.dt << " s frames, delay " << c.delay;
    game.Frame(c.dt);
    EXPECT_FALSE(ref) << c.dt << " s frames, delay " << c.delay;
  }
}

TEST(Destroy, AskedRepeatedlyWithADelayDestroysOnceWhenTheFirstDelayEnds) {
  Log log;
  eng::Game game(ExactConfig(), eng::Services{});
  eng::Object& doomed = game.scene().Create("doomed");
  AddProbe(doomed, log, "D");
  eng::Ref<eng::Object> ref(&doomed);
  eng::Object& asker = game.scene().Create("asker");
  AddProbe(asker, log, "A").onFrame = [&](Probe& p) {
    // Asks again in each frame for as long as the object lives. If a new request restarted the
    // delay, the object would never go; the first one, from frame 1, ends it on frame 33.
    if (ref) p.scene().Destroy(ref.Get(), 1.0f);
  };
  Frames(game, 32);
  EXPECT_TRUE(ref);
  game.Frame(kDt);  // one second after the first request
  EXPECT_FALSE(ref);
  // Long enough for the delays of the later requests to run out too, which must not destroy
  // anything twice.
  Frames(game, 40);
  EXPECT_EQ(Count(log, "D:destroyed"), 1);
}

TEST(Destroy, TakesTheWholeSubtree) {
  Log log;
  eng::Game game(eng::GameConfig{}, eng::Services{});
  eng::Scene& s = game.scene();
  eng::Object& root = s.Create("root");
  eng::Object& child = s.Create("child", &root);
  eng::Object& grandchild = s.Create("grandchild", &child);
  // Refs to behaviours must turn false as well, not just refs to objects.
  eng::Ref<Probe> probe(&AddProbe(grandchild, log, "G"));
  eng::Ref<eng::Object> refs[] = {&root, &child, &grandchild};
  s.Destroy(&root);
  game.Frame(0.02f);
  for (auto& r : refs) EXPECT_FALSE(r);
  EXPECT_FALSE(probe);
  EXPECT_EQ(s.Find("grandchild"), nullptr);
  EXPECT_EQ(Count(log, "G:destroyed"), 1);
}

}  // namespace
}  // namespace core_test
