#pragma once
// Small look-ups over a live scene for the tools (simulator, bot, window): never for game code.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/ui.h"

namespace dropline {

template <class T>
T* FindBehaviour(eng::Scene& scene) {
  for (eng::Behaviour* b : scene.Behaviours())
    if (auto* t = eng::As<T>(b)) return t;
  return nullptr;
}

inline std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Shown buttons whose label contains `word` (case-insensitive).
inline std::vector<eng::Button*> ShownButtons(eng::Scene& scene, const std::string& word = "") {
  std::vector<eng::Button*> out;
  std::string w = Lower(word);
  for (auto& o : scene.Objects()) {
    if (o->Destroyed() || !o->ActiveInHierarchy()) continue;
    if (auto* b = o->Get<eng::Button>())
      if (w.empty() || Lower(b->label).find(w) != std::string::npos) out.push_back(b);
  }
  return out;
}

inline eng::TextInputField* ShownTextField(eng::Scene& scene) {
  for (auto& o : scene.Objects())
    if (!o->Destroyed() && o->ActiveInHierarchy())
      if (auto* f = o->Get<eng::TextInputField>()) return f;
  return nullptr;
}

}  // namespace dropline
