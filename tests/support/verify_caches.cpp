// Linked into every test binary in place of the library's own definition: every game a test
// makes checks its cached answers against fresh ones.
#include "engine/core/change_counters.h"

namespace eng {

bool VerifyCachesByDefault() { return true; }

}  // namespace eng
