// A level layout from anywhere (a download, a damaged file) goes through the reader, then the
// blocker build and a second recentring, as the level start does with it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/logging/DDebug.h"
#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/levels/LoadBinaryFieldGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DDebug::SetLogLevelType(DDebug::LogLevel::None);
  BinaryReader reader(std::span<const uint8_t>(data, size));
  LoadBinaryFieldGenerator generator;
  generator.Initialize(&reader);
  std::unique_ptr<Field> field = generator.GenerateField();
  if (!field) return 0;
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  field->RecalculateToTheCenter();
  auto copy = field->GetCopy();
  auto clone = blocks.GetClone(*copy);
  for (size_t f = 0; f < copy->FloorCount(); ++f) {
    for (const auto& cell : copy->GetFloor(f).Cells()) (void)clone->Blocked(*cell);
  }
  return 0;
}
