/*
 * Looks up, replaces and totals the weeks in the table that copies share.
 */
#include "progression/weekly/WeeksInformation.h"

std::shared_ptr<WeekData> WeeksInformation::Get(int32_t key) const {
  // find rather than operator[], which would enter a null week under a missing key.
  auto it = InfoDictionary->find(key);
  return it == InfoDictionary->end() ? nullptr : it->second;
}

void WeeksInformation::Set(int32_t key, std::shared_ptr<WeekData> week) {
  (*InfoDictionary)[key] = std::move(week);
}

int32_t WeeksInformation::StarsCount() const {
  int32_t stars = 0;
  // A key may hold a null week; it adds no stars.
  for (const auto& [key, week] : *InfoDictionary)
    if (week) stars += week->GetStarCount();
  return stars;
}
