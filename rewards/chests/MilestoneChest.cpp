/*
 * Turns milestone rewards into wallet grants with their popup and analytics lines, and holds the
 * strict JSON readers for the milestone tables. The readers know two degrees of failure: a value
 * of the wrong type or size throws and so rejects the whole table, while a reward with an unknown
 * currency is only logged and left out.
 */
#include "rewards/chests/MilestoneChest.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "shop/wallet/ShopContainer.h"

namespace Chests {

namespace {

// Back and Switch are taken as the two ends of the currency numbers; ReadRewards drops any reward
// with an id outside them.
bool IsCurrencyType(int32_t value) {
  return value >= static_cast<int32_t>(CurrencyType::Back) &&
         value <= static_cast<int32_t>(CurrencyType::Switch);
}

[[noreturn]] void Refuse(const nlohmann::json& json, const std::string& what) {
  throw nlohmann::json::type_error::create(302, what, &json);
}

}  // namespace

// Works in double and cuts towards zero: 0.25 coins with a reward_delta_other of 30 is 7.5 and
// gives 7. NaN gives 0, since clamp would let it through to the cast, and larger results stop at
// the int limits.
int32_t Reward::GetCount() const {
  double count = amount;
  if (id == static_cast<int32_t>(CurrencyType::Coin)) {
    count *= RemoteConfigManager::GetInt(RemoteKey::reward_delta_other);
  }
  count = std::trunc(count);
  if (std::isnan(count)) return 0;
  return static_cast<int32_t>(std::clamp(count, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

std::vector<RewardWindow::RewardInfo> GrantRewards(const std::vector<Reward>& rewards,
                                                   ShopContainer& wallet) {
  std::vector<RewardWindow::RewardInfo> lines;
  lines.reserve(rewards.size());
  for (const Reward& reward : rewards) {
    lines.push_back(wallet.AddCurrencyCount(static_cast<CurrencyType>(reward.id), reward.GetCount(), true)
                        .ToRewardInfo());
  }
  return lines;
}

AnalyticsController::RewardList ToRewardList(const std::vector<RewardWindow::RewardInfo>& lines) {
  AnalyticsController::RewardList list;
  list.reserve(lines.size());
  for (const RewardWindow::RewardInfo& line : lines) list.emplace_back(line.CurrencyType, line.Count);
  return list;
}

namespace MilestoneJson {

int32_t ReadInt(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) Refuse(object, "a milestone is no object");
  const auto it = object.find(key);
  if (it == object.end()) return 0;
  // Unsigned numbers are tested first because is_number_integer is true for them too, and a value
  // above the int64 range would wrap when read as int64.
  if (it->is_number_unsigned()) {
    const uint64_t value = it->get<uint64_t>();
    if (value > static_cast<uint64_t>(INT32_MAX)) Refuse(*it, std::string(key) + " is beyond int32");
    return static_cast<int32_t>(value);
  }
  if (it->is_number_integer()) {
    const int64_t value = it->get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) Refuse(*it, std::string(key) + " is beyond int32");
    return static_cast<int32_t>(value);
  }
  Refuse(*it, std::string(key) + " is no integer");
}

std::optional<std::vector<Reward>> ReadRewards(const nlohmann::json& object) {
  if (!object.is_object()) Refuse(object, "a milestone is no object");
  const auto it = object.find("rewards");
  // None differs from an empty list: OpenFrom does nothing for none, but an empty array, or one
  // whose rewards were all dropped, still counts as a milestone that can be opened.
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_array()) Refuse(*it, "rewards are no array");
  std::vector<Reward> rewards;
  for (const nlohmann::json& item : *it) {
    Reward reward;
    reward.id = ReadInt(item, "id");
    const auto amount = item.find("amount");
    if (amount != item.end()) {
      if (!amount->is_number()) Refuse(*amount, "amount is no number");
      // Clamped before narrowing, as a double beyond float's range has no defined conversion: 1e39
      // becomes FLT_MAX.
      reward.amount = static_cast<float>(
          std::clamp(amount->get<double>(), -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    }
    if (!IsCurrencyType(reward.id)) {
      DDebug::LogError("[Chest] milestone reward of no currency dropped: id = " + std::to_string(reward.id));
      continue;
    }
    rewards.push_back(reward);
  }
  return rewards;
}

std::optional<int32_t> ReadId(const std::string& key) {
  // The longest int32, -2147483648, has 11 characters. This limit also keeps the sum below far
  // inside int64, so the range can be checked at the end.
  if (key.empty() || key.size() > 11) return std::nullopt;
  const bool negative = key.front() == '-';
  const size_t first = negative ? 1 : 0;
  if (first >= key.size()) return std::nullopt;
  // Exactly the decimal form: no sign but "-", no leading zeros (except "0"), no "-0".
  if (key[first] == '0' && (key.size() > first + 1 || negative)) return std::nullopt;
  int64_t value = 0;
  for (size_t i = first; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return std::nullopt;
    value = value * 10 + (key[i] - '0');
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace MilestoneJson

}  // namespace Chests
