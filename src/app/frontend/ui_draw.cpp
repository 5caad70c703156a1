/*
 * Paints the scene's active canvases each frame into one full-window, undecorated ImGui window,
 * parents before children, so children land on top. Init has to run first, because the drawing
 * code uses the fonts and texture cache it stores without checking them. Draw clears the pressed
 * button, and DrawTree turns each object's layout into a window rectangle and hands it to the
 * painter of each component. DrawButton records the first press, which Draw returns instead of
 * acting on it in the middle of the walk. Text fields are edited in place, so typing changes the
 * component's own string.
 */
#include "app/frontend/ui_draw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "imgui_stdlib.h"

namespace dropline {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Glyphs are rasterised once at this size and scaled; large enough that big titles stay crisp.
constexpr float kFontPixels = 64;

// ImGui clamps each channel to 0..1 here, so a colour brighter than 1 saturates instead of
// wrapping.
ImU32 ToU32(eng::Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

eng::Color Multiply(eng::Color a, eng::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Opening the file is the test, so one that exists but cannot be read counts as missing. Init asks
// first because ImGui asserts on a font file it cannot load.
bool FileExists(const char* path) {
  if (FILE* f = std::fopen(path, "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

// Searches active descendants, not the object itself. A label counts by its presence alone,
// whatever its text or enabled state.
bool HasLabelBelow(const eng::Object& o) {
  for (const eng::Object* c : o.Children())
    if (c->ActiveSelf() && (c->Get<eng::TextLabel>() || HasLabelBelow(*c))) return true;
  return false;
}

// Cuts a UTF-8 text to at most maxBytes without splitting a character.
int Utf8Cut(const char* s, int len, int maxBytes) {
  if (len <= maxBytes) return len;
  // UTF-8 continuation bytes look like 10xxxxxx, so stepping back over them lands on the start of
  // a character. With the bytes 61 C3 A9 and a limit of 2, s[2] is a continuation byte, the cut
  // moves to 1 and only the first letter stays.
  int cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// Runs inside InputText after an edit. Trimming through DeleteChars keeps ImGui's edit buffer and
// cursor consistent; UserData points at the limit held in DrawField.
int LimitBytes(ImGuiInputTextCallbackData* data) {
  const auto maxBytes = static_cast<int>(*static_cast<size_t*>(data->UserData));
  if (data->BufTextLen > maxBytes) {
    int keep = Utf8Cut(data->Buf, data->BufTextLen, maxBytes);
    data->DeleteChars(keep, data->BufTextLen - keep);
  }
  return 0;
}

}  // namespace

eng::Color UiDrawer::AverageColour(const eng::Texture* texture) {
  // White is the neutral factor for Multiply, so a missing picture leaves the tint unchanged. This
  // result is not cached, so pixels that arrive later still get averaged.
  if (!texture || texture->rgba.empty()) return {1, 1, 1, 1};
  auto it = averages_.find(texture);
  if (it != averages_.end()) return it->second;
  double sum[4] = {0, 0, 0, 0};
  const size_t n = texture->rgba.size() / 4;
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 4; ++k) sum[k] += texture->rgba[i * 4 + static_cast<size_t>(k)];
  // Bytes become 0..1 here: two pixels with red 255 and 0 sum to 255, and 255 / (255 * 2) gives
  // 0.5.
  const auto avg = [&](int k) { return static_cast<float>(sum[k] / (255.0 * static_cast<double>(n))); };
  eng::Color c{avg(0), avg(1), avg(2), avg(3)};
  averages_.emplace(texture, c);
  return c;
}

void UiDrawer::Init(TextureCache& textures, std::string& warning) {
  textures_ = &textures;
  ImGuiIO& io = ImGui::GetIO();
  // Names can be in any script the fonts cover: Latin, Greek and Cyrillic.
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.AddRanges(io.Fonts->GetGlyphRangesCyrillic());
  // Inclusive first and last pairs; the closing zero ends the list.
  static const ImWchar extra[] = {0x0100, 0x024F, 0x0370, 0x03FF, 0x2000, 0x206F, 0x20A0,
                                  0x20CF, 0x2190, 0x21FF, 0x2600, 0x26FF, 0};
  builder.AddRanges(extra);
  builder.AddChar(0xFFFD);
  // The ranges live in a member because the atlas keeps the pointer and reads it when it is built,
  // after Init has returned.
  builder.BuildRanges(&ranges_);

  ImFontConfig cfg;
  cfg.OversampleH = 1;  // big glyphs need no sub-pixel copies; keeps the atlas small
  cfg.OversampleV = 1;
  cfg.PixelSnapH = true;
  if (FileExists(kRegularFont)) regular_ = io.Fonts->AddFontFromFileTTF(kRegularFont, kFontPixels, &cfg, ranges_.Data);
  if (FileExists(kBoldFont)) bold_ = io.Fonts->AddFontFromFileTTF(kBoldFont, kFontPixels, &cfg, ranges_.Data);
  // Past this block both fonts are set. If only the bold file is missing, the regular font serves
  // for both; if only the regular one is, the built-in font replaces it and bold stays.
  if (!regular_ || !bold_) {
    warning = "dropline: DejaVu fonts not found (install fonts-dejavu-core); using the built-in font";
    ImFont* fallback = io.Fonts->AddFontDefault();
    if (!regular_) regular_ = fallback;
    if (!bold_) bold_ = regular_;
  }
  io.FontDefault = regular_;
}

eng::Button* UiDrawer::Draw(eng::Scene& scene, eng::Vec2 window) {
  // A press belongs to one frame, so the previous one is forgotten before the walk.
  pressed_ = nullptr;
  const float scale = CanvasScale(window);
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(window.x, window.y));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  // NoBringToFrontOnFocus keeps a click on the canvas from raising this window above other ImGui
  // windows.
  ImGui::Begin("##canvas", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                   ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
  // Only the walk is skipped for an unusable scale; End and PopStyleVar must still match the calls
  // above.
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

void UiDrawer::DrawTree(eng::Object& o, eng::Vec2 window, float scale) {
  // Checking the object's own flag is enough: Draw has checked the canvas's ancestors, and the
  // walk stops at the first inactive object, hiding its whole subtree.
  if (o.Destroyed() || !o.ActiveSelf()) return;
  const eng::CanvasRect cr = eng::ComputeCanvasRect(o);
  const WindowRect r = CanvasToWindow(cr, window);
  auto enabled = [](const eng::Component* c) { return c && c->Enabled(); };
  auto* image = o.Get<eng::Image>();
  auto* slider = o.Get<eng::Slider>();
  auto* label = o.Get<eng::TextLabel>();
  auto* field = o.Get<eng::TextInputField>();
  auto* button = o.Get<eng::Button>();
  if (enabled(image)) DrawImage(*image, r);
  if (enabled(slider)) DrawSlider(*slider, r);
  // The absolute value keeps mirrored text at a positive size: font size 40, canvas scale 0.5 and
  // a vertical scale of -2 give 40 pixels.
  if (enabled(label)) DrawLabel(*label, r, label->fontSize * scale * std::fabs(cr.scale.y));
  if (enabled(field)) DrawField(*field, r, enabled(image) ? image : nullptr);
  if (button) DrawButton(*button, o, r);  // a disabled one is shown greyed and takes no press
  for (eng::Object* c : o.Children())
    if (!c->Get<eng::Canvas>()) DrawTree(*c, window, scale);
}

void UiDrawer::DrawLabel(const eng::TextLabel& label, const WindowRect& r, float px) {
  if (label.text.empty() || px < 1) return;
  ImFont* font = label.font && label.font->bold ? bold_ : regular_;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const char* begin = label.text.data();
  const char* end = begin + label.text.size();
  // The wrap width is at least one font size, even in a very narrow rectangle.
  const float wrap = std::max(r.w, px);
  const float lineH = px * 1.15f;
  const float fontScale = px / font->FontSize;

  // Word-wrapped to the rectangle's width, lines aligned as asked, the block centred vertically.
  int lines = 0;
  // This pass only counts lines, so that the block can be centred. It must break the text exactly
  // as the drawing pass below does, or the block ends up off centre.
  for (const char* s = begin; s < end;) {
    const char* e = font->CalcWordWrapPositionA(fontScale, s, end, wrap);
    // At least one byte is consumed, or the loop would never end when nothing fits.
    if (e == s) e = s + 1;
    ++lines;
    s = e;
    // Swallows the blanks at the break, up to one newline, so a wrapped line does not start with
    // the space it broke at.
    while (s < end && (*s == ' ' || *s == '\n')) {
      if (*s++ == '\n') break;
    }
  }
  // The last term puts half of the extra line spacing above the glyphs. For y 100, height 100,
  // size 20 and two lines of 23: 100 + 27 + 1.5 = 128.5.
  float y = r.y + (r.h - lineH * static_cast<float>(lines)) * 0.5f + (lineH - px) * 0.5f;
  const ImU32 col = ToU32(label.color);
  for (const char* s = begin; s < end;) {
    const char* e = font->CalcWordWrapPositionA(fontScale, s, end, wrap);
    if (e == s) e = s + 1;
    // Trailing blanks are left out of the measured width, or centred and right-aligned lines would
    // sit too far left.
    const char* shownEnd = e;
    while (shownEnd > s && (shownEnd[-1] == ' ' || shownEnd[-1] == '\n')) --shownEnd;
    const float w = font->CalcTextSizeA(px, FLT_MAX, 0, s, shownEnd).x;
    float x = r.x;
    if (label.align == eng::TextAlign::Center) x = r.x + (r.w - w) * 0.5f;
    else if (label.align == eng::TextAlign::Right) x = r.x + r.w - w;
    dl->AddText(font, px, ImVec2(std::floor(x), std::floor(y)), col, s, shownEnd);
    y += lineH;
    s = e;
    while (s < end && (*s == ' ' || *s == '\n')) {
      if (*s++ == '\n') break;
    }
  }
}

void UiDrawer::DrawImage(const eng::Image& image, const WindowRect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  eng::Color c = image.color;
  // A plain colour is drawn with the font atlas at its white pixel, so the vertex colour comes out
  // unchanged.
  ImTextureID tex = ImGui::GetIO().Fonts->TexID;
  ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  bool textured = false;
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
  // Coordinates span the full rectangle, not the filled part, so a partial fill crops the picture
  // instead of squeezing it.
  auto uvAt = [&](float px, float py) { return textured ? ImVec2((px - r.x) / r.w, (py - r.y) / r.h) : white; };

  if (!image.radial) {
    // A partial linear fill shows the left part of the picture.
    const float w = r.w * fill;
    // The texture is pushed before reserving, because a texture change can start a new draw
    // command and the reserved indices are counted on the current one.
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
  // One centre plus segments + 1 rim points, and three indices per triangle. The writes below must
  // match these numbers exactly.
  dl->PrimReserve(segments * 3, segments + 2);
  // Read after PrimReserve, which may restart vertex numbering when 16-bit indices run out.
  const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  dl->PrimWriteVtx(ImVec2(cx, cy), uvAt(cx, cy), col);
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * eng::kPi * fill * static_cast<float>(i) / static_cast<float>(segments);
    // Window y grows downwards, so angle 0 points up and growing angles turn clockwise.
    float dx = std::sin(a), dy = -std::cos(a);
    // Distance along the ray to the nearer edge. With half sizes 50 and 20 at 45 degrees, the
    // candidates are 70.7 and 28.3, so the point lands 20 right and 20 up, on the top edge. A
    // near-zero component leaves the choice to the other axis.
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

void UiDrawer::DrawSlider(const eng::Slider& slider, const WindowRect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float span = slider.maxValue - slider.minValue;
  // An empty or reversed range shows an empty bar and avoids dividing by zero.
  const float k = span > 0 ? eng::Clamp01((slider.Value() - slider.minValue) / span) : 0;
  const float round = r.h * 0.5f;
  dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(0, 0, 0, 90), round);
  if (k > 0) {
    const float inset = std::min(r.h * 0.15f, 4.0f);
    // The fill is never narrower than its own height, which keeps its ends round. In a 200 by 20
    // bar with k = 0.01, the inset is 3 and the width is 14 instead of 1.94.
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
    // Weighted brightness, green counting most: (0.2, 0.3, 0.6) gives about 0.30, so the text is
    // light.
    lightText = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b < 0.5f;
  }
  if (!background) {
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(255, 255, 255, 235), round);
    dl->AddRect(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(40, 40, 60, 160), round, 0,
                std::max(1.0f, r.h * 0.03f));
  }
  const float px = std::max(8.0f, r.h * 0.5f);
  // The component's address keeps fields apart, since they all use the same "##field" name.
  ImGui::PushID(&field);
  ImGui::PushFont(regular_);
  ImGui::SetWindowFontScale(px / regular_->FontSize);
  // Font size plus padding adds up to the rectangle: height 60 gives 30-pixel text and 15 above
  // and below.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(r.h * 0.3f, std::max(0.0f, (r.h - px) * 0.5f)));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, round);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 12));
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 20));
  ImGui::PushStyleColor(ImGuiCol_Text, lightText ? IM_COL32(255, 255, 255, 255) : IM_COL32(25, 25, 35, 255));
  ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, IM_COL32(90, 150, 255, 110));
  ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
  ImGui::SetNextItemWidth(r.w);
  size_t maxBytes = field.maxBytes;
  ImGui::InputText("##field", &field.text, ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_AutoSelectAll,
                   &LimitBytes, &maxBytes);
  // The callback runs only on edits, so text that was already too long is cut here.
  if (field.text.size() > field.maxBytes)
    field.text.resize(static_cast<size_t>(
        Utf8Cut(field.text.data(), static_cast<int>(field.text.size()), static_cast<int>(field.maxBytes))));
  ImGui::PopStyleColor(5);
  ImGui::PopStyleVar(2);
  // The scale belongs to the shared canvas window and would otherwise carry over to later
  // elements.
  ImGui::SetWindowFontScale(1);
  ImGui::PopFont();
  ImGui::PopID();
}

// Runs before the object's children are drawn, so a child label stays visible above the fill.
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
  // InvisibleButton comes first in the condition so that it is submitted even when disabled; the
  // item queries on the next line refer to it.
  const bool clicked = ImGui::InvisibleButton("##button", ImVec2(r.w, r.h)) && on;
  const bool active = on && ImGui::IsItemActive(), hovered = on && ImGui::IsItemHovered();
  if (!ownBackground) {
    // Active is tested before hovered because a held button is usually both.
    const ImU32 fill = !on       ? IM_COL32(130, 130, 140, 255)
                       : active  ? IM_COL32(225, 140, 20, 255)
                       : hovered ? IM_COL32(255, 190, 70, 255)
                                 : IM_COL32(255, 170, 30, 255);
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), fill, round);
  } else if (!on) {
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(60, 60, 70, 190), round);
  } else if (active) {
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(0, 0, 0, 50), round);
  } else if (hovered) {
    dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), IM_COL32(255, 255, 255, 30), round);
  }
  // A button without a label of its own shows its label text.
  if (!ownLabel && !button.label.empty()) {
    const float px = std::max(8.0f, r.h * 0.42f);
    const char* text = button.label.c_str();
    const char* end = text + button.label.size();
    const ImVec2 size = bold_->CalcTextSizeA(px, FLT_MAX, 0, text, end);
    const ImVec2 at(std::floor(r.x + (r.w - size.x) * 0.5f), std::floor(r.y + (r.h - size.y) * 0.5f));
    dl->AddText(bold_, px, ImVec2(at.x, at.y + px * 0.04f), IM_COL32(0, 0, 0, 70), text, end);
    dl->AddText(bold_, px, at, on ? IM_COL32(255, 255, 255, 255) : IM_COL32(190, 190, 195, 255), text, end);
  }
  // The first press in walk order wins.
  if (clicked && !pressed_) pressed_ = &button;
  ImGui::PopID();
}

}  // namespace dropline
