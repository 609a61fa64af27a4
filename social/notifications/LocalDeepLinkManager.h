#pragma once
// Turns the data of a notification that opened the game into a request for the launch screen:
// "on_open_screen" names the notification's text key, and a fixed table maps it to the screen
// that fits the reminder, requested with priority 2. A key that is not in the table requests
// nothing (the daily reminders have no screen of their own). Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "sdk/notifications/NotificationData.h"
#include "shell/launch/ScreenManager.h"

class StartScreenManager;

class LocalDeepLinkManager {
 public:
  static constexpr const char* START_KEY = "on_open_screen";
  static constexpr int Priority = 2;

  explicit LocalDeepLinkManager(StartScreenManager& startScreenManager);
  ~LocalDeepLinkManager();
  LocalDeepLinkManager(const LocalDeepLinkManager&) = delete;
  LocalDeepLinkManager& operator=(const LocalDeepLinkManager&) = delete;

  void Initialize();
  void Dispose();
  void OnLinkReceived(const NotificationClickData& userData);

  // The screen of a notification text key; none for a key of no screen.
  static std::optional<ScreenManager::ScreenType> ScreenForKey(std::string_view key);

  static inline ScreenManager::ScreenType LastOpenedScreen = ScreenManager::ScreenType::None;
  engine::Event<> OnClickByPush;

 private:
  StartScreenManager& _startScreenManager;
  std::optional<std::string> _lastKey;
  engine::Subscription _subscription;
};
