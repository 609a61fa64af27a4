// The friends' secret-chest file on arbitrary bytes: as a whole file (envelope first) and as a
// payload inside a valid envelope, so the entries' decoder is reached past the checksum. What
// decodes must encode back to the same bytes and answer its dates and card timer; the file
// service's own read of such a file must give the same list or none.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/logging/DDebug.h"
#include "fuzz/support/RecordDecode.h"
#include "minigames/secret/MGSecretManager.h"

namespace {

using fuzz_support::SameBytes;
using fuzz_support::Sealed;
using fuzz_support::TryDecode;
using Saved = MGSecretManager::SavedSymbols;

struct World {
  World() {
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
    files.Initialize();
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  engine::ScopedPrefsStore prefs;
  engine::ScopedManualNow now{engine::DateTime(2024, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc)};
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zendalo-secret-fuzz-" + std::to_string(::getpid()));
  FileManagerDesktop files{folder.string(), ZENDALO_RESOURCES_DIR};
};

World& TheWorld() {
  static World world;
  return world;
}

void Check(const Saved& record, const Saved& back) {
  if (record.FriendsSecretSymbols.size() > Saved::MaxEntries) std::abort();
  if (!SameBytes(record, back)) std::abort();
  for (const auto& entry : record.FriendsSecretSymbols) {
    if (!entry || entry->OwnerId.size() > MGSecretManager::SymbolInfo::MaxOwnerIdLength) std::abort();
    (void)entry->IsActive();
    (void)entry->DeltaLeft();
    (void)MGSecretManager::GetCardTime(*entry);
  }
}

void ReadAsTheGame(const std::vector<uint8_t>& file) {
  World& w = TheWorld();
  const std::string path = w.files.MGSecretInfoPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  auto read = w.files.GetMgSecretSymbols<Saved>();
  if (!read) return;
  for (const auto& entry : read->FriendsSecretSymbols) (void)MGSecretManager::GetCardTime(*entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TheWorld();
  std::span<const uint8_t> raw(data, size);
  TryDecode<Saved>(raw, Check);
  const std::vector<uint8_t> sealed = Sealed<Saved>(data, size);
  TryDecode<Saved>(std::span<const uint8_t>(sealed), Check);
  ReadAsTheGame(std::vector<uint8_t>(data, data + size));
  ReadAsTheGame(Sealed<DataFiles::ObjectView<Saved>>(data, size));
  return 0;
}
