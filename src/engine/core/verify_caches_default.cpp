// Alone in its file on purpose: a test binary that defines VerifyCachesByDefault itself never
// pulls this one from the library.
#include "engine/core/change_counters.h"

namespace eng {

bool VerifyCachesByDefault() { return false; }

}  // namespace eng
