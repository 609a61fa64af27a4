#pragma once
// Card requests. The asking player registers the request with the server and shares its link; a
// friend who opens the link and has a spare copy sends the card through the server; the asking
// player collects it at the next check. The collection manager drives both sides; this service
// makes the link, sends the requests and hands the answers back on the main thread unchanged.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "rewards/collections/CardFriends.h"
#include "rewards/collections/ICardLookup.h"
#include "social/cloud/FirebaseCloudHelper.h"
#include "social/cloud/FirebaseUserManager.h"
#include "social/links/ALinkListener.h"
#include "social/links/FirebaseLinkManger.h"

namespace Corvanta {

class FirebaseCardAsk final : public ALinkListener, public Collections::ICardAskCalls {
 public:
  static constexpr const char* URL_MAIN_PART = "app-cards-ask";
  static constexpr const char* URL_TRY_GET_CARD_PART = "ask";
  static constexpr const char* URL_TRY_SEND_CARD_PART = "send";
  static constexpr const char* URL_CHECK_TRANSACTION_PART = "check";
  static constexpr const char* PATH_FILTER = "cardask";
  static constexpr const char* CARD_OWNER_KEY = "card_owner_id";
  static constexpr const char* CARD_KEY = "card_id";

  using ResultCallback = std::function<void(bool result, const std::string& message)>;

  FirebaseCardAsk(FirebaseCloudHelper& cloud, FirebaseLinkManger& links,
                  Collections::ICardLookup& collections, FirebaseUserManager& userManager);

  void Initialize();
  void Dispose();

  void AskCardAsync(const std::string& cardId, ResultCallback callback) override;
  void GenerateLinkAsync(const std::string& cardId, FirebaseLinkManger::LinkCallback callback) override;
  // The asking player's id goes first in the path.
  void SendCardAsync(const std::string& cardId, const std::string& cardOwner, ResultCallback callback) override;
  void CheckCard(const std::string& cardId, ResultCallback callback) override;

  std::string PathFilter() const override { return PATH_FILTER; }
  void OnLinkReceived(const std::string& uri) override;

  // (asking player's id, card key), raised on the main thread for a request link of a known card.
  engine::Event<const std::string&, const std::string&>& OnCardAsked() override { return _onCardAsked; }

 private:
  void Send(std::vector<std::string> parts, ResultCallback callback);

  FirebaseCloudHelper& _firebaseCloudHelper;
  FirebaseLinkManger& _firebaseLinkManger;
  Collections::ICardLookup& _collectionManager;
  FirebaseUserManager& _firebaseUserManager;
  engine::Event<const std::string&, const std::string&> _onCardAsked;
  engine::Lifetime _lifetime;
};

}  // namespace Corvanta
