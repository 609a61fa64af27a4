/*
 * Prefixes messages and passes them to the game's log, checking the level first so that a
 * suppressed message costs no string building.
 */
#include "shop/mediation/Logger.h"

#include "foundation/logging/DDebug.h"

namespace MopubWrapperPackage {

void Logger::Log(std::string_view message) {
  if (Enabled()) DDebug::Log("[MopubWrapperPackage] " + std::string(message));
}

void Logger::LogWarning(std::string_view message) {
  if (Enabled()) DDebug::LogWarning("[MopubWrapperPackage]  " + std::string(message));
}

void Logger::LogError(std::string_view message) {
  if (Enabled()) DDebug::LogError("[MopubWrapperPackage]  " + std::string(message));
}

}  // namespace MopubWrapperPackage
