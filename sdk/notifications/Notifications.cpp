/*
 * Turns the game's notification requests into entries of the desktop schedule and hands the data
 * of an opened notification back through OnNotificationClicked. DeviceNotifications leaves the
 * schedule alone until Initialize has set _platform. Initialising and cancelling both look for a
 * click first, so a launch from a notification is reported before the schedule is emptied.
 * RecordingNotifications keeps the same order but only logs the calls, from which Scheduled works
 * out what would remain.
 */
#include "sdk/notifications/Notifications.h"

#include <algorithm>

#include "foundation/logging/DDebug.h"
#include "sdk/notifications/NotificationJson.h"
#include "sdk/notifications/NotificationSchedule.h"

void DeviceNotifications::Initialize(std::function<void(bool)> callback) {
  if (_initialized) {
    if (callback) callback(true);
    return;
  }
  _initialized = true;
  // The desktop's system has one default channel; its settings (name, description, badge, lock
  // screen) are the phone's and change nothing here.
  _platform = &_system;
  DDebug::Log([] { return std::string("[Notifications] channel ") + ChannelID + " (" + ChannelName + ")"; });
  CheckClick();
}

void DeviceNotifications::Schedule(const NotificationData& notification) {
  if (!_initialized || !_platform) return;
  sdk::ScheduledNotification entry;
  entry.id = notification.Id();
  entry.kind = NotificationDayName(notification.NotificationDay);
  entry.title = notification.Title;
  entry.body = notification.Message;
  entry.group = ChannelID;
  entry.channel = ChannelID;
  entry.time = notification.TargetTime;
  if (notification.Data) entry.data = sdk::NotificationJson::WriteClickData(*notification.Data);
  // The integer division drops fractions: 90.5 seconds repeat every 90, and a repeat under one
  // second gives 0 and leaves repeatSeconds unset.
  const int64_t repeat = notification.Repeat.Ticks() / engine::TimeSpan::TicksPerSecond;
  if (repeat > 0) entry.repeatSeconds = repeat;
  _platform->Schedule(std::move(entry));
}

void DeviceNotifications::CancelAllNotifications() {
  CheckClick();
  if (!_platform) return;
  _platform->CancelAll();
  _platform->DismissAll();
}

void DeviceNotifications::CheckClick() {
  if (!_platform) return;
  std::optional<sdk::ScheduledNotification> opened = _platform->TakeLastOpened();
  if (!opened) return;
  DDebug::Log([&] { return "[deep_check] notify click data = " + opened->data; });
  // Stays empty when the entry has no data or unreadable data; listeners are still called, so the
  // opening itself is not lost.
  NotificationClickData data;
  if (!opened->data.empty()) {
    data = sdk::NotificationJson::ReadClickData(opened->data);
    if (!data) DDebug::LogError("[Notifications] the opened notification's data is not an object of texts");
  }
  CallOnClicked(data);
}

void DeviceNotifications::Flush() {
  if (_platform) _platform->Flush();
}

void RecordingNotifications::Initialize(std::function<void(bool)> callback) {
  if (initializeCalls++ > 0) {
    if (callback) callback(true);
    return;
  }
  CheckClick();
}

void RecordingNotifications::Schedule(const NotificationData& notification) {
  calls.push_back({Call::Kind::Schedule, notification});
}

void RecordingNotifications::CancelAllNotifications() {
  CheckClick();
  calls.push_back({Call::Kind::CancelAll, {}});
}

void RecordingNotifications::CheckClick() {
  if (!_clickPending) return;
  // Cleared before the listeners run, so a CheckClick made from inside one finds nothing pending.
  _clickPending = false;
  CallOnClicked(std::exchange(_click, std::nullopt));
}

std::vector<NotificationData> RecordingNotifications::Scheduled() const {
  std::vector<NotificationData> kept;
  // Replays the log in order: A, B, then A again leaves the newer A in first place and B second,
  // while a CancelAll drops what came before it.
  for (const Call& call : calls) {
    if (call.kind == Call::Kind::CancelAll) {
      kept.clear();
      continue;
    }
    auto same = std::find_if(kept.begin(), kept.end(), [&](const auto& n) { return n.Id() == call.notification.Id(); });
    if (same != kept.end()) {
      *same = call.notification;
    } else {
      kept.push_back(call.notification);
    }
  }
  return kept;
}
