/*
 * Both frame callbacks run the same copy step, which leaves the race state's text alone while
 * nameLabel is unset.
 */
#include "game/shell/name_field_mirror.h"

#include "engine/core/game.h"
#include "game/race_state.h"

namespace dropline {

void NameFieldMirror::OnFirstFrame() { Mirror(); }

void NameFieldMirror::OnFrame() { Mirror(); }

void NameFieldMirror::Mirror() {
  if (nameLabel) Race(game()).MirrorNameField(RaceState::Key<NameFieldMirror>{}, nameLabel->text);
}

}  // namespace dropline
