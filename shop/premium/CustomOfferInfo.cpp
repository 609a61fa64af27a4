/*
 * Gives the premium offer's terms their identity, their coin amount and their reading from JSON.
 * Equals and GetHashCode use the same five fields, so equal offers hash alike. The readers check
 * type and range before storing a value and throw on bad input, while Coins limits its result
 * instead of failing.
 */
#include "shop/premium/CustomOfferInfo.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace PremiumOffer {

// The alias, prices and rewards are left out. A field added here or removed must change in
// GetHashCode too.
bool CustomOfferInfo::Equals(const CustomOfferInfo& o) const {
  return DesignId == o.DesignId && InnAppId == o.InnAppId && SessionStart == o.SessionStart &&
         SessionRepeat == o.SessionRepeat && ShownCount == o.ShownCount;
}

int32_t CustomOfferInfo::HashText(const std::string& text) {
  if (text.empty()) return 0;
  uint32_t h = 2166136261u;
  // Bytes are taken as unsigned, so characters above 127 hash the same whether or not char is
  // signed. "a" gives 3826002220, returned as -468965076.
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

int32_t CustomOfferInfo::GetHashCode() const {
  uint32_t h = static_cast<uint32_t>(HashText(DesignId));
  // The order matters, and unsigned arithmetic makes overflow wrap. With empty texts, start 1,
  // repeat 2 and limit 3, h goes 0, 1, 399, 158400.
  for (int32_t next : {HashText(InnAppId), SessionStart, SessionRepeat, ShownCount})
    h = (h * 397u) ^ static_cast<uint32_t>(next);
  return static_cast<int32_t>(h);
}

int32_t CustomOfferInfo::Coins(double rewardDeltaOther) const {
  const double coins = static_cast<double>(RewardCoin) * rewardDeltaOther;
  // An infinite or undefined product grants nothing instead of the maximum.
  if (!std::isfinite(coins) || coins <= 0) return 0;
  // Tested before the cast, which is undefined for a double outside the int range. Fractions are
  // cut: 5 coins times 2.5 gives 12.
  if (coins >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(coins);
}

namespace {

void ReadText(const nlohmann::json& j, const char* key, std::string& out) {
  if (auto it = j.find(key); it != j.end()) {
    if (!it->is_string()) throw std::invalid_argument(std::string(key) + " is not a text");
    out = it->get<std::string>();
  }
}

void ReadReal(const nlohmann::json& j, const char* key, float& out) {
  if (auto it = j.find(key); it != j.end()) {
    if (!it->is_number()) throw std::invalid_argument(std::string(key) + " is not a number");
    const double v = it->get<double>();
    // Checked as a double, before narrowing to float.
    if (!std::isfinite(v) || std::fabs(v) > 1e9) throw std::out_of_range(key);
    out = static_cast<float>(v);
  }
}

void ReadInt(const nlohmann::json& j, const char* key, int32_t& out) {
  if (auto it = j.find(key); it != j.end()) {
    if (!it->is_number()) throw std::invalid_argument(std::string(key) + " is not a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0) throw std::out_of_range(key);
    // Fractions are accepted and cut towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    out = static_cast<int32_t>(v);
  }
}

}  // namespace

// Fields are filled in this order, so after a throw the earlier ones are already changed and the
// record should be discarded.
void from_json(const nlohmann::json& j, CustomOfferInfo& info) {
  if (!j.is_object()) throw std::invalid_argument("the offer is not an object");
  ReadText(j, "id_design", info.DesignId);
  ReadText(j, "id_inn_app", info.InnAppId);
  ReadText(j, "inn_app_alias", info.InnAppAlias);
  ReadReal(j, "default_price", info.DefaultPrice);
  ReadReal(j, "price_bonus", info.PriceBonus);
  ReadReal(j, "price_sale", info.PriceSale);
  ReadInt(j, "session_start", info.SessionStart);
  ReadInt(j, "session_repeat", info.SessionRepeat);
  ReadInt(j, "shown_count", info.ShownCount);
  ReadInt(j, "reward_coin", info.RewardCoin);
  ReadInt(j, "reward_undo", info.RewardUndo);
  ReadInt(j, "reward_hint", info.RewardHint);
  ReadInt(j, "reward_shuffle", info.RewardShuffle);
}

}  // namespace PremiumOffer
