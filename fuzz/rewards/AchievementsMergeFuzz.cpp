// A server "achievs" document on arbitrary bytes, merged into a container read from a fixed
// built-in form: the merge keeps first-chapter order and each key once, lists only records the
// container holds, and keeps every report flag of the records it already had.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "remote/server/DbWrapper.h"
#include "rewards/achievements/AchievementsContainer.h"

namespace {

constexpr std::string_view BuiltIn = R"({"meta": {"lastupdate": 5, "count": 3}, "achievs": {
  "a": {"type": 0, "p1": 0, "p2": 2, "p3": 4, "lastupdate": 5, "IsSocialSended": true},
  "b": {"type": 0, "p1": 1, "p2": 3, "p3": 5, "lastupdate": 5},
  "c": {"type": 1, "p1": 0, "p2": 1, "p3": 2, "lastupdate": 5, "IsSocialSended": true}}})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto container = Server::ParseRecord<AchievementsContainer>(BuiltIn, error);
  if (!container) std::abort();
  auto fresh = Server::ParseRecord<AchievementsContainer>(
      std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!fresh) return 0;
  size_t listed = 0;
  bool foreign = false;
  auto sub = container->OnChanged.Subscribe([&](const std::vector<AchievementInfo*>& changed) {
    listed = changed.size();
    for (AchievementInfo* a : changed)
      if (container->Find(a->Key) != a) foreign = true;
  });
  container->Merge(fresh.get());
  if (foreign || listed > container->Achieves().size()) std::abort();
  std::unordered_set<std::string> keys;
  for (size_t i = 0; i < container->Achieves().size(); ++i) {
    const auto& a = container->Achieves()[i];
    if (!keys.insert(a->Key).second) std::abort();
    if (i > 0 && container->Achieves()[i - 1]->Chapter1 > a->Chapter1) std::abort();
  }
  for (const char* key : {"a", "c"})
    if (!container->Find(key) || !container->Find(key)->IsSocialSended) std::abort();
  return 0;
}
