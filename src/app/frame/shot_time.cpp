#include "app/frame/shot_time.h"

#include "engine/ui/ui.h"

namespace dropline {

namespace {

// Plays fixed frames without drawing until `done`; gives up after ten minutes of game time, when
// the moment never comes.
template <typename Done>
void FastForward(eng::Game& game, Bot& bot, bool botDrives, Done done) {
  const double limit = game.Time() + 600;
  game.Frame(static_cast<float>(kFrameSeconds));  // the first frame is seen before anyone acts
  while (!done() && game.Time() < limit) {
    if (botDrives) bot.BeforeFrame(game);
    game.Frame(static_cast<float>(kFrameSeconds));
  }
}

}  // namespace

double PlayToShot(eng::Game& game, Bot& bot, bool botDrives, const PlayOptions& options) {
  const double shotTime = game.Time() + options.after;
  if (!options.until.empty()) {
    // A label counts as shown once it says something: the finished banner waits empty.
    FastForward(game, bot, botDrives, [&] {
      const eng::Object* o = game.scene().Find(options.until);
      const auto* label = o ? o->Get<eng::TextLabel>() : nullptr;
      return o && (!label || !label->text.empty());
    });
    return game.Time() + options.after;
  }
  if (options.fast) FastForward(game, bot, botDrives, [&] { return game.Time() >= shotTime - 1.0; });
  return shotTime;
}

}  // namespace dropline
