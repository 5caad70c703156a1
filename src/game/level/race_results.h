#pragma once
// The end of a race: the win flow (haptics, the burst of effects, the next level drawn and the
// stage stored, the win menu) and the loss flow (the retry countdown, retry and give-up).
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/behaviour.h"
#include "engine/ui/ui.h"
#include "game/level/season_rules.h"

namespace dropline {

class RaceResults {
 public:
  // ---- scene references ----
  eng::Ref<eng::Object> winMenu, loseMenu, shade;
  eng::Ref<eng::ClipPlayer> winMenuClip;
  eng::Ref<eng::Object> fire, confetti;
  eng::Ref<eng::Object> standings;
  std::array<eng::Ref<eng::TextLabel>, 3> placeLabels;  // standings rows 1 to 3
  eng::Ref<eng::TextLabel> winStageLabel, winEpisodeLabel, winEpisodeStart, winEpisodeEnd;
  std::array<eng::Ref<eng::Object>, 3> winStageMarks;
  eng::Ref<eng::Object> episodeComplete, yourPlace, unlocked;
  eng::Ref<eng::TextLabel> retryCountdown;
  eng::Ref<eng::Image> retryRing;
  eng::Ref<eng::Object> giveUpButton;

  // What the flows need of the director's progress panel.
  struct Panel {
    eng::Object* progressBar;
    eng::Image* episodeEndBadge;
  };

  void Reset();
  // Per frame, once the race is decided: haptics, the player turned to the camera, the loss
  // timer and its retry.
  void CheckOutcome(eng::Behaviour& host, const Panel& panel);
  // Per frame after a win until the next level is stored: `names` is the season's level list.
  // Stores the progress season_rules::AfterWin gives and then counts progress.stage up.
  void AdvanceAfterWin(eng::Behaviour& host, season_rules::Progress& progress, const std::vector<std::string>& names,
                       const Panel& panel);
  // Per frame while the lose menu is up; `focused` is false after the app lost focus.
  void RunRetryCountdown(eng::Behaviour& host, bool focused);

  // Buttons.
  void Continue(eng::Behaviour& host);
  void Retry(eng::Behaviour& host);
  void GiveUp(eng::Behaviour& host);

  bool WinSeen() const { return winSeen_; }
  bool Advanced() const { return advanced_; }
  float LossTime() const { return lossTime_; }
  float RetryTime() const { return retryTime_; }
  const std::string& DrawnLevelName() const { return drawnName_; }

  template <class Visit>
  void VisitRefs(Visit&& v) {
    v("win menu", winMenu), v("lose menu", loseMenu), v("shade", shade), v("win menu clip", winMenuClip);
    v("fire", fire), v("confetti", confetti), v("standings", standings);
    for (auto& l : placeLabels) v("place label", l);
    v("win stage label", winStageLabel), v("win episode label", winEpisodeLabel);
    v("win episode start", winEpisodeStart), v("win episode end", winEpisodeEnd);
    for (auto& m : winStageMarks) v("win stage mark", m);
    v("episode complete", episodeComplete), v("your place", yourPlace), v("unlocked", unlocked);
    v("retry countdown", retryCountdown), v("retry ring", retryRing), v("give-up button", giveUpButton);
  }

 private:
  void FacePlayerToCamera(eng::Behaviour& host);
  void MoveStandingsToWinMenu();
  void OpenWinMenu(eng::Behaviour& host, int stage, int episode);
  void StorePlace(eng::Behaviour& host, const char* key, const eng::TextLabel* row);
  void ShowWinStages(int done);
  eng::Routine HapticWindows();
  eng::Routine Celebrate();
  eng::Routine LoadNextRace(eng::Behaviour& host, double delay);

  bool winSeen_ = false;
  bool advanced_ = false;
  bool hapticOn_ = false;
  float lossTime_ = 0;
  float retryTime_ = 5;
  bool retryChosen_ = false;  // the retry is on its way: no give-up any more
  bool continuePressed_ = false;
  bool retryPressed_ = false;
  std::string drawnName_;
};

}  // namespace dropline
