/*
 * Connects the secret chest game with the cloud and with shared links. A friend's link is checked
 * in OnLinkReceived and becomes a "get" request; OnSymbolReceived then sorts the answer into a
 * received symbol, a destroyed chest, an error or silence. Creating and deleting the own game
 * report to the caller's callback instead of the events. Deferred work carries a handle of
 * `_lifetime`, so an answer that comes after this object has gone is dropped. Initialize starts
 * listening for links and Dispose ends it.
 */
#include "minigames/secret/FirebaseMGSecret.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/logging/DDebug.h"
#include "foundation/threading/ActionExtensions.h"
#include "foundation/utilities/IdChecks.h"
#include "social/cloud/CloudLog.h"

namespace Corvanta {

FirebaseMGSecret::FirebaseMGSecret(FirebaseCloudHelper& cloud, FirebaseLinkManger& links)
    : _firebaseCloudHelper(cloud), _firebaseLinkManger(links) {}

FirebaseMGSecret::~FirebaseMGSecret() {
  // The link manager was given a reference to this object, so it must be taken back before the
  // object goes.
  Dispose();
}

void FirebaseMGSecret::Initialize() {
  // The flag keeps the listener from being added twice; Dispose clears it, so a later Initialize
  // can register again.
  if (_registered) return;
  _firebaseLinkManger.AddDeeplinkListener(*this);
  _registered = true;
}

void FirebaseMGSecret::Dispose() {
  if (!_registered) return;
  _firebaseLinkManger.RemoveDeeplinkListener(*this);
  _registered = false;
}

void FirebaseMGSecret::OnLinkReceived(const std::string& uri) {
  const auto query = DecodedQuery(uri);
  if (!query) return;
  const auto owner = query->find(CHEST_OWNER_KEY);
  const auto game = query->find(GAME_ID_KEY);
  // A link that lacks either key is dropped without an error event.
  if (owner == query->end() || game == query->end()) return;
  // Only a plain user id goes into a request made with the player's token.
  if (!IdChecks::IsUserId(owner->second)) return;
  // Without a manager nothing can tell whether the chest is already held, and the request goes
  // out.
  if (_mgSecretManager && _mgSecretManager->IsFriendChestAlreadyReceived(owner->second, game->second)) return;
  SendRequestForFriendChest(owner->second, game->second);
}

void FirebaseMGSecret::SendRequestForFriendChest(const std::string& chestOwner, const std::string& gameId) {
  // The game id is checked before the owner, so a bad id raises the error even when the owner
  // would have been refused in silence.
  const auto id = IdChecks::TryParseGameId(gameId);
  if (!id) {
    OnSymbolReceivedErrorCallback.Invoke(ERROR_PARSING_ID);
    return;
  }
  SendRequestForFriendChest(chestOwner, *id);
}

void FirebaseMGSecret::SendRequestForFriendChest(const std::string& chestOwner, int gameId) {
  if (chestOwner.empty() || !IdChecks::IsUserId(chestOwner)) return;
  CloudLog::Ids(engine::Format("FirebaseMGChest.SendRequestForFriendChest owner={0}; gameId={1}", chestOwner, gameId));
  // For owner "u1" and game 7 the parts are "app-chest", "get", "u1", "7". Both values are copied
  // into the callback because the answer is compared with them later.
  _firebaseCloudHelper.SendRequest(
      {URL_MAIN_PART, URL_GET_SYMBOL_PART, chestOwner, std::to_string(gameId)},
      FirebaseCloudHelper::WhileAlive(_lifetime.Handle(), [this, chestOwner, gameId](bool ok, const std::string& body) {
        OnSymbolReceived(chestOwner, gameId, ok, body);
      }));
}

void FirebaseMGSecret::OnSymbolReceived(const std::string& owner, int gameId, bool ok, const std::string& body) {
  // The answer names the owner's id.
  CloudLog::Ids(engine::Format("FirebaseMGChest.OnSymbolReceived result={0}; message={1}", ok, CloudLog::Outside(body)));
  // On failure the body is the reason: exactly "chest_not_exist" raises the destroyed event with
  // the ids that were asked for, and other text goes to the error event.
  if (!ok) {
    if (body == CHEST_NOT_EXIST) {
      // WhileAlive covers only the arrival of the answer. The object may still go before the
      // queued action runs, so `life` is tested again there, before the event is touched.
      ActionExtensions::InvokeInMainThread([this, life = _lifetime.Handle(), owner, gameId] {
        if (life) OnFriendChestDestroyed.Invoke(owner, gameId);
      });
      return;
    }
    RaiseError(body);
    return;
  }
  // A request can succeed and still bring no record. That counts as an error, and its message may
  // then be the empty string.
  if (body.empty() || body == "null") {
    RaiseError(body);
    return;
  }
  // A body that is no JSON at all ends the exchange without a word.
  if (body.size() <= MGSecretManager::SymbolInfo::MaxJsonBytes && !nlohmann::json::accept(body)) {
    // Only bodies of at most MaxJsonBytes get here; a longer one skips the syntax test and goes on
    // to FromJson.
    DDebug::LogWarning("FirebaseMGChest.OnSymbolReceived the answer is not JSON");
    return;
  }
  auto record = MGSecretManager::SymbolInfo::FromJson(body);
  // Only the record of the game asked for counts.
  if (!record || record->OwnerId != owner || record->Id() != gameId) {
    // Asking for game 5 and getting the record of game 6 ends here, with the raw body as the
    // message.
    RaiseError(body);
    return;
  }
  // The record moves into the action, which runs after this function's locals are gone.
  ActionExtensions::InvokeInMainThread([this, life = _lifetime.Handle(), record = std::move(*record)] {
    if (life) OnSymbolReceivedCallback.Invoke(record);
  });
}

void FirebaseMGSecret::RaiseError(const std::string& message) {
  ActionExtensions::InvokeInMainThread([this, life = _lifetime.Handle(), message] {
    if (life) OnSymbolReceivedErrorCallback.Invoke(message);
  });
}

void FirebaseMGSecret::CreateNewGame(const ChestInfo::MGSecretInfo& game, ResultCallback callback) {
  // Part of a millisecond is cut off, and a game whose end has passed sends 0 instead of a
  // negative number.
  const int64_t msLeft = std::max<int64_t>(0, game.DeltaLeft().Ticks() / engine::TimeSpan::TicksPerMillisecond);
  // The request carries the right symbols: its address is never logged.
  _firebaseCloudHelper.SendRequest(
      {URL_MAIN_PART, URL_CREATE_CHEST_PART, game.GetRightSymbolsForServer(), std::to_string(msLeft),
       std::to_string(game.Id())},
      FirebaseCloudHelper::WhileAlive(_lifetime.Handle(),
                                      [this, callback = std::move(callback)](bool ok, const std::string& body) {
                                        ActionExtensions::InvokeInMainThread(
                                            [life = _lifetime.Handle(), callback, ok, body] {
                                              // The handle is tested once more at the moment of
                                              // the call, and an empty callback is allowed.
                                              if (life && callback) callback(ok, body);
                                            });
                                      }));
}

void FirebaseMGSecret::GenerateLink(const ChestInfo::MGSecretInfo& game, FirebaseLinkManger::LinkCallback callback) {
  // OnLinkReceived looks up these same two keys, so renaming one would make links already shared
  // go unanswered.
  _firebaseLinkManger.GenerateLink(PATH_FILTER, CHEST_OWNER_KEY, {{GAME_ID_KEY, std::to_string(game.Id())}},
                                   [life = _lifetime.Handle(), callback = std::move(callback)](
                                       const std::optional<std::string>& link) {
                                     if (life && callback) callback(link);
                                   });
}

void FirebaseMGSecret::DeleteActiveChest(std::function<void(bool ok)> callback) {
  _firebaseCloudHelper.SendRequest(
      {URL_MAIN_PART, URL_DESTROY_PART},
      FirebaseCloudHelper::WhileAlive(_lifetime.Handle(),
                                      [this, callback = std::move(callback)](bool ok, const std::string&) {
                                        // With nobody waiting for the result, nothing is queued
                                        // for the main thread.
                                        if (!callback) return;
                                        ActionExtensions::InvokeInMainThread([life = _lifetime.Handle(), callback, ok] {
                                          if (life) callback(ok);
                                        });
                                      }));
}

}  // namespace Corvanta
