/*
 * Supplies GL texture names for engine textures and picture files, uploading on a first request
 * and answering from two maps afterwards. Both routes end in one helper that builds the mip levels
 * and sets filtering and wrapping. An engine texture is compared with its last upload at every
 * request, while a file is read once per path.
 */
#include "app/render/textures.h"

#include "app/render/mip_chain.h"

#include "stb_image.h"

namespace dropline {

namespace {

GLuint Upload(const uint8_t* rgba, int width, int height, GLuint id) {
  // An id passed in is refilled in place, so a texture whose pixels are replaced keeps its GL
  // name.
  if (id == 0) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  UploadMipChain(rgba, width, height);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Repeat so that material offsets scroll textures (the ropes).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [t, e] : textures_)
    if (e.id) glDeleteTextures(1, &e.id);
  for (auto& [p, id] : files_)
    if (id) glDeleteTextures(1, &id);
}

GLuint TextureCache::Get(const eng::Texture* texture) {
  if (!texture || texture->width <= 0 || texture->height <= 0) return 0;
  // Widened before multiplying, so the product is not formed in int; 64 by 32 pixels need 8192
  // bytes.
  const size_t bytes = static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4;
  if (texture->Pixels().size() < bytes) return 0;
  Entry& e = textures_[texture];
  // Re-upload only when the pixels were replaced, not every frame.
  if (e.id == 0 || e.data != texture->rgba.data() || e.bytes != texture->rgba.size() || e.width != texture->width ||
      e.height != texture->height) {
    e.id = Upload(texture->rgba.data(), texture->width, texture->height, e.id);
    e.data = texture->rgba.data();
    e.bytes = texture->rgba.size();
    e.width = texture->width;
    e.height = texture->height;
  }
  return e.id;
}

GLuint TextureCache::GetFile(const std::string& path) {
  if (path.empty()) return 0;
  auto it = files_.find(path);
  if (it != files_.end()) return it->second;
  int w = 0, h = 0, n = 0;
  GLuint id = 0;
  if (stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4)) {
    id = Upload(pixels, w, h, 0);
    stbi_image_free(pixels);
  }
  // A failed read is stored too, as 0, so a bad path does not go back to the disk at each request.
  files_.emplace(path, id);
  return id;
}

GLuint TextureCache::GetSprite(const eng::Sprite& sprite) {
  if (sprite.texture) return Get(sprite.texture);
  return GetFile(sprite.file);
}

}  // namespace dropline
