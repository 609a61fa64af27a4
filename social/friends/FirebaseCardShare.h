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
#include "rewards/collections/CardFriends.h"
#include "rewards/collections/ICardLookup.h"
#include "social/cloud/FirebaseCloudHelper.h"
#include "social/cloud/FirebaseUserManager.h"
#include "social/links/ALinkListener.h"
#include "social/links/FirebaseLinkManger.h"

namespace Corvanta {

class FirebaseCardShare final : public ALinkListener, public Collections::ICardShareCalls {
 public:
  static constexpr const char* URL_MAIN_PART = "app-cards";
  static constexpr const char* URL_TRY_SEND_CARD_PART = "share";
  static constexpr const char* URL_CHECK_TRANSACTION_PART = "check";
  static constexpr const char* URL_TRY_GET_CARD_PART = "get";
  static constexpr const char* PATH_FILTER = "cardshare";
  static constexpr const char* CARD_OWNER_KEY = "card_owner_id";
  static constexpr const char* TRANSACTION_KEY = "transaction_id";
  static constexpr const char* CARD_KEY = "card_id";

  // The server's record of one gift, read by the collections as well.
  using Transaction = Collections::CardGift;
  using GetCardResult = Collections::GetCardResult;

  using TransactionCallback = std::function<void(const std::optional<Transaction>&)>;
  using ResultCallback = std::function<void(bool result, const std::string& message)>;

  FirebaseCardShare(FirebaseCloudHelper& cloud, FirebaseLinkManger& links,
                    Collections::ICardLookup& collections, FirebaseUserManager& userManager);

  void Initialize();
  void Dispose();

  void ShareCardAsync(const std::string& cardId, TransactionCallback callback) override;
  void GenerateLinkAsync(const std::string& transactionId, const std::string& cardId,
                         FirebaseLinkManger::LinkCallback callback) override;
  void CheckTransaction(const std::string& transactionId, ResultCallback callback) override;
  void GetCardAsync(const std::string& cardOwner, const std::string& transactionId,
                    const std::string& cardId);

  std::string PathFilter() const override { return PATH_FILTER; }
  void OnLinkReceived(const std::string& uri) override;

  // Raised on the main thread (through the dispatcher) with the gift record, or none.
  engine::Event<const std::optional<Transaction>&, GetCardResult>& OnGetCardCallback() override { return _onGetCard; }

 private:
  void Raise(std::optional<Transaction> transaction, GetCardResult result);

  FirebaseCloudHelper& _firebaseCloudHelper;
  FirebaseLinkManger& _firebaseLinkManger;
  Collections::ICardLookup& _collectionManager;
  FirebaseUserManager& _firebaseUserManager;
  engine::Event<const std::optional<Transaction>&, GetCardResult> _onGetCard;
  engine::Lifetime _lifetime;
};

}  // namespace Corvanta
