#pragma once
// Days numbered as engine::DateTime::DayOfWeek() counts them (Sunday 0).
enum class DayOfWeek : int {
  Sunday = 0,
  Monday = 1,
  Tuesday = 2,
  Wednesday = 3,
  Thursday = 4,
  Friday = 5,
  Saturday = 6,
};
