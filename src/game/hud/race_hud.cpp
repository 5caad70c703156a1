#include "game/hud/race_hud.h"

#include "engine/anim/animation.h"
#include "engine/core/game.h"
#include "engine/services/prefs_store.h"
#include "game/hud/standings_row.h"
#include "game/level/level_director.h"
#include "game/level/runner_switch.h"
#include "game/prefs_keys.h"
#include "game/race_state.h"
#include "game/scene_edits.h"
#include "game/vocabulary.h"

namespace dropline {

namespace {
constexpr float kFreezeAt = 0.5f;
constexpr float kConfirmFrom = 0.7f;
constexpr eng::Vec3 kArrowOffset{-1, 2, 0};
constexpr eng::Vec3 kNumeralRise{0, 4, 0};  // per second
constexpr float kNumeralLife = 1;
// The three numerals take one second each, so this must match their windows in OnFrame. The GO
// sign has the second that follows.
constexpr float kCountdownLength = 3;
constexpr eng::Vec3 kMarkerOffset{-1, 1.2f, 0};
constexpr int kFlagCount = static_cast<int>(kCountryCodes.size());
// The GO sign shares the numeral arrays, in the slot after the three digits.
constexpr size_t kGo = 3;

bool NameIs(const eng::Object* runner, const std::string& text) { return runner && runner->Name() == text; }
}  // namespace

void RaceHud::OnCreate() {
  rivalNameSaved_ = {};
  styledFor_.clear();
  rowShows_ = {};
  styledStamp_ = {};
  markedFor_ = {};
  if (auto* field = nameField.Get()) field->text = names::kDefaultPlayerName;
  runnersHeld_ = nameConfirmed_ = false;
  numeralShown_ = {};
  centreText_ = GetObject().Get<eng::TextLabel>();
  time_ = 0;
  countdown_ = 0;
  eng::PrefsStore& prefs = game().prefs();
  if (prefs.HasKey(keys::kPlayerName)) {
    std::string stored = prefs.GetString(keys::kPlayerName);
    Race(game()).SetPlayerName(RaceState::Key<RaceHud>{}, stored);
    if (auto* field = nameField.Get()) field->text = stored;
  }
  finalPlaceShown_ = false;
}

void RaceHud::OnFirstFrame() {
  eng::PrefsStore& prefs = game().prefs();
  eng::PrefsStore::Batch together(prefs);  // the deletions and the new draws land as one
  // A stage-1 race, first try or retry, starts a season with new rivals.
  if (Stage() == 1) {
    for (const char* key : keys::kRivalName) prefs.DeleteKey(key);
    for (const char* key : keys::kRivalFlag) prefs.DeleteKey(key);
  }

  countryCodes_.assign(kCountryCodes.begin(), kCountryCodes.end());

  // Index k ties together a rival's flag key, name key and sprite. The draws are independent of
  // each other, so two rivals may get the same flag.
  for (size_t k = 0; k < rivalFlags_.size(); ++k) {
    const char* key = keys::kRivalFlag[k];
    // -1 stands for absent; a number the game never writes counts as absent too.
    int number = prefs.GetInt(key, -1);
    if (number < 0 || number >= kFlagCount) {
      number = game().random().Range(0, kFlagCount);
      prefs.SetInt(key, number);
    }
    rivalFlags_[k] = game().assets().Find<eng::Sprite>(countryCodes_[static_cast<size_t>(number)]);
  }
}

void RaceHud::OnFrame() {
  RaceState& race = Race(game());
  const float dt = game().DeltaTime();

  time_ += dt;

  if (time_ >= kFreezeAt && !runnersHeld_) {
    runners_ = race.Runners();
    if (eng::Object* a = arrow.Get(); a && runners_[names::kPlayerSlot])
      a->transform().SetPosition(runners_[names::kPlayerSlot]->transform().Position() + kArrowOffset);
    SetRunnersEnabled(runners_, false);
    NameThePlayer();
    // No menu to wait for: the countdown starts at once.
    if (!firstMenu || !firstMenu->ActiveSelf()) nameConfirmed_ = true;
    runnersHeld_ = true;
  }

  if (time_ >= kConfirmFrom && nameConfirmed_) {
    Show(banner, true);
    if (firstMenu && firstMenu->ActiveSelf())
      if (auto* field = nameField.Get()) {
        game().prefs().SetString(keys::kPlayerName, field->text);
        race.SetPlayerName(RaceState::Key<RaceHud>{}, field->text);
      }
    if (!race.CameraOnWinner() && !race.CameraHeld()) UpdateStandings();
    NameThePlayer();
    StyleRows();
    Show(firstMenu, false);
    countdown_ += dt;
    Show(standings, true);
  }

  const float s = countdown_;
  if (s > 0 && s <= kCountdownLength) {
    if (s < 1) RaiseNumeral(0);
    if (s > 1 && s < 2) RaiseNumeral(1);
    if (s > 2 && s < 3) RaiseNumeral(2);
  }

  if (s >= kCountdownLength && s <= kCountdownLength + 1) {
    if (!numeralShown_[kGo]) {
      if (numerals[kGo]) numeralCopies_[kGo] = &scene().InstantiateUnder(*numerals[kGo], &GetObject());
      numeralShown_[kGo] = true;
    }
    if (numeralCopies_[kGo]) scene().Destroy(numeralCopies_[kGo].Get(), kNumeralLife);
    if (arrow)
      if (auto* anim = arrow->Get<eng::AnimationController>()) anim->SetBool("Upping", true);
    // Re-enabled every frame of the window, so nothing that switched one off in between wins.
    SetRunnersEnabled(runners_, true);
    markerRunners_ = {runners_[1], runners_[2], runners_[3], runners_[names::kPlayerSlot]};
  }

  if (s > kCountdownLength + 1) {
    if (centreText_) centreText_->text = " ";
    PlaceMarkers();
  }

  if (race.Qualified() && !finalPlaceShown_) ShowFinalPlace();
}

void RaceHud::ConfirmName() { nameConfirmed_ = true; }

void RaceHud::NameThePlayer() {
  // Before the first confirmed name there is none; the runner keeps the name it was built with.
  const std::optional<std::string>& name = Race(game()).PlayerName();
  eng::Object* player = runners_[names::kPlayerSlot].Get();
  if (player && name && player->Name() != *name) player->SetName(*name);
}

// Called on each frame of the numeral's second. The copy rises by 4 units per second, so a frame
// of 0.05 s lifts it by 0.2.
void RaceHud::RaiseNumeral(size_t i) {
  if (!numeralShown_[i] && numerals[i]) {
    numeralCopies_[i] = &scene().InstantiateUnder(*numerals[i], &GetObject());
    numeralShown_[i] = true;
  }
  eng::Object* c = numeralCopies_[i].Get();
  if (!c) return;
  eng::Transform& t = c->transform();
  t.SetLocalPosition(t.LocalPosition() + kNumeralRise * game().DeltaTime());
  // Asked every frame; the first request, made at the spawn, is the one that comes due.
  scene().Destroy(c, kNumeralLife);
}

void RaceHud::UpdateStandings() {
  eng::Object* runners[4];
  for (size_t i = 0; i < 4; ++i) {
    runners[i] = runners_[i].Get();
    if (!runners[i]) return;
  }
  float height[4];
  for (int i = 0; i < 4; ++i) height[i] = runners[i]->transform().Position().y;

  // Runners still to place, in slot order (fixed arrays: this runs every frame).
  struct Candidates {
    std::array<int, 4> at{0, 1, 2, 3};
    size_t n = 4;
    void Remove(int gone) {
      size_t k = 0;
      for (size_t i = 0; i < n; ++i)
        if (at[i] != gone) at[k++] = at[i];
      n = k;
    }
  };
  // The runner strictly lower than every other candidate, or -1 on a tie for the lowest.
  auto lowest = [&](const Candidates& c) {
    // Only the first of the lowest can be strictly lower than all others; a NaN height fails too.
    int i = c.at[0];
    for (size_t y = 1; y < c.n; ++y)
      if (height[c.at[y]] < height[i]) i = c.at[y];
    for (size_t y = 0; y < c.n; ++y)
      if (const int j = c.at[y]; j != i && !(height[i] < height[j])) return -1;
    return i;
  };
  const uint64_t names = game().Changes().names;
  auto write = [&](size_t row, int runner) {
    eng::TextLabel* label = placeRows[row].Get();
    if (!label) return;
    const eng::Object* r = runners[runner];
    RowShows& shows = rowShows_[row];
    // Given this runner's name, and no name nor row text changed since: it shows it still.
    if (shows.label == label && shows.runner == r && shows.names == names && shows.rowTexts == rowTextWrites_) {
      if (game().VerifiesCaches() && label->text != r->Name()) eng::CacheMismatch("the standings rows", r->Name());
      return;
    }
    if (label->text != r->Name()) {
      label->text = r->Name();
      ++rowTextWrites_;
    }
    shows = {label, r, names, rowTextWrites_};
  };

  Candidates rest;
  const int first = lowest(rest);
  if (first < 0) return;
  write(0, first);
  rest.Remove(first);

  const int second = lowest(rest);
  if (second < 0) return;
  write(1, second);
  rest.Remove(second);

  // On equal heights the runner later in the slot order takes the better row.
  const int a = rest.at[0], b = rest.at[1];
  if (height[a] < height[b]) {
    write(2, a);
    write(3, b);
  } else {
    write(2, b);
    write(3, a);
  }
}

// Checks the record without building new strings. It holds one entry per row, a plus sign and the
// text for a visible row or a minus sign for a hidden one, and then the player's name. A visible
// row reading Player matches the 7 characters of +Player, and a visible row with no text still
// differs from a hidden one.
bool RaceHud::RowsStyledAsNow(const eng::Object* player) const {
  if (styledFor_.size() != placeRows.size() + 1) return false;
  for (size_t i = 0; i < placeRows.size(); ++i) {
    const eng::TextLabel* row = placeRows[i].Get();
    const bool shown = row && row->Enabled() && row->GetObject().ActiveInHierarchy();
    const std::string& was = styledFor_[i];
    if (shown ? !(was.size() == row->text.size() + 1 && was[0] == '+' &&
                  was.compare(1, std::string::npos, row->text) == 0)
              : was != "-")
      return false;
  }
  return styledFor_.back() == (player ? std::string_view(player->Name()) : std::string_view());
}

RaceHud::StyleStamp RaceHud::StyleStampNow(const eng::Object* player) const {
  const eng::ChangeCounters& changes = game().Changes();
  StyleStamp now{changes.hierarchy, changes.enables, changes.names, rowTextWrites_};
  for (size_t i = 0; i < placeRows.size(); ++i) now.rows[i] = placeRows[i].Get();
  now.player = player;
  return now;
}

void RaceHud::StyleRows() {
  eng::Object* player = runners_[names::kPlayerSlot].Get();
  // Nothing the key reads has changed since the rows were found styled: most frames.
  const StyleStamp now = StyleStampNow(player);
  if (now == styledStamp_) {
    if (game().VerifiesCaches() && !RowsStyledAsNow(player)) eng::CacheMismatch("the standings' styling", "rows");
    return;
  }
  // Compared in place: a change elsewhere seldom touches the rows.
  if (RowsStyledAsNow(player)) {
    styledStamp_ = now;
    return;
  }
  styledStamp_ = now;  // styled below as the key reads now; styling reads and writes no part of it
  eng::PrefsStore& prefs = game().prefs();
  eng::PrefsStore::Batch together(prefs);
  const int stage = Stage();

  std::vector<std::string> key;
  key.reserve(placeRows.size() + 1);
  for (const eng::Ref<eng::TextLabel>& ref : placeRows) {
    const eng::TextLabel* row = ref.Get();
    const bool shown = row && row->Enabled() && row->GetObject().ActiveInHierarchy();
    key.push_back(shown ? "+" + row->text : "-");
  }
  key.push_back(player ? player->Name() : std::string{});
  if (key == styledFor_) return;
  styledFor_ = std::move(key);

  for (const eng::Ref<eng::TextLabel>& ref : placeRows) {
    eng::TextLabel* row = ref.Get();
    if (!row || !row->Enabled() || !row->GetObject().ActiveInHierarchy()) continue;
    eng::Image* outline = nullptr;
    if (auto* o = row->GetObject().GetInParents<StandingsRow>()) outline = o->outline.Get();
    eng::Image* flag = row->GetObject().GetInChildren<eng::Image>();
    const std::string& text = row->text;

    if (NameIs(player, text)) {
      if (outline) outline->sprite = playerOutline;
      if (flag && playerFlag) flag->sprite = playerFlag->sprite;
      row->font = boldFont;
    } else {
      if (outline) outline->sprite = rivalOutline;
      row->font = normalFont;
    }

    if (stage == 1) {
      for (size_t k = 0; k < rivalFlags_.size(); ++k) {
        if (!NameIs(runners_[k + 1].Get(), text)) continue;
        if (flag) flag->sprite = rivalFlags_[k];
        if (!rivalNameSaved_[k]) {
          prefs.SetString(keys::kRivalName[k], text);
          rivalNameSaved_[k] = true;
        }
      }
    } else if (stage == 2 || stage == 3) {
      // The surviving rivals sit in new slots now; their flags follow the names kept at stage 1.
      for (size_t k = 0; k < rivalFlags_.size(); ++k) {
        const char* key = keys::kRivalName[k];
        if (flag && prefs.HasKey(key) && prefs.GetString(key) == text) flag->sprite = rivalFlags_[k];
      }
    }
  }
}

eng::TextLabel* RaceHud::EliminationRow() const {
  const int stage = Stage();
  // The last row still raced: fourth of four, third of three, second of two.
  if (stage < 1 || stage > 3) return nullptr;
  // Stage 1 gives index 3, the fourth row; stage 3 gives index 1, the second.
  return placeRows[static_cast<size_t>(4 - stage)].Get();
}

void RaceHud::PlaceMarkers() {
  const eng::TextLabel* leader = placeRows[0].Get();
  const eng::TextLabel* eliminated = EliminationRow();
  std::array<eng::Object*, 4> runners;
  for (size_t k = 0; k < runners.size(); ++k) runners[k] = markerRunners_[k].Get();
  const MarkerStamp now{
      game().Changes().names, rowTextWrites_, leader, eliminated, {runners[0], runners[1], runners[2], runners[3]}};
  auto leads = [&](size_t k) { return runners[k] && leader && runners[k]->Name() == leader->text; };
  auto out = [&](size_t k) { return runners[k] && eliminated && runners[k]->Name() == eliminated->text; };
  if (!(now == markedFor_)) {
    markedFor_ = now;
    for (size_t k = 0; k < runners.size(); ++k) {
      leads_[k] = leads(k);
      out_[k] = out(k);
    }
  } else if (game().VerifiesCaches()) {
    for (size_t k = 0; k < runners.size(); ++k)
      if (leads_[k] != leads(k) || out_[k] != out(k)) eng::CacheMismatch("the crown and skull", "markers");
  }
  for (size_t k = 0; k < runners.size(); ++k) {
    eng::Object* runner = runners[k];
    if (!runner) continue;
    const eng::Vec3 above = runner->transform().Position() + kMarkerOffset;
    // Shown with the runner they mark: never over an empty place.
    if (crown && leads_[k]) {
      crown->transform().SetPosition(above);
      Show(crown, runner->ActiveInHierarchy());
    }
    if (skull && out_[k]) {
      skull->transform().SetPosition(above);
      Show(skull, runner->ActiveInHierarchy());
    }
  }
}

// Place is index plus one, so a match in row 0 appends a space and 1. The flag is set even without
// a match, so this runs once.
void RaceHud::ShowFinalPlace() {
  for (size_t k = 0; k < placeRows.size(); ++k)
    if (placeRows[k] && NameIs(runners_[names::kPlayerSlot].Get(), placeRows[k]->text))
      if (auto* label = yourPlace.Get()) label->text += " " + std::to_string(k + 1);
  finalPlaceShown_ = true;
}

int RaceHud::Stage() const {
  const LevelDirector* d = director.Get();
  return d ? d->Stage() : 0;
}

eng::Sprite* RaceHud::RivalFlag(int rival) const {
  // Rivals count from 1 and the array from 0; a number outside the range gives null.
  if (rival < 1 || rival > static_cast<int>(rivalFlags_.size())) return nullptr;
  return rivalFlags_[static_cast<size_t>(rival - 1)];
}

void RaceHud::RemapRefs(const eng::RefRemap& r) {
  VisitRefs([&](const char*, auto& ref) { r(ref); });
  // These references are passed one by one after VisitRefs, so a new one of this kind needs its
  // own line.
  r(centreText_);
  for (auto& x : runners_) r(x);
  for (auto& x : numeralCopies_) r(x);
  for (auto& x : markerRunners_) r(x);
}

}  // namespace dropline
