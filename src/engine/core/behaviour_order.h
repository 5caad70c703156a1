#pragma once
// The order a scene's behaviours run in, in every phase of a frame (creation, first frame,
// physics steps, per frame, focus and pause): by the place of their kind in this list, then in
// the order they were registered. Kinds declared together share a place, so they keep their
// registration order among themselves. Kinds not listed run after every listed one.
#include <climits>
#include <cstddef>
#include <vector>

#include "engine/core/object.h"

namespace eng {

class BehaviourOrder {
 public:
  static constexpr int kUnlisted = INT_MAX;

  // The next place, for one kind or for several that run together in registration order.
  template <class... T>
  BehaviourOrder& Then() {
    (Place(KindIndexOf<T>()), ...);
    ++places_;
    return *this;
  }

  int RankOf(int kind) const {
    const auto k = static_cast<size_t>(kind);
    return k < rankByKind_.size() && rankByKind_[k] >= 0 ? rankByKind_[k] : kUnlisted;
  }
  bool Lists(int kind) const { return RankOf(kind) != kUnlisted; }
  bool Empty() const { return places_ == 0; }

 private:
  void Place(int kind) {
    const auto k = static_cast<size_t>(kind);
    if (k >= rankByKind_.size()) rankByKind_.resize(k + 1, -1);
    rankByKind_[k] = places_;
  }
  std::vector<int> rankByKind_;  // by kind number; -1: not listed
  int places_ = 0;
};

}  // namespace eng
