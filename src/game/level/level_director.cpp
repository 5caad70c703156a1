#include "game/level/level_director.h"

#include <optional>
#include <string>

#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/services/prefs_store.h"
#include "game/level/rival_names.h"
#include "game/level/segment_weight.h"
#include "game/level/stored_values.h"
#include "game/prefs_keys.h"
#include "game/race_state.h"
#include "game/scene_edits.h"
#include "game/vocabulary.h"

namespace dropline {

namespace {

using eng::Object;
namespace rules = season_rules;

}  // namespace

// ---------------------------------------------------------------- start-up

void LevelDirector::OnCreate() {
  progressSlider_.Reset(panel.progressBar ? panel.progressBar->Get<eng::Slider>() : nullptr);
  results.Reset();
  focused_ = true;
  spawner.ClearQualifyingCount(game());
  showFirstMenu_ = 1;
  stage_ = 1;
  seasonCode_ = rules::kFirstSeasonCode;
  recent_ = {};
  LoadProgress();
  ShowProgress();
  rivalNames_ = rival_names::ForStage(stage_, game().prefs(), game().random(), PlayerName());
  if (showFirstMenu_ == 1) ChooseBackground();
  else if (showFirstMenu_ == 0) Show(firstMenu, false);
}

std::optional<std::string> LevelDirector::PlayerName() const {
  return rival_names::PlayerName(game().prefs(), Race(game()).PlayerName());
}

std::array<std::vector<std::string>, season_rules::kSeasonCount> LevelDirector::LevelNames() const {
  std::array<std::vector<std::string>, rules::kSeasonCount> names;
  for (size_t i = 0; i < names.size(); ++i) names[i] = seasons[i].levelNames;
  return names;
}

void LevelDirector::LoadProgress() {
  const eng::PrefsStore& prefs = game().prefs();
  const auto levelNames = LevelNames();
  // Values this game never writes read as the key's default, so the race still plays. A foreign
  // level hash would be carried on into the older slot at the next win.
  if (auto v = stored::Int(prefs, keys::kSeason); v && rules::IsSeasonCode(*v)) seasonCode_ = *v;
  if (auto v = stored::Int(prefs, keys::kLastLevel); v && rules::IsLevelHash(*v, levelNames)) recent_.last = *v;
  if (auto v = stored::Int(prefs, keys::kLevelBefore); v && rules::IsLevelHash(*v, levelNames)) recent_.before = *v;
  if (auto v = stored::Int(prefs, keys::kStage); v && *v >= 1 && *v <= rules::kStageCount) stage_ = *v;
  if (auto v = stored::Int(prefs, keys::kShowFirstMenu)) showFirstMenu_ = *v;
}

void LevelDirector::ShowProgress() {
  const int e = rules::EpisodeOf(seasonCode_);
  AppendText(panel.episodeLabel, std::to_string(e));
  AppendText(panel.stageLabel, std::to_string(stage_));
  SetText(panel.episodeStart, std::to_string(e));
  SetText(panel.episodeEnd, std::to_string(e + 1));
  if (auto* img = panel.episodeEndBadge.Get()) img->color = eng::Color::FromBytes(220, 240, 250, 255);
  // A stage's mark shows once the stage is won.
  if (stage_ >= 1 && stage_ <= rules::kStageCount)
    for (size_t i = 0; i < panel.stageMarks.size(); ++i) Show(panel.stageMarks[i], static_cast<int>(i) + 1 < stage_);
}

void LevelDirector::ChooseBackground() {
  selectedBackground_ =
      backgrounds[static_cast<size_t>(game().random().Range(0, static_cast<int>(backgrounds.size())))];
  if (auto* img = firstMenuBackground.Get()) img->sprite = selectedBackground_;
}

void LevelDirector::OnFirstFrame() {
  // A reloaded scene always rebuilds the course and respawns the runners.
  runnersSpawned_ = false;
  textureChosen_ = false;
  courseBuilt_ = false;
}

void LevelDirector::OnFrame() {
  // Whatever one step of the level flow stores (a win, an episode end, a give-up, a new
  // course) commits together or not at all.
  eng::PrefsStore::Batch step(game().prefs());
  ApplySeason();
  CheckOutcome();
  RunRetryCountdown();
  RespawnHitRunners();
  UpdateProgressBar();
}

void LevelDirector::OnFocus(bool hasFocus) {
  if (hasFocus) {
    focused_ = true;
    return;
  }
  // Written at once: the app may never get another frame.
  game().prefs().SetInt(keys::kShowFirstMenu, 1);
  focused_ = false;
}

void LevelDirector::UpdateProgressBar() {
  // Found again only once objects have changed; the handle is set again only when it moves.
  if (eng::Object* found = scene().Find(names::kFinish, finishFound_); found != finish_.Get()) finish_.Reset(found);
  Object* player = Race(game()).Player();
  if (!finish_ || !player) return;
  const float remaining = finish_->transform().Position().y - player->transform().Position().y;
  if (auto* slider = progressSlider_.Get()) slider->SetValue(remaining);
}

// ---------------------------------------------------------------- season and course

void LevelDirector::ApplySeason() {
  // The code is read again for every test; only the roll-over changes it, and it comes last.
  for (int n = 1; n <= rules::kSeasonCount; ++n) {
    if (seasonCode_ != rules::CodeOfSeason(n)) continue;
    theme.Apply(n, scene().environment);
    if (!courseBuilt_) {
      UseSeasonCells(n);
      BuildCourse(seasons[static_cast<size_t>(n - 1)].map);
    }
    AdvanceAfterWin(seasons[static_cast<size_t>(n - 1)].levelNames);
  }
  if (seasonCode_ == rules::kRolledOverCode) RollOver();
}

void LevelDirector::UseSeasonCells(int season) {
  const SeasonContent& s = seasons[static_cast<size_t>(season - 1)];
  cells_ = {s.calmCells, s.busyCells};
}

void LevelDirector::RollOver() {
  // Drawn on every frame of a rolled-over race, also once the course stands.
  const SeasonTheme::RollOver pick = theme.DrawRollOver(game().random());
  if (courseBuilt_) {
    AdvanceAfterWin(seasons[0].levelNames);
    return;
  }
  scene().environment.sky = pick.sky;
  seasonCode_ = rules::CodeOfSeason(pick.season);
  scene().environment.ambient = pick.ambient;
  UseSeasonCells(pick.season);

  game().prefs().SetInt(keys::kSeason, seasonCode_);
  stage_ = 1;
  recent_ = {};
  // The names were pulled for the stored stage; stage 1 races three rivals.
  rival_names::FillMissing(rivalNames_, 3, game().random(), PlayerName());
  // Season 1's course, whatever was drawn: the drawn season's own map plays from the next race.
  BuildCourse(seasons[0].map);
  AdvanceAfterWin(seasons[0].levelNames);
}

void LevelDirector::BuildCourse(Object* map) {
  if (courseBuilt_) return;
  if (map) scene().Instantiate(*map, kCourseOrigin, CourseRotation());
  courseBuilt_ = true;
  ChooseCourseTexture();
  SpawnRunners();
}

void LevelDirector::ChooseCourseTexture() {
  if (textureChosen_) return;
  theme.ChooseCourseTexture(stage_, game().prefs(), game().random());
  textureChosen_ = true;
}

eng::Object* LevelDirector::ChooseSegment(const std::vector<Object*>& list) {
  return ChooseAt(list, game().random().Value());
}

eng::Object* LevelDirector::ChooseAt(const std::vector<Object*>& list, float u) {
  std::vector<float> weights;
  weights.reserve(list.size());
  for (const Object* t : list) {
    const SegmentWeight* w = t ? t->Get<SegmentWeight>() : nullptr;
    weights.push_back(w ? w->weight : 0.0f);
  }
  const int i = rules::ChooseWeighted(weights, u);
  return i < 0 ? nullptr : list[static_cast<size_t>(i)];
}

void LevelDirector::SpawnRunners() {
  if (!runnersSpawned_) spawner.Spawn(*this, stage_, rivalNames_);
  runnersSpawned_ = true;
}

void LevelDirector::AdvanceAfterWin(const std::vector<std::string>& names) {
  // The stored progress moves on; in memory only the stage does, for the rest of this race.
  season_rules::Progress progress{seasonCode_, recent_, stage_};
  results.AdvanceAfterWin(*this, progress, names, Panel());
  stage_ = progress.stage;
}

// ---------------------------------------------------------------- copies

void LevelDirector::RemapRefs(const eng::RefRemap& r) {
  VisitRefs([&](const char*, auto& ref) { r(ref); });
  r(progressSlider_);
  r(finish_);
  spawner.RemapSpawned(r);
}

}  // namespace dropline
