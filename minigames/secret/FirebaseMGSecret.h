#pragma once
// The secret chest's side of the cloud: the handler of "mgchest" links (a friend's chest: query
// "chest_owner_id", "game_id") and the three "app-chest" requests: "create" registers the own
// game, "get" asks for a friend's symbol, "destroy" ends the own games on the server.
//
// Every answer and event reaches its listeners through the main-thread dispatcher, at a later
// tick; only the "error_parsing_id" error of a link is raised at once. A "get" answer counts only
// when it is a record of the game that was asked for (same owner, same id, a symbol 0 .. 10 and
// an end inside the calendar); any other record takes the error path.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "minigames/secret/MGSecretManager.h"
#include "rewards/chests/ChestInfo.h"
#include "social/cloud/FirebaseCloudHelper.h"
#include "social/links/ALinkListener.h"
#include "social/links/FirebaseLinkManger.h"

namespace Corvanta {

class FirebaseMGSecret final : public ALinkListener {
 public:
  static constexpr const char* URL_MAIN_PART = "app-chest";
  static constexpr const char* URL_GET_SYMBOL_PART = "get";
  static constexpr const char* URL_DESTROY_PART = "destroy";
  static constexpr const char* URL_CREATE_CHEST_PART = "create";
  static constexpr const char* PATH_FILTER = "mgchest";
  static constexpr const char* CHEST_OWNER_KEY = "chest_owner_id";
  static constexpr const char* GAME_ID_KEY = "game_id";
  static constexpr const char* CHEST_NOT_EXIST = "chest_not_exist";
  static constexpr const char* ERROR_PARSING_ID = "error_parsing_id";

  using ResultCallback = std::function<void(bool ok, const std::string& message)>;

  FirebaseMGSecret(FirebaseCloudHelper& cloud, FirebaseLinkManger& links);
  ~FirebaseMGSecret() override;

  // The manager asks nothing of us; we ask it whether a friend's chest is already held. Set by
  // the manager when it is made (null when it goes).
  void SetManager(const MGSecretManager* manager) { _mgSecretManager = manager; }

  void Initialize();
  void Dispose();

  std::string PathFilter() const override { return PATH_FILTER; }
  void OnLinkReceived(const std::string& uri) override;

  // "create" / right symbols / whole milliseconds left / game id.
  void CreateNewGame(const ChestInfo::MGSecretInfo& game, ResultCallback callback);
  // The share link: "mgchest" with the player's id under "chest_owner_id" and "game_id".
  void GenerateLink(const ChestInfo::MGSecretInfo& game, FirebaseLinkManger::LinkCallback callback);
  // "destroy"; the callback (may be empty) gets the success flag.
  void DeleteActiveChest(std::function<void(bool ok)> callback = {});
  // The game id as text must be a 32-bit integer, else the error event "error_parsing_id" is
  // raised at once; an owner that is not a plain user id sends nothing.
  void SendRequestForFriendChest(const std::string& chestOwner, const std::string& gameId);
  void SendRequestForFriendChest(const std::string& chestOwner, int gameId);

  // A friend's game was answered with its record.
  engine::Event<const MGSecretManager::SymbolInfo&> OnSymbolReceivedCallback;
  // A request failed or was not sent; the message is not for the player's eyes.
  engine::Event<const std::string&> OnSymbolReceivedErrorCallback;
  // The cloud says the friend's chest (owner id, game id) does not exist.
  engine::Event<const std::string&, int> OnFriendChestDestroyed;

 private:
  void OnSymbolReceived(const std::string& owner, int gameId, bool ok, const std::string& body);
  void RaiseError(const std::string& message);

  FirebaseCloudHelper& _firebaseCloudHelper;
  FirebaseLinkManger& _firebaseLinkManger;
  const MGSecretManager* _mgSecretManager = nullptr;
  bool _registered = false;
  engine::Lifetime _lifetime;
};

}  // namespace Corvanta
