/*
 * Makes sure a folder exists before use, returning Ok untouched when it does and otherwise the
 * result of creating it.
 */
#include "foundation/data/files/FileExtensions.h"

#include "foundation/logging/DDebug.h"

engine::IoResult FileExtensions::CreateDirectoryIfNull(const std::string& path) {
  if (engine::FileIO::IsFolder(path)) return engine::IoResult::Ok();
  engine::IoResult result = engine::FileIO::CreateDirectories(path);
  if (!result) DDebug::LogErrorFormat("[FileManager] {0}", result.error);
  return result;
}
