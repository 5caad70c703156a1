#pragma once
// One game process per store: an advisory flock on the store file itself, so a second game sees
// that the first one keeps its progress there. The kernel drops it when the process dies, however
// it dies. Tools never claim, so `dropline prefs` works while a game runs.
#include <string>

namespace eng {

class StoreClaim {
 public:
  enum class State { None, Held, HeldElsewhere };

  StoreClaim() = default;
  ~StoreClaim() { Release(); }
  StoreClaim(StoreClaim&& other) noexcept;
  StoreClaim& operator=(StoreClaim&& other) noexcept;
  StoreClaim(const StoreClaim&) = delete;
  StoreClaim& operator=(const StoreClaim&) = delete;

  // Claims the file at path, creating it (empty) when missing and the folder allows. None when
  // the file can neither be opened nor created: there is then nothing to share either.
  static StoreClaim Take(const std::string& path);

  State state() const { return state_; }
  // Closing the descriptor drops every POSIX lock this process holds on the file, SQLite's
  // included, so the store releases its claim only after closing its connection.
  void Release();

 private:
  int fd_ = -1;
  State state_ = State::None;
};

}  // namespace eng
