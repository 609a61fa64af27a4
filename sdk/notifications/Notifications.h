#pragma once
// The device's notifications as the game uses them: `Notifications` is the abstract layer,
// `DeviceNotifications` the phone's (one channel, "game_main_channel"), here over the desktop's
// schedule file, and `IosDeviceNotifications` its variant that adds nothing.
// `RecordingNotifications` records what the game asks for, for tests. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "sdk/notifications/NotificationData.h"

namespace sdk {
class NotificationSchedule;
}

class Notifications {
 public:
  virtual ~Notifications() = default;

  // Raised with the data of the notification from which the player opened the game (none when it
  // had no readable data).
  engine::Event<const NotificationClickData&> OnNotificationClicked;
  void CallOnClicked(const NotificationClickData& data) { OnNotificationClicked.Invoke(data); }

  virtual bool IsNotificationsAllowed() = 0;
  virtual void Initialize(std::function<void(bool)> callback) = 0;
  virtual void Schedule(const NotificationData& notification) = 0;
  virtual void CancelAllNotifications() = 0;
  // Reports the notification that opened the game, if any (each opening once).
  virtual void CheckClick() {}
  // Puts what was scheduled where it lasts before the game is suspended.
  virtual void Flush() {}
};

class DeviceNotifications : public Notifications {
 public:
  static constexpr const char* ChannelID = "game_main_channel";
  static constexpr const char* ChannelName = "Default Channel";
  static constexpr const char* ChannelDescription = "Generic notifications";

  explicit DeviceNotifications(sdk::NotificationSchedule& platform) : _system(platform) {}

  // Permission is neither asked for nor tested on this layer.
  bool IsNotificationsAllowed() override { return true; }
  // The first call opens the channel and reports a notification that launched the game
  // (CheckClick) without answering; later calls answer true.
  void Initialize(std::function<void(bool)> callback) override;
  // Nothing before Initialize.
  void Schedule(const NotificationData& notification) override;
  // Reports a click first, then cancels every scheduled and dismisses every shown notification.
  void CancelAllNotifications() override;
  void CheckClick() override;
  void Flush() override;

  bool Initialized() const { return _initialized; }
  // The system's notification set, once initialised (null before).
  sdk::NotificationSchedule* Platform() const { return _platform; }

 private:
  sdk::NotificationSchedule& _system;
  sdk::NotificationSchedule* _platform = nullptr;
  bool _initialized = false;
};

class IosDeviceNotifications : public DeviceNotifications {
 public:
  using DeviceNotifications::DeviceNotifications;
};

// Records schedules and cancels in order; a click is scripted with Click and reported by the next
// CheckClick or CancelAllNotifications, as on the device.
class RecordingNotifications : public Notifications {
 public:
  struct Call {
    enum class Kind { Schedule, CancelAll } kind;
    NotificationData notification;  // Schedule only
  };

  bool IsNotificationsAllowed() override { return allowed; }
  void Initialize(std::function<void(bool)> callback) override;
  void Schedule(const NotificationData& notification) override;
  void CancelAllNotifications() override;
  void CheckClick() override;
  void Flush() override { ++flushes; }

  void Click(NotificationClickData data) { _click = std::move(data); _clickPending = true; }

  // What stays scheduled after the calls so far, as the device keeps it (a later one of an id
  // replaces the earlier).
  std::vector<NotificationData> Scheduled() const;

  bool allowed = true;
  int initializeCalls = 0;
  int flushes = 0;
  std::vector<Call> calls;

 private:
  NotificationClickData _click;
  bool _clickPending = false;
};
