/*
 * Converts an achievement between JSON and its fields, and answers which chapter, icon and level
 * belong together. Reading goes through Member, Text and Whole, which treat null like a missing
 * entry and throw std::invalid_argument on a wrong type or size. Merge later refreshes an existing
 * achievement from a newly read one. Colours stay as texts here and are converted by ColorOr.
 */
#include "rewards/achievements/AchievementInfo.h"

#include <limits>
#include <stdexcept>

#include "engine/core/CompositeFormat.h"
#include "foundation/utilities/StringExtensions.h"

namespace {

// The returned pointer refers into doc and is valid only as long as doc lives unchanged.
const nlohmann::json* Member(const nlohmann::json& doc, const char* name) {
  auto it = doc.find(name);
  if (it == doc.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string Text(const nlohmann::json& doc, const char* name, std::string fallback = {}) {
  const nlohmann::json* v = Member(doc, name);
  if (!v) return fallback;
  if (!v->is_string()) throw std::invalid_argument(std::string("\"") + name + "\" is not a text");
  std::string text = v->get<std::string>();
  // The limit counts bytes, not characters, so non-ASCII text reaches it sooner.
  if (text.size() > AchievementInfo::MaxTextLength) throw std::invalid_argument(std::string("\"") + name + "\" is too long");
  return text;
}

template <class Int>
Int Whole(const nlohmann::json& doc, const char* name, Int fallback) {
  const nlohmann::json* v = Member(doc, name);
  if (!v) return fallback;
  // Unsigned values are handled apart so that none is reinterpreted as negative: 3000000000 for an
  // int32_t is reported as out of range. A real such as 5.0 fails the whole-number test below.
  if (v->is_number_unsigned()) {
    const uint64_t u = v->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max()))
      throw std::invalid_argument(std::string("\"") + name + "\" is out of range");
    return static_cast<Int>(u);
  }
  if (!v->is_number_integer()) throw std::invalid_argument(std::string("\"") + name + "\" is not a whole number");
  const int64_t i = v->get<int64_t>();
  if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max())
    throw std::invalid_argument(std::string("\"") + name + "\" is out of range");
  return static_cast<Int>(i);
}

void CheckLevel(int lvl) {
  if (lvl < 1 || lvl > AchievementInfo::MAX_LEVEL)
    throw std::out_of_range(engine::Format("lvl must be: lvl >= 1 && lvl <= {0}", AchievementInfo::MAX_LEVEL));
}

}  // namespace

// Fields are assigned as they are read, so after a throw the object may hold a mix of new and
// earlier values.
void AchievementInfo::ReadJson(const nlohmann::json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("an achievement is not an object");
  const int32_t type = Whole<int32_t>(doc, "type", 0);
  // Checked before the cast, so Type receives only 0 or 1; a missing type counts as 0.
  if (type != 0 && type != 1) throw std::invalid_argument("unknown achievement type");
  Type = static_cast<AchievementType>(type);
  Key = Text(doc, "key");
  Name = Text(doc, "name");
  _localizationTitle = Text(doc, "localization", DefaultTitleKey);
  Chapter1 = Whole<int32_t>(doc, "p1", 0);
  Chapter2 = Whole<int32_t>(doc, "p2", 0);
  Chapter3 = Whole<int32_t>(doc, "p3", 0);
  _light = Text(doc, "status_bar_bg");
  _medium = Text(doc, "bg");
  _heavy = Text(doc, "status_bar_progress");
  LastUpdated = Whole<int64_t>(doc, "lastupdate", 0);
  IconPathLvl1 = Text(doc, "lvl1");
  IconPathLvl2 = Text(doc, "lvl2");
  IconPathLvl3 = Text(doc, "lvl3");
  // Unlike the fields above, a missing flag keeps its present value instead of falling back to a
  // default.
  if (const nlohmann::json* sent = Member(doc, "IsSocialSended")) {
    if (!sent->is_boolean()) throw std::invalid_argument("\"IsSocialSended\" is not a bool");
    IsSocialSended = sent->get<bool>();
  }
}

// The keys must match those in ReadJson, or a written achievement would not read back. Note the
// pairing: "status_bar_bg" is _light, "bg" is _medium and "status_bar_progress" is _heavy.
nlohmann::json AchievementInfo::ToJson() const {
  return {{"type", static_cast<int32_t>(Type)}, {"key", Key}, {"name", Name}, {"localization", _localizationTitle},
          {"p1", Chapter1}, {"p2", Chapter2}, {"p3", Chapter3}, {"status_bar_bg", _light}, {"bg", _medium},
          {"status_bar_progress", _heavy}, {"lastupdate", LastUpdated}, {"lvl1", IconPathLvl1},
          {"lvl2", IconPathLvl2}, {"lvl3", IconPathLvl3}, {"IsSocialSended", IsSocialSended}};
}

std::string AchievementInfo::GetLocalizedTitle() const { return StringExtensions::Translate(_localizationTitle); }

int32_t AchievementInfo::GetChapterOpen(int lvl) const {
  CheckLevel(lvl);
  // After CheckLevel the last branch takes every level but 1 and 2, so raising MAX_LEVEL needs a
  // further case here and in GetIconPath.
  return lvl == 1 ? Chapter1 : lvl == 2 ? Chapter2 : Chapter3;
}

const std::string& AchievementInfo::GetIconPath(int lvl) const {
  CheckLevel(lvl);
  return lvl == 1 ? IconPathLvl1 : lvl == 2 ? IconPathLvl2 : IconPathLvl3;
}

bool AchievementInfo::IsChapterContains(int32_t chapterId) const {
  return Chapter1 == chapterId || Chapter2 == chapterId || Chapter3 == chapterId;
}

// Chapter2 and Chapter3 act as ascending thresholds. With 5, 10 and 20, chapter 20 gives 3,
// chapter 19 gives 2 and chapter 9 gives 1. Chapter1 is not consulted, so chapter 3 also gives 1
// and the result is never 0.
int AchievementInfo::GetLevelForChapter(int32_t chapterId) const {
  if (chapterId >= Chapter3) return 3;
  if (chapterId < Chapter2) return 1;
  return 2;
}

// Type, Key, Name and IsSocialSended are left alone, so the flag survives an update. LastUpdated
// is copied without comparison; deciding whether newAchieve is newer is up to the caller.
void AchievementInfo::Merge(const AchievementInfo& newAchieve) {
  Chapter1 = newAchieve.Chapter1;
  Chapter2 = newAchieve.Chapter2;
  Chapter3 = newAchieve.Chapter3;
  _light = newAchieve._light;
  _medium = newAchieve._medium;
  _heavy = newAchieve._heavy;
  _localizationTitle = newAchieve._localizationTitle;
  IconPathLvl1 = newAchieve.IconPathLvl1;
  IconPathLvl2 = newAchieve.IconPathLvl2;
  IconPathLvl3 = newAchieve.IconPathLvl3;
  LastUpdated = newAchieve.LastUpdated;
}

engine::Color32 AchievementInfo::ColorOr(const std::string& text, engine::Color32 fallback) {
  // A colour missing from the JSON is stored as an empty text by ReadJson and gets its fallback
  // here.
  if (text.empty()) return fallback;
  return StringExtensions::ToColor32(text);
}
