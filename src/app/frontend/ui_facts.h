#pragma once
// What the UI of a frame shows, worked out from the scene alone (no display needed): whether
// an opaque picture covers the whole window, so the 3D scene under it cannot be seen, and a
// signature of everything the UI would draw, so an unchanged menu need not be drawn again.
#include <cstdint>
#include <unordered_map>

#include "engine/core/scene.h"
#include "engine/ui/ui.h"

namespace dropline {

struct UiFacts {
  bool coversWindow = false;
  uint64_t signature = 0;
};

class UiInspector {
 public:
  UiFacts Inspect(const eng::Scene& scene, eng::Vec2 window);

 private:
  void Visit(const eng::Object& o, eng::Vec2 window, UiFacts& facts);
  bool Opaque(const eng::Image& image);

  std::unordered_map<const eng::Texture*, bool> opaqueTextures_;  // textures live as long as the game's assets
};

}  // namespace dropline
