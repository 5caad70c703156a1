// Walks the UI the player sees through whole races (first menu, countdown, GO, the race, a
// rival's finish, the win menu at each stage, the knock-out and the lose menu) at portrait,
// landscape and the smallest window, and fails where a text overlaps another, leaves its panel,
// is hidden under a panel drawn after it, is too small to read, or where the standings cover a
// climber.
#ifdef DROPLINE_HAS_FRONTEND
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/host/host.h"
#include "app/render/projection.h"
#include "app/sim/bot.h"
#include "app/ui/font_faces.h"
#include "app/ui/layout.h"
#include "app/ui/ui_layout.h"
#include "game/prefs_keys.h"

namespace dropline {
namespace {

constexpr float kStep = 1.0f / 60;
// A 17-character name, as long as names get on a phone keyboard before they stop fitting.
const std::string kLongName = "Maximilian Müller";

struct Size {
  const char* name;
  eng::Vec2 window;
};
const Size kSizes[] = {{"540x960", {540, 960}},
                       {"960x540", {960, 540}},
                       {"smallest", {static_cast<float>(kMinWindowWidth), static_cast<float>(kMinWindowHeight)}}};

// The rectangles must cross by more than slack on both axes, so shared edges and rounding do not
// count. With the default 0.5, a box that ends at x = 100 overlaps one that starts at 99 (99.5 <
// 100) but not one that starts at 99.6.
bool Overlap(const WindowRect& a, const WindowRect& b, float slack = 0.5f) {
  return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h && b.y + slack < a.y + a.h;
}

// Each side of inner may stick out by up to slack pixels before the check fails.
bool Inside(const WindowRect& inner, const WindowRect& outer, float slack = 1) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
         inner.y + inner.h <= outer.y + outer.h + slack;
}

// Every line gets a box of its own width and one font size in height, so a short line in a block
// does not claim the width of the longest.
std::vector<WindowRect> Lines(const ShownText& t) {
  std::vector<WindowRect> out;
  for (const TextLine& l : t.block.lines) out.push_back({l.x, l.y, l.width, t.block.px});
  return out;
}

std::string Describe(const ShownText& t) {
  std::string s = t.object->Name() + " \"";
  for (const TextLine& l : t.block.lines) s += l.text + (&l == &t.block.lines.back() ? "" : " / ");
  return s + "\"";
}

// A text's own panel, any other ancestor and its own children are not counted as things that cover
// it.
bool Related(const eng::Object& a, const eng::Object& b) {
  return &a == &b || a.IsDescendantOf(&b) || b.IsDescendantOf(&a);
}

// Every shown picture that is not a backdrop, in draw order, with the texts' draw order
// interleaved: a text is covered by a picture drawn after it that is not its own part.
struct Picture {
  const eng::Object* object;
  WindowRect rect;
  int order;
};

// Walks depth first, a parent before its children. Every active object takes a number, with or
// without a picture, so texts and pictures can be compared on one scale. An inactive object ends
// the walk for its whole subtree.
void CollectPictures(const eng::Object& o, eng::Vec2 window, int& order, std::vector<Picture>& out,
                     std::vector<std::pair<const eng::Object*, int>>& orders) {
  if (o.Destroyed() || !o.ActiveSelf()) return;
  orders.push_back({&o, order++});
  const auto* image = o.Get<eng::Image>();
  // Backdrops, faint pictures (alpha 0.3 or less) and empty fills would hide no text, so they are
  // left out.
  if (image && image->Enabled() && !image->coversScreen && image->color.a > 0.3f && image->fillAmount > 0) {
    WindowRect r = CanvasToWindow(eng::ComputeCanvasRect(o), window);
    // The back of orders is still this object's entry here, because the children are visited only
    // afterwards.
    if (r.w > 0 && r.h > 0) out.push_back({&o, r, orders.back().second});
  }
  // A nested canvas is left out because CheckAt starts a separate walk at each active canvas;
  // following it here too would number its objects twice.
  for (const eng::Object* c : o.Children())
    if (!c->Get<eng::Canvas>()) CollectPictures(*c, window, order, out, orders);
}

class UiWalk {
 public:
  explicit UiWalk(std::string moment) : moment_(std::move(moment)) { faces_.Load(warning_); }

  // Lays the same scene out at each size without running a frame, so the game's state is the same
  // for all three.
  void Check(eng::Scene& scene) {
    ASSERT_TRUE(faces_.Loaded()) << warning_;
    for (const Size& size : kSizes) CheckAt(scene, size);
  }

 private:
  void CheckAt(eng::Scene& scene, const Size& size) {
    const eng::Vec2 w = size.window;
    const std::string where = moment_ + " at " + size.name;
    const auto texts =
        ShownTexts(scene, w, [this](bool bold, uint32_t cp, float px) { return faces_.Advance(bold, cp, px); });
    std::vector<Picture> pictures;
    std::vector<std::pair<const eng::Object*, int>> orders;
    int order = 0;
    for (const auto& up : scene.Objects())
      if (!up->Destroyed() && up->Get<eng::Canvas>() && up->ActiveInHierarchy())
        for (const eng::Object* c : up->Children()) CollectPictures(*c, w, order, pictures, orders);
    // A text that no walk numbered gets -1, which is below every picture's number, so each
    // unrelated picture is then tested as if drawn over it.
    auto orderOf = [&](const eng::Object* o) {
      for (const auto& [obj, n] : orders)
        if (obj == o) return n;
      return -1;
    };
    const WindowRect screen{0, 0, w.x, w.y};

    for (size_t i = 0; i < texts.size(); ++i) {
      const ShownText& a = texts[i];
      const auto lines = Lines(a);
      for (const WindowRect& l : lines) {
        EXPECT_TRUE(Inside(l, a.panel)) << where << ": " << Describe(a) << " leaves its panel";
        EXPECT_TRUE(Inside(l, screen)) << where << ": " << Describe(a) << " leaves the screen";
      }
      // Only the smallest window sets the limit for readable text; the 0.01 absorbs float
      // rounding.
      if (std::string(size.name) == "smallest") {
        EXPECT_GE(a.block.px, kMinTextPixels - 0.01f) << where << ": " << Describe(a) << " is too small";
      }
      if (a.kind != TextKind::Field) {
        EXPECT_GE(ContrastRatio(a.color, a.outline), 4.5f) << where << ": " << Describe(a) << " has no outline";
      }
      // Starting at i + 1 compares each pair of texts once.
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const ShownText& b = texts[j];
        if (a.object == b.object) continue;
        for (const WindowRect& la : lines)
          for (const WindowRect& lb : Lines(b))
            EXPECT_FALSE(Overlap(la, lb)) << where << ": " << Describe(a) << " overlaps " << Describe(b);
      }
      const int at = orderOf(a.object);
      for (const Picture& p : pictures) {
        // Pictures numbered before the text lie beneath it and cannot hide it.
        if (p.order <= at || Related(*p.object, *a.object)) continue;
        for (const WindowRect& l : lines)
          EXPECT_FALSE(Overlap(l, p.rect, 1)) << where << ": " << Describe(a) << " is under " << p.object->Name();
      }
    }
    CheckStandingsClearOfClimbers(scene, w, where);
  }

  // During the race the standings sit on the wall where no climber is.
  void CheckStandingsClearOfClimbers(eng::Scene& scene, eng::Vec2 w, const std::string& where) {
    const eng::Object* board = scene.Find("LeaderBoard");
    const eng::Object* camera = scene.mainCamera.Get();
    // The check applies only while the board hangs directly under a canvas. Once a win or lose
    // menu is found it is skipped, as the race view no longer has to stay clear.
    if (!board || !camera || !board->Parent() || !board->Parent()->Get<eng::Canvas>()) return;
    if (scene.Find("MenuWin") || scene.Find("LoseMenu")) return;
    // Collects the rectangle of each image in the board rather than one box around the whole, so a
    // climber seen in a gap between the rows is accepted.
    std::vector<WindowRect> strips;
    std::function<void(const eng::Object&)> collect = [&](const eng::Object& o) {
      if (!o.ActiveSelf()) return;
      if (o.Get<eng::Image>()) strips.push_back(CanvasToWindow(eng::ComputeCanvasRect(o), w));
      for (const eng::Object* c : o.Children()) collect(*c);
    };
    collect(*board);
    for (const auto& up : scene.Objects()) {
      const eng::Object& o = *up;
      if (o.Destroyed() || o.tag != "Player" || !o.ActiveInHierarchy()) continue;
      WindowRect body;
      // A climber for whom no screen rectangle is reported cannot be covered and is passed over.
      if (!ClimberOnScreen(*camera, o.transform().Position(), w, body)) continue;
      for (const WindowRect& box : strips)
        EXPECT_FALSE(Overlap(box, body, 1)) << where << ": the standings cover " << o.Name();
    }
  }

  std::string moment_;
  FontFaces faces_;
  std::string warning_;
};

struct Run {
  int stage = 1;
  BotKind player = BotKind::Smart;
  uint64_t seed = 11;
  std::string name = kLongName;
};

// 100 kB of Latin, Japanese and emoji: whatever its length, a name stays inside its row.
std::string HugeName() {
  // Whole phrases are appended, so the name passes 102,400 bytes by less than one phrase and never
  // ends inside a multi-byte character.
  std::string s;
  while (s.size() < 100 * 1024) s += "Zoë さくら 🙂 ";
  return s;
}

// Plays one race from a fresh store and hands over the scene at each moment it reaches.
void Play(const Run& run, const std::function<void(const std::string&, eng::Scene&)>& at) {
  HostOptions options;
  options.seed = run.seed;
  std::ostringstream warn;
  auto host = CreateHost(std::move(options), warn);
  ASSERT_TRUE(host && host->game);
  // Stage and name must be in the store before the first Frame call below, so that the race starts
  // with them.
  host->prefs->SetInt(keys::kStage, run.stage);
  host->prefs->SetString(keys::kPlayerName, run.name);
  eng::Game& game = *host->game;
  Bot bot(run.player, run.name, run.seed);
  const std::string stage = "stage " + std::to_string(run.stage) + " ";
  std::vector<std::string> seen;
  // Called every frame with the current condition; the callback runs only the first time a moment
  // is reached.
  auto once = [&](const std::string& name, bool reached) {
    if (!reached) return;
    for (const auto& s : seen)
      if (s == name) return;
    seen.push_back(name);
    at(stage + name, game.scene());
  };
  // Compares just the end of the banner, since a name may stand before it: for "Ada FINISHED!" (13
  // characters) the 10 of " FINISHED!" are compared from index 3. The size test comes first
  // because the subtraction would wrap on a shorter text.
  auto bannerSays = [&](const std::string& end) {
    const eng::Object* b = game.scene().Find("FINISHED");
    const auto* l = b ? b->Get<eng::TextLabel>() : nullptr;
    return l && l->text.size() >= end.size() && l->text.compare(l->text.size() - end.size(), end.size(), end) == 0;
  };
  double goAt = -1, winAt = -1, loseAt = -1;
  const int loads = game.SceneLoads();
  // At 60 frames a second this allows 240 seconds of game time, so a race that never ends cannot
  // hang the test.
  for (int frame = 0; frame < 60 * 240; ++frame) {
    eng::Scene& s = game.scene();
    once("first menu", s.Find("FirstMenu") != nullptr);
    // At stage 1 the bot waits until a moment has been recorded, so it cannot confirm the first
    // menu before that menu has been checked. At later stages it plays from the first frame.
    if (!seen.empty() || run.stage > 1) bot.BeforeFrame(game);
    game.Frame(kStep);
    // The scene is fetched again because Frame may have replaced it.
    eng::Scene& now = game.scene();
    once("countdown", now.Find("Number2(Clone)") != nullptr || now.Find("Number2") != nullptr);
    if (now.Find("Go") || now.Find("Go(Clone)")) {
      once("GO", true);
      if (goAt < 0) goAt = game.Time();
    }
    once("mid-race", goAt >= 0 && game.Time() - goAt > 10 && !now.Find("MenuWin") && !now.Find("LoseMenu"));
    once("rival finished", bannerSays(" FINISHED!"));
    if (now.Find("MenuWin") && winAt < 0) winAt = game.Time();
    // The menus are checked a little after they are first found, 0.6 seconds for the win menu and
    // 1 second for the lose menu, not in their first frame.
    once("win menu", winAt >= 0 && game.Time() - winAt > 0.6);
    once("knock-out", bannerSays("KNOCKED OUT!"));
    if (now.Find("LoseMenu") && loseAt < 0) loseAt = game.Time();
    once("lose menu", loseAt >= 0 && game.Time() - loseAt > 1.0);
    // One load past the starting count is this race itself; a second one means the next race.
    if (game.SceneLoads() > loads + 1) break;  // the race is over: the next one is loading
  }
  // Every run must pass these three; the moments that depend on how the race goes are listed by
  // the caller of Walk.
  for (const char* must : {"countdown", "GO", "mid-race"}) {
    bool found = false;
    for (const auto& s : seen) found = found || s == must;
    EXPECT_TRUE(found) << stage << "never reached " << must;
  }
}

void Walk(const Run& run, std::vector<std::string> expected) {
  std::vector<std::string> reached;
  Play(run, [&](const std::string& moment, eng::Scene& scene) {
    reached.push_back(moment);
    UiWalk(moment).Check(scene);
  });
  for (const std::string& e : expected) {
    bool found = false;
    // Matched as a substring because Play puts the stage in front: "win menu" is found in "stage 1
    // win menu".
    for (const auto& r : reached) found = found || r.find(e) != std::string::npos;
    EXPECT_TRUE(found) << "the walk never reached " << e;
  }
}

TEST(HudLayout, WinningRacesAtEachStageShowNothingOverlapping) {
  Walk({1, BotKind::Smart}, {"first menu", "win menu"});
  Walk({2, BotKind::Smart}, {"win menu"});
  Walk({3, BotKind::Smart, 11, HugeName()}, {"first menu", "win menu"});
}

TEST(HudLayout, LosingRacesShowNothingOverlapping) {
  // With these seeds the idle player sees a rival finish, then is knocked out.
  Walk({1, BotKind::Idle, 11}, {"rival finished"});
  Walk({1, BotKind::Idle, 1}, {"rival finished", "knock-out", "lose menu"});
}

}  // namespace
}  // namespace dropline
#endif
