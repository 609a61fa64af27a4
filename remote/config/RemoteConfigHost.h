#pragma once
// What remote configuration needs from services that are built after it (analytics) or that
// live in other subsystems (audio, vibration, tutorial, progress). Each is narrow on purpose;
// the composition root wires the real ones.
#include <functional>
#include <string_view>

#include "engine/core/DateTime.h"

// The analytics service as remote configuration sees it: handed over by SetController.
class IRemoteConfigAnalytics {
 public:
  virtual ~IRemoteConfigAnalytics() = default;
  // "app_ab_test" with "testName" and "groupName".
  virtual void ABTest(std::string_view testName, std::string_view groupName) = 0;
  // "app_prediction" with "prediction".
  virtual void SendPrediction(std::string_view prediction) = 0;
  // "rate_us_submitted" and "rate_us_shown_time" (the smallest date when never shown).
  virtual bool RateUsSubmitted() const = 0;
  virtual engine::DateTime RateUsLastShownDateTime() const = 0;
};

// The backend analytics' user properties; available before the analytics service exists.
class IBackendUserProperties {
 public:
  virtual ~IBackendUserProperties() = default;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

// Settings that remote configuration applies or reads in other subsystems. Unset hooks do nothing
// (reads answer 0), so a test builds only what it looks at.
struct RemoteConfigHooks {
  std::function<void(bool)> setVibrationEnabledSettings;  // stores and applies the player's switch
  std::function<void(bool)> setVibrationEnabled;          // applies without storing
  std::function<void(bool)> setSoundsEnabled;
  std::function<void(bool)> setMusicEnabled;
  std::function<void(int)> setTutorialLevels;
  std::function<int()> getLevelsCountCompleted;
  // Makes the stored settings durable; by default the process-wide store's Save.
  std::function<bool()> flushSettings;
};
