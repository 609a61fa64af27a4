#pragma once
// One day of a challenge week: its three level slots, in the order the day offers them.
#include <array>
#include <cstdint>
#include <string>

#include "progression/progress/LevelInfo.h"

namespace Progress {

// The fixed-size lists of the week record are stored with their length, and a length other
// than the record's own is a damaged file, not a shorter week.
template <class Archive, class T, size_t N>
void SaveFixedList(Archive& ar, const std::array<T, N>& items) {
  ar(cereal::make_size_tag(static_cast<cereal::size_type>(N)));
  for (const T& item : items) ar(item);
}

template <class Archive, class T, size_t N>
void LoadFixedList(Archive& ar, std::array<T, N>& items) {
  cereal::size_type count = 0;
  ar(cereal::make_size_tag(count));
  if (count != N)
    throw cereal::Exception("list of " + std::to_string(count) + " where " + std::to_string(N) + " belong");
  for (T& item : items) ar(item);
}

}  // namespace Progress

class DayData {
 public:
  static constexpr int LEVELS_IN_DAY = 3;

  // Slot 0, 1, 2; a new day's slots are all-zero records.
  const std::array<Progress::LevelInfo, LEVELS_IN_DAY>& Levels() const { return _levels; }
  std::array<Progress::LevelInfo, LEVELS_IN_DAY>& Levels() { return _levels; }

  int32_t CompletedLevelsCount() const {
    int32_t count = 0;
    for (const Progress::LevelInfo& level : _levels)
      if (level.Completed) ++count;
    return count;
  }
  bool FullCompleted() const { return CompletedLevelsCount() == LEVELS_IN_DAY; }
  bool AnyCompleted() const { return CompletedLevelsCount() > 0; }

  template <class Archive>
  void save(Archive& ar) const {
    Progress::SaveFixedList(ar, _levels);
  }
  template <class Archive>
  void load(Archive& ar) {
    Progress::LoadFixedList(ar, _levels);
  }
  bool operator==(const DayData&) const = default;

 private:
  std::array<Progress::LevelInfo, LEVELS_IN_DAY> _levels{};
};
