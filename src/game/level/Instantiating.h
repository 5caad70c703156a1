/*
 * Gathers the running of a race scene in one behaviour: scene objects and assets come in through
 * public fields, the engine enters through the lifecycle overrides, and the working state sits in
 * private fields read through const getters. Scene objects are held as eng::Ref handles, while
 * templates, sprites, materials and textures are plain pointers that start null. The steps of a
 * frame are separate public methods on the same object, so a test that calls one directly works
 * with whatever state the earlier calls left behind.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/behaviour.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace dropline {

// Names alone are enough here, because the two types appear only as arguments of eng::Ref; code
// that uses their members needs the full definitions.
class Test;
class TestNPC;

// The level director of the race scene: progress, theme and course, runners and respawn, and
// the end of the race. The published runner slots and the qualifying count live in RaceState.
class Instantiating : public eng::Cloneable<Instantiating, eng::Behaviour> {
 public:
  // ---- scene references: progress panel and first menu ----
  eng::Ref<eng::TextLabel> Episodes, Stages, EpisodeStart, EpisodeEnd;
  eng::Ref<eng::Image> EpisodeEndImage;
  eng::Ref<eng::Object> Stage1, Stage2, Stage3;
  eng::Ref<eng::Object> FirstMenu;
  eng::Ref<eng::Image> BackGroundTexture;
  // Destroying this object leaves the sprites alone, since a plain pointer frees nothing. A slot
  // that was never assigned reads as null.
  eng::Sprite* Sprite1 = nullptr;
  eng::Sprite* Sprite2 = nullptr;
  eng::Sprite* Sprite3 = nullptr;
  eng::Sprite* Sprite4 = nullptr;
  eng::Sprite* Sprite5 = nullptr;
  eng::Sprite* Sprite6 = nullptr;
  eng::Ref<eng::Object> ObjProgressBar;

  // ---- season themes and course ----
  std::vector<std::string> Season1, Season2, Season3, Season4, Season5;
  // A memberwise copy duplicates the address, so both copies then refer to the same template.
  eng::Object* Season1Map = nullptr;  // templates
  eng::Object* Season2Map = nullptr;
  eng::Object* Season3Map = nullptr;
  eng::Object* Season4Map = nullptr;
  eng::Object* Season5Map = nullptr;
  // One _0 and one _1 list for each of the five seasons. Cells0 and Cells1 have the same shape and
  // hold the pair that CurrentCells0 and CurrentCells1 report.
  std::vector<eng::Object*> Cells1_0, Cells1_1, Cells2_0, Cells2_1, Cells3_0, Cells3_1, Cells4_0, Cells4_1,
      Cells5_0, Cells5_1;
  eng::Material* Sky1 = nullptr;
  eng::Material* Sky2 = nullptr;
  eng::Material* Sky3 = nullptr;
  eng::Material* GreenMat = nullptr;
  eng::Material* YielllowMat = nullptr;
  eng::Material* BlueMat = nullptr;
  eng::Material* RopePlayer = nullptr;
  eng::Material* Mat1 = nullptr;
  eng::Material* Mat2 = nullptr;
  eng::Material* Mat3 = nullptr;
  eng::Texture* Texturka1 = nullptr;
  eng::Texture* Texturka2 = nullptr;
  eng::Texture* Texturka3 = nullptr;
  eng::Texture* Texturka4 = nullptr;
  eng::Texture* Texturka5 = nullptr;
  eng::Texture* Texturka6 = nullptr;

  // ---- runners ----
  eng::Object* Player = nullptr;  // templates
  eng::Object* Npc1 = nullptr;
  eng::Object* Npc2 = nullptr;
  eng::Object* Npc3 = nullptr;
  eng::Ref<eng::Object> RespPlayer, RespNpc1, RespNpc2, RespNpc3;
  eng::Ref<eng::Object> SecondPlaceObj, ThirdPlaceObj, FourhtPlaceObj;
  eng::Ref<eng::Object> DeathSc;

  // ---- end of race ----
  eng::Ref<eng::Object> MenuWin, MeniLose, OutObject;
  eng::Ref<eng::ClipPlayer> OutAnim;
  eng::Ref<eng::Object> Fire, Confetti;
  eng::Ref<eng::Object> LeaderBoardObj;
  eng::Ref<eng::TextLabel> FirstPl, SecondPl, ThirPl;
  eng::Ref<eng::TextLabel> StagesW, EpisodesW, EpisodeStartW, EpisodeEndW;
  eng::Ref<eng::Object> Stage1W, Stage2W, Stage3W;
  eng::Ref<eng::Object> YouWon, YourPlace, Unlocked;
  eng::Ref<eng::TextLabel> RewardTimerForEnd;
  eng::Ref<eng::Image> ImageRewardTimer;
  eng::Ref<eng::Object> NOTnowButton;

  // ---- state read by others ----
  int countLvlInSeason = 1;
  bool IsPlayersPush = false;
  bool IsMaterialSet = false;
  eng::Ref<eng::Object> FinishObj;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnFocus(bool hasFocus) override;

  // Buttons.
  void InterstishialWin();
  void RestartingWithReward();
  void NotNow();

  // Used by the per-frame driver; public so small scenes can drive them in tests.
  void WhichSeason();
  // The map can be null, as the season map fields start that way.
  void Season(const std::vector<std::string>& names, eng::Object* map);
  void SetMaterialsAndTexture();
  // An empty list gives null, so check the result before using it. To make a pick repeatable in a
  // test, call ChooseAt with a fixed u instead.
  eng::Object* Choose(const std::vector<eng::Object*>& list);
  // Choose with the uniform value u in [0, 1] given; null for an empty list.
  static eng::Object* ChooseAt(const std::vector<eng::Object*>& list, float u);
  void PushPlayers();
  void GoToResp();
  void CheckNextLvl();
  void CheckRewardRestart();
  void GoNextLvl(const std::vector<std::string>& names);
  void ProgressBarVoid();

  // Read-only views for tests and the simulator.
  int SeasonCode() const { return CodeSeason; }
  int LvlOneCode() const { return CodeLvlOne; }
  int LvlTwoCode() const { return CodeLvlTwo; }
  // Returns the live list, not a copy: later changes show through the reference, and it must not
  // outlive this object.
  const std::vector<std::string>& RivalNames() const { return ListPlayers; }
  eng::Sprite* Background() const { return SelectedSprite; }
  eng::Texture* CourseTexture() const { return SelectedTexture; }
  bool WinSeen() const { return SwitchNextLvl; }
  bool Advanced() const { return LvlChaged; }
  float LossTimer() const { return timerBeforeReward; }
  float RewardTimer() const { return TimerReward; }
  const std::string& DrawnLevelName() const { return drawnName_; }
  const std::vector<eng::Object*>& CurrentCells0() const { return Cells0; }
  const std::vector<eng::Object*>& CurrentCells1() const { return Cells1; }

  // Handles need passing through r so that a copy refers to its own objects. Consider private
  // handles such as SliderProgBar and ScriptPlayer too whenever a handle field is added.
  void RemapRefs(const eng::RefRemap& r) override;

 private:
  void LoadProgress();
  bool IsLevelHash(int32_t value) const;
  void PullNames();
  void SetSpriteFirstMenu();
  void RollOver();
  void MoveStandingsToWinMenu();
  void OpenWinMenu(int stage);
  void PlaceRule(const char* key, const eng::TextLabel* row);
  // The count is unsigned, so a negative int passed here would turn into a huge number.
  void FillMissingRivals(size_t needed);
  // Worked out on request; no field stores the episode, so there is no second value to keep in
  // step.
  int Episode() const;
  void ApplyTheme(int season);
  void BuildSeason(int season);
  bool LevelRefused(int32_t hash) const;
  // The count is separate from the size of names, so a caller can ask about fewer entries than the
  // list holds.
  bool AnyLevelAccepted(const std::vector<std::string>& names, size_t count) const;
  void FacePlayerToCamera();
  // Each runner has its own respawn routine, which keeps one runner's respawn separate from
  // another's.
  eng::Routine RespPlayerCor();
  eng::Routine RespNpc1Cor();
  eng::Routine RespNpc2Cor();
  eng::Routine RespNpc3Cor();
  eng::Routine HapticWin();
  eng::Routine StartFire();
  eng::Routine Reward();
  eng::Routine Interstish();

  // Before anything is loaded, SeasonCode() returns 10001, while LvlOneCode() and LvlTwoCode()
  // return 0.
  int CodeSeason = 10001;
  int CodeLvlOne = 0;
  int CodeLvlTwo = 0;
  int EnableFirstMenu = 1;
  std::vector<std::string> ListPlayers;
  std::vector<eng::Sprite*> Sprites;
  // Stays null until a sprite is selected, and Background() passes that null on.
  eng::Sprite* SelectedSprite = nullptr;
  bool StartGame = false;
  bool SwitchNextLvl = false;
  bool LvlChaged = false;
  bool HapticOn = false;
  // The two timers start apart, this one at 0 and TimerReward at 5. These initialisers run only at
  // construction, so reusing the object for another race needs an explicit reset.
  float timerBeforeReward = 0;
  float TimerReward = 5;
  bool RestartIsSucces = false;
  bool FocusLast = true;
  bool InterstishButtonOn = false;
  bool RewardButtonIsOn = false;
  eng::Ref<eng::Slider> SliderProgBar;
  float ProgBar = 0;
  std::vector<eng::Texture*> Texturki;
  eng::Texture* SelectedTexture = nullptr;
  // Assigning a season's lists here copies the pointers, not the templates they point to.
  std::vector<eng::Object*> Cells0, Cells1;
  eng::Ref<Test> ScriptPlayer;
  eng::Ref<TestNPC> ScriptNpc1, ScriptNpc2, ScriptNpc3;
  // Empty until a name is stored, so DrawnLevelName() can return an empty string.
  std::string drawnName_;
};

}  // namespace dropline
