/*
 * Checks how the UI is summed up for a frame, as a flag for covering the whole window and a
 * signature of what is drawn, and how RedrawPolicy decides from such a signature whether to draw.
 * An unchanged signature lets a frame be skipped, so both sides matter: a visible change must
 * alter it, and a change too small to see must not. UiScene puts elements on a canvas shown at
 * half size, where one canvas unit is half a pixel.
 */
#include "app/ui/ui_facts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/frame/redraw_policy.h"
#include "engine/core/game.h"

namespace dropline {
namespace {

constexpr eng::Vec2 kWindow{540, 960};

struct UiScene {
  eng::Game game{eng::GameConfig{}, eng::Services{}};
  eng::Object* canvas = nullptr;
  UiInspector inspector;
  eng::Texture solid{"solid", 2, 1, {9, 9, 9, 255, 9, 9, 9, 255}, {}};
  // Differs from solid only in the alpha of its second pixel, which is 0 instead of 255.
  eng::Texture holed{"holed", 2, 1, {9, 9, 9, 255, 9, 9, 9, 0}, {}};
  // The sprites point at the textures in this same object, so a UiScene must not be copied or
  // moved.
  eng::Sprite solidSprite{"s", &solid, "", {1, 1, 1, 1}};
  eng::Sprite holedSprite{"h", &holed, "", {1, 1, 1, 1}};

  UiScene() {
    canvas = &game.scene().Create("Canvas");
    canvas->Add<eng::Canvas>();
  }
  eng::Object& Element(eng::Vec2 pos, eng::Vec2 size) {
    eng::Object& o = game.scene().Create("e", canvas);
    o.transform().SetLocalPosition({pos.x, pos.y, 0});
    o.Add<eng::UiRect>().size = size;
    return o;
  }
  // Uses the same inspector for each call, so anything it keeps from one call to the next is
  // tested as well.
  UiFacts Facts() { return inspector.Inspect(game.scene(), kWindow); }
};

TEST(UiFacts, OnlyAnOpaquePictureOverTheWholeWindowHidesTheScene) {
  struct Case {
    const char* what;
    eng::Vec2 size;
    float alpha;
    int sprite;  // 0 none, 1 opaque texture, 2 texture with a transparent pixel
    float fill;
    bool covers;
  };
  // In the last case 1900 units make 950 pixels, centred in a window 960 high, which leaves 5
  // pixels open at the top and at the bottom.
  const Case cases[] = {
      {"plain colour, whole canvas", {1080, 1920}, 1, 0, 1, true},
      {"opaque texture, whole canvas", {1080, 1920}, 1, 1, 1, true},
      {"larger than the canvas", {1400, 2400}, 1, 0, 1, true},
      {"a pixel of the texture is clear", {1080, 1920}, 1, 2, 1, false},
      {"translucent colour", {1080, 1920}, 0.9f, 0, 1, false},
      {"partly filled", {1080, 1920}, 1, 0, 0.5f, false},
      {"a little short of the bottom", {1080, 1900}, 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    // A new scene for each case, so a covering picture from an earlier one cannot count.
    UiScene ui;
    auto& image = ui.Element({0, 0}, c.size).Add<eng::Image>();
    image.color.a = c.alpha;
    image.fillAmount = c.fill;
    image.sprite = c.sprite == 1 ? &ui.solidSprite : c.sprite == 2 ? &ui.holedSprite : nullptr;
    EXPECT_EQ(ui.Facts().coversWindow, c.covers) << c.what;
  }
}

TEST(UiFacts, HiddenOrDisabledPicturesCoverNothing) {
  UiScene ui;
  eng::Object& e = ui.Element({0, 0}, {1080, 1920});
  auto& image = e.Add<eng::Image>();
  EXPECT_TRUE(ui.Facts().coversWindow);
  image.SetEnabled(false);
  EXPECT_FALSE(ui.Facts().coversWindow);
  image.SetEnabled(true);
  // The image itself is enabled again here, so only its hidden parent can make the difference.
  ui.canvas->SetActive(false);
  EXPECT_FALSE(ui.Facts().coversWindow);
}

TEST(UiFacts, TheSignatureChangesWithWhatIsDrawnAndOnlyThen) {
  UiScene ui;
  eng::Object& e = ui.Element({0, 0}, {400, 100});
  auto& label = e.Add<eng::TextLabel>();
  label.text = "Start";
  const uint64_t base = ui.Facts().signature;
  EXPECT_EQ(ui.Facts().signature, base);
  ui.game.Frame(1.0f / 60);
  EXPECT_EQ(ui.Facts().signature, base) << "a frame alone changes nothing drawn";

  // The edits pile up on one scene, each compared with the signature just before it. Hiding e has
  // to come after the other edits to e, which would change nothing drawn on a hidden element; the
  // last edit adds an element of its own.
  const std::function<void()> edits[] = {
      [&] { label.text = "Go"; },
      [&] { label.color.g = 0.5f; },
      [&] {
        e.transform().SetLocalPosition({0, 3, 0});
      },
      [&] {
        e.transform().SetLocalScale({1.05f, 1.05f, 1});
      },
      [&] { e.SetActive(false); },
      [&] {
        ui.Element({0, -300}, {100, 100}).Add<eng::Image>();
      },
  };
  for (size_t i = 0; i < std::size(edits); ++i) {
    const uint64_t before = ui.Facts().signature;
    edits[i]();
    EXPECT_NE(ui.Facts().signature, before) << "edit " << i;
  }
  EXPECT_NE(ui.inspector.Inspect(ui.game.scene(), {270, 480}).signature, ui.Facts().signature)
      << "a resized window draws anew";
}

TEST(UiFacts, AStepSmallerThanAPixelIsNoChange) {
  // 400 × 100 canvas units are 200 × 50 pixels in a 540 × 960 window.
  UiScene ui;
  eng::Object& e = ui.Element({0, 0}, {400, 100});
  auto& label = e.Add<eng::TextLabel>();
  label.text = "Start";
  label.fontSize = 40;
  const uint64_t base = ui.Facts().signature;
  e.transform().SetLocalScale({1.001f, 1.001f, 1});  // edges move a tenth of a pixel
  EXPECT_EQ(ui.Facts().signature, base);
  // The scale of 1.001 still applies, and the comparison is with the first signature, so the two
  // small changes together must also count as none.
  e.transform().SetLocalPosition({0.4f, -0.4f, 0});  // a fifth of a pixel
  EXPECT_EQ(ui.Facts().signature, base);
  e.transform().SetLocalScale({1.01f, 1.01f, 1});  // a whole pixel wider on each side
  EXPECT_NE(ui.Facts().signature, base);
}

TEST(UiFacts, ASlowPulseChangesWhatIsDrawnOnlyAtItsPixelSteps) {
  // The first menu's start button: 560 × 170 units swelling to 108 % and back over 1.2 s.
  UiScene ui;
  eng::Object& e = ui.Element({0, -260}, {560, 170});
  e.Add<eng::Image>();
  e.Add<eng::TextLabel>().text = "Start";
  const uint64_t rest = ui.Facts().signature;
  int frames = 0, changes = 0;
  uint64_t last = rest;
  for (float t = 1.0f / 60; t < 1.2f; t += 1.0f / 60, ++frames) {
    // A raised cosine: 1 at the start, 1.08 at 0.6 s where the cosine is -1, and 1 again at 1.2 s.
    // The button is 280 pixels wide, so each side moves 280 × 0.08 / 2 = 11.2 pixels out and back
    // over some 71 frames, far fewer pixel steps than frames.
    const float s = 1 + 0.08f * (1 - std::cos(t / 1.2f * 6.2831853f)) / 2;
    e.transform().SetLocalScale({s, s, 1});
    const uint64_t now = ui.Facts().signature;
    if (now != last) ++changes;
    last = now;
  }
  // Set by hand, because the loop stops short of the full 1.2 s.
  e.transform().SetLocalScale({1, 1, 1});
  EXPECT_EQ(ui.Facts().signature, rest) << "back at rest, the same picture";
  EXPECT_GT(changes, 10) << "the pulse is still drawn as it moves";
  EXPECT_LT(changes, frames / 2) << "but not for steps no one can see";
}

TEST(RedrawPolicy, DrawsWhileTheSceneShowsAfterEventsAndWhenTheUiChanges) {
  // The arguments of Due are whether the scene shows, whether an event came, and the signature of
  // the UI.
  RedrawPolicy p;
  EXPECT_TRUE(p.Due(false, false, 1)) << "the first frame";
  EXPECT_FALSE(p.Due(false, false, 1));
  EXPECT_TRUE(p.Due(true, false, 1)) << "the scene moves";
  EXPECT_TRUE(p.Due(true, false, 1));
  int drawn = 0;
  EXPECT_TRUE(p.Due(false, true, 1)) << "an event";
  // The frame of the event is itself the first settling frame, so the quiet frames after it draw
  // one fewer than kSettleFrames.
  for (int i = 0; i < 10; ++i) drawn += p.Due(false, false, 1) ? 1 : 0;
  EXPECT_EQ(drawn, RedrawPolicy::kSettleFrames - 1) << "the frames after an event settle, then stop";
}

TEST(RedrawPolicy, AUiThatChangesEveryFrameIsDrawnEverySecondFrameAndItsLastChangeIsNotLost) {
  RedrawPolicy p;
  // Uses up the first frame, which is drawn in any case, so the pattern below starts from
  // signature 0 as already drawn.
  p.Due(false, false, 0);
  std::vector<bool> drawn;
  for (uint64_t sig = 1; sig <= 8; ++sig) drawn.push_back(p.Due(false, false, sig));
  EXPECT_EQ(drawn, (std::vector<bool>{false, true, false, true, false, true, false, true}));
  // A change seen on a skipped frame is drawn on the next one, though nothing changes after it.
  EXPECT_FALSE(p.Due(false, false, 9));
  EXPECT_TRUE(p.Due(false, false, 9));
  EXPECT_FALSE(p.Due(false, false, 9));
}

}  // namespace
}  // namespace dropline
