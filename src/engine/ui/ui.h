#pragma once
// UI data. Layout is in a portrait reference canvas of 1080 × 1920 units: an element's
// transform local position is its centre relative to its parent's centre (y up), its local
// scale scales it and its children. The frontend draws these; nothing here draws.
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/render/render.h"

namespace eng {

constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;

struct Font {
  std::string name;
  bool bold = false;
};

// The layout rectangle of a UI element.
class UiRect : public Cloneable<UiRect> {
 public:
  Vec2 size{100, 100};
};

enum class TextAlign { Left, Center, Right };

class TextLabel : public Cloneable<TextLabel> {
 public:
  std::string text;
  Font* font = nullptr;
  float fontSize = 48;
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;
};

class Image : public Cloneable<Image> {
 public:
  Sprite* sprite = nullptr;
  Color color{1, 1, 1, 1};
  float fillAmount = 1;  // 0 to 1; a radial fill when `radial`
  bool radial = false;
  // A backdrop or a shade: drawn over the whole screen whatever its shape, cropped to cover it.
  bool coversScreen = false;
};

class Slider : public Cloneable<Slider> {
 public:
  float minValue = 0, maxValue = 1;
  float Value() const { return value_; }
  void SetValue(float v) { value_ = v < minValue ? minValue : (v > maxValue ? maxValue : v); }

 private:
  float value_ = 0;
};

class TextInputField : public Cloneable<TextInputField> {
 public:
  std::string text;
  size_t maxBytes = 64;
};

class Button : public Cloneable<Button> {
 public:
  std::string label;
  std::function<void()> onClick;
  void Click() {
    if (onClick) onClick();
  }
};

// Marks the root of a UI tree; its children are laid out on the reference canvas.
class Canvas : public Cloneable<Canvas> {};

// The layout rectangle of an element in canvas units, centre and size, through its parents.
struct CanvasRect {
  Vec2 centre;
  Vec2 size;
  Vec2 scale{1, 1};
};
CanvasRect ComputeCanvasRect(const Object& element);

}  // namespace eng
