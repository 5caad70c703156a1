// Each part of the race state has one writer: only that writer can make the key its changes take.
#include <type_traits>

#include "game/race_state.h"

namespace dropline {
namespace {

template <class Writer>
constexpr bool kKeyIsPrivate = !std::is_default_constructible_v<RaceState::Key<Writer>>;

static_assert(kKeyIsPrivate<FinishLine>);
static_assert(kKeyIsPrivate<PlayerController>);
static_assert(kKeyIsPrivate<RunnerSpawner>);
static_assert(kKeyIsPrivate<RaceHud>);
static_assert(kKeyIsPrivate<NameFieldMirror>);

}  // namespace
}  // namespace dropline
