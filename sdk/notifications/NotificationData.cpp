/*
 * Turns a notification and its kind into text for the log.
 */
#include "sdk/notifications/NotificationData.h"

#include "engine/core/CompositeFormat.h"

const char* NotificationDayName(NotificationDay day) {
  switch (day) {
    case NotificationDay::Day0: return "Day0";
    case NotificationDay::Day1: return "Day1";
    case NotificationDay::Day2: return "Day2";
    case NotificationDay::Day4: return "Day4";
    case NotificationDay::Day6: return "Day6";
    case NotificationDay::Day9: return "Day9";
    case NotificationDay::Day12: return "Day12";
    case NotificationDay::Day15: return "Day15";
    case NotificationDay::Day18: return "Day18";
    case NotificationDay::Day21: return "Day21";
    case NotificationDay::Saturday: return "Saturday";
    case NotificationDay::Monday: return "Monday";
    case NotificationDay::ChallengeFirst: return "ChallengeFirst";
    case NotificationDay::MiniGameReward: return "MiniGameReward";
    case NotificationDay::ChestOpen: return "ChestOpen";
    case NotificationDay::Everyday: return "Everyday";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer. With no
  // default label, compilers can warn when a new kind lacks its case.
  return "Unknown";
}

std::string NotificationData::ToString() const {
  // Repeat is cut to whole seconds, then split into days.hours:minutes:seconds. For 93784 seconds:
  // 1 day, 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and 4 seconds, giving 1.02:03:04.
  const int64_t s = Repeat.Ticks() / engine::TimeSpan::TicksPerSecond;
  const std::string repeat = engine::Format("{0}.{1:D2}:{2:D2}:{3:D2}", s / 86400, (s / 3600) % 24, (s / 60) % 60, s % 60);
  return engine::Format("Notification: {0}\n{1}\n{2}\n{3}\n{4}", NotificationDayName(NotificationDay), Title, Message,
                        TargetTime.ToString(), repeat);
}
