/*
 * Carries a card gift from the giver's request to the friend's collection. On the giver's side
 * ShareCardAsync opens the transaction, whose id then goes into GenerateLinkAsync and
 * CheckTransaction. On the friend's side OnLinkReceived checks the link and passes its ids to
 * GetCardAsync, which either settles the case locally or asks the server. Each of its outcomes
 * reaches the listeners through Raise.
 */
#include "social/friends/FirebaseCardShare.h"

#include "foundation/logging/DDebug.h"
#include "foundation/threading/ActionExtensions.h"
#include "foundation/utilities/IdChecks.h"
#include "social/cloud/CloudLog.h"

namespace Corvanta {

FirebaseCardShare::FirebaseCardShare(FirebaseCloudHelper& cloud, FirebaseLinkManger& links,
                                     Collections::ICardLookup& collections,
                                     FirebaseUserManager& userManager)
    : _firebaseCloudHelper(cloud),
      _firebaseLinkManger(links),
      _collectionManager(collections),
      _firebaseUserManager(userManager) {}

void FirebaseCardShare::Initialize() {
  _firebaseLinkManger.AddDeeplinkListener(*this);
}

void FirebaseCardShare::Dispose() {}

void FirebaseCardShare::ShareCardAsync(const std::string& cardId, TransactionCallback callback) {
  _firebaseCloudHelper.SendRequest(
      {URL_MAIN_PART, URL_TRY_SEND_CARD_PART, cardId},
      FirebaseCloudHelper::WhileAlive(
          _lifetime.Handle(), [callback = std::move(callback)](bool result, const std::string& message) {
            DDebug::LogFormat("FirebaseCardShare.ShareCardAsync callback result={0}; message={1}", result,
                              CloudLog::Outside(message));
            // A failed request and a body that Read does not accept both reach the caller as an
            // empty optional.
            if (callback) callback(result ? Transaction::Read(message) : std::nullopt);
          }));
}

void FirebaseCardShare::GenerateLinkAsync(const std::string& transactionId, const std::string& cardId,
                                          FirebaseLinkManger::LinkCallback callback) {
  // OnLinkReceived ignores a link that lacks the owner, the transaction or the card, so all three
  // keys have to go in.
  _firebaseLinkManger.GenerateLink(PATH_FILTER, CARD_OWNER_KEY,
                                   {{TRANSACTION_KEY, transactionId}, {CARD_KEY, cardId}},
                                   std::move(callback));
}

void FirebaseCardShare::CheckTransaction(const std::string& transactionId, ResultCallback callback) {
  _firebaseCloudHelper.SendRequest({URL_MAIN_PART, URL_CHECK_TRANSACTION_PART, transactionId},
                                   FirebaseCloudHelper::WhileAlive(_lifetime.Handle(), std::move(callback)));
}

void FirebaseCardShare::OnLinkReceived(const std::string& uri) {
  const auto query = DecodedQuery(uri);
  if (!query) return;
  const auto owner = query->find(CARD_OWNER_KEY);
  const auto transaction = query->find(TRANSACTION_KEY);
  const auto card = query->find(CARD_KEY);
  if (owner == query->end() || transaction == query->end() || card == query->end()) return;
  // Whether a collection holds the card is left to GetCardAsync, so a well-formed but unknown card
  // ends in an Error result instead of silence.
  if (!IdChecks::IsUserId(owner->second) || !IdChecks::IsTransactionId(transaction->second) ||
      !IdChecks::IsCardKey(card->second))
    return;
  if (owner->second == _firebaseUserManager.FirebaseUserId()) return;  // the player's own gift
  GetCardAsync(owner->second, transaction->second, card->second);
}

// Both local tests come before the request, so no gift is collected for a card that is unknown or
// already owned. The card id serves these tests only; the server is given the owner and the
// transaction.
void FirebaseCardShare::GetCardAsync(const std::string& cardOwner, const std::string& transactionId,
                                     const std::string& cardId) {
  if (!_collectionManager.GetCollectionWithCard(cardId)) {
    Raise(std::nullopt, GetCardResult::Error);
    return;
  }
  if (_collectionManager.HasCard(cardId)) {
    Raise(std::nullopt, GetCardResult::TryGetDuplicate);
    return;
  }
  _firebaseCloudHelper.SendRequest(
      {URL_MAIN_PART, URL_TRY_GET_CARD_PART, cardOwner, transactionId},
      FirebaseCloudHelper::WhileAlive(_lifetime.Handle(), [this](bool result, const std::string& message) {
        // Default covers success and failure alike: listeners must look at the optional, which is
        // empty after a failed request.
        Raise(result ? Transaction::Read(message) : std::nullopt, GetCardResult::Default);
      }));
}

void FirebaseCardShare::Raise(std::optional<Transaction> transaction, GetCardResult result) {
  // With nobody listening the result is discarded; a listener added later does not get it.
  if (!_onGetCard.HasListeners()) return;
  ActionExtensions::InvokeInMainThread(
      [this, life = _lifetime.Handle(), transaction = std::move(transaction), result] {
        // The service may be gone by the time the posted action runs.
        if (life) _onGetCard.Invoke(transaction, result);
      });
}

}  // namespace Corvanta
