#include "engine/services/local_analytics.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

namespace eng {

LocalAnalytics::LocalAnalytics(std::string path, std::string version, Clock clock)
    : path_(std::move(path)), version_(std::move(version)), clock_(std::move(clock)) {
  if (!clock_)
    clock_ = [] {
      return static_cast<int64_t>(
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
              .count());
    };
}

void LocalAnalytics::Init(std::function<void()> onComplete) { pending_.push_back(std::move(onComplete)); }

void LocalAnalytics::Pump() {
  if (pending_.empty()) return;
  // Callbacks may call Init again; those complete on the following Pump.
  std::vector<std::function<void()>> due;
  due.swap(pending_);
  initialized_ = true;
  for (auto& callback : due)
    if (callback) callback();
}

void LocalAnalytics::ActivateApp() {
  nlohmann::ordered_json event;
  event["time"] = clock_();
  event["event"] = "app_activation";
  event["version"] = version_;
  std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  lines_.push_back(line);
  if (path_.empty()) return;
  std::error_code ec;
  const std::filesystem::path file(path_);
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Opened per event: activations are rare, and each line is on disk when this returns.
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (out) out << line << '\n' << std::flush;
}

std::string LocalAnalytics::PathBeside(const std::string& storePath) {
  if (storePath.empty()) return {};
  return (std::filesystem::path(storePath).parent_path() / "analytics.jsonl").string();
}

}  // namespace eng
