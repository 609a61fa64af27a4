#pragma once
// The application-wide services that exist so far, built and started in the order the game's
// start-up needs: files, server data, analytics, difficulty, the one-second timer, localization,
// and the watchdog's reports. The analytics desktop layers come first because the remote
// configuration's bootstrap reports user properties through them.
#include <memory>
#include <string>

#include "engine/core/FrameClock.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceProfile.h"
#include "engine/ui/Template.h"

class IBackendUserProperties;
class AnalyticsDesktopServices;
class AnalyticsController;
class FileManagerDesktop;
class MainTimer;
namespace GlobalSettings {
class DinamicDifficult;
class RemoteDinamicDifficultConfig;
}  // namespace GlobalSettings
namespace Server {
class ServerConfig;
class ServerManager;
}  // namespace Server
namespace Localization {
class LocalizationManager;
}
namespace sdk {
class DesktopAuthService;
class DesktopDynamicLinksService;
}  // namespace sdk
namespace Corvanta {
class CloudSettings;
class FirebaseUserManager;
class FirebaseLinkManger;
class FirebaseCloudHelper;
}  // namespace Corvanta

namespace game {

class AppServices {
 public:
  AppServices(engine::Runtime& runtime, int argc, char** argv);
  ~AppServices();
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  // For RemoteConfigManager::InstallDesktopServices, before the remote configuration starts.
  IBackendUserProperties& UserProperties();

  // Once the remote defaults are in: constructs the services and runs their Initialize steps in
  // binding order. resources: the built-in data folder. Localized template components join the
  // registry when one is given.
  void Start(const engine::DeviceProfile& profile, const std::string& resources,
             engine::ComponentRegistry* templateComponents = nullptr);
  bool Started() const { return _started; }
  // Per frame, after the dispatcher: the analytics start-up time-out and the one-second timer.
  void Tick();
  // Dispose steps in reverse order; safe to call twice.
  void Shutdown();

  FileManagerDesktop& Files() { return *_files; }
  Server::ServerManager& Server() { return *_server; }
  Localization::LocalizationManager& Localization() { return *_localization; }
  MainTimer& Timer() { return *_timer; }
  GlobalSettings::DinamicDifficult& Difficulty() { return *_difficulty; }

 private:
  engine::Runtime& _runtime;
  int _argc;
  char** _argv;
  engine::SteadyClockSource _monotonic;
  std::unique_ptr<AnalyticsDesktopServices> _analyticsDesktop;
  std::unique_ptr<FileManagerDesktop> _files;
  std::unique_ptr<Server::ServerConfig> _serverConfig;
  std::unique_ptr<Server::ServerManager> _server;
  std::unique_ptr<AnalyticsController> _analytics;
  std::unique_ptr<GlobalSettings::RemoteDinamicDifficultConfig> _difficultyConfig;
  std::unique_ptr<GlobalSettings::DinamicDifficult> _difficulty;
  std::unique_ptr<MainTimer> _timer;
  std::unique_ptr<Localization::LocalizationManager> _localization;
  // The anonymous user, links and cloud requests (sign-in against --cloud-url=, --link= taken).
  std::unique_ptr<Corvanta::CloudSettings> _cloudSettings;
  std::unique_ptr<sdk::DesktopAuthService> _auth;
  std::unique_ptr<sdk::DesktopDynamicLinksService> _dynamicLinks;
  std::unique_ptr<Corvanta::FirebaseUserManager> _userManager;
  std::unique_ptr<Corvanta::FirebaseLinkManger> _linkManager;
  std::unique_ptr<Corvanta::FirebaseCloudHelper> _cloudHelper;
  engine::Subscription _watchdogHeartbeat;
  bool _started = false;
};

}  // namespace game
