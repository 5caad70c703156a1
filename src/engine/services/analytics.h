#pragma once
#include <functional>

namespace eng {

// The social/analytics SDK as the game uses it: initialise with a completion callback (called
// once, on the main thread, from a later frame), send the app-activation event, ask whether it
// is initialised.
class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void Init(std::function<void()> onComplete) = 0;
  virtual void ActivateApp() = 0;
  virtual bool IsInitialized() const = 0;
  // Called by the game loop once per frame, so completions arrive on the main thread.
  virtual void Pump() = 0;
};

}  // namespace eng
