// Answers of the cloud host are outside data: every reader must take any bytes safely and give
// only values of the forms it promises.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/utilities/IdChecks.h"
#include "sdk/auth/DesktopAuthService.h"
#include "social/friends/FirebaseCardShare.h"
#include "social/friends/FirebaseInviteFriends.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  if (auto friends = Corvanta::FirebaseInviteFriends::FriendsData::Read(body)) {
    if (friends->Friends.size() > Corvanta::FirebaseInviteFriends::FriendsData::MaxFriends) __builtin_trap();
    for (const auto& f : friends->Friends)
      if (!IdChecks::IsUserId(f.Uid)) __builtin_trap();
  }
  if (auto t = Corvanta::FirebaseCardShare::Transaction::Read(body)) {
    if (!IdChecks::IsTransactionId(t->Id) || !IdChecks::IsCardKey(t->CardId) ||
        !IdChecks::IsUserId(t->CardOwner))
      __builtin_trap();
  }
  if (auto user = sdk::DesktopAuthService::ReadKeptUser(body)) {
    if (!IdChecks::IsUserId(user->uid)) __builtin_trap();
  }
  if (auto token = sdk::DesktopAuthService::ReadToken(body)) {
    if (!(token->second >= 1.0 && token->second <= 86400.0)) __builtin_trap();
  }
  return 0;
}
