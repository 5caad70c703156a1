/*
 * Ties a non-blocking exclusive flock to the life of an object: Take opens and locks the file,
 * moves hand the descriptor on, and Release closes it.
 */
#include "engine/services/store_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace eng {

// The -1 left behind keeps other's destructor from closing the descriptor now owned here.
StoreClaim::StoreClaim(StoreClaim&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(std::exchange(other.state_, State::None)) {}

StoreClaim& StoreClaim::operator=(StoreClaim&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::None);
  }
  return *this;
}

StoreClaim StoreClaim::Take(const std::string& path) {
  StoreClaim claim;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only store can be claimed too
  if (fd < 0) return claim;
  claim.fd_ = fd;
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  // Another flock error leaves the state None, though the descriptor stays open until Release.
  if (rc == 0) claim.state_ = State::Held;
  else if (errno == EWOULDBLOCK) claim.state_ = State::HeldElsewhere;
  return claim;
}

void StoreClaim::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  state_ = State::None;
}

}  // namespace eng
