// The reader of the week record on arbitrary bytes: as a whole file (envelope first), and as a
// payload inside a valid envelope, so the decoder itself is reached past the checksum. What
// decodes is seven days of three slots by construction, carries no validity flag from the file,
// and encodes back to a record that reads the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/RecordDecode.h"
#include "progression/weekly/WeekData.h"

namespace {


void TryWeek(std::span<const uint8_t> file) {
  fuzz_support::TryObjectRecord<WeekData>(file, [](const WeekData& read, const WeekData& back) {
    for (const DayData& day : read.Days())
      for (const Progress::LevelInfo& slot : day.Levels())
        if (slot.Valid) std::abort();
    if (!(back == read)) std::abort();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TryWeek(std::span<const uint8_t>(data, size));
  const std::vector<uint8_t> sealed = fuzz_support::Sealed<WeekData>(data, size);
  TryWeek(std::span<const uint8_t>(sealed));
  return 0;
}
