/*
 * Starts from the built-in values of AppLinks and replaces a field only when the JSON file offers
 * a usable text for it, so a missing or broken file costs the caller nothing but a logged warning.
 */
#include "shell/consent/AppLinks.h"

#include <nlohmann/json.hpp>

#include "engine/files/FileIO.h"
#include "foundation/logging/DDebug.h"

AppLinks AppLinks::Load(const std::string& resourcesDir) {
  AppLinks links;
  std::string text;
  const std::string path = engine::FileIO::Join(engine::FileIO::Join(resourcesDir, "Configs"), "AppLinks.json");
  if (!engine::FileIO::ReadAllText(path, text, 64 * 1024).ok) {
    DDebug::LogWarning("[AppLinks] " + path + " not read; built-in addresses");
    return links;
  }
  // The false turns exceptions off: malformed text gives a discarded value, which the object check
  // below turns away.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    DDebug::LogWarning("[AppLinks] " + path + " is not an object; built-in addresses");
    return links;
  }
  for (auto [key, field] : {std::pair{"supportEmail", &AppLinks::supportEmail}, std::pair{"termsUrl", &AppLinks::termsUrl},
                            std::pair{"privacyUrl", &AppLinks::privacyUrl}, std::pair{"storeAppId", &AppLinks::storeAppId}}) {
    auto it = doc.find(key);
    // An empty text also keeps the built-in value.
    if (it != doc.end() && it->is_string() && !it->get<std::string>().empty() && it->get<std::string>().size() <= 512)
      links.*field = it->get<std::string>();
  }
  return links;
}
