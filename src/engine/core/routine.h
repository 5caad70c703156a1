#pragma once
// Timed routines as C++20 coroutines. A routine runs at once up to its first wait; the game
// resumes it after the frame's per-frame work once its wait has ended. Routines are never
// cancelled by game code; they die with the object that started them.
#include <coroutine>
#include <exception>
#include <utility>

namespace eng {

class Routine {
 public:
  struct promise_type {
    double waitSeconds = 0;  // set by the awaiter at each suspension
    double until = -1;       // or, at or above 0, the game time the wait ends at
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(h_); }
  bool Done() const { return !h_ || h_.done(); }
  void Resume() {
    if (h_ && !h_.done()) h_.resume();
  }
  double WaitSeconds() const { return h_ ? h_.promise().waitSeconds : 0; }
  // When the current wait ends, suspended at game time `now`.
  double ResumeAt(double now) const {
    if (h_ && h_.promise().until >= 0) return h_.promise().until;
    return now + WaitSeconds();
  }

 private:
  void Destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// co_await Wait(seconds): waits that many seconds of frame time.
struct Wait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().waitSeconds = seconds;
    h.promise().until = -1;
  }
  void await_resume() const noexcept {}
};

// co_await WaitUntil(time): waits until that game time (0 or later), with the same test as a Wait
// that would end then.
struct WaitUntil {
  double time;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().waitSeconds = 0;
    h.promise().until = time < 0 ? 0 : time;
  }
  void await_resume() const noexcept {}
};

}  // namespace eng
