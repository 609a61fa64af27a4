#pragma once
// Card gifts. The giver asks the server to open a gift (a transaction), shares the gift link, and
// later checks the gift's state; the friend who opens the link collects the card from the server.
// The collection manager drives both sides and shows every window; this service only makes the
// link, sends the requests and hands the answers back on the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "rewards/collections/CollectionManager.h"
#include "social/cloud/FirebaseCloudHelper.h"
#include "social/cloud/FirebaseUserManager.h"
#include "social/links/ALinkListener.h"
#include "social/links/FirebaseLinkManger.h"

namespace Corvanta {

class FirebaseCardShare final : public ALinkListener {
 public:
  static constexpr const char* URL_MAIN_PART = "app-cards";
  static constexpr const char* URL_TRY_SEND_CARD_PART = "share";
  static constexpr const char* URL_CHECK_TRANSACTION_PART = "check";
  static constexpr const char* URL_TRY_GET_CARD_PART = "get";
  static constexpr const char* PATH_FILTER = "cardshare";
  static constexpr const char* CARD_OWNER_KEY = "card_owner_id";
  static constexpr const char* TRANSACTION_KEY = "transaction_id";
  static constexpr const char* CARD_KEY = "card_id";

  // The server's record of one gift.
  struct Transaction {
    static constexpr size_t MaxBodyBytes = 16 * 1024;
    std::string Id;
    std::string CardId;
    std::string CardOwner;
    int32_t Status = 0;
    // {"id", "card_id", "card_owner", "status"}: a transaction id, a card key, a user id and a
    // 32-bit whole number; none for a body of another form.
    static std::optional<Transaction> Read(std::string_view body);
    friend bool operator==(const Transaction&, const Transaction&) = default;
  };

  enum class GetCardResult : uint8_t { Default = 0, Error = 1, TryGetDuplicate = 2 };

  using TransactionCallback = std::function<void(const std::optional<Transaction>&)>;
  using ResultCallback = std::function<void(bool result, const std::string& message)>;

  FirebaseCardShare(FirebaseCloudHelper& cloud, FirebaseLinkManger& links,
                    Collections::CollectionManager& collections, FirebaseUserManager& userManager);

  void Initialize();
  void Dispose();

  void ShareCardAsync(const std::string& cardId, TransactionCallback callback);
  void GenerateLinkAsync(const std::string& transactionId, const std::string& cardId,
                         FirebaseLinkManger::LinkCallback callback);
  void CheckTransaction(const std::string& transactionId, ResultCallback callback);
  void GetCardAsync(const std::string& cardOwner, const std::string& transactionId,
                    const std::string& cardId);

  std::string PathFilter() const override { return PATH_FILTER; }
  void OnLinkReceived(const std::string& uri) override;

  // Raised on the main thread (through the dispatcher) with the gift record, or none.
  engine::Event<const std::optional<Transaction>&, GetCardResult>& OnGetCardCallback() { return _onGetCard; }

 private:
  void Raise(std::optional<Transaction> transaction, GetCardResult result);

  FirebaseCloudHelper& _firebaseCloudHelper;
  FirebaseLinkManger& _firebaseLinkManger;
  Collections::CollectionManager& _collectionManager;
  FirebaseUserManager& _firebaseUserManager;
  engine::Event<const std::optional<Transaction>&, GetCardResult> _onGetCard;
  engine::Lifetime _lifetime;
};

}  // namespace Corvanta
