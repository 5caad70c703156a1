#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/services/prefs_store.h"

// Every key the game keeps in the preference store. The texts are what existing stores hold,
// so they must never change.
namespace dropline::keys {

inline constexpr const char* Season = "Season";
inline constexpr const char* LvlOne = "LvlOne";
inline constexpr const char* LvlTwo = "LvlTwo";
inline constexpr const char* CountLvlsPast = "CountLvlsPast";
inline constexpr const char* EnableFirstMenu = "EnableFirstMenu";
inline constexpr const char* FirstPlace = "FirstPlace";
inline constexpr const char* SecondPlace = "SecondPlace";
inline constexpr const char* ThirdPlace = "ThirdPlace";
inline constexpr const char* Texturka = "Texturka";
inline constexpr const char* NamePl = "NamePl";
inline constexpr const char* NameNpc1 = "NameNpc1";
inline constexpr const char* NameNpc2 = "NameNpc2";
inline constexpr const char* NameNpc3 = "NameNpc3";
inline constexpr const char* Npc1FlaggNumber = "Npc1FlaggNumber";
inline constexpr const char* Npc2FlaggNumber = "Npc2FlaggNumber";
inline constexpr const char* Npc3FlaggNumber = "Npc3FlaggNumber";

struct KeyInfo {
  const char* name;
  eng::PrefsStore::Type type;
  std::optional<int32_t> intDefault;  // value the game assumes when the key is absent, if fixed
};

// All keys with their type and, where the game assumes a fixed value for an absent key, that value.
inline constexpr std::array<KeyInfo, 16> kCatalogue{{
    {Season, eng::PrefsStore::Type::Int, 10001},
    {LvlOne, eng::PrefsStore::Type::Int, 0},
    {LvlTwo, eng::PrefsStore::Type::Int, 0},
    {CountLvlsPast, eng::PrefsStore::Type::Int, 1},
    {EnableFirstMenu, eng::PrefsStore::Type::Int, 1},
    {FirstPlace, eng::PrefsStore::Type::Text, std::nullopt},
    {SecondPlace, eng::PrefsStore::Type::Text, std::nullopt},
    {ThirdPlace, eng::PrefsStore::Type::Text, std::nullopt},
    {Texturka, eng::PrefsStore::Type::Int, std::nullopt},
    {NamePl, eng::PrefsStore::Type::Text, std::nullopt},
    {NameNpc1, eng::PrefsStore::Type::Text, std::nullopt},
    {NameNpc2, eng::PrefsStore::Type::Text, std::nullopt},
    {NameNpc3, eng::PrefsStore::Type::Text, std::nullopt},
    {Npc1FlaggNumber, eng::PrefsStore::Type::Int, std::nullopt},
    {Npc2FlaggNumber, eng::PrefsStore::Type::Int, std::nullopt},
    {Npc3FlaggNumber, eng::PrefsStore::Type::Int, std::nullopt},
}};

// nullptr for a key the game does not use.
const KeyInfo* FindKey(std::string_view name);

}  // namespace dropline::keys
