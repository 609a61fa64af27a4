/*
 * Turns the body of a server answer into a gift record, or into none as soon as a field is
 * missing, has the wrong type or fails its id check, so a caller that gets a record can use its
 * four fields without testing them again.
 */
#include <limits>

#include "foundation/utilities/IdChecks.h"
#include "rewards/collections/CardFriends.h"
#include "social/cloud/CloudJson.h"

namespace Collections {

std::optional<CardGift> CardGift::Read(std::string_view body) {
  const auto doc = Corvanta::CloudJson::ParseObject(body, MaxBodyBytes);
  if (!doc) return std::nullopt;
  const auto text = [&](const char* key) -> const nlohmann::json* {
    const auto it = doc->find(key);
    return it != doc->end() && it->is_string() ? &*it : nullptr;
  };
  const nlohmann::json* id = text("id");
  const nlohmann::json* cardId = text("card_id");
  const nlohmann::json* owner = text("card_owner");
  const auto status = doc->find("status");
  // is_number_integer holds for signed and unsigned numbers alike, but not for 1.0, which is
  // refused here.
  if (!id || !cardId || !owner || status == doc->end() || !status->is_number_integer()) return std::nullopt;
  // Whole numbers beyond 32 bits are no status of ours (the unsigned form would not fit int64).
  if (status->is_number_unsigned() && status->get<uint64_t>() > uint64_t{std::numeric_limits<int32_t>::max()})
    return std::nullopt;
  const int64_t value = status->get<int64_t>();
  // -2147483649 falls out here, while 2147483648 has already gone at the unsigned test above.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  CardGift gift{id->get<std::string>(), cardId->get<std::string>(), owner->get<std::string>(),
                static_cast<int32_t>(value)};
  if (!IdChecks::IsTransactionId(gift.Id) || !IdChecks::IsCardKey(gift.CardId) || !IdChecks::IsUserId(gift.CardOwner))
    return std::nullopt;
  return gift;
}

}  // namespace Collections
