#pragma once
// Built-in text resources by name, as the game names them ("Configs/servers"): the file
// <resources>/<name>.json, else <resources>/<name>.txt, else <resources>/<name>. The resources
// folder is engine::DataPaths::StreamingAssetsPath() unless tests point elsewhere.
#include <string>
#include <string_view>

namespace Server {

class ResourceText {
 public:
  static constexpr size_t MaxBytes = 8u * 1024u * 1024u;
  // False when the name is not a relative path of plain components or no file holds it.
  static bool Load(std::string_view name, std::string& text);
  // Empty text: back to the default folder.
  static void SetFolderOverride(std::string folder);
};

}  // namespace Server
