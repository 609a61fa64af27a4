#pragma once
// The file service of the desktop game: the persistent folder is the game's data folder
// (engine::DataPaths, overridable by flag and environment) and shipped files come from the
// resources folder. Both can be given explicitly, as tests do.
#include <string>

#include "foundation/data/files/AFileManager.h"

class FileManagerDesktop final : public AFileManager {
 public:
  FileManagerDesktop() = default;
  FileManagerDesktop(std::string persistentPath, std::string streamingAssetsPath, ScriptablePaths paths = {},
                     Configs::InBuildConfig inBuildConfig = {})
      : AFileManager(std::move(paths), std::move(inBuildConfig)),
        _persistentPath(std::move(persistentPath)),
        _streamingAssetsPath(std::move(streamingAssetsPath)) {}

  std::string PersistentPath() const override {
    return _persistentPath.empty() ? AFileManager::PersistentPath() : _persistentPath;
  }
  std::string StreamingAssetsPath() const override {
    return _streamingAssetsPath.empty() ? AFileManager::StreamingAssetsPath() : _streamingAssetsPath;
  }

 private:
  std::string _persistentPath;
  std::string _streamingAssetsPath;
};
