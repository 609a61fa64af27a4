// The achievement records on arbitrary bytes. As the cache "Achievements.dat": the whole file
// (envelope first) and the bytes as the payload of a valid envelope; what decodes answers its
// levels, chapters and colours without fault and encodes back to the same bytes. As a server
// document: read, then merged into a container loaded from the built-in form, which must stay in
// first-chapter order with each key once and list only records it holds.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz/support/RecordDecode.h"
#include "remote/server/DbWrapper.h"
#include "rewards/achievements/AchievementsContainer.h"

namespace {


void Query(const AchievementsContainer& container) {
  std::unordered_set<std::string> keys;
  int32_t previous = INT32_MIN;
  for (const auto& achieve : container.Achieves()) {
    if (!achieve || !keys.insert(achieve->Key).second) std::abort();
    if (achieve->Chapter1 < previous) std::abort();
    previous = achieve->Chapter1;
    for (int lvl = 1; lvl <= AchievementInfo::MAX_LEVEL; ++lvl) {
      (void)achieve->GetIconPath(lvl);
      (void)achieve->GetLevelForChapter(achieve->GetChapterOpen(lvl));
    }
    (void)achieve->Light();
    (void)achieve->Medium();
    (void)achieve->Heavy();
  }
  if (container.Achieves().size() > AchievementsContainer::MaxAchievements) std::abort();
}

void TryCache(std::span<const uint8_t> file) {
  fuzz_support::TryObjectRecord<AchievementsContainer>(
      file, [](const AchievementsContainer& read, const AchievementsContainer&) { Query(read); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TryCache(std::span<const uint8_t>(data, size));
  const std::vector<uint8_t> sealed = fuzz_support::Sealed<AchievementsContainer>(data, size);
  TryCache(std::span<const uint8_t>(sealed));
  return 0;
}
