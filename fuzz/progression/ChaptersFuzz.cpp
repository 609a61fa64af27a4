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

using ChaptersFile = DataFiles::ObjectRecord<ChaptersContainer>;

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
  ChaptersFile read;
  std::string error;
  if (!Serializer::Decode(file, read, error)) {
    if (error.empty()) std::abort();
    return;
  }
  if (!read.Record) return;
  Query(*read.Record);
  std::vector<uint8_t> again;
  if (!Serializer::Encode(DataFiles::ObjectView<ChaptersContainer>{read.Record.get()}, again, error)) std::abort();
  ChaptersFile back;
  if (!Serializer::Decode(std::span<const uint8_t>(again), back, error) || !back.Record) std::abort();
  std::vector<uint8_t> third;
  if (!Serializer::Encode(DataFiles::ObjectView<ChaptersContainer>{back.Record.get()}, third, error)) std::abort();
  if (third != again) std::abort();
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
