// Main-thread costs of the reminders on the desktop's schedule file: the pause handler (building
// the near-term reminders, scheduling them and its one write of the file) and one frame of the
// resume's routine (one notification scheduled and the frame's write of the file).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/SignalBus.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/notifications/NotificationSchedule.h"
#include "sdk/notifications/Notifications.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"
#include "social/notifications/LocalNotificationManager.h"
#include "tests/support/TempFolder.h"

namespace {

struct Reminders {
  test_support::TempFolder folder{"notifications-bench"};
  sdk::FakeRemoteConfigService remote;
  engine::ManualClockSource clock;
  engine::FrameLoop loop{clock};
  engine::RoutineHost routines{loop};
  engine::SignalBus bus;
  std::unique_ptr<sdk::NotificationSchedule> schedule;
  std::unique_ptr<DeviceNotifications> device;
  std::unique_ptr<LocalNotificationManager> manager;

  Reminders() {
    RemoteConfigManager::ResetForTests();
    RemoteConfigManager::Configure({&remote});
    // Noon on a Wednesday: Day0 and the daily reminders are all built.
    engine::DateTime::SetUtcSource([] { return engine::DateTime(2027, 1, 6, 12, 0, 0, 0, engine::DateTimeKind::Utc); });
    schedule = std::make_unique<sdk::NotificationSchedule>(folder.File(sdk::NotificationSchedule::FileName), &loop);
    device = std::make_unique<DeviceNotifications>(*schedule);
    LocalNotificationManager::Neighbours n;
    n.tutorialCompleted = [] { return true; };
    n.tutorialCompletedTime = [] { return engine::DateTime(2027, 1, 6, 11, 50, 0, 0, engine::DateTimeKind::Local); };
    n.chests = [] {
      return std::vector<LocalNotificationManager::ChestState>(
          6, {true, engine::DateTime(2027, 1, 6, 18, 0, 0, 0, engine::DateTimeKind::Utc)});
    };
    manager = std::make_unique<LocalNotificationManager>(bus, routines, *device, n);
    manager->Initialize();
    for (int i = 0; i < 40; ++i) loop.RunFrame();  // the series is in
  }
  ~Reminders() {
    manager.reset();
    device.reset();
    schedule.reset();
    engine::DateTime::SetUtcSource(nullptr);
    RemoteConfigManager::ResetForTests();
  }
};

void BM_PauseHandler(benchmark::State& state) {
  Reminders r;
  for (auto _ : state) r.manager->OnAppPause();
  state.counters["writes"] = static_cast<double>(r.schedule->WriteCount());
}
BENCHMARK(BM_PauseHandler)->Unit(benchmark::kMillisecond);

void BM_ResumeRoutineFrame(benchmark::State& state) {
  Reminders r;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!r.manager->RoutineRunning()) r.manager->OnAppUnpause();  // cancel and the first one
    state.ResumeTiming();
    r.loop.RunFrame();
    ++frames;
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_ResumeRoutineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
