/*
 * Handles the invitation reward for both the invited player and the inviter. For the invited
 * player, OnLinkReceived reports the inviter to the server until one report succeeds, and a stored
 * flag then shuts out later links. For the inviter, the check made by the first Initialize fetches
 * the friends, books coins for new ones and confirms each with AcceptReward. The stored list of
 * paid ids keeps a friend from being paid again when a confirmation is lost. Popups are held back
 * in _pendingPopupUsers until AppLaunchedSignal has come.
 */
#include "social/friends/FirebaseInviteFriends.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "foundation/data/prefs/PrefsValue.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/IdChecks.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/auth/AuthService.h"
#include "social/cloud/CloudJson.h"
#include "social/cloud/CloudLog.h"

namespace Corvanta {

// Tells "no friends" from "unreadable": a null "friends" gives an empty list, while a missing one
// or another type gives nullopt. A bad entry costs only itself: in [{"is_new":true,"uid":5}] the
// uid is no string, so the list comes back empty but valid.
std::optional<FirebaseInviteFriends::FriendsData> FirebaseInviteFriends::FriendsData::Read(
    std::string_view body) {
  const auto doc = CloudJson::ParseObject(body, MaxBodyBytes);
  if (!doc) return std::nullopt;
  const auto friends = doc->find("friends");
  if (friends == doc->end()) return std::nullopt;
  FriendsData data;
  if (friends->is_null()) return data;
  if (!friends->is_array()) return std::nullopt;
  for (const auto& entry : *friends) {
    // The limit counts accepted entries, so skipped ones use up no room.
    if (data.Friends.size() >= MaxFriends) break;
    if (!entry.is_object()) continue;
    const auto isNew = entry.find("is_new");
    const auto uid = entry.find("uid");
    if (isNew == entry.end() || uid == entry.end() || !isNew->is_boolean() || !uid->is_string()) continue;
    FriendData friendData{isNew->get<bool>(), uid->get<std::string>()};
    if (!IdChecks::IsUserId(friendData.Uid)) continue;
    data.Friends.push_back(std::move(friendData));
  }
  return data;
}

FirebaseInviteFriends::FirebaseInviteFriends(engine::SignalBus& signalBus, FirebaseCloudHelper& cloud,
                                             FirebaseLinkManger& links, FirebaseUserManager& userManager,
                                             BookCoins bookCoins, CoinsPerFriend coinsPerFriend)
    : _signalBus(signalBus),
      _firebaseCloudHelper(cloud),
      _firebaseLinkManger(links),
      _firebaseUserManager(userManager),
      _bookCoins(std::move(bookCoins)),
      _coinsPerFriend(coinsPerFriend ? std::move(coinsPerFriend) : CoinsPerFriend(&DefaultCoinsPerFriend)) {}

// Each factor is raised to at least 0 before the product, otherwise two negative settings would
// make a positive reward. For example, 3 and 50 give 150, while -3 and -50 give 0. The cap comes
// before the cast, so a product of 3,000,000,000 becomes 2,147,483,647 instead of wrapping.
int FirebaseInviteFriends::DefaultCoinsPerFriend() {
  const int64_t count = RemoteConfigManager::GetLocalInt(RemoteKey::invite_friend_bonus_count);
  const int64_t delta = RemoteConfigManager::GetInt(RemoteKey::reward_delta_other);
  const int64_t coins = std::max<int64_t>(0, count) * std::max<int64_t>(0, delta);
  return static_cast<int>(std::min<int64_t>(coins, std::numeric_limits<int32_t>::max()));
}

void FirebaseInviteFriends::Initialize() {
  // _inited is not cleared by Dispose, so a later Initialize renews the subscriptions without
  // adding the listener or asking the server a second time.
  if (!_inited) {
    _firebaseLinkManger.AddDeeplinkListener(*this);
#ifdef ZENDALO_DEV_BUILD
    sdk::BackendLog::SetLevel(sdk::BackendLogLevel::Verbose);
#endif
    CheckInvitedUsers();
    _inited = true;
  }
  _tokenSignal = _signalBus.Subscribe<FirebaseOnTokenReceivedSignal>(
      [this](const FirebaseOnTokenReceivedSignal& signal) { OnTokenReceived(signal); });
  if (!_launched) {
    _launchedSignal = _signalBus.Subscribe<AppLaunchedSignal>([this] {
      _launched = true;
      _launchedSignal.Unsubscribe();
      // Adds nobody; it only releases the users counted before the launch.
      ShowPopupWhenLaunched(0);
    });
  }
}

void FirebaseInviteFriends::Dispose() {
  _tokenSignal.Unsubscribe();
  _launchedSignal.Unsubscribe();
}

void FirebaseInviteFriends::GenerateInviteLink(FirebaseLinkManger::LinkCallback callback) {
  // The link names this player under INVITED_BY_KEY, the key OnLinkReceived looks for on the
  // friend's device.
  _firebaseLinkManger.GenerateLink(PATH_FILTER, INVITED_BY_KEY, std::move(callback));
}

void FirebaseInviteFriends::OnTokenReceived(const FirebaseOnTokenReceivedSignal& signal) {
  // Only the first token of a run is registered.
  _tokenSignal.Unsubscribe();
  // The token rides in the path, as the server expects; it is never logged.
  _firebaseCloudHelper.SendRequest(
      {URL_MAIN_PART, URL_REGISTER_PART, signal.Token, Localization::LocalizationManager::CurrentLanguage()});
}

void FirebaseInviteFriends::OnLinkReceived(const std::string& uri) {
  // Once the flag is set this player counts as invited, and no further link is even parsed.
  if (Tools::PrefsBool(USER_IDF_KEY, true, false).Value()) return;
  const auto query = DecodedQuery(uri);
  if (!query) return;
  const auto it = query->find(INVITED_BY_KEY);
  if (it == query->end() || !IdChecks::IsUserId(it->second)) return;
  const std::string inviter = it->second;
  if (inviter == _firebaseUserManager.FirebaseUserId()) return;  // the player's own link
  _firebaseCloudHelper.SendRequest(
      {URL_MAIN_PART, URL_SEND_REWARD_PART, inviter},
      FirebaseCloudHelper::WhileAlive(_lifetime.Handle(), [](bool result, const std::string& body) {
        if (!result) return;  // nothing stored: a later link tries again
        DDebug::Log(
            [&] { return "[Invite] FirebaseInviteFriends.CallbackInvitation: " + CloudLog::Outside(body); });
        // Set only after the server has accepted the report, so a failed request does not use up
        // the player's one invitation.
        Tools::PrefsBool(USER_IDF_KEY, true, false).Set(true);
      }));
}

// Needs no callback: if the confirmation is lost and the server lists the friend as new again,
// OnInvitedUsers repeats it without paying.
void FirebaseInviteFriends::AcceptReward(const std::string& uid) {
  _firebaseCloudHelper.SendRequest({URL_MAIN_PART, URL_SAVE_REWARD_PART, uid});
}

void FirebaseInviteFriends::CheckInvitedUsers() {
  _firebaseCloudHelper.SendRequest(
      {URL_MAIN_PART, URL_CHECK_REWARD_PART},
      FirebaseCloudHelper::WhileAlive(_lifetime.Handle(), [this](bool result, const std::string& body) {
        OnInvitedUsers(result, body);
      }));
}

// Parsing runs with exceptions off, so damaged text yields a value that is no array and the list
// comes back empty. The stored order is kept, oldest first, which the trimming in OnInvitedUsers
// relies on.
std::vector<std::string> FirebaseInviteFriends::PaidUids() {
  std::vector<std::string> uids;
  const nlohmann::json doc =
      nlohmann::json::parse(engine::PlayerPrefs::GetString(PAID_UIDS_KEY, "[]"), nullptr, false);
  if (!doc.is_array()) return uids;
  for (const auto& uid : doc) {
    if (uid.is_string() && IdChecks::IsUserId(uid.get<std::string>())) uids.push_back(uid.get<std::string>());
  }
  return uids;
}

void FirebaseInviteFriends::OnInvitedUsers(bool result, const std::string& body) {
  if (!result || body.empty()) return;
  const std::optional<FriendsData> friendsData = FriendsData::Read(body);
  DDebug::Log([&] {
    return std::string("[Invite] FirebaseInviteFriends.CheckInvitedUsers friendsData: ") +
           (friendsData ? "True" : "False");
  });
  if (!friendsData) return;
  DDebug::Log([&] {
    return "[Invite] FirebaseInviteFriends.CheckInvitedUsers friends: " +
           std::to_string(friendsData->Friends.size());
  });

  std::vector<std::string> paid = PaidUids();
  int count = 0;
  // With A already in the paid list and an answer naming A and B as new, only B is paid and count
  // ends at 1, but both are confirmed. A uid that appears twice in one answer is paid once,
  // because the first pass puts it in the list.
  for (const FriendData& friendData : friendsData->Friends) {
    if (!friendData.IsNew) continue;
    CloudLog::Ids([&] { return "[Invite] FirebaseInviteFriends.CheckInvitedUsers4 " + friendData.Uid; });
    if (std::find(paid.begin(), paid.end(), friendData.Uid) == paid.end()) {
      const int coins = _coinsPerFriend();
      if (_bookCoins) _bookCoins(coins);
      paid.push_back(friendData.Uid);
      // New ids go in at the back, so the front is the oldest; one erase matches the one push.
      if (paid.size() > MaxPaidUids) paid.erase(paid.begin());
      // Saved for each friend and before the confirmation, so an interruption later in the loop
      // does not lose the record of those already paid.
      engine::PlayerPrefs::SetString(PAID_UIDS_KEY, nlohmann::json(paid).dump());
      ++count;
    }
    // Also sent for friends paid earlier: being listed as new again means the server has not
    // registered the confirmation.
    AcceptReward(friendData.Uid);
  }
  if (count > 0) {
    DDebug::Log([&] { return "[Invite] FirebaseInviteFriends.NewUsers " + std::to_string(count); });
    ShowPopupWhenLaunched(count);
  }
  DDebug::Log(
      [&] { return "[Invite] FirebaseInviteFriends.CheckInvitedUsers count:" + std::to_string(count); });
}

// Users add up until the launch: 2 paid before it leave the counter at 2, and the launch handler's
// call with 0 then fires one popup for 2.
void FirebaseInviteFriends::ShowPopupWhenLaunched(int newUsers) {
  _pendingPopupUsers += newUsers;
  if (!_launched || _pendingPopupUsers <= 0) return;
  const int users = _pendingPopupUsers;
  // Cleared before the signal fires, so a handler that leads back here does not announce the same
  // users twice.
  _pendingPopupUsers = 0;
  _signalBus.Fire(ShowInviteRewardPopupSignal{users});
}

}  // namespace Corvanta
