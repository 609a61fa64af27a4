#pragma once
// The weekly challenge over a progress store of its own, in a zone with daylight saving (the
// rule of Berlin, set for the test and put back afterwards), on the analytics fixture's manual
// clock, settings store and recording providers. Weeks can be written to disk as fixtures, and
// the challenge's analytics events read back as text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/DateTime.h"
#include "progression/weekly/ChallengeController.h"
#include "tests/progression/ProgressFixture.h"
#include "tests/remote/analytics/AnalyticsFixture.h"
#include "tests/support/ScopedTimeZone.h"

namespace weekly_test {

using namespace progress_test;
using engine::DateTime;
using engine::DateTimeKind;

// Central European time with its summer time: last Sunday of March 02:00 to last Sunday of
// October 03:00.
inline constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// A week record whose slot (d, l) plays id firstId + 3d + l, every slot Valid as a new week's.
inline WeekData MakeWeek(int32_t firstId) {
  WeekData week;
  for (int d = 0; d < WeekData::DAYS_IN_WEEK; ++d)
    for (int l = 0; l < DayData::LEVELS_IN_DAY; ++l)
      week.Set(d, l, Progress::LevelInfo(0, firstId + 3 * d + l, 0, false, false, false, 0, 0, 0, 0));
  return week;
}

// Marks the slot won with the given stars.
inline void Win(WeekData& week, int day, int level, int32_t stars = 0) {
  Progress::LevelInfo* slot = week.Slot(day, level);
  slot->Completed = true;
  slot->InProgress = false;
  slot->StarCount = stars;
}

inline void WinDay(WeekData& week, int day) {
  for (int l = 0; l < DayData::LEVELS_IN_DAY; ++l) Win(week, day, l);
}

inline void WinAll(WeekData& week) {
  for (int d = 0; d < WeekData::DAYS_IN_WEEK; ++d) WinDay(week, d);
}

class WeeklyTest : public ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    analytics.Start();
    analytics.social.CompleteInit();
    SetLocal(2026, 3, 11, 10, 0);  // a Wednesday
    Start();                       // chapter 0 takes ids 0..19
  }
  void TearDown() override {
    challenge.reset();
    ProgressTest::TearDown();
  }

  // The manual clock at this local wall-clock time.
  void SetLocal(int year, int month, int day, int hour, int minute, int second = 0) {
    analytics.now.Set(
        DateTime(year, month, day, hour, minute, second, 0, DateTimeKind::Local).ToUniversalTime());
  }
  ChallengeController& StartChallenge() {
    challenge.reset();
    challenge = std::make_unique<ChallengeController>(files, analytics.controller.get());
    challenge->Initialize();
    return *challenge;
  }
  WeekController& Current() { return *challenge->GetWeekController(); }

  void StoreWeek(int32_t key, const WeekData& week) {
    ASSERT_TRUE(Serializer::SerializeObject(files.GetWeekLevelInformationPath(key), &week));
  }
  // The record on disk, or none.
  std::unique_ptr<WeekData> WeekOnDisk(int32_t key) const {
    return Serializer::Deserialize(files.GetWeekLevelInformationPath(key),
                                   DataFiles::ObjectRecord<WeekData>())
        .Record;
  }
  fs::path WeekBoardFile(int32_t combinedKey) const { return files.GetWeekLevelProgressPath(combinedKey); }

  // The challenge's events as the backend got them: the name, then each parameter as k=v.
  std::vector<std::string> ChallengeEvents() const {
    std::vector<std::string> out;
    for (const auto& e : analytics.backend.events) {
      if (e.name.rfind("app_challenge", 0) != 0) continue;
      std::string line = e.name;
      for (const auto& p : e.parameters) {
        if (p.name == "session_id") continue;
        line += " " + p.name + "=";
        if (const auto* text = std::get_if<std::string>(&p.value)) {
          line += *text;
        } else if (const auto* number = std::get_if<int64_t>(&p.value)) {
          line += std::to_string(*number);
        } else {
          line += std::to_string(std::get<double>(p.value));
        }
      }
      out.push_back(line);
    }
    return out;
  }

  test_support::ScopedTimeZone tz{kBerlin};
  AnalyticsEnv analytics;  // the clock and the settings store of the test
  std::unique_ptr<ChallengeController> challenge;
};

}  // namespace weekly_test
