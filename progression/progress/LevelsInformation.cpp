/*
 * Answers questions over a map sorted by level index: counts and totals walk the whole table,
 * while the largest index and the next-level search rely on the sorting. Set lets Valid decide
 * between storing and erasing, so a caller can undo a change by handing back what Get returned
 * earlier, even for an index that had no record.
 */
#include "progression/progress/LevelsInformation.h"

#include "engine/core/CompositeFormat.h"

Progress::LevelInfo LevelsInformation::Get(int32_t level) const {
  auto it = InfoDictionary.find(level);
  if (it == InfoDictionary.end()) return {};
  Progress::LevelInfo copy = it->second;
  copy.Valid = true;
  return copy;
}

void LevelsInformation::Set(int32_t level, const Progress::LevelInfo& info) {
  if (info.Valid) {
    InfoDictionary[level] = info;
  } else {
    InfoDictionary.erase(level);
  }
}

int32_t LevelsInformation::MaxIndex() const {
  return InfoDictionary.empty() ? -1 : InfoDictionary.rbegin()->first;
}

int32_t LevelsInformation::CompletedCount() const {
  int32_t count = 0;
  for (const auto& [level, info] : InfoDictionary)
    if (info.Completed) ++count;
  return count;
}

int32_t LevelsInformation::StarsCount() const {
  // Summed in 64 bits so that the range checks below see the true total.
  int64_t stars = 0;
  for (const auto& [level, info] : InfoDictionary) stars += info.StarCount;
  // Stored stars come from files; a sum past int32 is damage, not play.
  if (stars > INT32_MAX) return INT32_MAX;
  if (stars < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(stars);
}

bool LevelsInformation::ExistsInProgress() const {
  for (const auto& [level, info] : InfoDictionary)
    if (info.InProgress && !info.StartProgress) return true;
  return false;
}

std::string LevelsInformation::ToString() const {
  std::string levels;
  for (const auto& [level, info] : InfoDictionary) {
    if (!levels.empty()) levels += ' ';
    levels += std::to_string(level);
  }
  return engine::Format("Level count: {0}. Levels: {1}", InfoDictionary.size(), levels);
}

int32_t LevelsInformation::GetLevelForNewGame(int32_t from) const {
  // `from` need not be stored: with open records 3 and 7, `from` 4 gives 7.
  for (auto it = InfoDictionary.lower_bound(from); it != InfoDictionary.end(); ++it)
    if (!it->second.Completed) return it->first;
  // Reached when no open record lies at or after `from`; the search now covers the whole table,
  // lowest index first.
  for (const auto& [level, info] : InfoDictionary)
    if (!info.Completed && !info.InProgress) return level;
  for (const auto& [level, info] : InfoDictionary)
    if (!info.Completed) return level;
  return from;
}
