/*
 * Declares the race HUD, which a scene wires up through the public references and which then runs
 * on its own frame calls. The country code list turns stored flag numbers into the names under
 * which the flag sprites are looked up. InputName lets the countdown begin, and the const
 * accessors report progress. The private state is filled step by step, from the hold through the
 * countdown to the final place.
 */
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace dropline {

// A forward declaration is enough, since the class holds just a Ref to it; the source file
// includes the full type to read the stage.
class Instantiating;

// ISO 3166-1 alpha-2 codes in alphabetical order. The stored flag numbers index this list, so
// neither its content nor its order may ever change.
inline constexpr std::array<std::string_view, 249> kCountryCodes{
    "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AO", "AQ", "AR", "AS", "AT", "AU", "AW", "AX", "AZ", "BA",
    "BB", "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO", "BQ", "BR", "BS", "BT", "BV",
    "BW", "BY", "BZ", "CA", "CC", "CD", "CF", "CG", "CH", "CI", "CK", "CL", "CM", "CN", "CO", "CR", "CU",
    "CV", "CW", "CX", "CY", "CZ", "DE", "DJ", "DK", "DM", "DO", "DZ", "EC", "EE", "EG", "EH", "ER", "ES",
    "ET", "FI", "FJ", "FK", "FM", "FO", "FR", "GA", "GB", "GD", "GE", "GF", "GG", "GH", "GI", "GL", "GM",
    "GN", "GP", "GQ", "GR", "GS", "GT", "GU", "GW", "GY", "HK", "HM", "HN", "HR", "HT", "HU", "ID", "IE",
    "IL", "IM", "IN", "IO", "IQ", "IR", "IS", "IT", "JE", "JM", "JO", "JP", "KE", "KG", "KH", "KI", "KM",
    "KN", "KP", "KR", "KW", "KY", "KZ", "LA", "LB", "LC", "LI", "LK", "LR", "LS", "LT", "LU", "LV", "LY",
    "MA", "MC", "MD", "ME", "MF", "MG", "MH", "MK", "ML", "MM", "MN", "MO", "MP", "MQ", "MR", "MS", "MT",
    "MU", "MV", "MW", "MX", "MY", "MZ", "NA", "NC", "NE", "NF", "NG", "NI", "NL", "NO", "NP", "NR", "NU",
    "NZ", "OM", "PA", "PE", "PF", "PG", "PH", "PK", "PL", "PM", "PN", "PR", "PS", "PT", "PW", "PY", "QA",
    "RE", "RO", "RS", "RU", "RW", "SA", "SB", "SC", "SD", "SE", "SG", "SH", "SI", "SJ", "SK", "SL", "SM",
    "SN", "SO", "SR", "SS", "ST", "SV", "SX", "SY", "SZ", "TC", "TD", "TF", "TG", "TH", "TJ", "TK", "TL",
    "TM", "TN", "TO", "TR", "TT", "TV", "TW", "TZ", "UA", "UG", "UM", "US", "UY", "UZ", "VA", "VC", "VE",
    "VG", "VI", "VN", "VU", "WF", "WS", "YE", "YT", "ZA", "ZM", "ZW"};

// The race HUD: name entry, the 3-2-1-GO countdown that holds and releases the runners, the
// rivals' flags, the live standings with their styling, and the crown and skull markers.
class GameController : public eng::Cloneable<GameController, eng::Behaviour> {
 public:
  // ---- scene references ----
  eng::Ref<Instantiating> ScriptInstantiating;
  eng::Ref<eng::Object> FirstMenuObject;
  eng::Ref<eng::TextInputField> inputField;
  // Copied when their second of the countdown comes; a null one leaves its sign out.
  eng::Object* Number3 = nullptr;  // templates
  eng::Object* Number2 = nullptr;
  eng::Object* Number1 = nullptr;
  eng::Object* Go = nullptr;
  eng::Ref<eng::Object> Arrow;
  eng::Ref<eng::Object> FinishText;
  eng::Ref<eng::Object> LeaderBoardObj;
  // From best place to worst. The text doubles as data: styling, markers and final place look
  // runners up by it.
  eng::Ref<eng::TextLabel> FirstPlace, SecondPlace, ThirdPlace, ForthPlace;
  // Gets the place number appended to the text it already has.
  eng::Ref<eng::TextLabel> YourPlace;
  eng::Ref<eng::Object> Crown, Scull;
  eng::Sprite* PlayerSpriteName = nullptr;
  eng::Sprite* NpcSpriteName = nullptr;
  // Source of the player's flag: its sprite is copied to the player's row.
  eng::Ref<eng::Image> MainFlagg;
  eng::Font* BoldFont = nullptr;
  eng::Font* NormalFont = nullptr;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // The first menu's start button.
  void InputName();

  void RemapRefs(const eng::RefRemap& r) override;

  // Read-only views for tests and the simulator.
  float Time() const { return TimeOn; }
  // Stays 0 until a confirmation is handled, then keeps growing, also past the 4 s after which the
  // markers start.
  float CountdownTime() const { return SecondTimeOn; }
  // Stays true after the release: it tells that the hold has taken place, not that it still lasts.
  bool RunnersHeld() const { return OjectsFinds; }
  bool NameConfirmed() const { return NamePlayerIsOn; }
  eng::Sprite* RivalFlag(int rival) const;  // rival 1 to 3
  const std::vector<std::string>& CountryCodes() const { return countryCodesShot; }
  eng::Object* NumeralThree() const { return ObjectNumberThree.Get(); }
  eng::Object* NumeralTwo() const { return ObjectNumberTwo.Get(); }
  eng::Object* NumeralOne() const { return ObjectNumberOne.Get(); }
  eng::Object* GoSign() const { return ObjectGo.Get(); }

 private:
  void Names();
  void LeaderBoard();
  void OutLinePlayer();
  void CrownScullOnHead();
  void YourFinalPlace();
  void NumeralStep(eng::Object* numeral, eng::Ref<eng::Object>& copy, bool& spawned);
  void SetControllersEnabled(bool enabled);
  int Stage() const;  // 0 when the director is missing
  eng::TextLabel* EliminationRow() const;

  eng::Ref<eng::Object> Player1, Npc1, Npc2, Npc3;
  eng::Ref<eng::TextLabel> CenterText;
  float TimeOn = 0;
  float SecondTimeOn = 0;
  bool OjectsFinds = false;
  bool NamePlayerIsOn = false;
  // One guard for each sign, so that the next frame does not spawn another copy.
  bool stopNumber1 = false, stopNumber2 = false, stopNumber3 = false, StopGo = false;
  eng::Ref<eng::Object> ObjectNumberThree, ObjectNumberTwo, ObjectNumberOne, ObjectGo;
  std::vector<std::string> countryCodesShot;
  eng::Sprite* FlaggNpc1 = nullptr;
  eng::Sprite* FlaggNpc2 = nullptr;
  eng::Sprite* FlaggNpc3 = nullptr;
  std::vector<eng::Ref<eng::TextLabel>> ListPlaces;
  // Empty until the release at 3 s; the markers follow the runners listed here.
  std::vector<eng::Ref<eng::Object>> ListPlayersForUI;
  bool ClosedYourPlace = false;
  // Set once a rival's name has been stored at stage 1, so the store is not written again every
  // frame.
  bool NameNpc1Save = false, NameNpc2Save = false, NameNpc3Save = false;
};

}  // namespace dropline
