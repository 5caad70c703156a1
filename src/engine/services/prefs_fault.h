#pragma once
// Fault injection for crash tests: DROPLINE_PREFS_FAULT="KEY:N" makes the process kill itself
// with SIGKILL right after the N-th write of a transaction that writes KEY, before it commits.
// Read once per process; unset, it costs one branch per write.
#include <map>
#include <optional>
#include <string>

namespace eng {

class PrefsFault {
 public:
  // The hook as the environment sets it, or one that never fires.
  static const PrefsFault& FromEnvironment();
  static PrefsFault Parse(const char* spec);

  // Writes after which a transaction writing these keys is stopped; 0 for none.
  template <class Pending>
  int StopAfter(const Pending& pending) const {
    return key_ && pending.count(*key_) ? after_ : 0;
  }
  // Called after each write of a transaction; kills the process at the chosen one.
  void AfterWrite(int written, int stopAfter) const;

 private:
  std::optional<std::string> key_;
  int after_ = 0;
};

}  // namespace eng
