// The level catalogue's readers on arbitrary bytes: the server's JSON form, and the cache file as
// a whole (envelope first) and as a payload inside a valid envelope. What reads has entries under
// non-negative keys, and a cache that decodes encodes back to one that reads the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/RecordDecode.h"
#include "progression/levels/LevelsContainer.h"

namespace {


void CheckEntries(const LevelsContainer& catalogue) {
  for (const auto& [key, info] : catalogue.LevelInfos())
    if (key < 0 || info.Key != key) std::abort();
}

void TryCache(std::span<const uint8_t> file) {
  fuzz_support::TryObjectRecord<LevelsContainer>(file, [](const LevelsContainer& read, const LevelsContainer& back) {
    if (back.LevelInfos() != read.LevelInfos() || back.LastUpdated() != read.LastUpdated()) std::abort();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_discarded()) {
    LevelsContainer catalogue;
    try {
      catalogue.ReadJson(doc);
      CheckEntries(catalogue);
    } catch (const std::exception&) {
    }
  }
  TryCache(std::span<const uint8_t>(data, size));
  const std::vector<uint8_t> sealed = fuzz_support::Sealed<LevelsContainer>(data, size);
  TryCache(std::span<const uint8_t>(sealed));
  return 0;
}
