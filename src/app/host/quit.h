#pragma once
// Quitting is a focus loss first. A phone app always loses focus before it is closed, and the
// game writes what must outlive the run at that moment ("EnableFirstMenu" among it). On the
// desktop and the web the app can end without losing focus first: the window closed, SIGTERM,
// Ctrl-C, the page hidden or closed. Every such way out goes through LoseFocusToQuit.
namespace eng {
class Game;
}

namespace dropline {

// Turns SIGTERM and SIGINT into a quit request that the frame loop picks up with QuitSignalled.
// SIGINT is taken even where it was inherited as ignored, so Ctrl-C always ends the game. A
// second signal ends the process at once, for a loop that no longer answers.
void InstallQuitSignals();
bool QuitSignalled();

// Delivers the focus loss if the game still has it, so that its writes are in the store before
// the process ends; afterwards the game counts as unfocused. `focused` is the frontend's view
// of the game's focus.
void LoseFocusToQuit(eng::Game& game, bool& focused);

}  // namespace dropline
