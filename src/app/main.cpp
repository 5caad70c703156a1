/*
 * Registers the simulator command, then runs the command line, passing a window launcher only in
 * builds with the frontend.
 */
#include "app/cli/cli.h"
#include "app/sim/sim.h"

#ifdef DROPLINE_HAS_FRONTEND
#include "app/platform/window.h"
#endif

int main(int argc, char** argv) {
  dropline::RegisterCommand(&dropline::AddSimCommand);
#ifdef DROPLINE_HAS_FRONTEND
  return dropline::RunCli(argc, argv, &dropline::RunWindow);
#else
  return dropline::RunCli(argc, argv, nullptr);
#endif
}
