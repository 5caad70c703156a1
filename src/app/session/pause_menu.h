#pragma once
// The pause menu's state: open or not, and which entry the keys have picked. Plain data, so the
// window draws it and tests drive it without a display.
#include <array>

namespace dropline {

class PauseMenu {
 public:
  enum class Item { Resume, Sound, Music, Quit };
  static constexpr std::array<Item, 4> kItems{Item::Resume, Item::Sound, Item::Music, Item::Quit};

  bool IsOpen() const { return open_; }
  void Open() {
    open_ = true;
    selected_ = 0;
  }
  void Close() { open_ = false; }
  // Up (-1) or down (+1), wrapping round.
  void Move(int step) {
    const int n = static_cast<int>(kItems.size());
    selected_ = ((selected_ + step) % n + n) % n;
  }
  Item Selected() const { return kItems[static_cast<size_t>(selected_)]; }
  void Select(Item item) {
    for (size_t i = 0; i < kItems.size(); ++i)
      if (kItems[i] == item) selected_ = static_cast<int>(i);
  }

 private:
  bool open_ = false;
  int selected_ = 0;
};

}  // namespace dropline
