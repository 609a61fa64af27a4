/*
 * Builds the four desktop services, each on a file of its own; PathIn settles the path before its
 * service is constructed, and the user properties then take the backend just built.
 */
#include "remote/analytics/AnalyticsDesktopServices.h"

#include "engine/files/FileIO.h"

namespace {
std::string PathIn(const std::string& folder, const char* name) {
  return folder.empty() ? sdk::AnalyticsEventFile::DefaultPath(name) : engine::FileIO::Join(folder, name);
}
}  // namespace

AnalyticsDesktopServices::AnalyticsDesktopServices(const std::string& folder)
    : _social(PathIn(folder, sdk::DesktopSocialAppEvents::FileName)),
      _backend(PathIn(folder, sdk::DesktopBackendAnalytics::FileName)),
      _attribution(PathIn(folder, sdk::DesktopAttributionService::FileName)),
      _engine(PathIn(folder, sdk::DesktopEngineAnalytics::FileName)) {}
