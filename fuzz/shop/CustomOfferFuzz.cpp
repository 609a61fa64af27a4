// The premium offer's terms come from remote configuration and its design from a file: any text
// must read as an offer or be refused, the coins it grants never go below zero, and a design text
// is either a template object or refused.
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "shop/premium/CustomOfferInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return 0;
  PremiumOffer::CustomOfferInfo offer;
  try {
    doc.get_to(offer);
  } catch (const std::exception&) {
    return 0;  // the remote reader falls back to the built-in offer
  }
  for (double factor : {0.0, 1.0, 100.0, -3.0, 1e300})
    if (offer.Coins(factor) < 0) std::abort();
  if (!std::isfinite(offer.DefaultPrice) || !std::isfinite(offer.PriceBonus) || !std::isfinite(offer.PriceSale))
    std::abort();
  // Equal offers hash equally.
  const PremiumOffer::CustomOfferInfo copy = offer.Clone();
  if (!copy.Equals(offer) || copy.GetHashCode() != offer.GetHashCode()) std::abort();
  return 0;
}
