#pragma once
// Animation data: which state or clip plays and since when. The renderer poses from it.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"

namespace eng {

// Plays named states and holds boolean parameters.
class AnimationController : public Cloneable<AnimationController> {
 public:
  std::vector<std::string> states;  // known states; playing an unknown one does nothing

  void Play(std::string_view state);
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  const std::string& State() const { return state_; }
  double StateStart() const { return stateStart_; }
  int PlayCount(std::string_view state) const {
    auto it = plays_.find(state);
    return it == plays_.end() ? 0 : it->second;
  }

 private:
  std::string state_;
  double stateStart_ = 0;
  std::map<std::string, bool> bools_;
  std::map<std::string, int, std::less<>> plays_;  // looked up by view: no string is built to ask
};

// Plays one default clip of a fixed length.
class ClipPlayer : public Cloneable<ClipPlayer> {
 public:
  std::string clip = "default";
  float length = 1;

  // A clip that is already playing continues without rewinding.
  void Play();
  void Stop() { playing_ = false; }
  bool IsPlaying() const;
  // Seconds since the clip started, or -1 when stopped.
  float ClipTime() const;
  int PlayCount() const { return playCount_; }

 private:
  bool playing_ = false;
  double start_ = 0;
  int playCount_ = 0;
};

}  // namespace eng
