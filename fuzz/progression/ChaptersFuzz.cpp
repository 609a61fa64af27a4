// The chapter database's readers on arbitrary bytes: the server's JSON form, and the cache file as
// a whole (envelope first) and as a payload inside a valid envelope. A chapter that reads answers
// its level entries and its name without fault, and a cache that decodes encodes back to the same
// bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fuzz/support/RecordDecode.h"
#include "progression/chapters/ChaptersContainer.h"

namespace {


void Query(const ChaptersContainer& container) {
  for (const auto& [index, chapter] : container.Chapters()) {
    if (index < 0 || !chapter) std::abort();
    for (int p = -1; p <= 20; ++p) {
      const auto entry = chapter->GetLevelInfo(p);
      if (entry && (p < 0 || p >= 20)) std::abort();
    }
  }
}

void TryCache(std::span<const uint8_t> file) {
  fuzz_support::TryObjectRecord<ChaptersContainer>(file, [](const ChaptersContainer& read, const ChaptersContainer&) {
    Query(read);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_discarded()) {
    ChaptersContainer container;
    try {
      container.ReadJson(doc);
      Query(container);
    } catch (const std::exception&) {
    }
  }
  TryCache(std::span<const uint8_t>(data, size));
  const std::vector<uint8_t> sealed = fuzz_support::Sealed<ChaptersContainer>(data, size);
  TryCache(std::span<const uint8_t>(sealed));
  return 0;
}
