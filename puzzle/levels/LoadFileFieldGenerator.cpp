/*
 * Finds the layout file of a level, reads it into memory within the size limit and lets the base
 * class parse it. A negative id, a missing file or a failed read gives null before any parsing. A
 * positive override time is applied only after a successful parse.
 */
#include "puzzle/levels/LoadFileFieldGenerator.h"

#include <system_error>
#include <vector>

#include "foundation/logging/DDebug.h"
#include "puzzle/levels/LayoutLimits.h"
#include "puzzle/levels/LevelLayoutFile.h"

namespace fs = std::filesystem;

LoadFileFieldGenerator::LoadFileFieldGenerator(int32_t levelId, int32_t seconds2,
                                               LevelSourcePath getLevelSourcePath)
    : _levelId(levelId), _seconds2(seconds2), _getLevelSourcePath(std::move(getLevelSourcePath)) {}

std::unique_ptr<Field> LoadFileFieldGenerator::GenerateField() {
  if (_levelId < 0) {
    DDebug::LogError(
        [&] { return engine::Format("LoadFileFieldGenerator Error: _level < 0 ({0})!", _levelId); });
    return nullptr;
  }
  // Calling an empty std::function would throw, so an unset one yields an empty path, which counts
  // as not found.
  fs::path path = _getLevelSourcePath ? _getLevelSourcePath(_levelId) : fs::path();
  std::error_code ec;
  // The error_code overload reports file system errors as false instead of throwing.
  if (path.empty() || !fs::is_regular_file(path, ec)) {
    DDebug::LogWarning([&] {
      return "LoadFileFieldGenerator Error: File not found by path = \"" + path.string() +
             "\"! Will try to copy from streaming...";
    });
    return nullptr;
  }
  // A read-only file (for example left so by a copy) is made writable again, so that the next
  // copy of the built-in layout can replace it.
  fs::perms perms = fs::status(path, ec).permissions();
  if (!ec && (perms & fs::perms::owner_write) == fs::perms::none) {
    DDebug::LogWarning([&] {
      return "LoadFileFieldGenerator Error: File \"" + std::to_string(_levelId) +
             "\" is not FileAttributes.Normal!";
    });
    // Adds the owner bits and leaves the others alone; a failure here does not stop the load,
    // which only needs to read.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  }

  std::vector<uint8_t> bytes;
  if (!LevelLayoutFile::ReadFile(path, LayoutLimits::kMaxLayoutBytes, bytes)) {
    DDebug::LogError([&] { return "LoadFileFieldGenerator Error: cannot read \"" + path.string() + "\""; });
    return nullptr;
  }
  // The reader views the vector, so both must live until parsing ends.
  BinaryReader reader(bytes);
  _reader = &reader;
  // The qualified name calls the base parser; an unqualified call would recurse into this
  // override.
  std::unique_ptr<Field> field = LoadBinaryFieldGenerator::GenerateField();
  _reader = nullptr;  // the bytes go with this call
  // Initialises a second time to replace the file's time while passing back the type count it
  // loaded.
  if (field && _seconds2 > 0) field->InitializeDefault(_seconds2, field->TypeCount, false);
  return field;
}
