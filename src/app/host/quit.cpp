#include "app/host/quit.h"

#include <signal.h>

#include <csignal>

#include "engine/core/game.h"

namespace dropline {

namespace {

// Written by the signal handler, read by the frame loop: the only async-signal-safe hand-over.
volatile std::sig_atomic_t quitSignal = 0;

void OnQuitSignal(int signal) { quitSignal = signal; }

}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Back to the default after the first one; interrupted calls (store writes, sleeps) go on.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool QuitSignalled() { return quitSignal != 0; }

void LoseFocusToQuit(eng::Game& game, bool& focused) {
  if (!focused) return;  // the loss was delivered when it happened
  focused = false;
  game.SetFocus(false);
}

}  // namespace dropline
