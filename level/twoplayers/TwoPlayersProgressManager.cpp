/*
 * Reads, writes and removes the game file under one mutex. A loaded file counts as a game only
 * after it has decoded, built a board and shown at least one tile; otherwise it is renamed aside
 * where possible and the caller gets the empty record. A removal raises a counter, which a queued
 * write compares with its own value before it touches the disk.
 */
#include "level/twoplayers/TwoPlayersProgressManager.h"

#include <cstdio>
#include <exception>
#include <random>
#include <vector>

#include "engine/core/CompositeFormat.h"
#include "engine/files/FileIO.h"
#include "foundation/data/files/Serializer.h"
#include "foundation/logging/DDebug.h"
#include "puzzle/levels/LoadProgressFieldGenerator.h"
#include "puzzle/levels/RandomSource.h"

TwoPlayersProgressManager::TwoPlayersProgressManager(IFileManager& fileManager, IRandomSource* random)
    : _fileManager(fileManager), _random(random) {
  if (!_random) {
    _ownRandom = std::make_unique<SeededRandomSource>(std::random_device{}());
    _random = _ownRandom.get();
  }
}

TwoPlayersProgressManager::~TwoPlayersProgressManager() = default;

// The caller must hold _mutex, which cannot be locked twice by one thread. A std::exception from
// the file work ends here as a logged false.
bool TwoPlayersProgressManager::WriteLocked(const TwoPlayersProgress& progress) {
  // A game in which nothing has been taken is not worth continuing.
  if (progress.Progress <= 0) return false;
  try {
    const std::string path = Path();
    engine::FileIO::CreateDirectories(engine::FileIO::ParentOf(path));
    return Serializer::Serialize(path, progress).ok;
  } catch (const std::exception& e) {
    DDebug::LogError(engine::Format("Saving LevelProgress exception: {0}. Stack trace: {1}", e.what(), "-"));
    return false;
  }
}

bool TwoPlayersProgressManager::SaveProgress(const TwoPlayersProgress& progress) {
  std::lock_guard lock(_mutex);
  return WriteLocked(progress);
}

bool TwoPlayersProgressManager::SaveProgress(const TwoPlayersProgress& progress, uint64_t generation) {
  std::lock_guard lock(_mutex);
  // Compared under the lock that RemoveProgress also takes, so a removal comes either before this
  // check or after the whole write, whose file it then deletes.
  if (generation != _generation.load()) return false;
  return WriteLocked(progress);
}

TwoPlayersProgress TwoPlayersProgressManager::LoadProgress() {
  std::lock_guard lock(_mutex);
  const std::string path = Path();
  TwoPlayersProgress empty;
  if (!engine::FileIO::Exists(path)) return empty;
  std::vector<uint8_t> bytes;
  TwoPlayersProgress record;
  std::string error;
  bool readable = DataFiles::detail::ReadRecordFile(path, bytes) &&
                  Serializer::Decode(std::span<const uint8_t>(bytes), record, error);
  if (readable && !LoadTwoPlayersProgressFieldGeneration::FromProgress(record).GenerateField()) {
    readable = false;
    error = "its tiles make no board";
  }
  if (readable && record.CellsHistory.empty()) {
    readable = false;
    error = "it holds no tiles";
  }
  if (!readable) {
    // Resuming it would start an empty, unplayable game; keep it for a look instead.
    const std::string aside = path + ".damaged";
    if (std::rename(path.c_str(), aside.c_str()) == 0)
      DDebug::LogWarning("[TwoPlayers] the stored game does not read (" + error + "), kept as " + aside);
    else
      DDebug::LogError("[TwoPlayers] the stored game does not read (" + error +
                       ") and could not be kept aside");
    return empty;
  }
  // Valid is not among the archived fields, so it is set by hand once the checks have passed.
  record.Valid = true;
  return record;
}

// Costs a full load with its checks, and may set a damaged file aside.
bool TwoPlayersProgressManager::HasProgress() {
  return LoadProgress().Valid;
}

void TwoPlayersProgressManager::RemoveProgress() {
  std::lock_guard lock(_mutex);
  // Raised even when there is no file, since a first save may still be waiting.
  ++_generation;
  const std::string path = Path();
  if (engine::FileIO::Exists(path)) engine::FileIO::Delete(path);
}

int32_t TwoPlayersProgressManager::GetRandomLevelForTwoPlayersGame() {
  return _random->Range(FirstRandomLevel, LastRandomLevel);
}
