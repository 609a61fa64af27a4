// The slot machine's strips come from remote configuration: any text is either three strips of
// known symbols, each long enough for the drum's five views and bounded in length, that write
// back and read again to the same strips, or refused whole. Spinning accepted strips at any stops
// gives a bounded list of prizes, none negative, whose cells are cells of the window.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "minigames/slot/MGSlotRules.h"

namespace {

int IdOf(CurrencyType c) {
  for (int id = 1; id <= 10; ++id)
    if (MGSlotRules::GetReward(static_cast<uint8_t>(id)) == c) return id;
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2 * MGSlotRules::MaxDrumsTextBytes) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool withoutCards = size > 0 && (data[0] & 1);
  const auto strips = MGSlotRules::ReadDrums(text, withoutCards);
  if (!strips) return 0;
  if (size > MGSlotRules::MaxDrumsTextBytes) std::abort();
  nlohmann::json back = nlohmann::json::array();
  for (const auto& strip : *strips) {
    if (strip.size() < static_cast<size_t>(MGSlotRules::MinStripLength) ||
        strip.size() > static_cast<size_t>(MGSlotRules::MaxStripLength))
      std::abort();
    nlohmann::json ids = nlohmann::json::array();
    for (CurrencyType c : strip) {
      if (withoutCards && c == CurrencyType::Card) std::abort();
      ids.push_back(IdOf(c));
    }
    back.push_back(ids);
  }
  const auto again = MGSlotRules::ReadDrums(std::string_view(back.dump()), false);
  if (!again || *again != *strips) std::abort();

  // Stops from the input's last bytes, each inside its strip.
  MGSlotRules::Stops stops{};
  for (size_t d = 0; d < 3; ++d) {
    const size_t n = (*strips)[d].size();
    const uint32_t raw = size > d ? static_cast<uint32_t>(data[size - 1 - d]) * 131u + static_cast<uint32_t>(size) : 0u;
    stops[d] = static_cast<int>(raw % n);
  }
  std::vector<MGSlotRules::Reward> rewards;
  MGSlotRules::PrepareRewards(MGSlotRules::SpinResult{*strips, stops, (size & 2) != 0}, rewards);
  if (rewards.size() > MGSlotRules::MaxRewardsPerSpin) std::abort();
  for (const auto& r : rewards) {
    if (r.Count(50) < 0 || r.Count(INT32_MAX) < 0 || !r.Pattern || r.ElementsMap.empty()) std::abort();
    for (const auto& entry : r.ElementsMap) {
      if (entry.drum < 0 || entry.drum > 2) std::abort();
      for (int e : entry) {
        const int s = stops[static_cast<size_t>(entry.drum)];
        if (e < s || e > s + 2) std::abort();
      }
    }
  }
  return 0;
}
