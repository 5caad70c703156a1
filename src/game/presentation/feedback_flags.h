#pragma once
// Animator flags the player's feedback behaviours set and the renderer draws from.
namespace dropline::feedback_flags {
inline constexpr const char* kSlide = "Slide";  // holding: the slide pose
inline constexpr const char* kFlash = "Flash";  // just hit: the figure lights up
}  // namespace dropline::feedback_flags
