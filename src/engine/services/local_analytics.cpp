#include "engine/services/local_analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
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
  if (path_.empty() || off_) return;
  std::error_code ec;
  const std::filesystem::path file(path_);
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Opened per event: activations are rare, and each line is on disk when this returns.
  std::string problem;
  const int fd = OpenSideFile(path_, problem);
  if (fd < 0) {
    if (!problem.empty()) {
      std::cerr << "warning: analytics file " << path_ << ": " << problem << "; no analytics are kept\n";
      off_ = true;
    }
    return;
  }
  line += '\n';
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
}

int LocalAnalytics::OpenSideFile(const std::string& path, std::string& problem) {
  // Never through a symlink, and never waiting: a FIFO with no reader fails at once, one with a
  // reader is refused below, as is anything else that is not a plain file.
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ELOOP) problem = "it is a symbolic link";
    else if (errno == ENXIO) problem = "it is not a regular file";
    else problem = std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "it is not a regular file";
    close(fd);
    return -1;
  }
  return fd;
}

std::string LocalAnalytics::PathBeside(const std::string& storePath) {
  if (storePath.empty()) return {};
  return (std::filesystem::path(storePath).parent_path() / "analytics.jsonl").string();
}

}  // namespace eng
