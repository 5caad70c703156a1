/*
 * Draws the canvases of a scene with ImGui and reports the button pressed in the frame. Init comes
 * first; then, for each frame, Prepare lays out the shown texts and brings the glyph atlas up to
 * date, and Draw walks the object trees. The walk does not lay out label texts again but looks
 * them up by object address and kind, so the scene must not change its objects between the two.
 * Images, sliders and texts go straight to the window's draw list, while fields and buttons are
 * also ImGui items that take input.
 */
#include "app/ui/ui_draw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "imgui_stdlib.h"

namespace dropline {

namespace {

// A nine-slice edge never grows beyond this many canvas units per texture pixel, so a big
// panel keeps the thin rim of a small one.
constexpr float kSliceUnitsPerTexel = 3;

ImU32 ToU32(eng::Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

eng::Color Multiply(eng::Color a, eng::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Searches at any depth, but an inactive child hides everything under it. Whether the label
// component is enabled is not asked.
bool HasLabelBelow(const eng::Object& o) {
  for (const eng::Object* c : o.Children())
    if (c->ActiveSelf() && (c->Get<eng::TextLabel>() || HasLabelBelow(*c))) return true;
  return false;
}

// Multiplying the address by four leaves room for kind values 0 to 3, so the texts of one object
// get separate keys. A key means something only while the object stays at that address.
uintptr_t TextKey(const eng::Object& o, TextKind kind) {
  return reinterpret_cast<uintptr_t>(&o) * 4 + static_cast<uintptr_t>(kind);
}

// Cuts a UTF-8 text to at most maxBytes without splitting a character.
int Utf8Cut(const char* s, int len, int maxBytes) {
  if (len <= maxBytes) return len;
  // Steps back while the first byte to be dropped is a continuation byte. For 61 C3 A9 with a
  // limit of 2, s[2] is one and s[1] is not, so the cut falls at 1 and the two-byte character goes
  // as a whole.
  int cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// Runs inside InputText, whose user data must point to a size_t. DeleteChars is used so that
// ImGui's own text length and cursor follow the cut.
int LimitBytes(ImGuiInputTextCallbackData* data) {
  const auto maxBytes = static_cast<int>(*static_cast<size_t*>(data->UserData));
  if (data->BufTextLen > maxBytes) {
    int keep = Utf8Cut(data->Buf, data->BufTextLen, maxBytes);
    data->DeleteChars(keep, data->BufTextLen - keep);
  }
  return 0;
}

}  // namespace

// White stands in for a missing picture because it changes nothing when multiplied. The result is
// cached by texture address, so the pixels are summed once and later changes to them are not seen.
eng::Color UiDrawer::AverageColour(const eng::Texture* texture) {
  if (!texture || texture->Pixels().empty()) return {1, 1, 1, 1};
  auto it = averages_.find(texture);
  if (it != averages_.end()) return it->second;
  double sum[4] = {0, 0, 0, 0};
  const size_t n = texture->rgba.size() / 4;
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 4; ++k) sum[k] += texture->rgba[i * 4 + static_cast<size_t>(k)];
  const auto avg = [&](int k) { return static_cast<float>(sum[k] / (255.0 * static_cast<double>(n))); };
  eng::Color c{avg(0), avg(1), avg(2), avg(3)};
  averages_.emplace(texture, c);
  return c;
}

// Only the address of the cache is kept, so it must outlive this drawer.
void UiDrawer::Init(TextureCache& textures, std::string& warning) {
  textures_ = &textures;
  atlas_.Init(warning);
}

void UiDrawer::Prepare(const eng::Scene& scene, eng::Vec2 window) {
  // The layout measures with the atlas's own advances, so the lines break where the drawn glyphs
  // really end.
  texts_ = ShownTexts(scene, window, [this](bool bold, uint32_t cp, float px) { return atlas_.Advance(bold, cp, px); });
  textIndex_.clear();
  for (size_t i = 0; i < texts_.size(); ++i) {
    const ShownText& t = texts_[i];
    // Stores an index into texts_, so both containers have to be rebuilt together.
    textIndex_[TextKey(*t.object, t.kind)] = i;
    for (const TextLine& line : t.block.lines) atlas_.Need(t.bold, t.block.px, line.text);
    // A field draws all of its text while it scrolls.
    if (t.kind == TextKind::Field)
      if (const auto* f = t.object->Get<eng::TextInputField>())
        atlas_.Need(false, t.block.px, std::string_view(f->text).substr(0, f->maxBytes));
  }
  // Runs after all the glyphs are recorded, so any number of new ones costs one rebuild. A rebuild
  // clears the old fonts, so no ImFont pointer may be kept across it.
  atlas_.Update();
}

std::string UiDrawer::AtlasSummary() const {
  return "font atlas: " + std::to_string(atlas_.Width()) + "x" + std::to_string(atlas_.Height()) + ", one channel, " +
         std::to_string(atlas_.GlyphCount()) + " glyphs";
}

// Null means that Prepare listed no such text; callers then draw none.
const ShownText* UiDrawer::Text(const eng::Object& o, TextKind kind) const {
  auto it = textIndex_.find(TextKey(o, kind));
  return it == textIndex_.end() ? nullptr : &texts_[it->second];
}

eng::Button* UiDrawer::Draw(eng::Scene& scene, eng::Vec2 window) {
  pressed_ = nullptr;
  const float scale = CanvasScale(window);
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(window.x, window.y));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::Begin("##canvas", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                   ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
  // The scale is 0 for a window without area. The tree is skipped then, but Begin, End and the
  // style stack must still pair up.
  if (scale > 0) {
    for (const auto& up : scene.Objects()) {
      eng::Object& o = *up;
      // A canvas inside another lays out on its own and is drawn when the scan reaches it.
      if (o.Destroyed() || !o.Get<eng::Canvas>() || !o.ActiveInHierarchy()) continue;
      for (eng::Object* c : o.Children()) DrawTree(*c, window, scale);
    }
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
  return pressed_;
}

// Checking ActiveSelf is enough, as the walk comes down through active objects from a canvas that
// is active in its hierarchy. Later drawing covers earlier: an object's image lies under its other
// parts, and its children lie over them all.
void UiDrawer::DrawTree(eng::Object& o, eng::Vec2 window, float scale) {
  if (o.Destroyed() || !o.ActiveSelf()) return;
  const eng::CanvasRect cr = eng::ComputeCanvasRect(o);
  const WindowRect r = CanvasToWindow(cr, window);
  auto enabled = [](const eng::Component* c) { return c && c->Enabled(); };
  auto* image = o.Get<eng::Image>();
  auto* slider = o.Get<eng::Slider>();
  auto* label = o.Get<eng::TextLabel>();
  auto* field = o.Get<eng::TextInputField>();
  auto* button = o.Get<eng::Button>();
  if (enabled(image)) DrawImage(*image, r, window, scale);
  if (enabled(slider)) DrawSlider(*slider, r);
  if (enabled(label))
    if (const ShownText* t = Text(o, TextKind::Label)) DrawText(*t);
  // A disabled image counts as no background, so the field then paints a box of its own.
  if (enabled(field)) DrawField(*field, r, enabled(image) ? image : nullptr);
  if (button) DrawButton(*button, o, r);  // a disabled one is shown greyed and takes no press
  for (eng::Object* c : o.Children())
    if (!c->Get<eng::Canvas>()) DrawTree(*c, window, scale);
}

void UiDrawer::DrawText(const ShownText& text) {
  const TextBlock& block = text.block;
  ImFont* font = atlas_.Font(text.bold, block.px);
  if (!font || block.lines.empty()) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImU32 col = ToU32(text.color);
  // An outline of four diagonal copies keeps light text readable on a light wall.
  const float o = std::max(1.0f, std::round(block.px * 0.04f));
  const ImU32 rim = ToU32(text.outline);
  const WindowRect& p = text.panel;
  // The clip is widened by the outline's offset, or the rim of a glyph at the panel's edge would
  // be cut off. The last argument intersects it with the clip already in force.
  dl->PushClipRect(ImVec2(p.x - o, p.y - o), ImVec2(p.x + p.w + o, p.y + p.h + o), true);
  for (const TextLine& line : block.lines) {
    const char* s = line.text.data();
    const char* e = s + line.text.size();
    // Whole pixels keep the glyph bitmaps from being blurred between two pixels.
    const ImVec2 at(std::floor(line.x), std::floor(line.y));
    if (text.outline.a > 0)
      for (const ImVec2 d : {ImVec2(-o, -o), ImVec2(o, -o), ImVec2(-o, o), ImVec2(o, o)})
        dl->AddText(font, block.px, ImVec2(at.x + d.x, at.y + d.y), rim, s, e);
    dl->AddText(font, block.px, at, col, s, e);
  }
  dl->PopClipRect();
}

void UiDrawer::DrawImage(const eng::Image& image, const WindowRect& own, eng::Vec2 window, float scale) {
  const WindowRect r = ImageRect(image, own, window);
  if (r.w <= 0 || r.h <= 0) return;
  eng::Color c = image.color;
  // Without a sprite the image samples the white pixel of the font texture, so a plain colour
  // takes the same drawing path as a picture.
  ImTextureID tex = ImGui::GetIO().Fonts->TexID;
  ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  bool textured = false;
  const eng::Texture* picture = image.sprite ? image.sprite->texture : nullptr;
  if (image.sprite) {
    GLuint id = textures_->GetSprite(*image.sprite);
    if (id == 0) return;  // a sprite whose picture is missing stays empty
    tex = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
    c = Multiply(c, image.sprite->tint);
    textured = true;
  }
  if (c.a <= 0) return;
  const ImU32 col = ToU32(c);
  const float fill = eng::Clamp01(image.fillAmount);
  if (fill <= 0) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // A backdrop covers the screen cropped, not stretched: the middle of the picture in its shape.
  ImVec2 uvMin(0, 0), uvMax(1, 1);
  if (textured && image.coversScreen && picture && picture->width > 0 && picture->height > 0) {
    // k compares the shape of the rectangle with that of the picture. A square picture in a 2:1
    // rectangle gives k = 2, so v runs from 0.25 to 0.75 and the full width is shown; k = 0.5
    // crops u in the same way.
    const float k = (r.w / r.h) / (static_cast<float>(picture->width) / static_cast<float>(picture->height));
    if (k > 1) uvMin.y = 0.5f - 0.5f / k, uvMax.y = 0.5f + 0.5f / k;
    else uvMin.x = 0.5f - 0.5f * k, uvMax.x = 0.5f + 0.5f * k;
  }
  auto uvAt = [&](float px, float py) {
    if (!textured) return white;
    return ImVec2(uvMin.x + (uvMax.x - uvMin.x) * (px - r.x) / r.w, uvMin.y + (uvMax.y - uvMin.y) * (py - r.y) / r.h);
  };

  // Only a complete, non-radial image is sliced; a partial one goes on as a plain quad. The border
  // test also matters to DrawNineSlice, which divides by the border.
  if (!image.radial && fill >= 1 && textured && picture && image.sprite->border > 0) {
    DrawNineSlice(*image.sprite, r, tex, col, scale);
    return;
  }
  if (!image.radial) {
    // A partial linear fill shows the left part of the picture.
    const float w = r.w * fill;
    // The texture is set before reserving, since a change of texture can start a new draw command
    // and the reserved indices are counted in the current one.
    dl->PushTextureID(tex);
    dl->PrimReserve(6, 4);
    dl->PrimRectUV(ImVec2(r.x, r.y), ImVec2(r.x + w, r.y + r.h), uvAt(r.x, r.y), uvAt(r.x + w, r.y + r.h), col);
    dl->PopTextureID();
    return;
  }
  // Radial: a fan from the centre, clockwise from twelve o'clock, reaching the rectangle's edges.
  const int segments = std::max(2, static_cast<int>(std::ceil(64 * fill)));
  const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f, hw = r.w * 0.5f, hh = r.h * 0.5f;
  dl->PushTextureID(tex);
  // The reservation must match what is written below: a fill of 0.25 makes 16 segments, so 48
  // indices and 18 vertices, the centre and 17 rim points.
  dl->PrimReserve(segments * 3, segments + 2);
  // Read after PrimReserve, which may restart the vertex numbering, and before the first vertex is
  // written, which moves it on.
  const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  dl->PrimWriteVtx(ImVec2(cx, cy), uvAt(cx, cy), col);
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * eng::kPi * fill * static_cast<float>(i) / static_cast<float>(segments);
    float dx = std::sin(a), dy = -std::cos(a);
    // The distance along the ray to the nearer side; a ray parallel to a side never meets it,
    // hence FLT_MAX. With half sizes 100 and 50 at 45 degrees, the choice is between 141 and 70.7,
    // so the point lies 50 right and 50 up.
    float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : FLT_MAX,
                       std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : FLT_MAX);
    float px = cx + dx * t, py = cy + dy * t;
    dl->PrimWriteVtx(ImVec2(px, py), uvAt(px, py), col);
  }
  for (int i = 0; i < segments; ++i) {
    dl->PrimWriteIdx(base);
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
  }
  dl->PopTextureID();
}

// Needs a sprite with a texture and a border above 0. The corners keep their shape, while the
// edges and the middle stretch to fill the rest.
void UiDrawer::DrawNineSlice(const eng::Sprite& sprite, const WindowRect& r, ImTextureID tex, ImU32 col, float scale) {
  const eng::Texture& t = *sprite.texture;
  const auto tw = static_cast<float>(t.width), th = static_cast<float>(t.height);
  const auto b = static_cast<float>(sprite.border);
  // Window pixels per texture pixel at the edges: the picture's own scale, capped, and never so
  // large that two edges meet.
  float texel = std::min({r.w / tw, r.h / th, kSliceUnitsPerTexel * scale});
  texel = std::min(texel, std::min(r.w, r.h) * 0.5f / b);
  // A 64 by 64 picture with border 16 in a 300 by 100 rectangle at scale 1 has a texel of 1.5625,
  // the least of 4.69, 1.5625 and 3. That is under the limit of 3.125, so e is 25.
  const float e = std::round(b * texel);
  const float xs[4] = {r.x, r.x + e, r.x + r.w - e, r.x + r.w};
  const float ys[4] = {r.y, r.y + e, r.y + r.h - e, r.y + r.h};
  const float us[4] = {0, b / tw, 1 - b / tw, 1};
  const float vs[4] = {0, b / th, 1 - b / th, 1};
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushTextureID(tex);
  dl->PrimReserve(9 * 6, 9 * 4);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      dl->PrimRectUV(ImVec2(xs[i], ys[j]), ImVec2(xs[i + 1], ys[j + 1]), ImVec2(us[i], vs[j]),
                     ImVec2(us[i + 1], vs[j + 1]), col);
  dl->PopTextureID();
}

void UiDrawer::DrawSlider(const eng::Slider& slider, const WindowRect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float span = slider.maxValue - slider.minValue;
  // An empty or reversed range shows an empty bar instead of dividing by zero, and a value outside
  // the range is clamped to its ends.
  const float k = span > 0 ? eng::Clamp01((slider.Value() - slider.minValue) / span) : 0;
  const float round = r.h * 0.5f;
  dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(0, 0, 0, 90), round);
  if (k > 0) {
    const float inset = std::min(r.h * 0.15f, 4.0f);
    // The bar is at least as wide as it is high, so its round ends survive small values: at 200 by
    // 20 and k = 0.05 the share is 9.7, but 14 is drawn.
    const float w = std::max((r.w - 2 * inset) * k, r.h - 2 * inset);
    dl->AddRectFilled(ImVec2(r.x + inset, r.y + inset), ImVec2(r.x + inset + w, r.y + r.h - inset),
                      IM_COL32(255, 205, 60, 255), round - inset);
  }
}

void UiDrawer::DrawField(eng::TextInputField& field, const WindowRect& r, const eng::Image* background) {
  if (r.w <= 0 || r.h <= 0) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float round = std::min(r.h * 0.2f, 16.0f);
  // Dark text on a light box; on a dark background of its own, light text.
  bool lightText = false;
  if (background) {
    eng::Color c = background->color;
    if (background->sprite)
      c = Multiply(Multiply(c, background->sprite->tint), AverageColour(background->sprite->texture));
    // A weighted brightness, with green counting most; the background's alpha plays no part. A
    // colour of 0.2, 0.3, 0.6 gives about 0.3, so the text is white.
    lightText = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b < 0.5f;
  }
  if (!background) {
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(255, 255, 255, 235), round);
    dl->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(40, 40, 60, 160), round, 0,
                std::max(1.0f, r.h * 0.03f));
  }
  const float px = std::max(8.0f, r.h * kFieldTextShare);
  ImFont* font = atlas_.Font(false, px);
  // Leaves before anything is pushed, so ImGui's stacks stay balanced.
  if (!font) return;
  // Every field uses the name "##field"; the address tells them apart and must stay the same
  // between frames for an edit to go on.
  ImGui::PushID(&field);
  ImGui::PushFont(font);
  // The font was built at its raster size, so it is scaled to the size wanted here.
  ImGui::SetWindowFontScale(px / font->FontSize);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(r.h * kFieldPadShare, std::max(0.0f, (r.h - px) * 0.5f)));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, round);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 12));
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 20));
  ImGui::PushStyleColor(ImGuiCol_Text, lightText ? IM_COL32(255, 255, 255, 255) : IM_COL32(25, 25, 35, 255));
  ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, IM_COL32(90, 150, 255, 110));
  ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
  ImGui::SetNextItemWidth(r.w);
  // A local copy is enough, because the callback reads it only during the InputText call.
  size_t maxBytes = field.maxBytes;
  ImGui::InputText("##field", &field.text, ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_AutoSelectAll,
                   &LimitBytes, &maxBytes);
  // The callback runs on edits only, so this catches a text that was already too long when it was
  // set elsewhere.
  if (field.text.size() > field.maxBytes)
    field.text.resize(static_cast<size_t>(
        Utf8Cut(field.text.data(), static_cast<int>(field.text.size()), static_cast<int>(field.maxBytes))));
  // The counts must match the five colours and two style variables pushed above.
  ImGui::PopStyleColor(5);
  ImGui::PopStyleVar(2);
  // The scale belongs to the canvas window, which the rest of the tree shares, so it is put back.
  ImGui::SetWindowFontScale(1);
  ImGui::PopFont();
  ImGui::PopID();
}

void UiDrawer::DrawButton(eng::Button& button, const eng::Object& o, const WindowRect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  ImGui::PushID(&button);
  ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
  const auto* image = o.Get<eng::Image>();
  const bool ownBackground = image && image->Enabled();
  const bool ownLabel = HasLabelBelow(o);
  const float round = r.h * 0.25f;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const bool on = button.Enabled();
  // A disabled button is still submitted as an item, and its click is then masked out. The state
  // queries after it refer to the last item, so no other item may come between.
  const bool clicked = ImGui::InvisibleButton("##button", ImVec2(r.w, r.h)) && on;
  const bool active = on && ImGui::IsItemActive(), hovered = on && ImGui::IsItemHovered();
  if (!ownBackground) {
    const ImU32 fill = !on       ? IM_COL32(130, 130, 140, 255)
                       : active  ? IM_COL32(225, 140, 20, 255)
                       : hovered ? IM_COL32(255, 190, 70, 255)
                                 : IM_COL32(255, 170, 30, 255);
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), fill, round);
  } else if (!on) {
    // With a background image of its own, the button's state is shown as a translucent layer over
    // that image rather than as a fill that would hide it.
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(60, 60, 70, 190), round);
  } else if (active) {
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(0, 0, 0, 50), round);
  } else if (hovered) {
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(255, 255, 255, 30), round);
  }
  // A button without a label of its own shows its label text.
  if (!ownLabel)
    if (const ShownText* t = Text(o, TextKind::ButtonLabel)) DrawText(*t);
  // The first click in drawing order is kept, so Draw reports one button at most.
  if (clicked && !pressed_) pressed_ = &button;
  ImGui::PopID();
}

}  // namespace dropline
