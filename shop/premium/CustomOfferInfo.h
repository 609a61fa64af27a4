#pragma once
// The premium offer's terms as the remote configuration gives them ("custom_offer"). Two offers
// are the same offer when their design, product, first session, repeat and showing limit agree;
// prices and rewards may change under the same offer. Main thread only.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace PremiumOffer {

// Stored settings of the offer's showings and purchases.
inline constexpr const char* LastSessionShownKey = "custom_offer_last_session_shown";
inline constexpr const char* ShownCountKey = "custom_offer_shown_count";
inline constexpr const char* LastDesignKey = "custom_offer_last_design";
inline constexpr const char* BoughtPrefix = "custom_offer_bought_";

struct CustomOfferInfo {
  std::string DesignId;     // "id_design": the design file and the offer's name in analytics
  std::string InnAppId;     // "id_inn_app": the store product
  std::string InnAppAlias;  // "inn_app_alias": the key of the bought record
  float DefaultPrice = 0;   // shown without a store price; the crossed-out price's reference
  float PriceBonus = 0;     // extra value as a fraction (1.66 = +166 %); wins over the sale above 0
  float PriceSale = 0;      // discount as a fraction below 1
  int32_t SessionStart = 0;
  int32_t SessionRepeat = 0;
  int32_t ShownCount = 0;   // shows while the stored count is at most this; -1 never
  int32_t RewardCoin = 0;   // catalogue units, times reward_delta_other
  int32_t RewardUndo = 0;
  int32_t RewardHint = 0;
  int32_t RewardShuffle = 0;

  CustomOfferInfo Clone() const { return *this; }
  // The identity: design, product, first session, repeat and showing limit.
  bool Equals(const CustomOfferInfo& other) const;
  bool operator==(const CustomOfferInfo& other) const { return Equals(other); }
  // Consistent with Equals: h = h * 397 ^ next, wrapping, from the design's hash on (an empty
  // text hashes to 0; texts hash with 32-bit FNV-1a, the same in every run).
  int32_t GetHashCode() const;
  static int32_t HashText(const std::string& text);

  // The coins the offer grants: RewardCoin times the factor, within 0..2147483647.
  int32_t Coins(double rewardDeltaOther) const;
};

// Keys the record has not are left as they are; a key of the wrong type, or a number outside the
// field's range, throws (the remote reader then falls back to the built-in offer).
void from_json(const nlohmann::json& j, CustomOfferInfo& info);

}  // namespace PremiumOffer

template <>
struct std::hash<PremiumOffer::CustomOfferInfo> {
  size_t operator()(const PremiumOffer::CustomOfferInfo& info) const noexcept {
    return static_cast<size_t>(static_cast<uint32_t>(info.GetHashCode()));
  }
};
