#include "app/game/AppServices.h"

#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/device/anr/AnrCatcher.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "foundation/logging/DDebug.h"
#include "foundation/timer/MainTimer.h"
#include "puzzle/difficulty/DinamicDifficult.h"
#include "puzzle/difficulty/RemoteDinamicDifficultConfig.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/analytics/AnalyticsDesktopServices.h"
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServerManager.h"
#include "sdk/auth/DesktopAuthService.h"
#include "sdk/links/DesktopDynamicLinksService.h"
#include "social/cloud/CloudSettings.h"
#include "social/cloud/FirebaseCloudHelper.h"
#include "social/cloud/FirebaseUserManager.h"
#include "social/links/FirebaseLinkManger.h"

namespace game {

AppServices::AppServices(engine::Runtime& runtime, int argc, char** argv)
    : _runtime(runtime), _argc(argc), _argv(argv), _analyticsDesktop(std::make_unique<AnalyticsDesktopServices>()) {}

AppServices::~AppServices() { Shutdown(); }

IBackendUserProperties& AppServices::UserProperties() { return _analyticsDesktop->UserProperties(); }

void AppServices::Start(const engine::DeviceProfile& profile, const std::string& resources,
                        engine::ComponentRegistry* templateComponents) {
  if (_started) return;
  _started = true;
  engine::DeviceProfile::SetCurrent(profile);

  // Construction only allocates; the Initialize steps below run in binding order.
  _files = std::make_unique<FileManagerDesktop>(engine::DataPaths::PersistentDataPath(), resources);
  _serverConfig = std::make_unique<Server::ServerConfig>();
  _serverConfig->LoadFromResources();
  _serverConfig->ApplyCommandLine(_argc, _argv);
  _serverConfig->SetDevModeSource([] { return engine::PlayerPrefs::GetInt("is_dev_activated", 0) == 1; });
  _analytics = std::make_unique<AnalyticsController>(_runtime.Signals(), _analyticsDesktop->Services(), _monotonic,
                                                     &_runtime.Routines());
  _server = std::make_unique<Server::ServerManager>(*_files, _runtime.Loop(), *_serverConfig,
                                                    &_analytics->OnNewSession(), nullptr, &_runtime.Pool());
  _difficultyConfig = std::make_unique<GlobalSettings::RemoteDinamicDifficultConfig>();
  _difficulty = std::make_unique<GlobalSettings::DinamicDifficult>(*_difficultyConfig);
  _timer = std::make_unique<MainTimer>([this] { return _runtime.Loop().Clock().UnscaledDeltaTime(); });
  _localization = std::make_unique<Localization::LocalizationManager>(*_files, *_server);
  _cloudSettings = std::make_unique<Corvanta::CloudSettings>();
  _cloudSettings->LoadFromResources();
  _cloudSettings->ApplyCommandLine(_argc, _argv);
  sdk::DesktopAuthSettings authSettings;
  authSettings.endpoint = _cloudSettings->Endpoint();
  authSettings.userFilePath =
      engine::FileIO::Join(engine::DataPaths::PersistentDataPath(), sdk::DesktopAuthSettings::UserFileName);
  _auth = std::make_unique<sdk::DesktopAuthService>(authSettings);
  _dynamicLinks = std::make_unique<sdk::DesktopDynamicLinksService>();
  _dynamicLinks->ApplyCommandLine(_argc, _argv);
  _userManager = std::make_unique<Corvanta::FirebaseUserManager>(_runtime.Signals(), _runtime.Loop(), *_auth,
                                                                 &_analyticsDesktop->Backend(),
                                                                 &FirebaseManager::IsInitialized);
  _linkManager = std::make_unique<Corvanta::FirebaseLinkManger>(_runtime.Loop(), *_userManager,
                                                                *_dynamicLinks, *_cloudSettings);
  _cloudHelper = std::make_unique<Corvanta::FirebaseCloudHelper>(_runtime.Loop(), *_userManager, *_auth,
                                                                 *_cloudSettings);

  _files->Initialize();
  _server->Initialize();
  _userManager->Initialize();
  _linkManager->Initialize();
  _dynamicLinks->DeliverStartupLink();
  _analytics->Initialize();
  _difficulty->Initialize(&_analytics->OnNewSession());
  _timer->Initialize();
  _localization->Initialize();
  if (templateComponents) Localization::RegisterTemplateComponents(*templateComponents);

  // The watchdog reports to the crash file and, through the main thread, to analytics.
  AnrCatcher::SetCrashReporter(RemoteConfigManager::CrashReporter());
  AnrCatcher::SetAnalyticsReporter([] {
    if (auto* analytics = AnalyticsController::Instance()) analytics->LogAnr();
  });
  _watchdogHeartbeat = AnrCatcher::AttachToFrameLoop(_runtime.Loop());
  AnrCatcher::Activate(true);
}

void AppServices::Tick() {
  if (!_started) return;
  _analytics->Tick();
  _timer->Tick();
}

void AppServices::Shutdown() {
  if (!_started) return;
  _started = false;
  AnrCatcher::Activate(false);
  _watchdogHeartbeat.Unsubscribe();
  AnrCatcher::SetAnalyticsReporter(nullptr);
  AnrCatcher::SetCrashReporter(nullptr);
  _localization.reset();
  _timer->Dispose();
  _analytics->Dispose();
  _cloudHelper.reset();
  _linkManager->Dispose();
  _linkManager.reset();
  _userManager->Dispose();
  _userManager.reset();
  _dynamicLinks.reset();
  _auth.reset();
  _server->Dispose();
}

}  // namespace game
