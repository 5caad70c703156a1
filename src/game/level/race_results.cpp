/*
 * Turns a decided race into effects, menus, stored progress and the reload that starts the next
 * race. CheckOutcome polls RaceState and sets winSeen_, which opens the gate in AdvanceAfterWin.
 * The director calls AdvanceAfterWin earlier in the frame, so the advance starts one frame after
 * the win is seen. Timed parts run as routines on the host and report back through flags or an
 * object's visibility. The next race learns the outcome from the prefs, so a changed stage must be
 * stored before the scene loads.
 */
#include "game/level/race_results.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/services/haptics.h"
#include "engine/services/prefs_store.h"
#include "game/level/level_name_hash.h"
#include "game/prefs_keys.h"
#include "game/race_state.h"
#include "game/scene_edits.h"

namespace dropline {

namespace {

using eng::Color;
using eng::Object;

constexpr float kFailureHapticsUntil = 2;
constexpr float kAutoRetryAfter = 2;
constexpr float kGiveUpShownAfter = 3.4f;
constexpr eng::Vec3 kKnockedOutDrift{0, -3, 0};
constexpr double kRetryLoadDelay = 0.5;
constexpr double kContinueLoadDelay = 0.4;
constexpr double kFireSeconds = 1.3;
constexpr float kRetrySeconds = 5;
constexpr float kRetryLoadBelow = 0.2f;
// At 0.2 per second a full ring empties in 5 seconds, the same span as kRetrySeconds; change the
// two together.
constexpr float kRingDrainPerSecond = 0.2f;
// The win flow draws the next level among the first names of the season's list.
constexpr size_t kLevelChoices = 3;

void PlayHaptic(eng::Game& game, eng::HapticPattern pattern) {
  if (game.services().haptics) game.haptics().Play(pattern);
}

}  // namespace

void RaceResults::Reset() {
  hapticOn_ = false;
  lossTime_ = 0;
  retryTime_ = kRetrySeconds;
  advanced_ = false;
  winSeen_ = false;
  continuePressed_ = false;
  retryPressed_ = false;
}

void RaceResults::CheckOutcome(eng::Behaviour& host, const Panel& panel) {
  eng::Game& game = host.game();
  const RaceState& race = Race(game);
  if (race.Qualified()) {
    Show(panel.progressBar, false);
    // Tested before winSeen_ is set, so the routine starts once although this branch runs on every
    // frame after the win.
    if (!winSeen_) host.StartRoutine(HapticWindows());
    winSeen_ = true;
    if (hapticOn_) PlayHaptic(game, eng::HapticPattern::Success);
  }
  if (race.Lost()) {
    Show(panel.progressBar, false);
    lossTime_ += game.DeltaTime();
    if (lossTime_ <= kFailureHapticsUntil) PlayHaptic(game, eng::HapticPattern::Failure);
    if (lossTime_ >= kAutoRetryAfter) {
      // Asked every frame from here on; the first load to come due wins.
      retryChosen_ = true;
      host.StartRoutine(LoadNextRace(host, kRetryLoadDelay));
      retryPressed_ = true;
      if (lossTime_ > kGiveUpShownAfter) Show(giveUpButton, true);
    }
    // Set again each frame, replacing whatever speed gravity or collisions gave the body since the
    // last one.
    if (Object* p = race.Player())
      if (auto* body = p->Get<eng::Rigidbody>()) body->SetVelocity(kKnockedOutDrift);
    FacePlayerToCamera(host);
  }
}

void RaceResults::FacePlayerToCamera(eng::Behaviour& host) {
  Object* p = Race(host.game()).Player();
  Object* cam = host.scene().mainCamera.Get();
  if (!p || !cam) return;
  const eng::Vec3 towards = cam->transform().Position() - p->transform().Position();
  // With camera and player at the same point there is no direction to look in, so the rotation
  // stays as it is.
  if (towards.Length() < 1e-6f) return;
  p->transform().SetRotation(eng::Quat::LookRotation(towards));
}

// Only flips hapticOn_; CheckOutcome plays the pulse on each frame that finds it set.
eng::Routine RaceResults::HapticWindows() {
  // Three half-second windows of success pulses, half a second apart.
  for (int window = 0; window < 3; ++window) {
    if (window > 0) co_await eng::Wait{0.5};
    hapticOn_ = true;
    co_await eng::Wait{0.5};
    hapticOn_ = false;
  }
}

// Showing the confetti is also a signal: AdvanceAfterWin stores nothing until it is active, so the
// win menu waits for this delay.
eng::Routine RaceResults::Celebrate() {
  Show(fire, true);
  co_await eng::Wait{kFireSeconds};
  Show(confetti, true);
  Show(fire, false);
}

void RaceResults::AdvanceAfterWin(eng::Behaviour& host, season_rules::Progress& progress,
                                  const std::vector<std::string>& names, const Panel& panel) {
  // Runs every frame from the win until a branch below sets advanced_. A frame that finds the
  // confetti still hidden, or the drawn level refused, changes no progress, and the next frame
  // draws again.
  if (!winSeen_ || advanced_) return;
  eng::PrefsStore::Batch together(host.game().prefs());  // the advance is stored whole or not at all
  Show(shade, true);
  host.StartRoutine(Celebrate());

  eng::Game& game = host.game();
  // A list of five names gives count 3 and a draw of 0, 1 or 2; an empty list gives an empty
  // candidate.
  const size_t count = std::min(kLevelChoices, names.size());
  const int p = game.random().Range(0, static_cast<int>(count));
  const std::string candidate = count > 0 ? names[static_cast<size_t>(p)] : std::string{};
  const int32_t h = LevelNameHash(std::string_view{candidate});
  // Recent names are refused only while the list still offers one that passes; a short or
  // repetitive list must not leave the win menu waiting for ever.
  const bool refused = season_rules::LevelRefused(progress.stage, progress.recent, h) &&
                       season_rules::AnyLevelAccepted(progress.stage, progress.recent, names, count);
  // Without a confetti effect there is nothing to wait for.
  const bool effectDone = !confetti || confetti->ActiveSelf();
  eng::PrefsStore& prefs = game.prefs();
  const int episode = season_rules::EpisodeOf(progress.seasonCode);
  // Worked out before any branch counts progress.stage up, since AfterWin needs the stage that was
  // just won.
  const season_rules::Progress next = season_rules::AfterWin(progress, h);

  // The branches must stay one else-if chain: each raises progress.stage, so with separate tests a
  // win at stage 1 would go on into the stage 2 branch.
  if (progress.stage == 1) {
    if (effectDone && !refused) {
      prefs.SetInt(keys::kLastLevel, next.recent.last);
      prefs.SetInt(keys::kLevelBefore, next.recent.before);
      ++progress.stage;
      prefs.SetInt(keys::kStage, next.stage);
      MoveStandingsToWinMenu();
      OpenWinMenu(host, 1, episode);
      // Third place is stored after stage 1 only, because stage 2 reads three place keys for its
      // rivals and stage 3 reads two.
      StorePlace(host, keys::kThirdPlace, placeLabels[2].Get());
      ShowWinStages(1);
      advanced_ = true;
      drawnName_ = candidate;
    }
  } else if (progress.stage == 3) {
    host.StartRoutine(Celebrate());
    // Unlike the other stages, a refused name does not hold up the end of an episode.
    if (effectDone) {
      if (panel.episodeEndBadge) panel.episodeEndBadge->color = Color::FromBytes(255, 180, 0, 255);
      prefs.SetInt(keys::kSeason, next.seasonCode);
      ++progress.stage;
      prefs.SetInt(keys::kLastLevel, next.recent.last);
      prefs.SetInt(keys::kLevelBefore, next.recent.before);
      prefs.SetInt(keys::kStage, next.stage);
      MoveStandingsToWinMenu();
      Show(winMenu, true);
      if (auto* anim = winMenuClip.Get()) anim->Play();
      AppendText(winStageLabel, "3");
      AppendText(winEpisodeLabel, std::to_string(episode));
      Show(episodeComplete, true);
      Show(yourPlace, false);
      Show(unlocked, true);
      prefs.SetInt(keys::kShowFirstMenu, 0);
      advanced_ = true;
      prefs.DeleteKey(keys::kCourseTexture);
      ShowWinStages(3);
      if (auto* l = winEpisodeEnd.Get()) l->color = Color::FromBytes(255, 255, 255, 255);
      drawnName_ = candidate;
    }
  } else if (progress.stage == 2) {
    host.StartRoutine(Celebrate());
    if (!refused && effectDone) {
      prefs.SetInt(keys::kLastLevel, next.recent.last);
      ++progress.stage;
      prefs.SetInt(keys::kStage, next.stage);
      MoveStandingsToWinMenu();
      OpenWinMenu(host, 2, episode);
      ShowWinStages(2);
      advanced_ = true;
      drawnName_ = candidate;
    }
  }

  // Uses the episode from before the advance: a win in episode 4 shows 4 and 5, even when the
  // stored season has moved on.
  SetText(winEpisodeStart, std::to_string(episode));
  SetText(winEpisodeEnd, std::to_string(episode + 1));
}

void RaceResults::ShowWinStages(int done) {
  // With done at 2, the marks at index 0 and 1 show and the one at index 2 is hidden.
  for (size_t i = 0; i < winStageMarks.size(); ++i) Show(winStageMarks[i], static_cast<int>(i) < done);
}

void RaceResults::MoveStandingsToWinMenu() {
  if (!standings || !winMenu) return;
  // Parent first: the scale and position below are local, so they count from the win menu.
  standings->SetParent(winMenu.Get(), true);
  standings->transform().SetLocalScale({0.8392615f, 1.06952f, 1.669135f});
  standings->transform().SetLocalPosition({114.9f, -306, 0});
}

// Callers set advanced_ in the same pass, so this runs once per win; repeated, it would start the
// clip again each frame.
void RaceResults::OpenWinMenu(eng::Behaviour& host, int stage, int episode) {
  Show(winMenu, true);
  if (auto* anim = winMenuClip.Get()) anim->Play();
  AppendText(winStageLabel, std::to_string(stage));
  AppendText(winEpisodeLabel, std::to_string(episode));
  // With 0 stored, the director hides the first menu when the next race is created.
  host.game().prefs().SetInt(keys::kShowFirstMenu, 0);
  StorePlace(host, keys::kFirstPlace, placeLabels[0].Get());
  StorePlace(host, keys::kSecondPlace, placeLabels[1].Get());
}

// A place key never holds the player's own name.
void RaceResults::StorePlace(eng::Behaviour& host, const char* key, const eng::TextLabel* row) {
  if (!row) return;
  const RaceState& race = Race(host.game());
  std::optional<std::string> player;
  if (Object* p = race.Player()) player = p->Name();
  else player = race.PlayerName();
  eng::PrefsStore& prefs = host.game().prefs();
  // Deleting the key also clears a name left by an earlier race. If the player comes second at
  // stage 1, first and third stay stored, which are the two rivals stage 2 needs.
  if (player && row->text == *player) prefs.DeleteKey(key);
  else prefs.SetString(key, row->text);
}

void RaceResults::RunRetryCountdown(eng::Behaviour& host, bool focused) {
  eng::Game& game = host.game();
  // Time counts down only while the lose menu is visible, so the full span is left when it
  // appears.
  if (!Race(game).Lost() || !Shown(loseMenu)) return;
  const float dt = game.DeltaTime();
  retryTime_ -= dt;
  SetText(retryCountdown, std::to_string(eng::RoundToInt(retryTime_)));
  if (auto* ring = retryRing.Get()) ring->fillAmount = eng::Clamp01(ring->fillAmount - dt * kRingDrainPerSecond);
  // Running out, or leaving the app, gives the race up: the episode starts again at stage 1.
  if (retryTime_ < kRetryLoadBelow && !retryChosen_) {
    game.prefs().SetInt(keys::kStage, 1);
    game.LoadScene(scenes::kRace);
  }
  // Losing focus costs the stage only until a retry is chosen, by the button or by CheckOutcome
  // after two seconds of loss.
  if (!focused && !retryChosen_) {
    game.prefs().SetInt(keys::kStage, 1);
    game.LoadScene(scenes::kRace);
  }
}

// Stores nothing itself: AdvanceAfterWin has already written the stage that the reloaded scene
// reads.
void RaceResults::Continue(eng::Behaviour& host) {
  if (continuePressed_) return;
  host.StartRoutine(LoadNextRace(host, kContinueLoadDelay));
  continuePressed_ = true;
}

void RaceResults::Retry(eng::Behaviour& host) {
  if (retryPressed_) return;
  retryChosen_ = true;
  host.StartRoutine(LoadNextRace(host, kRetryLoadDelay));  // nothing stored: the same stage again
  retryPressed_ = true;
}

// The season key is left alone, so the player restarts the same episode at stage 1, with the first
// menu showing again.
void RaceResults::GiveUp(eng::Behaviour& host) {
  eng::PrefsStore& prefs = host.game().prefs();
  eng::PrefsStore::Batch together(prefs);
  prefs.SetInt(keys::kShowFirstMenu, 1);
  prefs.SetInt(keys::kStage, 1);
  host.game().LoadScene(scenes::kRace);
}

// The routine keeps only a reference to host, which must therefore outlive the wait.
eng::Routine RaceResults::LoadNextRace(eng::Behaviour& host, double delay) {
  co_await eng::Wait{delay};
  host.game().LoadScene(scenes::kRace);
}

}  // namespace dropline
