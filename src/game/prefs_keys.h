#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/services/prefs_store.h"

// Every key the game keeps in the preference store. The texts are what existing stores hold,
// so they must never change.
namespace dropline::keys {

inline constexpr const char* kSeason = "Season";
inline constexpr const char* kLastLevel = "LvlOne";     // hash of the last level name raced
inline constexpr const char* kLevelBefore = "LvlTwo";   // and of the one before it
inline constexpr const char* kStage = "CountLvlsPast";  // the stage to race next, 1 to 3
inline constexpr const char* kShowFirstMenu = "EnableFirstMenu";
inline constexpr const char* kFirstPlace = "FirstPlace";
inline constexpr const char* kSecondPlace = "SecondPlace";
inline constexpr const char* kThirdPlace = "ThirdPlace";
inline constexpr const char* kCourseTexture = "Texturka";
inline constexpr const char* kPlayerName = "NamePl";
// Rivals 1 to 3: the names kept at stage 1 and their flag numbers.
inline constexpr std::array<const char*, 3> kRivalName{"NameNpc1", "NameNpc2", "NameNpc3"};
inline constexpr std::array<const char*, 3> kRivalFlag{"Npc1FlaggNumber", "Npc2FlaggNumber", "Npc3FlaggNumber"};

struct KeyInfo {
  const char* name;
  eng::PrefsStore::Type type;
  std::optional<int32_t> intDefault;  // value the game assumes when the key is absent, if fixed
};

// All keys with their type and, where the game assumes a fixed value for an absent key, that value.
inline constexpr std::array<KeyInfo, 16> kCatalogue{{
    {kSeason, eng::PrefsStore::Type::Int, 10001},
    {kLastLevel, eng::PrefsStore::Type::Int, 0},
    {kLevelBefore, eng::PrefsStore::Type::Int, 0},
    {kStage, eng::PrefsStore::Type::Int, 1},
    {kShowFirstMenu, eng::PrefsStore::Type::Int, 1},
    {kFirstPlace, eng::PrefsStore::Type::Text, std::nullopt},
    {kSecondPlace, eng::PrefsStore::Type::Text, std::nullopt},
    {kThirdPlace, eng::PrefsStore::Type::Text, std::nullopt},
    {kCourseTexture, eng::PrefsStore::Type::Int, std::nullopt},
    {kPlayerName, eng::PrefsStore::Type::Text, std::nullopt},
    {kRivalName[0], eng::PrefsStore::Type::Text, std::nullopt},
    {kRivalName[1], eng::PrefsStore::Type::Text, std::nullopt},
    {kRivalName[2], eng::PrefsStore::Type::Text, std::nullopt},
    {kRivalFlag[0], eng::PrefsStore::Type::Int, std::nullopt},
    {kRivalFlag[1], eng::PrefsStore::Type::Int, std::nullopt},
    {kRivalFlag[2], eng::PrefsStore::Type::Int, std::nullopt},
}};

// nullptr for a key the game does not use.
const KeyInfo* FindKey(std::string_view name);

}  // namespace dropline::keys
