/*
 * Sends card requests to the cloud and turns opened request links into the _onCardAsked event. The
 * three server calls go through Send, which ties their answers to the life of this service. Links
 * take the other direction: Initialize registers the listener, OnLinkReceived drops whatever does
 * not fit, and the rest is raised from a posted main-thread action.
 */
#include "social/friends/FirebaseCardAsk.h"

#include "foundation/threading/ActionExtensions.h"
#include "foundation/utilities/IdChecks.h"
#include "social/cloud/CloudLog.h"

namespace Corvanta {

FirebaseCardAsk::FirebaseCardAsk(FirebaseCloudHelper& cloud, FirebaseLinkManger& links,
                                 Collections::ICardLookup& collections,
                                 FirebaseUserManager& userManager)
    : _firebaseCloudHelper(cloud),
      _firebaseLinkManger(links),
      _collectionManager(collections),
      _firebaseUserManager(userManager) {}

void FirebaseCardAsk::Initialize() {
  _firebaseLinkManger.AddDeeplinkListener(*this);
}

void FirebaseCardAsk::Dispose() {}

// WhileAlive drops an answer that comes after this service is gone; the callback is then never
// called.
void FirebaseCardAsk::Send(std::vector<std::string> parts, ResultCallback callback) {
  _firebaseCloudHelper.SendRequest(std::move(parts),
                                   FirebaseCloudHelper::WhileAlive(_lifetime.Handle(), std::move(callback)));
}

void FirebaseCardAsk::AskCardAsync(const std::string& cardId, ResultCallback callback) {
  Send({URL_MAIN_PART, URL_TRY_GET_CARD_PART, cardId}, std::move(callback));
}

void FirebaseCardAsk::GenerateLinkAsync(const std::string& cardId,
                                        FirebaseLinkManger::LinkCallback callback) {
  // The wrapper only adds a log line: the caller gets the link as it came, and a missing one is
  // logged as an empty string.
  _firebaseLinkManger.GenerateLink(
      PATH_FILTER, CARD_OWNER_KEY, {{CARD_KEY, cardId}},
      [callback = std::move(callback)](const std::optional<std::string>& link) {
        CloudLog::Ids([&] { return "FirebaseCardAsk.GenerateLinkAsync " + link.value_or(""); });
        if (callback) callback(link);
      });
}

// The parameters run card, owner but the path runs send/owner/card; both are strings, so the
// compiler would not notice a swap.
void FirebaseCardAsk::SendCardAsync(const std::string& cardId, const std::string& cardOwner,
                                    ResultCallback callback) {
  Send({URL_MAIN_PART, URL_TRY_SEND_CARD_PART, cardOwner, cardId}, std::move(callback));
}

void FirebaseCardAsk::CheckCard(const std::string& cardId, ResultCallback callback) {
  Send({URL_MAIN_PART, URL_CHECK_TRANSACTION_PART, cardId}, std::move(callback));
}

void FirebaseCardAsk::OnLinkReceived(const std::string& uri) {
  const auto query = DecodedQuery(uri);
  if (!query) return;
  const auto owner = query->find(CARD_OWNER_KEY);
  const auto card = query->find(CARD_KEY);
  if (owner == query->end() || card == query->end()) return;
  if (!IdChecks::IsUserId(owner->second) || owner->second == _firebaseUserManager.FirebaseUserId()) return;
  const bool known = IdChecks::IsKnownCardKey(card->second, [this](std::string_view key) {
    return _collectionManager.GetCollectionWithCard(key) != nullptr;
  });
  if (!known) return;
  // Without a listener the link is dropped, not kept for later.
  if (!_onCardAsked.HasListeners()) return;
  // The action may run after this service is destroyed, so it tests life before it touches a
  // member, and it carries its own copies of the ids because query ends with this call.
  ActionExtensions::InvokeInMainThread(
      [this, life = _lifetime.Handle(), cardOwner = owner->second, cardId = card->second] {
        if (life) _onCardAsked.Invoke(cardOwner, cardId);
      });
}

}  // namespace Corvanta
