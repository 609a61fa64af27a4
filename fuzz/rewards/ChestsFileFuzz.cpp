// The chests file on arbitrary bytes: as a whole file (envelope first) and as a payload inside a
// valid envelope, so the record decoder is reached past the checksum. What decodes must encode
// back to the same bytes; then the chest service starts over the file and ticks once, and every
// held chest answers its dates, price and progress.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/FrameClock.h"
#include "engine/core/SignalBus.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/logging/DDebug.h"
#include "foundation/timer/MainTimer.h"
#include "fuzz/support/RecordDecode.h"
#include "puzzle/levels/RandomSource.h"
#include "remote/analytics/AnalyticsController.h"
#include "rewards/chests/ChestContainer.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/collections/CollectionManager.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/shop/support/RemoteFixture.h"

namespace {

using fuzz_support::SameBytes;
using fuzz_support::Sealed;
using fuzz_support::TryDecode;

// Everything the chest service stands on, made once: settings in memory, the built-in remote
// values, a data folder of its own, analytics without providers, the timer, the wallet.
struct World {
  World() {
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
    folder = std::filesystem::temp_directory_path() / ("zendalo-chests-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    files = std::make_unique<FileManagerDesktop>(folder.string(), ZENDALO_RESOURCES_DIR);
    files->Initialize();
    AnalyticsHooks hooks;
    hooks.openThemesApply = [] {};
    analytics = std::make_unique<AnalyticsController>(bus, AnalyticsServices{}, clock, nullptr, hooks);
    analytics->Initialize();
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  RemoteEnv remote;
  engine::ScopedManualNow now{engine::DateTime(2024, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc)};
  std::filesystem::path folder;
  std::unique_ptr<FileManagerDesktop> files;
  engine::ManualClockSource clock{1.0};
  engine::SignalBus bus;
  std::unique_ptr<AnalyticsController> analytics;
  MainTimer timer{[] { return 1.0; }};
  CollectionManager collections;
  SeededRandomSource random{1};
};

World& TheWorld() {
  static World world;
  return world;
}

void CheckChests(const ChestContainer& record, const ChestContainer& back) {
  if (record.Chests.size() > static_cast<size_t>(ChestContainer::MAX_COUNT)) std::abort();
  if (!SameBytes(record, back)) std::abort();
}

void StartOver(const std::vector<uint8_t>& file) {
  World& w = TheWorld();
  {
    std::ofstream out(w.files->GetChestsInfoPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  ChestManager chests({*w.files, w.timer, *w.analytics, w.random, [] { return 42; }});
  ShopContainer wallet(w.collections, chests);
  chests.SetWallet(wallet);
  chests.Initialize();
  w.timer.Tick();
  for (ChestManager::ChestViewInfo* entry : chests.GetChestViewsCopy()) {
    const float progress = entry->Progress();
    if (!(progress >= 0 && progress <= 1)) std::abort();
    if (entry->Chest->GetTicketCost() < 0) std::abort();
    (void)entry->Chest->GetEndDate();
    (void)entry->Left();
    if (const auto& game = entry->Chest->MgSecretInfo) {
      (void)game->DeltaLeft();
      (void)game->IsActive();
      (void)game->RightSelected();
      (void)game->WrongSelected();
      (void)game->GetRightSymbolsForServer();
    }
  }
  (void)chests.AnyOpened();
  (void)chests.GetWithStartedMinigame();
  chests.UpdateAllViews();
  chests.Dispose();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TheWorld();
  std::span<const uint8_t> raw(data, size);
  TryDecode<ChestContainer>(raw, CheckChests);
  const std::vector<uint8_t> sealed = Sealed<ChestContainer>(data, size);
  TryDecode<ChestContainer>(std::span<const uint8_t>(sealed), CheckChests);
  StartOver(sealed);
  return 0;
}
