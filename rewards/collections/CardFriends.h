#pragma once
// What the collections ask of the cloud side of card gifts and card requests. The game's cloud
// services implement these; tests script them. Every answer arrives on the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace Collections {

// The server's record of one gift: {"id", "card_id", "card_owner", "status"}.
struct CardGift {
  static constexpr size_t MaxBodyBytes = 16 * 1024;
  std::string Id;
  std::string CardId;
  std::string CardOwner;
  int32_t Status = 0;
  // A transaction id, a card key, a user id and a 32-bit whole number; none for a body of
  // another form.
  static std::optional<CardGift> Read(std::string_view body);
  friend bool operator==(const CardGift&, const CardGift&) = default;
};

enum class GetCardResult : uint8_t { Default = 0, Error = 1, TryGetDuplicate = 2 };

using LinkCallback = std::function<void(const std::optional<std::string>& link)>;
using ResultCallback = std::function<void(bool result, const std::string& message)>;

class ICardShareCalls {
 public:
  using GiftCallback = std::function<void(const std::optional<CardGift>&)>;
  virtual ~ICardShareCalls() = default;
  virtual void ShareCardAsync(const std::string& cardId, GiftCallback callback) = 0;
  virtual void GenerateLinkAsync(const std::string& transactionId, const std::string& cardId,
                                 LinkCallback callback) = 0;
  virtual void CheckTransaction(const std::string& transactionId, ResultCallback callback) = 0;
  // A received gift link's outcome, with the gift record or none.
  virtual engine::Event<const std::optional<CardGift>&, GetCardResult>& OnGetCardCallback() = 0;
};

class ICardAskCalls {
 public:
  virtual ~ICardAskCalls() = default;
  virtual void AskCardAsync(const std::string& cardId, ResultCallback callback) = 0;
  virtual void GenerateLinkAsync(const std::string& cardId, LinkCallback callback) = 0;
  virtual void SendCardAsync(const std::string& cardId, const std::string& cardOwner, ResultCallback callback) = 0;
  virtual void CheckCard(const std::string& cardId, ResultCallback callback) = 0;
  // (asking player's id, card key) of a friend's request link.
  virtual engine::Event<const std::string&, const std::string&>& OnCardAsked() = 0;
};

}  // namespace Collections
