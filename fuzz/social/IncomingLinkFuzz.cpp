// Incoming links come from anyone: any bytes must pass the dispatch (split, decode, whitelist)
// and the listeners' own checks safely. The cloud endpoint is unusable here, so a link that
// passes every check ends in a request that fails without being sent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/SignalBus.h"
#include "engine/http/HttpWorker.h"
#include "engine/prefs/PrefsStore.h"
#include "sdk/auth/FakeAuthService.h"
#include "sdk/links/FakeDynamicLinksService.h"
#include "social/friends/FirebaseCardAsk.h"
#include "social/friends/FirebaseCardShare.h"
#include "social/friends/FirebaseInviteFriends.h"
#include "tests/support/collections/ScriptedCollections.h"

namespace {

struct World {
  engine::ScopedPrefsStore prefs;
  engine::ManualClockSource clock;
  engine::FrameLoop loop{clock};
  engine::SignalBus bus;
  engine::HttpWorker http;
  sdk::FakeAuthService auth;
  sdk::FakeDynamicLinksService links;
  Corvanta::CloudSettings settings;
  test_support::ScriptedCollections cards;
  std::unique_ptr<Corvanta::FirebaseUserManager> users;
  std::unique_ptr<Corvanta::FirebaseCloudHelper> cloud;
  std::unique_ptr<Corvanta::FirebaseLinkManger> manager;
  std::unique_ptr<Corvanta::FirebaseInviteFriends> invite;
  std::unique_ptr<Corvanta::FirebaseCardShare> share;
  std::unique_ptr<Corvanta::FirebaseCardAsk> ask;

  World() {
    const char* argv[] = {"fuzz", "--cloud-url=unusable"};
    settings.ApplyCommandLine(2, argv);
    auth.SetCurrentUser(sdk::AuthUser{"player_1"});
    cards.Add("sea", "crab", 0);
    cards.Add("sea", "fish", 2);
    users = std::make_unique<Corvanta::FirebaseUserManager>(bus, loop, auth, nullptr, [] { return true; });
    users->Initialize();
    cloud = std::make_unique<Corvanta::FirebaseCloudHelper>(loop, *users, auth, settings, &http);
    manager = std::make_unique<Corvanta::FirebaseLinkManger>(loop, *users, links, settings);
    invite = std::make_unique<Corvanta::FirebaseInviteFriends>(bus, *cloud, *manager, *users, [](int) {});
    share = std::make_unique<Corvanta::FirebaseCardShare>(*cloud, *manager, cards, *users);
    ask = std::make_unique<Corvanta::FirebaseCardAsk>(*cloud, *manager, cards, *users);
    invite->Initialize();
    share->Initialize();
    ask->Initialize();
    Corvanta::ALinkListener::SetReadiness([] { return true; });
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  if (size == 0) return 0;
  // Half the inputs start on our link domain, so the listeners' checks are reached often.
  std::string link = (data[0] & 1) ? "https://links.zendalo.example/" : "";
  link.append(reinterpret_cast<const char*>(data + 1), size - 1);
  world.manager->DispatchDynamicLinkReceived(link);
  // Each listener's own checks, also for what the whitelist would have refused.
  world.invite->OnLinkReceived(link);
  world.share->OnLinkReceived(link);
  world.ask->OnLinkReceived(link);
  world.loop.RunFrame();
  if (world.cloud->RunningCount() != 0) __builtin_trap();  // nothing may wait on an unusable endpoint
  return 0;
}
