/*
 * Converts a clicked notification into a request for the start screen. The click arrives through
 * the static event of LocalNotificationManager; OnLinkReceived takes the text key from its data,
 * looks it up with ScreenForKey, requests the screen and then raises OnClickByPush. Initialize
 * must have run for clicks to arrive, and Dispose, which the destructor calls too, ends the
 * subscription.
 */
#include "social/notifications/LocalDeepLinkManager.h"

#include <array>
#include <utility>

#include "engine/core/CompositeFormat.h"
#include "foundation/logging/DDebug.h"
#include "shell/launch/StartScreenManager.h"
#include "social/notifications/LocalNotificationManager.h"

using Type = ScreenManager::ScreenType;

namespace {

// The number at the end of a key is the text variant drawn when the notification was built, and
// the screen depends on it: "local_2d_1" leads to Game but "local_2d_2" to Levels. A new variant
// therefore needs its own row, or a click on it requests no screen.
constexpr std::pair<std::string_view, Type> KeyTable[] = {
    {"local_0d_1", Type::Game},
    {"local_0d_complete_1", Type::Game},
    {"local_1d_1", Type::Game},
    {"local_1d_3", Type::Game},
    {"local_2d_1", Type::Game},
    {"local_4d_1", Type::Game},
    {"local_6d_1", Type::Game},
    {"local_9d_1", Type::Game},
    {"local_0d_2", Type::Levels},
    {"local_0d_complete_2", Type::Levels},
    {"local_1d_2", Type::Levels},
    {"local_2d_2", Type::Levels},
    {"local_4d_2", Type::Levels},
    {"local_6d_2", Type::Levels},
    {"local_9d_2", Type::Levels},
    {"local_first_challenge", Type::WeeklyGame},
    {"local_1d_challenge_1", Type::WeeklyGame},
    {"local_1d_challenge_3", Type::WeeklyGame},
    {"local_2d_challenge_1", Type::WeeklyGame},
    {"local_2d_challenge_3", Type::WeeklyGame},
    {"local_sat_challenge_1", Type::WeeklyGame},
    {"local_sat_challenge_3", Type::WeeklyGame},
    {"local_mon_challenge_2", Type::WeeklyGame},
    {"local_mon_challenge_3", Type::WeeklyGame},
    {"local_1d_challenge_2", Type::Weekly},
    {"local_1d_challenge_4", Type::Weekly},
    {"local_2d_challenge_2", Type::Weekly},
    {"local_2d_challenge_4", Type::Weekly},
    {"local_sat_challenge_2", Type::Weekly},
    {"local_mon_challenge_1", Type::Weekly},
    {"chest_opened_push", Type::Chests},
    {"local_wheel_reward_1", Type::MGFortune},
    {"local_wheel_reward_2", Type::MGFortune},
    {"local_wheel_reward_3", Type::MGFortune},
    {"local_slot_reward_1", Type::MGSlots},
    {"local_slot_reward_2", Type::MGSlots},
    {"local_slot_reward_3", Type::MGSlots},
    {"local_lotto_reward_1", Type::MGLottery},
    {"local_lotto_reward_2", Type::MGLottery},
    {"local_lotto_reward_3", Type::MGLottery},
    {"local_memo_reward_1", Type::MGMemo},
    {"local_memo_reward_2", Type::MGMemo},
    {"local_memo_reward_3", Type::MGMemo},
    {"local_memo_reward_4", Type::MGMemo},
};

}  // namespace

LocalDeepLinkManager::LocalDeepLinkManager(StartScreenManager& startScreenManager)
    : _startScreenManager(startScreenManager) {}

LocalDeepLinkManager::~LocalDeepLinkManager() {
  Dispose();
}

void LocalDeepLinkManager::Initialize() {
  DDebug::Log("[deep_check] _localNotificationManager.OnNotificationReceived subscribed!");
  _subscription = LocalNotificationManager::OnNotificationClicked.Subscribe(
      [this](const NotificationClickData& data) { OnLinkReceived(data); });
}

void LocalDeepLinkManager::Dispose() {
  _subscription.Unsubscribe();
}

// Compares whole keys: a base key without its variant number, such as "local_2d", finds nothing.
std::optional<Type> LocalDeepLinkManager::ScreenForKey(std::string_view key) {
  for (const auto& [k, screen] : KeyTable)
    if (k == key) return screen;
  return std::nullopt;
}

void LocalDeepLinkManager::OnLinkReceived(const NotificationClickData& userData) {
  // A click may come without data; there is then nothing to look up, and the remembered key stays
  // as it was.
  if (!userData) return;
  auto it = userData->find(START_KEY);
  if (it == userData->end()) {
    DDebug::Log("[deep_check] start screen = null (no parametr)");
    return;
  }
  const std::string& value = it->second;
  if (_lastKey == value) return;  // the same notification reported again
  // Remembered before the lookup, so an unknown key reported twice in a row is logged only once.
  _lastKey = value;
  const std::optional<Type> screen = ScreenForKey(value);
  if (!screen) {
    DDebug::Log([&] { return "[deep_check] start screen = none (parametr = " + value + ")"; });
    return;
  }
  // The screen is stored and requested before the event is raised, so subscribers of OnClickByPush
  // already find both in place. For an unknown key neither changes and the event is not raised.
  LastOpenedScreen = *screen;
  _startScreenManager.SetStartScreen(LastOpenedScreen, Priority);
  DDebug::Log([&] {
    return engine::Format("[deep_check] start screen = {0} (parametr = {1})", ScreenManager::Name(LastOpenedScreen), value);
  });
  OnClickByPush.Invoke();
}
