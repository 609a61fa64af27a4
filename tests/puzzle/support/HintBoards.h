#pragma once
// Small boards for hint tests: free tiles in a row on the top floor, hand tiles kept aside.
#include <memory>
#include <string>
#include <vector>

#include "puzzle/model/Field.h"

// Picture ids by letter: 'A' is 0, 'B' is 1, ...
inline std::unique_ptr<Field> HintBoard(const std::string& freeTiles, const std::string& hand) {
  auto field = std::make_unique<Field>();
  Floor& floor = field->IncFloors();
  float x = 0;
  for (char c : freeTiles) {
    Cell& cell = floor.AddCell(std::make_unique<Cell>(x, 0));
    cell.Id = c - 'A';
    cell.space = Cell::Space::Field;
    x += 2;
  }
  for (char c : hand) {
    Cell& cell = floor.AddCell(std::make_unique<Cell>(x, 5));
    cell.Id = c - 'A';
    cell.space = Cell::Space::Hand;
    x += 2;
  }
  return field;
}
