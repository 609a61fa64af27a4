#pragma once
// One notification the game schedules: its kind, texts, delivery time, repeat and the data handed
// back when the player opens the game from it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"

// The kind of a notification.
enum class NotificationDay : int32_t {
  Day0 = 0,
  Day1 = 1,
  Day2 = 2,
  Day4 = 3,
  Day6 = 4,
  Day9 = 5,
  Day12 = 6,
  Day15 = 7,
  Day18 = 8,
  Day21 = 9,
  Saturday = 10,
  Monday = 11,
  ChallengeFirst = 12,
  MiniGameReward = 13,
  ChestOpen = 14,
  Everyday = 15,
};

const char* NotificationDayName(NotificationDay day);

// What a notification hands back when it is opened: text keys and values; none when it had no data
// or its data could not be read.
using NotificationClickData = std::optional<std::map<std::string, std::string>>;

class NotificationData {
 public:
  ::NotificationDay NotificationDay = ::NotificationDay::Day0;
  std::string Title;
  std::string Message;
  engine::DateTime TargetTime;  // local
  engine::TimeSpan Repeat;      // zero: no repeat
  NotificationClickData Data;
  std::string ImagePath;   // never set by the game; not shown by the device layer
  std::string ButtonText;  // Day0 only; not shown by the device layer

  // The explicit id when one was set (0 or more), otherwise the kind + 100.
  int Id() const { return _id >= 0 ? _id : static_cast<int>(NotificationDay) + 100; }
  void SetId(int id) { _id = id; }
  void SetCustomID(int id) { _id = id; }

  // "Notification: kind\ntitle\nbody\ntime\nrepeat" for the debug log.
  std::string ToString() const;

 private:
  int _id = -1;
};
