/*
 * Prints that no window is available and returns failure code 1.
 */
#include "app/frontend/window.h"

#include <iostream>

namespace dropline {
int RunWindow(const PlayOptions&) {
  std::cerr << "dropline: the desktop window is not built yet; use 'dropline sim'\n";
  return 1;
}
}  // namespace dropline
