#pragma once
// The reminders the game schedules itself. While it runs, a series for the coming days (day 1 to
// day 21, the Saturday and Monday challenge reminders, the weekday mini-game rewards) stays
// scheduled, counted from the start of the analytics session; leaving the game adds the near-term
// ones (15 minutes, three daily hours, the first challenge, each opening chest). Every resume
// removes everything and schedules the series anew, one notification per frame.
//
// Ids never repeat within one schedule (a repeated id replaces the earlier notification on the
// device): the Monday reminders are 320 to 324 and the mini-game rewards 210 + their weekday.
// Each resume's routine carries a generation number; a routine of an older generation stops at
// its next step, so a pause in the middle of one leaves no old series behind the next cancel.
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/SignalBus.h"
#include "foundation/types/CurrencyType.h"
#include "sdk/notifications/NotificationData.h"
#include "sdk/notifications/Notifications.h"

class LocalNotificationManager {
 public:
  using NotificationDay = ::NotificationDay;
  using NotificationData = ::NotificationData;

  // A timed chest as the chest reminders see it, by its position in the chest list.
  struct ChestState {
    bool opening = false;
    engine::DateTime endDate;
  };
  // What the reminders read of the other services when they are built.
  struct Neighbours {
    std::function<bool()> existsInProgress;                  // ProgressManager.ExistsInProgress
    std::function<bool()> challengeAlreadyOnceOpened;        // ChallengeController.AlreadyOnceOpened
    std::function<bool()> tutorialCompleted;                 // TutorialManager.TutorialCompleted
    std::function<engine::DateTime()> tutorialCompletedTime; // TutorialManager.DateTimeCompleted
    std::function<std::vector<ChestState>()> chests;         // ChestManager.GetChestsCopy
    // The analytics session's start time once a session has started, else none.
    std::function<std::optional<engine::DateTime>()> sessionStartTime;
    std::function<void(bool allowed)> logRequestPushActionOnce;
  };

  static inline const engine::TimeSpan REPEAT_TIME = engine::TimeSpan::FromDays(1);
  static constexpr const char* OnOpenScreenKey = "on_open_screen";

  // device: the device layer (the root's `DeviceNotifications`). From construction on, a resume
  // first asks it for a notification that opened the game, so that the analytics session the
  // resume starts knows it (construct this before analytics subscribes to the resume).
  LocalNotificationManager(engine::SignalBus& signalBus, engine::RoutineHost& routines, Notifications& device,
                           Neighbours neighbours);
  ~LocalNotificationManager();
  LocalNotificationManager(const LocalNotificationManager&) = delete;
  LocalNotificationManager& operator=(const LocalNotificationManager&) = delete;

  void Initialize();
  void Dispose();

  void OnAppPause();
  void OnAppUnpause();
  void LogPermission();

  void CreateNotifications(engine::DateTime startTime);
  static void ScheduleEverydayNotifications(std::vector<NotificationData>& notifications);
  // One weekday mini-game reward; none for a day outside 0..6 (Sunday 0).
  static NotificationData GetNotificationMiniGameForDay(int dayOfWeek, engine::DateTime startTime,
                                                        CurrencyType currencyType, int amount,
                                                        std::string_view localizationId);
  void CancelNotifications();
  // Removes every UTF-16 surrogate (characters beyond the Basic Multilingual Plane, most emoji)
  // on SDK level 22 or lower; later levels keep the text.
  static std::string FilterEmoji(std::string_view value);
  static std::string FilterEmoji(std::string_view value, int sdkLevel);

  // The lists a pause and a resume build now (what OnAppPause and CreateNotifications schedule).
  std::vector<NotificationData> BuildPauseNotifications() const;
  std::vector<NotificationData> BuildSeries(engine::DateTime startTime) const;
  // A delivery time whose hour is before 10 or after 21 moves to 17:59:00 of its date.
  static engine::DateTime ApplyHourWindow(engine::DateTime time);

  // Raised with the data of the notification that opened the game.
  static inline engine::Event<const NotificationClickData&> OnNotificationClicked;

  bool RoutineRunning() const { return _running.IsRunning(); }
  uint64_t Generation() const { return _generation; }
  Notifications& Device() { return _manager; }

 private:
  engine::Routine InternalCreateNotifications(std::vector<NotificationData> notifications, bool waitFrame,
                                              uint64_t generation);
  void StartRoutine(std::vector<NotificationData> notifications, bool waitFrame);
  void OnClicked(const NotificationClickData& data);

  engine::SignalBus& _signalBus;
  engine::RoutineHost& _routines;
  Notifications& _manager;
  Neighbours _n;
  engine::RoutineHandle _running;
  uint64_t _generation = 0;
  bool _initialized = false;
  engine::Subscription _resumeClickCheck;
  engine::Subscription _clicked;
  engine::SubscriptionBag _subscriptions;
};
