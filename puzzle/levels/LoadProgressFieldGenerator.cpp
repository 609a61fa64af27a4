/*
 * Rebuilds a board from a saved tile list in two passes: every tile is checked first, and only
 * then are floors and cells created. Both generators share that rebuild and differ in the id
 * limit, in whether a tile's side is restored and in how they mark the result valid. One bad tile
 * rejects the whole list, so a partial board is never returned.
 */
#include "puzzle/levels/LoadProgressFieldGenerator.h"

#include <string>

#include "foundation/logging/DDebug.h"
#include "puzzle/levels/LayoutLimits.h"

namespace {

// Checks one saved tile; idLimit is the number of picture ids the board may use.
bool CheckSavedCell(const Progress::CellInfo& info, int32_t idLimit, bool checkSide, std::string& reason) {
  // The first failed test names the reason. A negative floor must be stopped here, since the
  // rebuild casts it to size_t, where it would become a huge index.
  if (info.Floor < 0 || info.Floor >= LayoutLimits::kMaxFloors) {
    reason = "floor " + std::to_string(info.Floor) + " is out of range";
  } else if (!IsKnownSpace(static_cast<int32_t>(info.Space))) {
    reason = "space " + std::to_string(static_cast<int32_t>(info.Space)) + " is out of range";
  } else if (info.ID < 0 || info.ID >= idLimit) {
    // Ids start at 0, so a limit of 5 accepts 0 to 4.
    reason = "id " + std::to_string(info.ID) + " is out of range";
  } else if (!LayoutLimits::IsSaneCoordinate(info.Place.x) || !LayoutLimits::IsSaneCoordinate(info.Place.y)) {
    reason = "place is out of range";
  } else if (checkSide && static_cast<int32_t>(info.Side) != 0 && static_cast<int32_t>(info.Side) != 1) {
    // The side is tested only when it will be restored; otherwise its saved value has no effect.
    reason = "side " + std::to_string(static_cast<int32_t>(info.Side)) + " is out of range";
  } else {
    return true;
  }
  return false;
}

// The owner only labels log messages. An empty list passes every check and gives a board without
// floors, not null.
std::unique_ptr<Field> Rebuild(const char* owner, const std::vector<Progress::CellInfo>& cells,
                               int32_t idLimit, bool keepSide) {
  // Tested before the loop, so that an oversized list costs no per-tile work.
  if (cells.size() > static_cast<size_t>(LayoutLimits::kMaxTiles)) {
    DDebug::LogError([&] {
      return std::string(owner) + " Error: too many saved tiles (" + std::to_string(cells.size()) + ")";
    });
    return nullptr;
  }
  std::string reason;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!CheckSavedCell(cells[i], idLimit, keepSide, reason)) {
      DDebug::LogError(
          [&] { return std::string(owner) + " Error: saved tile " + std::to_string(i) + ": " + reason; });
      return nullptr;
    }
  }
  auto field = std::make_unique<Field>();
  // Floors are added up to the one a tile names: if the first tile is on floor 2, floors 0 and 1
  // are created too and stay empty unless later tiles fill them. Tiles keep their saved order
  // within a floor.
  for (const auto& info : cells) {
    while (field->FloorCount() <= static_cast<size_t>(info.Floor)) field->IncFloors();
    Cell& cell = field->GetFloor(static_cast<size_t>(info.Floor)).AddCell(std::make_unique<Cell>(info.Place));
    cell.space = info.Space;
    cell.Id = info.ID;
    if (keepSide) cell.side = info.Side;
  }
  return field;
}

}  // namespace

LoadProgressFieldGenerator::LoadProgressFieldGenerator(int32_t level, bool valid,
                                                       std::vector<Progress::CellInfo> cellsHistory,
                                                       int32_t typeCount, int32_t seconds2)
    : _level(level),
      _valid(valid),
      _cellsHistory(std::move(cellsHistory)),
      _typeCount(typeCount),
      _seconds2(seconds2) {}

std::unique_ptr<Field> LoadProgressFieldGenerator::GenerateField() {
  // A save marked invalid is a normal case, so it gives null without an error in the log.
  if (!_valid) return nullptr;
  // Checked first because the count serves as the id limit for every tile below.
  if (_typeCount < 1 || _typeCount > LayoutLimits::kMaxTypeCount) {
    DDebug::LogError([&] {
      return "LoadProgressFieldGenerator Error: level " + std::to_string(_level) + " has type count " +
             std::to_string(_typeCount);
    });
    return nullptr;
  }
  std::unique_ptr<Field> field = Rebuild("LoadProgressFieldGenerator", _cellsHistory, _typeCount, false);
  if (!field) return nullptr;
  // A save without tiles still returns a board, but one marked invalid and left without default
  // settings.
  if (field->FloorCount() > 0) {
    field->Valid = true;
    field->InitializeDefault(_seconds2, _typeCount, true);
  } else {
    field->Valid = false;
  }
  return field;
}

LoadTwoPlayersProgressFieldGeneration::LoadTwoPlayersProgressFieldGeneration(
    std::vector<Progress::CellInfo> cellsHistory)
    : _cellsHistory(std::move(cellsHistory)) {}

// The constructor takes no type count, so ids are checked against the general limit of 1024, and
// the saved side of each tile is restored.
std::unique_ptr<Field> LoadTwoPlayersProgressFieldGeneration::GenerateField() {
  std::unique_ptr<Field> field =
      Rebuild("LoadTwoPlayersProgressFieldGeneration", _cellsHistory, LayoutLimits::kMaxTypeCount, true);
  if (field) field->Valid = true;
  return field;
}
