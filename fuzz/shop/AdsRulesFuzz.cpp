// The interstitial rules come from remote configuration: any text must either read as rules or be
// refused, and rules that read must answer every query and survive an update.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "remote/config/RemoteJson.h"
#include "shop/ads/AdsRules.h"
#include "shop/ads/Placement.h"

namespace {

// The same reading as the remote configuration's typed read.
std::optional<Ads::AdsRules> Read(std::string_view text) {
  try {
    const nlohmann::json doc = RemoteJson::Parse(text);
    if (doc.is_null()) return std::nullopt;
    return doc.get<Ads::AdsRules>();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void Exercise(Ads::AdsRules& rules, std::string_view extraName) {
  rules.Initialize();
  for (int i = 0; i < PlacementCount; ++i) {
    const std::string_view name = ToString(static_cast<Placement>(i));
    (void)rules.IsPlacementReady(name);
    (void)rules.IsPlacementActive(name);
    (void)rules.GetPlacementDelay(name);
  }
  (void)rules.IsPlacementReady(extraName);
  rules.ResetTimer(extraName);
  if (rules.Placements()) {
    for (const auto& [name, placement] : *rules.Placements()) {
      rules.ResetTimer(name);
      (void)rules.GetPlacementDelay(name);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;  // remote values are far smaller
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<Ads::AdsRules> rules = Read(text);
  if (!rules) return 0;
  Exercise(*rules, text.substr(0, 16));
  // The rules of the next configuration take over the running timers of these.
  std::optional<Ads::AdsRules> next = Read(text);
  if (next) {
    next->UpdateTimersFromOld(*rules);
    Exercise(*next, "main");
  }
  return 0;
}
