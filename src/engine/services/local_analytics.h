#pragma once
// A stand-in for the social/analytics SDK that keeps everything on this machine: activations
// are appended as JSON lines to a file, and nothing is ever sent over a network.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/analytics.h"

namespace eng {

class LocalAnalytics final : public Analytics {
 public:
  using Clock = std::function<int64_t()>;  // unix seconds

  // path: the JSON-lines file (empty: keep the lines in memory only). version: written with
  // every event. clock: defaults to the system clock.
  LocalAnalytics(std::string path, std::string version, Clock clock = {});

  // Completes on the next Pump, calling onComplete there.
  void Init(std::function<void()> onComplete) override;
  // Appends {"time": ..., "event": "app_activation", "version": ...}. The file is opened only as a
  // regular file, never through a symlink and never blocking; anything else gives one warning
  // on stderr and no analytics file from then on.
  void ActivateApp() override;
  bool IsInitialized() const override { return initialized_; }
  void Pump() override;

  // Every line written by this instance, in order, whether or not the file took it.
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& Path() const { return path_; }

  // "analytics.jsonl" in the folder of the store at storePath; empty for an empty storePath.
  static std::string PathBeside(const std::string& storePath);
  // Whether a warning has turned the file off.
  bool FileOff() const { return off_; }

 private:
  std::string path_;
  std::string version_;
  Clock clock_;
  bool initialized_ = false;
  std::vector<std::function<void()>> pending_;
  std::vector<std::string> lines_;
  bool off_ = false;

  static int OpenSideFile(const std::string& path, std::string& problem);
};

}  // namespace eng
