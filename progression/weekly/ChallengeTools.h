#pragma once
// Date helpers of the weekly challenge. Challenge times are the device's local wall-clock time:
// dates step on the local calendar, never through UTC instants.
#include <cstdint>

#include "engine/core/DateTime.h"

class ChallengeTools {
 public:
  // year x 10000 + month x 100 + day, as 20260309.
  static int32_t DateToKey(engine::DateTime date);
  // Back one day at a time to the Monday; the time of day stays as it was.
  static engine::DateTime FirstDateInWeek(engine::DateTime date);
  // The key of the week that holds the date: its Monday's key.
  static int32_t DateToWeekKey(engine::DateTime date) { return DateToKey(FirstDateInWeek(date)); }
};
