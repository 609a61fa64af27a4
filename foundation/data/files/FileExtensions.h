#pragma once
#include <string>

#include "engine/files/FileIO.h"

class FileExtensions {
 public:
  // Creates the folder with any missing parents when it does not exist; a failure is logged.
  static engine::IoResult CreateDirectoryIfNull(const std::string& path);
};
