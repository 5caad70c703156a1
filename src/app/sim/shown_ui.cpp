#include "app/sim/shown_ui.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "app/host/scene_query.h"
#include "engine/core/game.h"

namespace dropline {

namespace {

bool Shown(const eng::Component& c) { return !c.GetObject().Destroyed() && c.GetObject().ActiveInHierarchy(); }

// Whether `text` contains `lowerWord` ignoring case, without copying the label every frame.
bool ContainsFolded(std::string_view text, std::string_view lowerWord) {
  const auto fold = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
  };
  return lowerWord.empty() ||
         std::search(text.begin(), text.end(), lowerWord.begin(), lowerWord.end(), fold) != text.end();
}

}  // namespace

// A reloaded scene may sit at the old one's address with as many objects made: the load count
// tells them apart.
void ShownUi::Refresh(eng::Scene& scene) {
  const int loads = scene.game().SceneLoads();
  if (&scene == scene_ && loads == sceneLoads_ && scene.ObjectsMade() == objectsMade_) return;
  scene_ = &scene;
  sceneLoads_ = loads;
  objectsMade_ = scene.ObjectsMade();
  buttons_.clear();
  fields_.clear();
  for (auto& o : scene.Objects()) {
    if (o->Destroyed()) continue;
    for (auto& c : o->Components()) {
      if (auto* b = eng::As<eng::Button>(c.get())) buttons_.emplace_back(b);
      else if (auto* f = eng::As<eng::TextInputField>(c.get())) fields_.emplace_back(f);
    }
  }
}

std::vector<eng::Button*> ShownUi::Buttons(eng::Scene& scene, const std::string& word) {
  Refresh(scene);
  std::vector<eng::Button*> out;
  const std::string w = Lower(word);
  for (auto& ref : buttons_) {
    eng::Button* b = ref.Get();
    if (b && Shown(*b) && ContainsFolded(b->label, w)) out.push_back(b);
  }
  return out;
}

eng::TextInputField* ShownUi::TextField(eng::Scene& scene) {
  Refresh(scene);
  for (auto& ref : fields_)
    if (eng::TextInputField* f = ref.Get(); f && Shown(*f)) return f;
  return nullptr;
}

}  // namespace dropline
