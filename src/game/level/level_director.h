#pragma once
// The level director of the race scene: reads the stored progress, shows it on the progress
// panel, applies the season's theme and builds its course, and drives the spawner and the race
// results in its per-frame order. The published runner slots and the qualifying count live in
// RaceState.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/level/race_results.h"
#include "game/level/runner_spawner.h"
#include "game/level/season_rules.h"
#include "game/level/season_theme.h"

namespace dropline {

class LevelDirector : public eng::Cloneable<LevelDirector, eng::Behaviour> {
 public:
  // ---- scene references: the progress panel and the first menu ----
  struct ProgressPanel {
    eng::Ref<eng::TextLabel> episodeLabel, stageLabel, episodeStart, episodeEnd;
    eng::Ref<eng::Image> episodeEndBadge;
    std::array<eng::Ref<eng::Object>, 3> stageMarks;
    eng::Ref<eng::Object> progressBar;
  } panel;
  eng::Ref<eng::Object> firstMenu;
  eng::Ref<eng::Image> firstMenuBackground;
  std::array<eng::Sprite*, 6> backgrounds{};

  // ---- content: each season's level names, map template and segment lists ----
  struct SeasonContent {
    std::vector<std::string> levelNames;
    eng::Object* map = nullptr;
    std::vector<eng::Object*> calmCells, busyCells;
  };
  std::array<SeasonContent, season_rules::kSeasonCount> seasons;

  // ---- the parts ----
  SeasonTheme theme;
  RunnerSpawner spawner;
  RaceResults results;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnFocus(bool hasFocus) override;

  // Buttons.
  void Continue() { results.Continue(*this); }
  void Retry() { results.Retry(*this); }
  void GiveUp() { results.GiveUp(*this); }

  // The per-frame steps, in their order; public so small scenes can drive them in tests.
  void ApplySeason();
  void CheckOutcome() { results.CheckOutcome(*this, Panel()); }
  void RunRetryCountdown() { results.RunRetryCountdown(*this, focused_); }
  void RespawnHitRunners() { spawner.RespawnHitRunners(*this); }
  void UpdateProgressBar();
  // Steps of ApplySeason.
  void BuildCourse(eng::Object* map);
  void ChooseCourseTexture();
  void SpawnRunners();
  void AdvanceAfterWin(const std::vector<std::string>& names);
  eng::Object* ChooseSegment(const std::vector<eng::Object*>& list);
  // ChooseSegment with the uniform value u in [0, 1] given; null for an empty list.
  static eng::Object* ChooseAt(const std::vector<eng::Object*>& list, float u);

  // ---- state others read: the stage raced, whether this scene's runners are out, its finish line ----
  int Stage() const { return stage_; }
  bool RunnersSpawned() const { return runnersSpawned_; }
  eng::Object* Finish() const { return finish_.Get(); }

  // Read-only views for tests and the simulator.
  int SeasonCode() const { return seasonCode_; }
  int LastLevelCode() const { return recent_.last; }
  int LevelBeforeCode() const { return recent_.before; }
  const std::vector<std::string>& RivalNames() const { return rivalNames_; }
  eng::Sprite* Background() const { return selectedBackground_; }
  eng::Texture* CourseTexture() const { return theme.CourseTexture(); }
  bool WinSeen() const { return results.WinSeen(); }
  bool Advanced() const { return results.Advanced(); }
  float LossTimer() const { return results.LossTime(); }
  float RetryTime() const { return results.RetryTime(); }
  const std::string& DrawnLevelName() const { return results.DrawnLevelName(); }
  const std::vector<eng::Object*>& CurrentCells0() const { return cells_[0]; }
  const std::vector<eng::Object*>& CurrentCells1() const { return cells_[1]; }

  // Every scene reference, by name: one list for copying and for checking a scene's wiring.
  template <class Visit>
  void VisitRefs(Visit&& v) {
    v("episode label", panel.episodeLabel), v("stage label", panel.stageLabel);
    v("episode start", panel.episodeStart), v("episode end", panel.episodeEnd);
    v("episode end badge", panel.episodeEndBadge), v("progress bar", panel.progressBar);
    for (auto& m : panel.stageMarks) v("stage mark", m);
    v("first menu", firstMenu), v("first menu background", firstMenuBackground);
    for (auto& s : seasons) v("season map", s.map);
    spawner.VisitRefs(v);
    results.VisitRefs(v);
  }
  void RemapRefs(const eng::RefRemap& r) override;

 private:
  friend struct LevelDirectorTestSeam;  // stages a moment

  void LoadProgress();
  void ShowProgress();
  void ChooseBackground();
  void RollOver();
  void UseSeasonCells(int season);
  std::optional<std::string> PlayerName() const;
  RaceResults::Panel Panel() const { return {panel.progressBar.Get(), panel.episodeEndBadge.Get()}; }
  std::array<std::vector<std::string>, season_rules::kSeasonCount> LevelNames() const;

  int stage_ = 1;
  bool runnersSpawned_ = false;
  eng::Ref<eng::Object> finish_;
  int seasonCode_ = season_rules::kFirstSeasonCode;
  season_rules::RecentLevels recent_;
  int showFirstMenu_ = 1;
  std::vector<std::string> rivalNames_;
  eng::Sprite* selectedBackground_ = nullptr;
  bool courseBuilt_ = false;
  bool textureChosen_ = false;
  bool focused_ = true;
  eng::Ref<eng::Slider> progressSlider_;
  eng::Scene::Found finishFound_;
  std::array<std::vector<eng::Object*>, 2> cells_;
};

}  // namespace dropline
