// The launch screen of an opened notification, the whole way from a built notification through
// the device layer's click to the launch-screen request; push tokens to the signal bus.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/SignalBus.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/notifications/NotificationSchedule.h"
#include "sdk/notifications/Notifications.h"
#include "sdk/push/PushService.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"
#include "shell/launch/StartScreenManager.h"
#include "social/notifications/LocalDeepLinkManager.h"
#include "social/notifications/LocalNotificationManager.h"
#include "social/notifications/PushNotificationsManager.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/log/LogCapture.h"

using Type = ScreenManager::ScreenType;
using Data = std::map<std::string, std::string>;

namespace {

// Feeds notification clicks to the link manager and reads the outcome from the start-screen
// request and the click counter. Open raises the static click event that the manager subscribes to
// in Initialize, so most tests need no device. One test goes the long way, from a scheduled
// notification over pause, tap and unpause to the same request.
class LaunchScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    // Static state that outlives a test, so it is reset both here and in TearDown.
    LocalDeepLinkManager::LastOpenedScreen = Type::None;
    links.Initialize();
    clicks = links.OnClickByPush.Subscribe([this] { ++clickByPush; });
  }
  void TearDown() override { LocalDeepLinkManager::LastOpenedScreen = Type::None; }

  void Open(const NotificationClickData& data) { LocalNotificationManager::OnNotificationClicked.Invoke(data); }

  engine::SignalBus bus;
  // Member order counts: the bus is needed to build startScreen, and startScreen to build links.
  StartScreenManager startScreen{bus, {}};
  LocalDeepLinkManager links{startScreen};
  engine::Subscription clicks;
  int clickByPush = 0;
};

TEST_F(LaunchScreenTest, KeysOfTheTableRequestTheirScreensWithPriorityTwo) {
  struct Case {
    const char* key;
    Type screen;
  };
  const Case cases[] = {{"local_1d_3", Type::Game},          {"local_1d_2", Type::Levels},
                        {"local_mon_challenge_1", Type::Weekly}, {"chest_opened_push", Type::Chests},
                        {"local_first_challenge", Type::WeeklyGame}, {"local_memo_reward_4", Type::MGMemo},
                        {"local_lotto_reward_2", Type::MGLottery},   {"local_0d_complete_2", Type::Levels}};
  for (const Case& c : cases) {
    // A new pair for each row, so that every key meets a request nobody has set yet and no
    // previously handled value.
    StartScreenManager fresh(bus, {});
    LocalDeepLinkManager one(fresh);
    one.OnLinkReceived(Data{{"on_open_screen", c.key}});
    EXPECT_EQ(fresh.StartScreen(), c.screen) << c.key;
    EXPECT_EQ(fresh.Priority(), 2) << c.key;
    EXPECT_EQ(LocalDeepLinkManager::LastOpenedScreen, c.screen) << c.key;
  }
  // A key missing from the table gives no screen at all, which is different from Type::None.
  EXPECT_FALSE(LocalDeepLinkManager::ScreenForKey("local_morning"));
  EXPECT_FALSE(LocalDeepLinkManager::ScreenForKey("Local_1d_2"));  // exact, case and all
}

TEST_F(LaunchScreenTest, TheSameValueTwiceIsHandledOnceUntilAnotherComesBetween) {
  Open(Data{{"on_open_screen", "local_1d_2"}});
  Open(Data{{"on_open_screen", "local_1d_2"}});
  EXPECT_EQ(clickByPush, 1);
  Open(Data{{"on_open_screen", "chest_opened_push"}});
  Open(Data{{"on_open_screen", "local_1d_2"}});
  // Clicks 1, 3 and 4 count. Only the directly preceding value is remembered, so local_1d_2 works
  // again after the chest key.
  EXPECT_EQ(clickByPush, 3);
}

TEST_F(LaunchScreenTest, AnUnknownValueOrNoKeyRequestsNothing) {
  test_support::LogCapture log;
  Open(Data{{"on_open_screen", "local_morning"}});
  EXPECT_EQ(startScreen.StartScreen(), Type::None);
  // INT_MIN is the priority while nothing has been requested.
  EXPECT_EQ(startScreen.Priority(), INT_MIN);
  // After a known one, an unknown one leaves the request and the last screen as they were.
  Open(Data{{"on_open_screen", "chest_opened_push"}});
  // Home with priority 5 replaces the chest request of priority 2, so a write caused by the
  // unknown key would be visible.
  startScreen.SetStartScreen(Type::Home, 5);
  Open(Data{{"on_open_screen", "not_a_key"}});
  EXPECT_EQ(startScreen.StartScreen(), Type::Home);
  EXPECT_EQ(LocalDeepLinkManager::LastOpenedScreen, Type::Chests);
  EXPECT_EQ(clickByPush, 1);
  // Data without the screen key, then no data at all: neither may count as a click.
  Open(Data{{"mini_game_id", "memo"}, {"mini_game_amount", "1"}});
  Open(std::nullopt);
  EXPECT_EQ(clickByPush, 1);
  EXPECT_TRUE(log.Contains("[deep_check] start screen = null (no parametr)"));
}

TEST_F(LaunchScreenTest, AnOpenedChestReminderRequestsTheChestsTabThroughTheDeviceLayer) {
  test_support::ScopedTimeZone zone("UTC0");
  sdk::FakeRemoteConfigService remote;
  RemoteConfigManager::ResetForTests();
  RemoteConfigManager::Configure({&remote});
  // Noon, three hours before the chest below is ready at 15:00, so its reminder still lies ahead.
  const engine::DateTime now(2027, 1, 6, 12, 0, 0, 0, engine::DateTimeKind::Utc);
  // The lambda refers to the local now, so the source must be cleared before the test ends.
  engine::DateTime::SetUtcSource([&] { return now; });
  engine::ManualClockSource clock;
  engine::FrameLoop loop{clock};
  engine::RoutineHost routines{loop};
  sdk::NotificationSchedule schedule("");
  DeviceNotifications device(schedule);
  LocalNotificationManager::Neighbours n;
  n.chests = [&] {
    return std::vector<LocalNotificationManager::ChestState>{
        {true, engine::DateTime(2027, 1, 6, 15, 0, 0, 0, engine::DateTimeKind::Utc)}};
  };
  LocalNotificationManager manager(bus, routines, device, n);
  manager.Initialize();
  // Pausing is what schedules the reminder; without it there would be nothing to tap.
  bus.Fire<ApplicationPause>();
  ASSERT_TRUE(schedule.Tap(114));
  // Cleared between tap and unpause, so a true value afterwards can only come from handling the
  // click on return.
  AnalyticsController::StartSessionFromNotification = false;
  bus.Fire<ApplicationUnpause>();
  EXPECT_EQ(startScreen.StartScreen(), Type::Chests);
  EXPECT_EQ(startScreen.Priority(), 2);
  EXPECT_TRUE(AnalyticsController::StartSessionFromNotification);
  EXPECT_EQ(clickByPush, 1);
  AnalyticsController::StartSessionFromNotification = false;
  // The manager is shut down while the bus, routines and device it was given are still alive.
  manager.Dispose();
  engine::DateTime::SetUtcSource(nullptr);
  RemoteConfigManager::ResetForTests();
}

TEST(PushTest, TheTokenGoesToTheBusOnceSubscribedAndIsNeverLogged) {
  test_support::LogCapture log;
  engine::SignalBus bus;
  std::vector<std::string> tokens;
  engine::Subscription s =
      bus.Subscribe<FirebaseOnTokenReceivedSignal>([&](const FirebaseOnTokenReceivedSignal& t) { tokens.push_back(t.Token); });
  sdk::FakePushService service;
  PushNotificationsManager push(bus, service);
  push.Initialize();
  bus.Fire<FirebaseInitializeSignal>();  // already subscribed: nothing more
  push.Subscribe();
  // Initialize, the signal and the explicit call together give one listener; a second would
  // deliver each token twice.
  EXPECT_EQ(service.listens, 1);
  service.RaiseToken("tok-1234567890abcdef");
  EXPECT_EQ(tokens, (std::vector<std::string>{"tok-1234567890abcdef"}));
  // Looks for the tail of the token, so the check also catches a log line that shortens it at the
  // front.
  EXPECT_FALSE(log.Contains("1234567890abcdef"));
  service.RaiseMessage({"sender-7", "m1"});
  EXPECT_TRUE(log.Contains("Received a new message from: sender-7"));
  // A message is logged with its sender but is not passed on as a token.
  EXPECT_EQ(tokens.size(), 1u);
}

TEST(PushTest, InAppMessagingOnlyKeepsTheSavedState) {
  Corvanta::FirebaseInAppMessagingManager messaging;
  messaging.Initialize();
  // The second argument decides whether the state is saved: with false the last saved state stays
  // false, with true it becomes true.
  messaging.SetSuppressed(true, false);
  EXPECT_FALSE(messaging.IsSuppressedLast());
  messaging.SetSuppressed(true, true);
  messaging.RestoreSuppressed();
  EXPECT_TRUE(messaging.IsSuppressedLast());
}

}  // namespace
