#pragma once
// Writing ".fm" layouts (tools and tests); reading is LoadBinaryFieldGenerator.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "puzzle/model/Field.h"

struct LevelLayout {
  std::vector<std::vector<Place>> floors;  // floor 0 first, tiles in cell order
  int32_t typeCount = 0;
  int32_t gameTime = 0;
  int32_t reserved = 0;
};

namespace LevelLayoutFile {
std::vector<uint8_t> Write(const LevelLayout& layout);
// The tile places of a board (spaces and ids are not part of the format).
LevelLayout FromField(const Field& field, int32_t typeCount, int32_t gameTime);
// Replaces the file atomically: a temporary file beside it, flushed, then renamed over it.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Reads a whole file of at most maxBytes; false when missing, unreadable or larger.
bool ReadFile(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& bytes);
}  // namespace LevelLayoutFile
