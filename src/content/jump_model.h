#pragma once
// The player's hop as a point mass, stepped as the physics world steps it: the push-off, the
// rope spring back toward the wall, gravity, and the hold boost while the touch is held. The
// course places its obstacle rows from these drops (docs/tuning.md gives the figures), and the
// smart bot uses them the way a practised player judges a jump.
namespace dropline::content {

struct Hop {
  float drop;      // height lost from the take-off to the next wall contact
  float approach;  // height lost while within reach of an obstacle's face before that contact
  float seconds;   // from the take-off to the next wall contact
};

// The touch held from `holdFrom` to `holdFrom + holdFor` seconds after the take-off.
Hop PlayerHop(float holdFrom, float holdFor);
inline Hop IdleHop() { return PlayerHop(0, 0); }
inline Hop HeldHop() { return PlayerHop(0, 100); }

}  // namespace dropline::content
