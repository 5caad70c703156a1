#pragma once
// The buttons and text fields of a live scene, listed once and kept until a scene load or until the
// scene makes new objects, so a tool asking every frame walks a dozen entries, not the whole scene.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/ui.h"

namespace dropline {

class ShownUi {
 public:
  // Shown buttons whose label contains `word` (case-insensitive), in order of creation.
  std::vector<eng::Button*> Buttons(eng::Scene& scene, const std::string& word = "");
  // The first shown text field, or null.
  eng::TextInputField* TextField(eng::Scene& scene);

 private:
  void Refresh(eng::Scene& scene);

  const eng::Scene* scene_ = nullptr;
  int sceneLoads_ = -1;
  uint64_t objectsMade_ = 0;
  std::vector<eng::Ref<eng::Button>> buttons_;
  std::vector<eng::Ref<eng::TextInputField>> fields_;
};

}  // namespace dropline
