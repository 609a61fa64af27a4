#pragma once
// One achievement as the server database "achievs" describes it: a chapter achievement whose three
// levels are reached by completing three milestone chapters, or the purchase achievement whose
// level is the number of completed purchases (at most three). The record also keeps whether its
// last progress report to the game services went through at 100 %.
#include <cstdint>
#include <string>

#include <cereal/cereal.hpp>
#include <cereal/types/string.hpp>
#include <nlohmann/json.hpp>

#include "engine/math/Color.h"

class AchievementInfo {
 public:
  enum class AchievementType : int32_t { Chapter = 0, IAP = 1 };
  static constexpr int MAX_LEVEL = 3;
  static constexpr const char* DefaultTitleKey = "title";
  // Longest text a record may carry (keys, names, colours, icon paths).
  static constexpr size_t MaxTextLength = 1024;

  static constexpr engine::Color32 DefaultLight{255, 219, 157, 255};
  static constexpr engine::Color32 DefaultMedium{255, 190, 76, 255};
  static constexpr engine::Color32 DefaultHeavy{255, 162, 0, 255};

  AchievementType Type = AchievementType::Chapter;
  std::string Key;
  std::string Name;
  int32_t Chapter1 = 0;
  int32_t Chapter2 = 0;
  int32_t Chapter3 = 0;
  int64_t LastUpdated = 0;
  std::string IconPathLvl1;
  std::string IconPathLvl2;
  std::string IconPathLvl3;
  bool IsSocialSended = false;

  // Reads one record of the document; throws std::invalid_argument on a record it cannot take.
  void ReadJson(const nlohmann::json& doc);
  nlohmann::json ToJson() const;

  std::string GetLocalizedTitle() const;
  const std::string& TitleKey() const { return _localizationTitle; }
  // The milestone chapter and the icon path of a level from 1 to MAX_LEVEL; std::out_of_range
  // with "lvl must be: lvl >= 1 && lvl <= 3" otherwise.
  int32_t GetChapterOpen(int lvl) const;
  const std::string& GetIconPath(int lvl) const;
  bool IsChapterContains(int32_t chapterId) const;
  // The level a chapter stands for: 3 from Chapter3 on, 1 below Chapter2, else 2.
  int GetLevelForChapter(int32_t chapterId) const;
  // Takes a newer copy's chapters, colours, title key, icon paths and stamp; type, key, name and
  // the report flag stay.
  void Merge(const AchievementInfo& newAchieve);

  // The colours of the item's light, medium and heavy parts (the defaults for an empty text).
  engine::Color32 Light() const { return ColorOr(_light, DefaultLight); }
  engine::Color32 Medium() const { return ColorOr(_medium, DefaultMedium); }
  engine::Color32 Heavy() const { return ColorOr(_heavy, DefaultHeavy); }

  template <class A>
  void serialize(A& ar) {
    int32_t type = static_cast<int32_t>(Type);
    ar(type, Key, Name, _localizationTitle, Chapter1, Chapter2, Chapter3, _light, _medium, _heavy, LastUpdated,
       IconPathLvl1, IconPathLvl2, IconPathLvl3, IsSocialSended);
    if (type != 0 && type != 1) throw cereal::Exception("unknown achievement type");
    Type = static_cast<AchievementType>(type);
  }

 private:
  static engine::Color32 ColorOr(const std::string& text, engine::Color32 fallback);

  std::string _localizationTitle = DefaultTitleKey;
  std::string _light;
  std::string _medium;
  std::string _heavy;
};
