#pragma once
#include "app/cli/cli.h"

namespace dropline {
// Opens the desktop window and plays until it is closed; the exit code of the app.
int RunWindow(const PlayOptions& options);
}  // namespace dropline
