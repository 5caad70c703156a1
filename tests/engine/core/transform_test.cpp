// Transforms: world values through the parent chain, re-parenting, Euler angles and axes.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/core/math.h"
#include "probe.h"

namespace core_test {
namespace {

using eng::Quat;
using eng::Vec3;

// These are an object's own axes before any rotation. kRight equals kUp × kForward, and the tests
// below derive the sideways axis with the factors in that order; swapping them would flip its
// sign.
constexpr Vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

// Two rotations are the same when they map every own axis to the same world vector.
void ExpectSameRotation(Quat a, Quat b, const std::string& what = "") {
  // Comparing images instead of quaternion components lets q and −q pass as equal, since both
  // describe the same rotation.
  ExpectNear(a * kRight, b * kRight, what + " right");
  ExpectNear(a * kUp, b * kUp, what + " up");
  ExpectNear(a * kForward, b * kForward, what + " forward");
}

TEST(Transforms, YawNinetyAndLookingAlongPlusXAreTheSameRotation) {
  const Quat euler = Quat::Euler(0, 90, 0);
  const Quat look = Quat::LookRotation({1, 0, 0});
  for (auto [what, q] : {std::pair{"euler", euler}, std::pair{"look", look}}) {
    ExpectNear(q * kForward, {1, 0, 0}, std::string(what) + " forward");
    ExpectNear(q * kRight, Cross(kUp, Vec3{1, 0, 0}), std::string(what) + " sideways is up x forward");
    // The same vector written out, (0,1,0) × (1,0,0) = (0,0,−1), so the expectation does not rest
    // on Cross alone.
    ExpectNear(q * kRight, {0, 0, -1}, std::string(what) + " sideways");
    ExpectNear(q * kUp, kUp, std::string(what) + " up");
  }
  ExpectSameRotation(euler, look);
}

TEST(Transforms, LookRotationPointsForwardAlongTheDirectionWithUpKeptUp) {
  // None of these is parallel to kUp, because kUp × dir would then be zero and give no sideways
  // axis to normalise. Several are not unit length, so LookRotation has to cope with that too, and
  // the last one looks almost straight down.
  for (Vec3 dir : {Vec3{0, 0, 1}, Vec3{0, 0, -1}, Vec3{-3, 0, 0}, Vec3{1, 2, 3}, Vec3{0.2f, -5, 0.1f}}) {
    const Quat q = Quat::LookRotation(dir);
    const Vec3 f = dir.Normalized();
    ExpectNear(q * kForward, f, "forward");
    ExpectNear(q * kRight, Cross(kUp, f).Normalized(), "sideways");
    // Sideways is level here, so the y of the own up axis equals the level part of the unit
    // forward vector. For (0.2,−5,0.1) that is only about 0.04, still not negative.
    EXPECT_GE((q * kUp).y, 0) << "up stays on the upper side";
  }
}

TEST(Transforms, EulerAnglesAreDegreesAppliedRollThenPitchThenYaw) {
  struct Case {
    Vec3 deg;
    Vec3 right, up, forward;  // images of the own axes
  };
  // The single-axis rows pin the sign of each angle and the combined rows pin the order. In
  // {90,90,0} pitch takes up to (0,0,1) and yaw then takes it to (1,0,0); with yaw first, up would
  // end at (0,0,1).
  const Case cases[] = {
      {{90, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},    // pitch: forward dips down
      {{0, 0, 90}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},    // roll about forward
      {{0, 180, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},  // turn about
      // Pitch first, then yaw: sideways turns with the yaw only.
      {{90, 90, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
      // Roll first, then yaw.
      {{0, 90, 90}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    const Quat q = Quat::Euler(c.deg);
    const std::string what = std::to_string(c.deg.x) + "," + std::to_string(c.deg.y) + "," + std::to_string(c.deg.z);
    ExpectNear(q * kRight, c.right, what);
    ExpectNear(q * kUp, c.up, what);
    ExpectNear(q * kForward, c.forward, what);
  }
}

TEST(Transforms, WorldValuesComposeThroughTheParentChain) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  eng::Object& root = game.scene().Create("root");
  eng::Object& mid = game.scene().Create("mid", &root);
  eng::Object& leaf = game.scene().Create("leaf", &mid);
  root.transform().SetLocalPosition({1, 2, 3});
  root.transform().SetLocalEuler({0, 90, 0});
  root.transform().SetLocalScale({2, 2, 2});
  mid.transform().SetLocalPosition({1, 0, 0});
  mid.transform().SetLocalEuler({0, 90, 0});
  leaf.transform().SetLocalPosition({0, 1, 1});
  leaf.transform().SetLocalScale({1, 3, 1});

  // mid: root + yaw90 × (2 × (1,0,0)) = (1,2,3) + (0,0,-2).
  ExpectNear(mid.transform().Position(), {1, 2, 1});
  // leaf: mid + yaw180 × (2 × (0,1,1)) = (1,2,1) + (0,2,-2).
  ExpectNear(leaf.transform().Position(), {1, 4, -1});
  // The leaf has no rotation of its own, so it shows root's yaw 90 plus mid's yaw 90.
  ExpectSameRotation(leaf.transform().Rotation(), Quat::Euler(0, 180, 0), "leaf");
  // Scales multiply axis by axis down the chain: root 2, mid left at 1, leaf {1,3,1}. The leaf's
  // own 3 stretches neither its position nor its parents.
  ExpectNear(leaf.transform().LossyScale(), {2, 6, 2});
  ExpectNear(leaf.transform().Forward(), {0, 0, -1});

  // Setting world values writes the local values that give them.
  leaf.transform().SetPosition({3, 2, 1});
  ExpectNear(leaf.transform().Position(), {3, 2, 1});
  // The parent chain is undone in reverse: (3,2,1) − mid's (1,2,1) = (2,0,0), turned back by yaw
  // 180 to (−2,0,0), then divided by the scale 2.
  ExpectNear(leaf.transform().LocalPosition(), {-1, 0, 0});
  leaf.transform().SetRotation(Quat::Euler(0, 90, 0));
  ExpectSameRotation(leaf.transform().Rotation(), Quat::Euler(0, 90, 0), "leaf after set");
  // Mid's world yaw is 180, so the local yaw must be 90 − 180 = −90.
  ExpectSameRotation(leaf.transform().LocalRotation(), Quat::Euler(0, -90, 0), "leaf local");

  // Moving an ancestor carries the descendants.
  root.transform().Translate({0, 10, 0});
  // The leaf rises by exactly 10. Root's scale of 2 applies to what hangs below it, not to its own
  // translation, and its yaw leaves the vertical direction alone.
  ExpectNear(leaf.transform().Position(), {3, 12, 1});
}

TEST(Transforms, SetParentKeepsTheWorldPoseOrTheLocalValuesAsAsked) {
  // Each pass builds a fresh game, so both modes start from the same unparented object. The
  // parent's position, rotation and scale all differ from the defaults, so a value kept in the
  // wrong frame shows up.
  for (bool keepWorld : {true, false}) {
    eng::Game game(eng::GameConfig{}, eng::Services{});
    eng::Object& parent = game.scene().Create("parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEuler({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    eng::Object& o = game.scene().Create("o");
    o.transform().SetLocalPosition({0, 0, 4});
    o.transform().SetLocalEuler({0, 90, 0});
    o.transform().SetLocalScale({4, 4, 4});

    o.SetParent(&parent, keepWorld);
    const std::string what = keepWorld ? "keep world" : "keep local";
    if (keepWorld) {
      ExpectNear(o.transform().Position(), {0, 0, 4}, what);
      ExpectSameRotation(o.transform().Rotation(), Quat::Euler(0, 90, 0), what);
      ExpectNear(o.transform().LossyScale(), {4, 4, 4}, what);
      ExpectNear(o.transform().LocalPosition(), {-2, 0, -5}, what);  // yaw−90 × ((−10,0,4) / 2)
      // The object's world yaw of 90 equals the parent's, so nothing is left for the local
      // rotation. The local scale below follows the same way, 4 / 2 = 2.
      ExpectSameRotation(o.transform().LocalRotation(), Quat::Identity(), what);
      ExpectNear(o.transform().LocalScale(), {2, 2, 2}, what);
    } else {
      ExpectNear(o.transform().LocalPosition(), {0, 0, 4}, what);
      ExpectNear(o.transform().LocalScale(), {4, 4, 4}, what);
      ExpectNear(o.transform().Position(), {18, 0, 0}, what);  // (10,0,0) + yaw90 × (0,0,8)
      // The local yaw of 90 was kept, and the parent's 90 now comes on top of it.
      ExpectSameRotation(o.transform().Rotation(), Quat::Euler(0, 180, 0), what);
    }
  }
}

TEST(Transforms, TransformDirectionTurnsOwnFrameVectorsByRotationOnly) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  eng::Object& parent = game.scene().Create("parent");
  parent.transform().SetLocalPosition({5, 5, 5});
  // The offset and the scale are there to be ignored: a direction that picked up either would come
  // out longer or shifted in the checks below.
  parent.transform().SetLocalScale({3, 3, 3});
  parent.transform().SetLocalEuler({0, 90, 0});
  eng::Object& o = game.scene().Create("o", &parent);
  o.transform().SetLocalEuler({90, 0, 0});
  const eng::Transform& t = o.transform();
  // World rotation yaw90 × pitch90: forward points down, sideways to −z, up to +x.
  ExpectNear(t.TransformDirection(kForward), {0, -1, 0});
  ExpectNear(t.TransformDirection(kRight), {0, 0, -1});
  ExpectNear(t.TransformDirection(kUp), {1, 0, 0});
  // A mixed vector that is not unit length: 2 × (0,0,−1) + 3 × (0,−1,0) = (0,−3,−2), so length is
  // kept and the parent's scale of 3 stays out.
  ExpectNear(t.TransformDirection({2, 0, 3}), {0, -3, -2});
  ExpectNear(t.Forward(), t.TransformDirection(kForward));
  ExpectNear(t.Right(), t.TransformDirection(kRight));
  ExpectNear(t.Up(), t.TransformDirection(kUp));
  ExpectNear(t.InverseTransformDirection(t.TransformDirection({1, 2, 3})), {1, 2, 3});
}

TEST(Transforms, RotateSelfTurnsAboutTheObjectsOwnAxes) {
  eng::Game game(eng::GameConfig{}, eng::Services{});
  eng::Object& o = game.scene().Create("o");
  o.transform().SetLocalEuler({0, 90, 0});
  // Pitch about the object's own sideways axis (world −z) after the yaw.
  o.transform().RotateSelf({90, 0, 0});
  // The new turn multiplies on the right, which applies it in the object's own frame. On the left
  // it would pitch about the world x axis and leave forward at (1,0,0) instead of (0,−1,0).
  ExpectSameRotation(o.transform().LocalRotation(), Quat::Euler(0, 90, 0) * Quat::Euler(90, 0, 0));
  ExpectNear(o.transform().Forward(), {0, -1, 0});
  ExpectNear(o.transform().Right(), {0, 0, -1});
  ExpectNear(o.transform().Up(), {1, 0, 0});
  // Rolling keeps the own forward axis.
  o.transform().RotateSelf({0, 0, 37});
  ExpectNear(o.transform().Forward(), {0, -1, 0});
}

}  // namespace
}  // namespace core_test
