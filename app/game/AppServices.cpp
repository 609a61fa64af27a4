/*
 * Creates, starts, ticks and stops the services behind the game. Start first builds them, passing
 * earlier ones to those that depend on them, then initializes them in a fixed order, and finally
 * arms the launch signal and the watchdog. Tick drives the few that need a step per frame, and
 * overlay input goes to the ad and share overlays. Shutdown cuts the callbacks that lead back
 * here, then takes dependents down before what they use. Without a renderer or a UI, the services
 * that draw or capture are left out.
 */
#include "app/game/AppServices.h"

#include <cstdio>
#include <random>

#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/EventSystem.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/device/anr/AnrCatcher.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/device/capture/ScreenCapture.h"
#include "foundation/device/display/DisplayMetrics.h"
#include "foundation/device/statusbar/StatusBar.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "foundation/logging/DDebug.h"
#include "foundation/timer/MainTimer.h"
#include "progression/chapters/ChapterManager.h"
#include "progression/progress/ProgressManager.h"
#include "progression/weekly/ChallengeController.h"
#include "puzzle/difficulty/DinamicDifficult.h"
#include "puzzle/difficulty/RemoteDinamicDifficultConfig.h"
#include "puzzle/levels/RandomSource.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/analytics/AnalyticsDesktopServices.h"
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServerManager.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "rewards/chests/ChestLevel.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/chests/ChestStars.h"
#include "rewards/collections/CollectionManager.h"
#include "sdk/ads/DesktopAdMediation.h"
#include "sdk/connectivity/DesktopConnectivity.h"
#include "shell/flow/StartScreenManager.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shop/ads/AdsManager.h"
#include "shop/connectivity/NetworkConnectionChecker.h"
#include "shop/mediation/MopubWrapper.h"
#include "shop/wallet/DenominationManager.h"
#include "shop/wallet/PriceChanger.h"
#include "shop/wallet/ShopContainer.h"
#include "sdk/auth/DesktopAuthService.h"
#include "sdk/links/DesktopDynamicLinksService.h"
#include "social/cloud/CloudSettings.h"
#include "social/cloud/FirebaseCloudHelper.h"
#include "social/cloud/FirebaseUserManager.h"
#include "social/links/FirebaseLinkManger.h"
#include "sdk/social/DesktopShareSheet.h"
#include "social/friends/FirebaseCardAsk.h"
#include "social/friends/FirebaseCardShare.h"
#include "social/friends/FirebaseInviteFriends.h"
#include "social/links/ALinkListener.h"
#include "social/sharing/FacebookShareManager.h"
#include "social/sharing/SocialManager.h"
#include "social/sharing/SocialPlatformAndroid.h"
#include "social/sharing/SocialPlatformEditor.h"

namespace game {

// What the ad policy needs of the screen and the consent window: the screen's interaction lock
// and the player's stored consent.
struct AppServices::AdsNeighbours final : Ads::IInteractionLock, Ads::IPlayerConsent {
  // Null until Start sets it; until then both lock calls do nothing.
  GlobalSettings::Screen* screen = nullptr;
  std::vector<std::function<void()>> onAccept;

  void DisableInteractions() override {
    if (screen) screen->DisableInteractions();
  }
  void EnableInteractions() override {
    if (screen) screen->EnableInteractions();
  }
  // A player who has not answered has no stored value, so the default 0 counts as not accepted.
  bool IsAllAccepted() const override { return engine::PlayerPrefs::GetInt("gdpr_accept_value", 0) == 1; }
  void AddAcceptCallbackAction(std::function<void()> action) override {
    onAccept.push_back(std::move(action));
  }
};

// Only the desktop analytics services are built here, which makes UserProperties usable before
// Start.
AppServices::AppServices(engine::Runtime& runtime, int argc, char** argv)
    : _runtime(runtime),
      _argc(argc),
      _argv(argv),
      _analyticsDesktop(std::make_unique<AnalyticsDesktopServices>()) {}

// Shutdown returns at once if the owner has already called it or Start never ran.
AppServices::~AppServices() {
  Shutdown();
}

IBackendUserProperties& AppServices::UserProperties() {
  return _analyticsDesktop->UserProperties();
}

// The renderer, templateComponents and ui may be null, and what depends on each is then skipped. A
// second call while running does nothing, so its arguments are ignored.
void AppServices::Start(const engine::DeviceProfile& profile, const std::string& resources,
                        engine::Renderer* renderer, engine::ComponentRegistry* templateComponents,
                        engine::UiSystem* ui) {
  if (_started) return;
  _started = true;
  engine::DeviceProfile::SetCurrent(profile);

  // Construction only allocates; the Initialize steps below run in binding order.
  _files = std::make_unique<FileManagerDesktop>(engine::DataPaths::PersistentDataPath(), resources);
  _statusBar = std::make_unique<Wrappers::StatusBarAndroid>(_runtime.Signals());
  _serverConfig = std::make_unique<Server::ServerConfig>();
  _serverConfig->LoadFromResources();
  // Applied after the resource file, so that command-line values can override the ones just
  // loaded. The cloud settings below follow the same order.
  _serverConfig->ApplyCommandLine(_argc, _argv);
  // The preference is read when the config asks, not now, so a later change to it is seen.
  _serverConfig->SetDevModeSource([] { return engine::PlayerPrefs::GetInt("is_dev_activated", 0) == 1; });
  AnalyticsHooks analyticsHooks;
  // The hooks have to be filled before they are moved into the analytics controller, which is why
  // the ads code supplies them long before the ads manager exists.
  AdsManager::InstallAnalyticsHooks(analyticsHooks);
  _analytics =
      std::make_unique<AnalyticsController>(_runtime.Signals(), _analyticsDesktop->Services(), _monotonic,
                                            &_runtime.Routines(), std::move(analyticsHooks));
  // The server receives the address of the analytics controller's new-session event, so analytics
  // has to be built first.
  _server = std::make_unique<Server::ServerManager>(*_files, _runtime.Loop(), *_serverConfig,
                                                    &_analytics->OnNewSession(), nullptr, &_runtime.Pool());
  _backButton = std::make_unique<BackButton>();
  _screen = std::make_unique<GlobalSettings::Screen>(*_backButton);
  _difficultyConfig = std::make_unique<GlobalSettings::RemoteDinamicDifficultConfig>();
  _difficulty = std::make_unique<GlobalSettings::DinamicDifficult>(*_difficultyConfig);
  // Unscaled time keeps this timer running at real speed when the game's time scale changes.
  _timer = std::make_unique<MainTimer>([this] { return _runtime.Loop().Clock().UnscaledDeltaTime(); });
  _localization = std::make_unique<Localization::LocalizationManager>(*_files, *_server);
  _cloudSettings = std::make_unique<Corvanta::CloudSettings>();
  _cloudSettings->LoadFromResources();
  _cloudSettings->ApplyCommandLine(_argc, _argv);
  sdk::DesktopAuthSettings authSettings;
  // Read after the cloud settings have taken both the resource file and the command line, so that
  // sign-in uses the final endpoint.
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
  _displayMetrics = std::make_unique<DisplayMetricsAndroid>();
  // Until the consent window exists, the first session stands for a player who has not answered
  // it: the launch goes straight into the first level.
  _startScreen = std::make_unique<StartScreenManager>(
      _runtime.Signals(), [] { return AnalyticsController::SessionNumber() <= 1; });
  if (renderer) _screenCapture = std::make_unique<ScreenCaptureManager>(_runtime.Routines(), *renderer);
  _progress = std::make_unique<ProgressManager>(*_files, _analytics.get());
  _chapters = std::make_unique<ChapterManager>(*_progress);
  // The two managers need each other: chapters take progress in their constructor, so progress can
  // only learn of chapters afterwards. The wallet and the chests below are joined in the same way.
  _progress->SetChapterManager(*_chapters);
  _challenge = std::make_unique<ChallengeController>(*_files, _analytics.get());
  std::string flagError;
  // A problem with the flag is printed to stderr and does not stop the start; the mode that was
  // returned is used regardless.
  _connectivity = std::make_unique<sdk::DesktopConnectivity>(
      sdk::DesktopConnectivity::ModeFromArguments(_argc, _argv, &flagError));
  if (!flagError.empty()) std::fprintf(stderr, "zendalo: %s\n", flagError.c_str());
  NetworkConnectionChecker::Configure(_connectivity.get(), &_runtime.Routines());
  _chestLevel = std::make_unique<Chests::ChestLevel>([] { return ProgressManager::GetLastFinishedLevel(); });
  _chestStars = std::make_unique<Chests::ChestStars>();
  _chestsRandom = std::make_unique<SeededRandomSource>(std::random_device{}());
  _chests = std::make_unique<ChestManager>(ChestManager::Deps{
      *_files, *_timer, *_analytics, *_chestsRandom, [] { return ProgressManager::GetCompletedCount(); }});
  _collections = std::make_unique<Collections::CollectionManager>();
  _denomination = std::make_unique<DenominationManager>();
  _wallet = std::make_unique<ShopContainer>(*_collections, *_chests);
  _chests->SetWallet(*_wallet);
  // Cleared for the second parse, or a message about the connectivity flag would be printed again
  // as if it concerned ads.
  flagError.clear();
  const sdk::DesktopAdsMode adsMode = sdk::DesktopAdMediation::ModeFromArguments(_argc, _argv, &flagError);
  if (!flagError.empty()) std::fprintf(stderr, "zendalo: %s\n", flagError.c_str());
  // The mediation draws on the UI, so without one it is not created and the wrapper is left
  // unconfigured. The mode is still parsed above, because the ads manager's setup further down
  // tests it.
  if (ui) {
    _adMediation = std::make_unique<sdk::DesktopAdMediation>(_runtime.Loop(), *ui, adsMode, &_runtime.Pool());
    MopubWrapperPackage::MopubWrapper::Configure(
        {_adMediation.get(), _connectivity.get(), &_runtime.Loop(), resources});
  }
  // The reward callback reaches the wallet through this object when it runs. The coins go to the
  // wallet built above.
  _inviteFriends = std::make_unique<Corvanta::FirebaseInviteFriends>(
      _runtime.Signals(), *_cloudHelper, *_linkManager, *_userManager,
      [this](int coins) { _wallet->AddCurrencyCount(CurrencyType::Coin, coins, false); });
  _cardShare = std::make_unique<Corvanta::FirebaseCardShare>(*_cloudHelper, *_linkManager, *_collections,
                                                             *_userManager);
  _cardAsk = std::make_unique<Corvanta::FirebaseCardAsk>(*_cloudHelper, *_linkManager, *_collections,
                                                         *_userManager);
  if (Corvanta::SocialPlatformEditor::IsRequested(_argc, _argv)) {
    _social = std::make_unique<Corvanta::SocialPlatformEditor>(_runtime.Loop());
  } else {
    _social = std::make_unique<Corvanta::SocialPlatformAndroid>();
  }
  if (ui) _shareSheet = std::make_unique<sdk::DesktopShareSheet>(_runtime.Loop(), *ui);
  // Without a UI the share sheet passed here is null.
  Corvanta::FacebookShareManager::Configure(_shareSheet.get(), *_cloudSettings);
  _adsNeighbours = std::make_unique<AdsNeighbours>();
  _adsNeighbours->screen = _screen.get();
  // The neighbours object is passed twice, and its screen is set first so that interaction locks
  // work from the start. The last value is true when there is no UI, whatever the ads mode, and
  // otherwise only in Editor mode.
  _ads = std::make_unique<AdsManager>(
      AdsManager::Deps{*_adsNeighbours, *_analytics, _runtime.Signals(), _runtime.Routines(),
                       [] { return engine::PlayerPrefs::GetInt("completed_level_count", 0); }, nullptr,
                       _adsNeighbours.get(), !ui || adsMode == sdk::DesktopAdsMode::Editor});

  // Files come first because the server, localization, progress, chests and challenge services
  // were all built on them.
  _files->Initialize();
  _statusBar->Initialize();
  _server->Initialize();
  _userManager->Initialize();
  _linkManager->Initialize();
  // The startup link is delivered once the user and link managers are initialized, so they are up
  // when it arrives.
  _dynamicLinks->DeliverStartupLink();
  _backButton->Initialize();
  _screen->Initialize();
  _analytics->Initialize();
  _denomination->Initialize();  // needs the install version analytics has just settled
  _difficulty->Initialize(&_analytics->OnNewSession());
  _timer->Initialize();
  _localization->Initialize();
  if (templateComponents) {
    Localization::RegisterTemplateComponents(*templateComponents);
    PriceChanger::RegisterTemplateComponent(*templateComponents);
  }
  _displayMetrics->Initialize();
  _startScreen->Initialize();
  _progress->Initialize();
  _chapters->Initialize();
  _chestLevel->Initialize();
  _chestStars->Initialize();
  _wallet->Initialize();
  _chests->Initialize();
  _challenge->Initialize();  // a new week draws its levels from the progress store's ids
  _ads->Initialize();
  _inviteFriends->Initialize();
  _cardShare->Initialize();
  _cardAsk->Initialize();
  // The two platform classes are initialized through their own types. The static_cast is valid
  // because Start creates only these two; a third platform would need a branch of its own here.
  if (auto* editor = dynamic_cast<Corvanta::SocialPlatformEditor*>(_social.get())) {
    editor->Initialize();
  } else {
    static_cast<Corvanta::SocialPlatformAndroid&>(*_social).Initialize();
  }
  // Links reach their handlers once the menu's windows are up. No consent window is built yet,
  // so consent is not asked for here; the consent window adds its answer to this test.
  _launchedSignal = _runtime.Signals().Subscribe<AppLaunchedSignal>([this] { _launched = true; });
  // The test reads _launched each time it is asked, so the answer turns to ready with the launch
  // signal and needs no second call. It captures this object, so Shutdown has to remove it.
  Corvanta::ALinkListener::SetReadiness([this] { return _launched; });
  if (_screenCapture) _screenCapture->Initialize();

  // The watchdog reports to the crash file and, through the main thread, to analytics.
  AnrCatcher::SetCrashReporter(RemoteConfigManager::CrashReporter());
  // The controller is looked up when a report comes, and the null test drops the report if there
  // is none by then.
  AnrCatcher::SetAnalyticsReporter([] {
    if (auto* analytics = AnalyticsController::Instance()) analytics->LogAnr();
  });
  // The heartbeat is attached before the watchdog is switched on, so there is a beat to watch from
  // its first moment.
  _watchdogHeartbeat = AnrCatcher::AttachToFrameLoop(_runtime.Loop());
  AnrCatcher::Activate(true);
}

void AppServices::FinishStartUp() {
  AudioManager::StartPlayBackgroundMusic();
  StatusBarWrapper::SetActive(true, StatusBarTheme::Light);
}

// The ad overlay is asked first, and the share sheet sees only events the ad did not take. True
// means the event was used up. With neither overlay built, the answer is false.
bool AppServices::HandleOverlayInput(const SDL_Event& event) {
  if (_adMediation && _adMediation->HandleSdlEvent(event)) return true;
  return _shareSheet && _shareSheet->HandleSdlEvent(event);
}

// Null before Start, after Shutdown, and when Start was given no UI.
sdk::IShareSheet* AppServices::ShareSheet() {
  return _shareSheet.get();
}

// The guard matters on both sides: before Start these pointers are null, and after Shutdown the
// services have been disposed.
void AppServices::Tick() {
  if (!_started) return;
  _analytics->Tick();
  _backButton->Tick();
  _timer->Tick();
  _progress->Tick();
}

// Clearing _started first makes a repeated call, such as the destructor's, return at once and also
// stops Tick.
void AppServices::Shutdown() {
  if (!_started) return;
  _started = false;
  // Switched off before its heartbeat is removed; in the other order the missing beat could pass
  // for a hang.
  AnrCatcher::Activate(false);
  _watchdogHeartbeat.Unsubscribe();
  AnrCatcher::SetAnalyticsReporter(nullptr);
  AnrCatcher::SetCrashReporter(nullptr);
  Corvanta::ALinkListener::SetReadiness(nullptr);
  _launchedSignal.Unsubscribe();
  Corvanta::SocialManager::Reset();
  Corvanta::FacebookShareManager::Reset();
  // Disposed here but destroyed further down, just before the cloud helper and the managers they
  // were built on.
  _cardAsk->Dispose();
  _cardShare->Dispose();
  _inviteFriends->Dispose();
  // The ads manager goes first, then the wrapper, which was given a raw pointer to the mediation,
  // and the mediation last. Resetting an empty pointer does nothing, so a run without a UI needs
  // no test here.
  _ads->Dispose();
  _ads.reset();
  MopubWrapperPackage::MopubWrapper::Shutdown();
  _adMediation.reset();  // before the UI it draws on goes
  _shareSheet.reset();
  _social.reset();
  // The checker was given a raw pointer to the connectivity object and is reset while that object
  // still exists.
  NetworkConnectionChecker::Reset();
  _screenCapture.reset();
  _startScreen->Dispose();
  _localization.reset();
  // The chest manager was built on the timer and analytics, so it is disposed before either of
  // them.
  _chests->Dispose();
  _chestStars->Dispose();
  _chestLevel->Dispose();
  _timer->Dispose();
  _analytics->Dispose();
  // From here objects are destroyed against the order of construction: cards and invitations, then
  // the cloud helper and the link manager, then the user manager both were built on, then the
  // links service and sign-in.
  _cardAsk.reset();
  _cardShare.reset();
  _inviteFriends.reset();
  _cloudHelper.reset();
  _linkManager->Dispose();
  _linkManager.reset();
  _userManager->Dispose();
  _userManager.reset();
  _dynamicLinks.reset();
  _auth.reset();
  // Localization, which was built on the server, has already been destroyed by this point.
  _server->Dispose();
  _statusBar.reset();
}

}  // namespace game
