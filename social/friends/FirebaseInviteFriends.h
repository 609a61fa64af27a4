#pragma once
// Invites: the player's invite link, the report of who invited a newly installed player, the
// inviter's coins for every friend who came, and the registration of the push token.
//
// Coins are booked here, once per friend: a friend the server reports as new is paid only when
// its uid is not in the stored set of paid uids (a paid one, whose acceptance the server lost, is
// only acknowledged again). The popup of the level end is asked for after start-up has finished,
// and books nothing itself.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SignalBus.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "social/cloud/FirebaseCloudHelper.h"
#include "social/cloud/FirebaseUserManager.h"
#include "social/links/ALinkListener.h"
#include "social/links/FirebaseLinkManger.h"

namespace Corvanta {

class FirebaseInviteFriends final : public ALinkListener {
 public:
  static constexpr const char* URL_MAIN_PART = "app";
  static constexpr const char* URL_SEND_REWARD_PART = "rewards";
  static constexpr const char* URL_CHECK_REWARD_PART = "user_info";
  static constexpr const char* URL_SAVE_REWARD_PART = "rewards_accepted";
  static constexpr const char* URL_REGISTER_PART = "register";
  static constexpr const char* PATH_FILTER = "invite";
  static constexpr const char* INVITED_BY_KEY = "invitedby";
  // Stored settings: this player's invite has been reported; the friends already paid for.
  static constexpr const char* USER_IDF_KEY = "user_idf";
  static constexpr const char* PAID_UIDS_KEY = "invite_paid_uids";
  static constexpr size_t MaxPaidUids = 2000;

  struct FriendData {
    bool IsNew = false;
    std::string Uid;
  };
  struct FriendsData {
    static constexpr size_t MaxBodyBytes = 256 * 1024;
    static constexpr size_t MaxFriends = 1000;
    std::vector<FriendData> Friends;
    // The "user_info" answer: {"friends": [{"is_new": bool, "uid": text}]}; null friends give an
    // empty list. None for a body of another form; an entry of another form or with a uid that is
    // not a user id is skipped.
    static std::optional<FriendsData> Read(std::string_view body);
  };

  // Books the coins of new friends in the wallet (no x2).
  using BookCoins = std::function<void(int coins)>;
  // Coins for one friend; by default the local invite_friend_bonus_count x reward_delta_other.
  using CoinsPerFriend = std::function<int()>;

  FirebaseInviteFriends(engine::SignalBus& signalBus, FirebaseCloudHelper& cloud, FirebaseLinkManger& links,
                        FirebaseUserManager& userManager, BookCoins bookCoins,
                        CoinsPerFriend coinsPerFriend = {});

  void Initialize();
  void Dispose();

  // The invite link (short, with the player's id under "invitedby"), or none on failure.
  void GenerateInviteLink(FirebaseLinkManger::LinkCallback callback);

  std::string PathFilter() const override { return PATH_FILTER; }
  void OnLinkReceived(const std::string& uri) override;

  void AcceptReward(const std::string& uid);
  void CheckInvitedUsers();
  void OnTokenReceived(const FirebaseOnTokenReceivedSignal& signal);

  static int DefaultCoinsPerFriend();
  static std::vector<std::string> PaidUids();

 private:
  void OnInvitedUsers(bool result, const std::string& body);
  void ShowPopupWhenLaunched(int newUsers);

  engine::SignalBus& _signalBus;
  FirebaseCloudHelper& _firebaseCloudHelper;
  FirebaseLinkManger& _firebaseLinkManger;
  FirebaseUserManager& _firebaseUserManager;
  BookCoins _bookCoins;
  CoinsPerFriend _coinsPerFriend;
  bool _inited = false;
  bool _launched = false;
  int _pendingPopupUsers = 0;
  engine::Subscription _tokenSignal;
  engine::Subscription _launchedSignal;
  engine::Lifetime _lifetime;
};

}  // namespace Corvanta
