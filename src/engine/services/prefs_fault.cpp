/*
 * Turns a "KEY:N" text into a crash point and kills the process when a transaction's write count
 * reaches it; malformed text gives a hook that never fires.
 */
#include "engine/services/prefs_fault.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace eng {

PrefsFault PrefsFault::Parse(const char* spec) {
  PrefsFault fault;
  if (!spec) return fault;
  // Splitting at the last colon lets a key hold colons itself: "a:b:3" gives key "a:b" and 3.
  const char* colon = std::strrchr(spec, ':');
  if (!colon || colon == spec) return fault;
  char* end = nullptr;
  const long after = std::strtol(colon + 1, &end, 10);
  if (end == colon + 1 || *end != '\0' || after < 1 || after > 1000) return fault;
  fault.key_ = std::string(spec, colon);
  fault.after_ = static_cast<int>(after);
  return fault;
}

const PrefsFault& PrefsFault::FromEnvironment() {
  static const PrefsFault fault = Parse(std::getenv("DROPLINE_PREFS_FAULT"));
  return fault;
}

void PrefsFault::AfterWrite(int written, int stopAfter) const {
  if (stopAfter > 0 && written == stopAfter) {
    raise(SIGKILL);
    _exit(137);  // not reached
  }
}

}  // namespace eng
