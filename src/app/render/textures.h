#pragma once
// GL textures for engine textures (uploaded from their pixels) and picture files (stb_image),
// each made once and kept for the run. A file that cannot be read gives texture 0: drawn empty.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/render/gl.h"
#include "engine/render/render.h"

namespace dropline {

class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  // 0 when the texture has no pixels.
  GLuint Get(const eng::Texture* texture);
  // 0 when the file is missing or not a picture.
  GLuint GetFile(const std::string& path);
  // The sprite's texture, else its file; 0 when it has neither.
  GLuint GetSprite(const eng::Sprite& sprite);

 private:
  struct Entry {
    GLuint id = 0;
    const uint8_t* data = nullptr;
    size_t bytes = 0;
    int width = 0, height = 0;
  };
  std::unordered_map<const eng::Texture*, Entry> textures_;
  std::unordered_map<std::string, GLuint> files_;
};

}  // namespace dropline
