/*
 * Turns a board's tile places into layout bytes and moves such bytes to and from disk. FromField
 * collects the places, Write serialises them in the order the loader reads, and the two file
 * functions handle raw bytes without checking the format. Failures on disk are reported as false.
 */
#include "puzzle/levels/LevelLayoutFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace {

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  // Shifting the unsigned form gives the two's complement bytes, low one first: -2 becomes FE FF
  // FF FF.
  uint32_t raw = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(raw >> (8 * i)));
}

void PutSingle(std::vector<uint8_t>& out, float value) {
  int32_t raw;
  // Copies the bit pattern, so the float is stored exactly rather than converted to an integer.
  std::memcpy(&raw, &value, sizeof raw);
  PutInt32(out, raw);
}

}  // namespace

std::vector<uint8_t> LevelLayoutFile::Write(const LevelLayout& layout) {
  std::vector<uint8_t> out;
  PutInt32(out, static_cast<int32_t>(layout.floors.size()));
  for (const auto& floor : layout.floors) {
    PutInt32(out, static_cast<int32_t>(floor.size()));
    for (const Place& place : floor) {
      PutSingle(out, place.x);
      PutSingle(out, place.y);
    }
  }
  PutInt32(out, layout.typeCount);
  PutInt32(out, layout.gameTime);
  PutInt32(out, layout.reserved);
  return out;
}

LevelLayout LevelLayoutFile::FromField(const Field& field, int32_t typeCount, int32_t gameTime) {
  LevelLayout layout;
  layout.typeCount = typeCount;
  layout.gameTime = gameTime;
  for (const auto& floor : field.Floors()) {
    auto& places = layout.floors.emplace_back();
    for (const auto& cell : floor->Cells()) places.push_back(cell->place);
  }
  return layout;
}

bool LevelLayoutFile::WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::filesystem::path temp = path;
  // Staying in the target's directory keeps the rename on one file system.
  temp += ".tmp";
  {
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    // The call stands left of the && so that the file is closed even after a failed write; a close
    // error also counts, since buffered data may fail late.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (!ec) return true;
  std::error_code ignored;
  std::filesystem::remove(temp, ignored);
  return false;
}

bool LevelLayoutFile::ReadFile(const std::filesystem::path& path, size_t maxBytes,
                               std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.clear();
  char buffer[4096];
  while (in) {
    in.read(buffer, sizeof buffer);
    std::streamsize got = in.gcount();
    if (got <= 0) break;
    // Checked before appending, so the result never exceeds maxBytes; on failure it may hold the
    // part read so far.
    if (bytes.size() + static_cast<size_t>(got) > maxBytes) return false;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  // Reaching the end sets eof and fail but not bad, so only a real read error gives false here.
  return !in.bad();
}
