#pragma once
// Where the game keeps its data. The persistent folder is $XDG_DATA_HOME/Zendalo (or
// ~/.local/share/Zendalo); ZENDALO_DATA_DIR or --data-dir=<folder> replace it, so tests and
// several installs can keep apart. Built-in data comes from the resources folder
// (ZENDALO_RESOURCES_DIR at run time, else the one the build points at).
#include <string>

namespace engine {

class DataPaths {
 public:
  static constexpr const char* GameFolderName = "Zendalo";

  // The persistent folder, without a trailing separator. Not created here.
  static std::string PersistentDataPath();
  // The built-in resources folder (the streaming-assets folder of the game).
  static std::string StreamingAssetsPath();

  // An explicit folder wins over the environment; an empty text goes back to the default.
  static void SetPersistentDataPathOverride(std::string folder);
  static void SetStreamingAssetsPathOverride(std::string folder);
  // Reads --data-dir=<folder> from the command line.
  static void ApplyCommandLine(int argc, char** argv);
};

}  // namespace engine
