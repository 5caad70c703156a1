// The order the behaviours of each scene run in, in every phase of a frame. The race depends on
// it (the director zeroes the qualifying count the spawner then sets, the finish line reads it,
// the HUD reads what the director and the runners did this frame), so it is stated here rather
// than left to the order the scene builder happens to make its objects in.
#include "content/content.h"
#include "game/hud/finish_line.h"
#include "game/hud/lose_menu.h"
#include "game/hud/race_hud.h"
#include "game/hud/standings_row.h"
#include "game/level/checkpoints.h"
#include "game/level/level_director.h"
#include "game/level/segment_weight.h"
#include "game/presentation/camera_follow.h"
#include "game/presentation/hanging_rope.h"
#include "game/presentation/hide_under_menus.h"
#include "game/presentation/hit_feedback.h"
#include "game/presentation/hold_feedback.h"
#include "game/presentation/looping_clip.h"
#include "game/presentation/race_sounds.h"
#include "game/presentation/spinner.h"
#include "game/presentation/ui_bounce.h"
#include "game/presentation/win_particles.h"
#include "game/runners/look_ahead_sensor.h"
#include "game/runners/player_controller.h"
#include "game/runners/rival_character.h"
#include "game/runners/rival_controller.h"
#include "game/runners/rope_guide_line.h"
#include "game/runners/side_sensor.h"
#include "game/runners/wall_sensor.h"
#include "game/shell/boot_init.h"
#include "game/shell/delayed_race_load.h"
#include "game/shell/shared_store_notice.h"
#include "game/shell/start_needs_name.h"

namespace dropline::content {

eng::BehaviourOrder BootSceneOrder() { return eng::BehaviourOrder{}.Then<BootInit>().Then<DelayedRaceLoad>(); }

eng::BehaviourOrder RaceSceneOrder() {
  eng::BehaviourOrder order;
  order
      .Then<BootInit>()  // kept from the boot scene: app activations are seen first
      .Then<LevelDirector>()
      .Then<Checkpoints>()
      .Then<CameraFollow>()
      .Then<Spinner>()
      .Then<WinParticles>()
      .Then<StandingsRow>()
      .Then<RaceHud>()
      .Then<LoseMenu>()
      .Then<HideUnderMenus>()
      .Then<LoopingClip>()
      .Then<SharedStoreNotice>()
      .Then<StartNeedsName>()
      .Then<UiBounce>()
      .Then<RaceSounds>()
      // Made by the director from the season's map.
      .Then<FinishLine>()
      .Then<SegmentWeight>()
      // Each runner's behaviours, runner by runner in the order the spawner makes them (the
      // player, then rivals 1 to 3), each in its template's order.
      .Then<PlayerController, HoldFeedback, HitFeedback, RivalController, RivalCharacter, WallSensor, SideSensor,
            LookAheadSensor, RopeGuideLine, HangingRope>();
  return order;
}

}  // namespace dropline::content
