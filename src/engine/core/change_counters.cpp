/*
 * Reports a stale cached answer on stderr, then ends the process.
 */
#include "engine/core/change_counters.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

void CacheMismatch(std::string_view cache, std::string_view detail) {
  // A string_view may lack a terminating null, so explicit lengths bound the print.
  std::fprintf(stderr, "dropline: stale cached answer in %.*s (%.*s): a change went uncounted\n",
               static_cast<int>(cache.size()), cache.data(), static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace eng
