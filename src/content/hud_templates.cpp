// The countdown numerals: copied under the HUD object, which rises them and destroys them.
#include "content/content.h"
#include "engine/ui/ui.h"

namespace dropline::content {

void BuildHudTemplates(eng::Game& game, Library& lib) {
  eng::Scene& t = game.templates();
  struct Numeral {
    const char* name;
    const char* text;
    eng::Color color;
  };
  const Numeral numerals[4] = {{"Number3", "3", {1, 0.85f, 0.2f, 1}},
                               {"Number2", "2", {1, 0.65f, 0.2f, 1}},
                               {"Number1", "1", {1, 0.45f, 0.2f, 1}},
                               {"Go", "GO!", {0.3f, 1, 0.45f, 1}}};
  for (size_t i = 0; i < 4; ++i) {
    eng::Object& o = t.Create(numerals[i].name);
    o.transform().SetLocalPosition({0, 350, 0});  // above the centre text, below the climbers
    o.Add<eng::UiRect>().size = {600, 320};
    auto& label = o.Add<eng::TextLabel>();
    label.text = numerals[i].text;
    label.font = lib.boldFont;
    label.fontSize = 260;
    label.color = numerals[i].color;
    lib.numerals[i] = &o;
  }
}

}  // namespace dropline::content
