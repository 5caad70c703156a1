#pragma once
// Makes a file or folder unwritable for the life of the object.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

namespace test_support {

// Root ignores permission bits, so for root the file system's immutable flag stands in for them.
class ReadOnly {
 public:
  explicit ReadOnly(std::filesystem::path path) : path_(std::move(path)) {
    if (geteuid() != 0) {
      mode_ = std::filesystem::status(path_).permissions();
      namespace fs = std::filesystem;
      fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
      applied_ = true;
      return;
    }
    applied_ = SetImmutable(true);
  }
  ~ReadOnly() {
    if (!applied_) return;
    if (geteuid() != 0) {
      std::filesystem::permissions(path_, mode_);
    } else {
      SetImmutable(false);
    }
  }
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;
  // False where the file system has no immutable flag: the test should skip then.
  bool applied() const { return applied_; }

 private:
  bool SetImmutable(bool on) {
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
  }
  std::filesystem::path path_;
  std::filesystem::perms mode_{};
  bool applied_ = false;
};

}  // namespace test_support
