#pragma once
// Weak handles: a reference that outlives its target reads as empty instead of dangling.
#include <memory>

namespace eng {

// Each object and component owns one token; copying the owner makes a fresh token, so a copy
// never shares its original's lifetime.
class AliveToken {
 public:
  AliveToken() : p_(std::make_shared<char>(0)) {}
  AliveToken(const AliveToken&) : p_(std::make_shared<char>(0)) {}
  AliveToken& operator=(const AliveToken&) { return *this; }
  void Kill() { p_.reset(); }
  bool Alive() const { return p_ != nullptr; }
  std::weak_ptr<char> Watch() const { return p_; }

 private:
  std::shared_ptr<char> p_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), watch_(other.watch_) {}

  void Reset(T* target = nullptr) {
    ptr_ = target;
    watch_ = target ? target->Token().Watch() : std::weak_ptr<char>{};
  }
  T* Get() const { return watch_.expired() ? nullptr : ptr_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // The raw address, even if the target is gone: for remapping copies, never dereferenced.
  T* RawAddress() const { return ptr_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::weak_ptr<char> watch_;
};

}  // namespace eng
