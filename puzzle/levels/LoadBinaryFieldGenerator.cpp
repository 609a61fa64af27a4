/*
 * Parses a layout from the current reader position into a board of tile places, floor by floor,
 * then applies the level settings that follow. Each count is compared with the bytes left before
 * its data is read, and the first inconsistency abandons the partly built board. Picture ids are
 * not part of the data, so the result still has to be dealt.
 */
#include "puzzle/levels/LoadBinaryFieldGenerator.h"

#include <string>

#include "foundation/logging/DDebug.h"
#include "puzzle/levels/LayoutLimits.h"

namespace {

// Logs the reason and returns null, so that each check can fail in a single statement.
std::unique_ptr<Field> Damaged(const std::string& reason) {
  DDebug::LogError([&] { return "LoadBinaryFieldGenerator Error: " + reason; });
  return nullptr;
}

}  // namespace

std::unique_ptr<Field> LoadBinaryFieldGenerator::GenerateField() {
  if (_reader == nullptr) {
    DDebug::LogError("LoadBinaryFieldGenerator Error: BinaryReader is NULL!");
    return nullptr;
  }
  BinaryReader& reader = *_reader;
  constexpr size_t kTrailer = 12;  // typeCount, gameTime, reserved

  int32_t floorCount = 0;
  if (!reader.ReadInt32(floorCount)) return Damaged("unexpected end of data in the floor count");
  if (floorCount <= 0) return Damaged("no floors (" + std::to_string(floorCount) + ")");
  if (floorCount > LayoutLimits::kMaxFloors)
    return Damaged("too many floors (" + std::to_string(floorCount) + ")");
  // Each floor needs at least its own count: 2 floors require 2 * 4 + 12 = 20 more bytes.
  if (reader.Remaining() < static_cast<size_t>(floorCount) * 4 + kTrailer) {
    return Damaged("unexpected end of data: " + std::to_string(floorCount) + " floors do not fit");
  }

  auto field = std::make_unique<Field>();
  int64_t totalTiles = 0;
  for (int32_t k = 0; k < floorCount; ++k) {
    int32_t tileCount = 0;
    if (!reader.ReadInt32(tileCount)) return Damaged("unexpected end of data in a tile count");
    Floor& floor = field->IncFloors();
    // The floor was already added, so later floors keep their index.
    if (tileCount <= 0) continue;  // an empty floor all the same
    size_t floorsLeft = static_cast<size_t>(floorCount - k - 1);
    // Tiles take 8 bytes each, and room is kept for the later counts and the trailer: 3 tiles on
    // the first of 2 floors need 24 + 4 + 12 = 40.
    size_t needed = static_cast<size_t>(tileCount) * 8 + floorsLeft * 4 + kTrailer;
    if (reader.Remaining() < needed) {
      return Damaged("unexpected end of data: floor " + std::to_string(k) + " has " +
                     std::to_string(tileCount) + " tiles");
    }
    // The sum is 64-bit because a single count near the int32 limit could overflow it before the
    // check.
    totalTiles += tileCount;
    if (totalTiles > LayoutLimits::kMaxTiles)
      return Damaged("too many tiles (" + std::to_string(totalTiles) + ")");
    for (int32_t i = 0; i < tileCount; ++i) {
      float x = 0, y = 0;
      // The results can be ignored because the size check above covers every tile of this floor.
      reader.ReadSingle(x);
      reader.ReadSingle(y);
      if (!LayoutLimits::IsSaneCoordinate(x) || !LayoutLimits::IsSaneCoordinate(y)) {
        return Damaged("tile " + std::to_string(i) + " of floor " + std::to_string(k) +
                       " lies outside the board");
      }
      floor.AddCell(std::make_unique<Cell>(x, y));
    }
  }

  int32_t typeCount = 0, gameTime = 0, reserved = 0;
  if (!reader.ReadInt32(typeCount) || !reader.ReadInt32(gameTime) || !reader.ReadInt32(reserved)) {
    return Damaged("unexpected end of data in the level settings");
  }
  if (typeCount < 1) return Damaged("picture type count " + std::to_string(typeCount) + " is below 1");

  if (!field->InitializeDefault(gameTime, typeCount, true)) return Damaged("no floors to recentre");
  // Tiles have places but no dealt ids yet; the zone level generator sets this to true after
  // dealing.
  field->Valid = false;
  return field;
}
