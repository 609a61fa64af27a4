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
#include "foundation/logging/DDebug.h"
#include "fuzz/support/RecordDecode.h"
#include "fuzz/support/ScriptedRemoteConfig.h"
#include "rewards/chests/ChestContainer.h"
#include "rewards/chests/ChestManager.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/rewards/chests/ChestNeighbours.h"

namespace {

using fuzz_support::SameBytes;
using fuzz_support::Sealed;
using fuzz_support::TryDecode;

// Everything the chest service stands on, made once: settings in memory, the built-in remote
// values, a data folder of its own, analytics without providers, the timer, the collections.
struct World {
  World() { DDebug::SetLogLevelType(DDebug::LogLevel::None); }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  fuzz_support::ScriptedRemoteConfig remote;
  engine::ScopedManualNow now{engine::DateTime(2024, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc)};
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zendalo-chests-fuzz-" + std::to_string(::getpid()));
  chests_test::ChestNeighbours neighbours{folder};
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
  chests_test::ChestNeighbours& w = TheWorld().neighbours;
  {
    std::ofstream out(w.files->GetChestsInfoPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  ChestManager chests(w.Deps([] { return 42; }));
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
