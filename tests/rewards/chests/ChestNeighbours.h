#pragma once
// What the chest service stands on, for the fuzz targets and the benchmarks: a file service over a
// data folder of its own, analytics without providers, the one-second timer (raised by hand), the
// least collections and a seeded random source. Stored settings and remote configuration are the
// caller's.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/FrameClock.h"
#include "engine/core/SignalBus.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/timer/MainTimer.h"
#include "puzzle/levels/RandomSource.h"
#include "remote/analytics/AnalyticsController.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/collections/CollectionManager.h"

namespace chests_test {

struct ChestNeighbours {
  // folder: the data folder (made and started here); empty for a service that never starts.
  explicit ChestNeighbours(const std::filesystem::path& folder, uint64_t seed = 1) : random(seed) {
    if (!folder.empty()) {
      std::filesystem::create_directories(folder);
      files = std::make_unique<FileManagerDesktop>(folder.string(), ZENDALO_RESOURCES_DIR);
      files->Initialize();
    } else {
      files = std::make_unique<FileManagerDesktop>();
    }
    AnalyticsHooks hooks;
    hooks.openThemesApply = [] {};
    analytics = std::make_unique<AnalyticsController>(bus, AnalyticsServices{}, clock, nullptr, hooks);
    analytics->Initialize();
  }
  ~ChestNeighbours() { analytics->Dispose(); }

  ChestManager::Deps Deps(std::function<int()> completedLevels) {
    return ChestManager::Deps{*files, timer, *analytics, random, std::move(completedLevels)};
  }

  std::unique_ptr<FileManagerDesktop> files;
  engine::ManualClockSource clock{1.0};
  engine::SignalBus bus;
  std::unique_ptr<AnalyticsController> analytics;
  MainTimer timer{[] { return 1.0; }};
  Collections::CollectionManager collections;
  SeededRandomSource random;
};

}  // namespace chests_test
