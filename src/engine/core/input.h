#pragma once

namespace eng {

// What the frontend (or a bot) feeds in before each frame.
struct Input {
  bool pointerHeld = false;  // primary pointer: mouse button, touch or space bar
};

}  // namespace eng
