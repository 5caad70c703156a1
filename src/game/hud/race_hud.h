#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace dropline {

class LevelDirector;

// ISO 3166-1 alpha-2 codes in alphabetical order. The stored flag numbers index this list, so
// neither its content nor its order may ever change.
inline constexpr std::array<std::string_view, 249> kCountryCodes{
    "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AO", "AQ", "AR", "AS", "AT", "AU", "AW", "AX", "AZ", "BA", "BB",
    "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO", "BQ", "BR", "BS", "BT", "BV", "BW", "BY",
    "BZ", "CA", "CC", "CD", "CF", "CG", "CH", "CI", "CK", "CL", "CM", "CN", "CO", "CR", "CU", "CV", "CW", "CX",
    "CY", "CZ", "DE", "DJ", "DK", "DM", "DO", "DZ", "EC", "EE", "EG", "EH", "ER", "ES", "ET", "FI", "FJ", "FK",
    "FM", "FO", "FR", "GA", "GB", "GD", "GE", "GF", "GG", "GH", "GI", "GL", "GM", "GN", "GP", "GQ", "GR", "GS",
    "GT", "GU", "GW", "GY", "HK", "HM", "HN", "HR", "HT", "HU", "ID", "IE", "IL", "IM", "IN", "IO", "IQ", "IR",
    "IS", "IT", "JE", "JM", "JO", "JP", "KE", "KG", "KH", "KI", "KM", "KN", "KP", "KR", "KW", "KY", "KZ", "LA",
    "LB", "LC", "LI", "LK", "LR", "LS", "LT", "LU", "LV", "LY", "MA", "MC", "MD", "ME", "MF", "MG", "MH", "MK",
    "ML", "MM", "MN", "MO", "MP", "MQ", "MR", "MS", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA", "NC", "NE",
    "NF", "NG", "NI", "NL", "NO", "NP", "NR", "NU", "NZ", "OM", "PA", "PE", "PF", "PG", "PH", "PK", "PL", "PM",
    "PN", "PR", "PS", "PT", "PW", "PY", "QA", "RE", "RO", "RS", "RU", "RW", "SA", "SB", "SC", "SD", "SE", "SG",
    "SH", "SI", "SJ", "SK", "SL", "SM", "SN", "SO", "SR", "SS", "ST", "SV", "SX", "SY", "SZ", "TC", "TD", "TF",
    "TG", "TH", "TJ", "TK", "TL", "TM", "TN", "TO", "TR", "TT", "TV", "TW", "TZ", "UA", "UG", "UM", "US", "UY",
    "UZ", "VA", "VC", "VE", "VG", "VI", "VN", "VU", "WF", "WS", "YE", "YT", "ZA", "ZM", "ZW"};

// The race HUD: name entry, the 3-2-1-GO countdown that holds and releases the runners, the
// rivals' flags, the live standings with their styling, and the crown and skull markers.
class RaceHud : public eng::Cloneable<RaceHud, eng::Behaviour> {
 public:
  // ---- scene references ----
  eng::Ref<LevelDirector> director;
  eng::Ref<eng::Object> firstMenu;
  eng::Ref<eng::TextInputField> nameField;
  std::array<eng::Object*, 4> numerals{};  // templates of 3, 2, 1 and GO
  eng::Ref<eng::Object> arrow;
  eng::Ref<eng::Object> banner;
  eng::Ref<eng::Object> standings;
  std::array<eng::Ref<eng::TextLabel>, 4> placeRows;  // first to fourth
  eng::Ref<eng::TextLabel> yourPlace;
  eng::Ref<eng::Object> crown, skull;
  eng::Sprite* playerOutline = nullptr;
  eng::Sprite* rivalOutline = nullptr;
  eng::Ref<eng::Image> playerFlag;
  eng::Font* boldFont = nullptr;
  eng::Font* normalFont = nullptr;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // The first menu's start button.
  void ConfirmName();

  // Every scene reference, by name: one list for copying and for checking a scene's wiring.
  template <class Visit>
  void VisitRefs(Visit&& v) {
    v("director", director), v("first menu", firstMenu), v("name field", nameField), v("arrow", arrow);
    v("banner", banner), v("standings", standings);
    for (auto& row : placeRows) v("place row", row);
    v("your place", yourPlace), v("crown", crown), v("skull", skull), v("player flag", playerFlag);
    for (auto& n : numerals) v("numeral", n);
  }
  void RemapRefs(const eng::RefRemap& r) override;

  // Read-only views for tests and the simulator.
  float Time() const { return time_; }
  float CountdownTime() const { return countdown_; }
  bool RunnersHeld() const { return runnersHeld_; }
  bool NameConfirmed() const { return nameConfirmed_; }
  eng::Sprite* RivalFlag(int rival) const;  // rival 1 to 3
  const std::vector<std::string>& CountryCodes() const { return countryCodes_; }
  eng::Object* NumeralThree() const { return numeralCopies_[0].Get(); }
  eng::Object* NumeralTwo() const { return numeralCopies_[1].Get(); }
  eng::Object* NumeralOne() const { return numeralCopies_[2].Get(); }
  eng::Object* GoSign() const { return numeralCopies_[3].Get(); }

 private:
  void NameThePlayer();
  void UpdateStandings();
  void StyleRows();
  bool RowsStyledAsNow(const eng::Object* player) const;
  void PlaceMarkers();
  void ShowFinalPlace();
  void RaiseNumeral(size_t i);
  int Stage() const;  // 0 when the director is missing
  eng::TextLabel* EliminationRow() const;

  std::array<eng::Ref<eng::Object>, 4> runners_;  // by race slot
  eng::Ref<eng::TextLabel> centreText_;
  float time_ = 0;
  float countdown_ = 0;
  bool runnersHeld_ = false;
  bool nameConfirmed_ = false;
  std::array<bool, 4> numeralShown_{};
  std::array<eng::Ref<eng::Object>, 4> numeralCopies_;
  std::vector<std::string> countryCodes_;
  std::array<eng::Sprite*, 3> rivalFlags_{};
  std::array<eng::Ref<eng::Object>, 4> markerRunners_;  // the runners the markers may sit over
  bool finalPlaceShown_ = false;
  std::array<bool, 3> rivalNameSaved_{};
  // What the rows were last styled for (shown, text; then the player's name): the styling
  // depends on nothing else that changes during a race, so an unchanged key skips it.
  std::vector<std::string> styledFor_;

  // The place rows are this HUD's own: only the standings write their texts. So while no object
  // is made, renamed or destroyed (the game's names count), a row that was given a runner's name still
  // shows it, and what was read from the rows' texts still holds until the standings write one.
  struct RowShows {
    const eng::TextLabel* label = nullptr;
    const eng::Object* runner = nullptr;
    uint64_t names = ~uint64_t{0}, rowTexts = ~uint64_t{0};
  };
  std::array<RowShows, 4> rowShows_{};
  uint64_t rowTextWrites_ = 0;
  // Everything the styling key reads, when the rows were last found styled as it says.
  struct StyleStamp {
    uint64_t hierarchy = ~uint64_t{0}, enables = ~uint64_t{0}, names = ~uint64_t{0}, rowTexts = ~uint64_t{0};
    std::array<const eng::TextLabel*, 4> rows{};
    const eng::Object* player = nullptr;
    friend bool operator==(const StyleStamp&, const StyleStamp&) = default;
  };
  StyleStamp styledStamp_;
  StyleStamp StyleStampNow(const eng::Object* player) const;
  // Which marker runners the leading and the eliminated rows name, and what that was read from.
  struct MarkerStamp {
    uint64_t names = ~uint64_t{0}, rowTexts = ~uint64_t{0};
    const eng::TextLabel* leader = nullptr;
    const eng::TextLabel* eliminated = nullptr;
    std::array<const eng::Object*, 4> runners{};
    friend bool operator==(const MarkerStamp&, const MarkerStamp&) = default;
  };
  MarkerStamp markedFor_;
  std::array<bool, 4> leads_{}, out_{};
};

}  // namespace dropline
