#pragma once
// Every stored challenge week by its week key. A value whose copies share one table, so a week
// entered through any copy is seen by all of them; the weeks themselves are shared records.
#include <cstdint>
#include <map>
#include <memory>

#include "progression/weekly/WeekData.h"

class WeeksInformation {
 public:
  using Table = std::map<int32_t, std::shared_ptr<WeekData>>;

  WeeksInformation() : InfoDictionary(std::make_shared<Table>()) {}
  // A new, empty table.
  static WeeksInformation Initialize() { return WeeksInformation(); }

  // The week, or null when the key has none.
  std::shared_ptr<WeekData> Get(int32_t key) const;
  // Enters the week under the key, replacing what was there.
  void Set(int32_t key, std::shared_ptr<WeekData> week);
  size_t Count() const { return InfoDictionary->size(); }
  // The stars of every week in the table.
  int32_t StarsCount() const;

  std::shared_ptr<Table> InfoDictionary;
};
