/*
 * Builds the game's services, starts them, ticks four of them each frame and takes them down
 * again. InstallBindings constructs them once, in an order where a service passed by reference
 * already exists, while services made later are reached through callbacks or handed over by
 * setters. Initialize then starts them in an order of its own, since some steps need what an
 * earlier one has settled. Dispose walks back roughly in reverse, and the destructor calls it
 * before freeing the rest. The steps that run are noted in a shared list, so their order can be
 * read afterwards.
 */
#include "shell/root/ProjectInstaller.h"

#include "level/twoplayers/TwoPlayersProgressManager.h"

#include "level/packs/CellsRendererSwitcher.h"

#include "engine/app/UrlOpener.h"
#include "shell/consent/AppLinks.h"
#include "shell/consent/Support.h"
#include "shell/settings/DevManager.h"

#include <clocale>
#include <cstdio>
#include <map>
#include <locale>
#include <random>

#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/data/files/Serializer.h"
#include "foundation/device/anr/AnrCatcher.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/device/capture/ScreenCapture.h"
#include "foundation/device/display/DisplayMetrics.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/device/statusbar/StatusBar.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "foundation/logging/DDebug.h"
#include "foundation/timer/MainTimer.h"
#include "shop/offerpack/OfferPack.h"
#include "progression/chapters/ChapterManager.h"
#include "progression/levels/LevelsManager.h"
#include "progression/progress/ProgressManager.h"
#include "progression/weekly/ChallengeController.h"
#include "puzzle/difficulty/DinamicDifficult.h"
#include "puzzle/difficulty/RemoteDinamicDifficultConfig.h"
#include "puzzle/levels/RandomSource.h"
#include "puzzle/view/PauseTilesAnimation.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/analytics/AnalyticsDesktopServices.h"
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServerManager.h"
#include "rewards/achievements/AchievementManager.h"
#include "rewards/achievements/AchievementProgressSource.h"
#include "rewards/chests/ChestLevel.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/chests/ChestStars.h"
#include "minigames/secret/FirebaseMGSecret.h"
#include "minigames/secret/MGSecretManager.h"
#include "rewards/collections/CollectionIcons.h"
#include "rewards/collections/CollectionManager.h"
#include "sdk/ads/DesktopAdMediation.h"
#include "sdk/auth/DesktopAuthService.h"
#include "sdk/connectivity/DesktopConnectivity.h"
#include "sdk/store/DesktopStoreService.h"
#include "sdk/links/DesktopDynamicLinksService.h"
#include "shell/consent/GDPRWindow.h"
#include "shell/launch/StartScreenManager.h"
#include "shop/premium/CustomOfferManager.h"
#include "shop/store/StoreManager.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shop/ads/AdsManager.h"
#include "shop/connectivity/NetworkConnectionChecker.h"
#include "shop/mediation/MopubWrapper.h"
#include "shop/wallet/DenominationManager.h"
#include "shop/wallet/PriceChanger.h"
#include "shop/wallet/ShopContainer.h"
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
#include "level/tutorial/TutorialManager.h"
#include "sdk/notifications/NotificationSchedule.h"
#include "sdk/notifications/Notifications.h"
#include "sdk/push/PushService.h"
#include "social/notifications/LocalDeepLinkManager.h"
#include "social/notifications/LocalNotificationManager.h"
#include "social/notifications/PushNotificationsManager.h"
#include "level/themes/HUDController.h"
#include "level/themes/HUDLoader.h"
#include "rewards/themes/ThemePreviewLoader.h"
#include "rewards/themes/ThemeRewardsView.h"

namespace {

// Theme previews go through the preview loader; a loaded picture becomes a sprite on the game's
// renderer and is kept for the run.
void InitializeThemePreviews(Server::ServerManager& server, IFileManager& files, engine::Renderer* renderer,
                             const ChapterManager& chapters) {
  // The loader keeps a reference to the chapters, so Dispose resets it while the chapter manager
  // still lives; an unknown chapter gives an empty address.
  ThemePreviewLoader::Instance().Initialize(server, files, [&chapters](int chapter) {
    const auto info = chapters.GetChapterInfo(chapter);
    return info ? info->PreviewUrl : std::string();
  });
  ThemeRewardsView::SetChapters([&chapters](int index) { return chapters.GetChapterInfo(index); });
  HUDController::SetRenderer(renderer);
  // Without a renderer the chapter lookups above still work, but no preview source is set.
  if (!renderer) return;
  struct Kept {
    Server::TexturePtr texture;
    engine::Sprite sprite;
  };
  // Shared by the preview source and by loads still under way, so it outlives whichever ends
  // first. A map never moves its entries on insert, so the sprite pointers handed to callers stay
  // valid while others are added.
  auto kept = std::make_shared<std::map<int, Kept>>();
  HUDController::SetPreviewSource([renderer, kept](int index, HUDController::PreviewCallback done) {
    if (auto it = kept->find(index); it != kept->end()) {
      if (done) done(&it->second.sprite);
      return;
    }
    ThemePreviewLoader::Instance().GetAsync(index, [renderer, kept, index, done](Server::TexturePtr texture) {
      // A picture at most one pixel wide counts as failed, as does one the renderer can make no
      // texture of. Nothing is kept then, so the next request for this index loads again.
      if (!texture || texture->Width() <= 1 || !texture->TextureFor(*renderer)) {
        if (done) done(nullptr);
        return;
      }
      Kept& k = (*kept)[index];
      k.texture = texture;
      k.sprite = texture->WholeSprite();
      if (done) done(&k.sprite);
    });
  }, [](int index) { ThemePreviewLoader::Instance().CancelLoadIcon(index); });
}

}  // namespace

// What the ad policy needs of the screen and the consent window: the screen's interaction lock
// and the player's stored consent.
struct ProjectInstaller::AdsNeighbours final : Ads::IInteractionLock, Ads::IPlayerConsent {
  // Set by InstallBindings; while it is null, locking and unlocking do nothing.
  GlobalSettings::Screen* screen = nullptr;

  void DisableInteractions() override {
    if (screen) screen->DisableInteractions();
  }
  void EnableInteractions() override {
    if (screen) screen->EnableInteractions();
  }
  bool IsAllAccepted() const override { return GDPRWindow::IsAllAccepted(); }
  void AddAcceptCallbackAction(std::function<void()> action) override {
    GDPRWindow::AddAcceptCallbackAction(std::move(action));
  }
};

ProjectInstaller::ProjectInstaller(engine::Runtime& runtime, int argc, char** argv)
    : _runtime(runtime),
      _argc(argc),
      _argv(argv),
      _analyticsDesktop(std::make_unique<AnalyticsDesktopServices>()) {}

ProjectInstaller::~ProjectInstaller() {
  // Started services are closed first, while those they use still exist. It does nothing if
  // Initialize never ran, and then the resets below free what was only built; for members Dispose
  // has already freed, a second reset has no effect.
  Dispose();
  // Reverse construction order: a service goes before those it was given.
  _screenCapture.reset();
  _inAppMessaging.reset();
  _localDeepLinks.reset();
  _push.reset();
  _pushService.reset();
  _localNotifications.reset();
  _deviceNotifications.reset();
  _notificationSchedule.reset();
  _cellsRendererSwitcher.reset();  // after the scenes whose levels it re-skins
  _ads.reset();
  _adsNeighbours.reset();
  _adMediation.reset();
  _connectivity.reset();
  // The wallet was built on the collections and the chests, so it goes before both.
  _wallet.reset();
  _shareSheet.reset();
  _social.reset();
  _secretChests.reset();
  _cardAsk.reset();
  _cardShare.reset();
  _mgSecret.reset();
  _inviteFriends.reset();
  _collections.reset();
  _chests.reset();
  // After the chests and the secret chests, which were given this random source.
  _chestsRandom.reset();
  _chestStars.reset();
  _chestLevel.reset();
  _challenge.reset();
  _tutorial.reset();
  _chapters.reset();
  _levels.reset();
  _twoPlayers.reset();
  _progress.reset();
  _support.reset();
  _startScreen.reset();
  _displayMetrics.reset();
  _localization.reset();
  _timer.reset();
  _difficulty.reset();
  _difficultyConfig.reset();
  _screen.reset();
  _backButton.reset();
  _cloudHelper.reset();
  _linkManager.reset();
  _userManager.reset();
  _dynamicLinks.reset();
  _auth.reset();
  _cloudSettings.reset();
  // The server data was given the address of an event inside analytics, so it must go first.
  _server.reset();
  _analytics.reset();
  _serverConfig.reset();
  _denomination.reset();
  _statusBar.reset();
  _files.reset();
}

IBackendUserProperties& ProjectInstaller::UserProperties() {
  // Usable before InstallBindings, as the constructor already makes the desktop analytics.
  return _analyticsDesktop->UserProperties();
}

void ProjectInstaller::Step(std::string_view kind, std::string_view name) {
  // Step("init", "Screen") is stored as init:Screen.
  std::string step(kind);
  step += ':';
  step += name;
  _steps.push_back(std::move(step));
}

void ProjectInstaller::LogLoading(int line) {
  // Writes the loading stage and the time since start with four decimals, and notes the stage as a
  // step, such as log:3.
  DDebug::LogFormat("[LOADING] ProjectInstaller.InstallBindings {0} {1:F4}", line,
                    _runtime.Loop().Clock().RealtimeSinceStartup());
  Step("log", std::to_string(line));
}

template <typename T>
void ProjectInstaller::DeclareSignal(std::string_view name) {
  _runtime.Signals().Declare<T>();
  Step("signal", name);
}

void ProjectInstaller::InstallBindings(const Environment& env) {
  _renderer = env.renderer;
  // A second call replaces only the renderer taken above, which Initialize reads; no service is
  // built twice.
  if (_installed) return;
  _installed = true;
  LogLoading(1);
  // Number and date text never follows the device's language.
  std::setlocale(LC_ALL, "C");
  // setlocale covers printf and strtod, this line the C++ streams created from here on: 1.5 is
  // written 1.5 even where the device would use a comma.
  std::locale::global(std::locale::classic());
  Serializer::Initialize();
  engine::DeviceProfile::SetCurrent(env.profile);

  LogLoading(2);
  // 1-4: the developer flags, the main-thread dispatcher and the routine hosts (the runtime's).
  _devManager = std::make_unique<DevManager>();
  DeclareSignal<ApplicationPause>("ApplicationPause");
  DeclareSignal<ApplicationUnpause>("ApplicationUnpause");
  DeclareSignal<ApplicationFocus>("ApplicationFocus");
  DeclareSignal<AppLaunchedSignal>("AppLaunchedSignal");

  LogLoading(3);
  _files = std::make_unique<FileManagerDesktop>(engine::DataPaths::PersistentDataPath(), env.resources);
  _statusBar = std::make_unique<Wrappers::StatusBarAndroid>(_runtime.Signals());

  LogLoading(4);
  // 7: the custom offers.
  LogLoading(5);
  // 8: the shop's configuration.
  _denomination = std::make_unique<DenominationManager>();

  LogLoading(6);
  _serverConfig = std::make_unique<Server::ServerConfig>();
  _serverConfig->LoadFromResources();
  // The command line comes after the resource file, so that a flag has the last word over the
  // stored value.
  _serverConfig->ApplyCommandLine(_argc, _argv);
  // Asked each time it is needed, because the developer flags are only initialised in Initialize.
  _serverConfig->SetDevModeSource([] { return DevManager::IsDev(); });
  // The server data reports new sessions through analytics, which is therefore made on this
  // first request, ahead of its own place (22).
  AnalyticsHooks analyticsHooks;
  AdsManager::InstallAnalyticsHooks(analyticsHooks);
  analyticsHooks.checkGdprAlreadyAccepted = [](int session) { GDPRWindow::CheckAlreadyAccepted(session); };
  // The hooks are moved in, so they must be complete by this point.
  _analytics = std::make_unique<AnalyticsController>(_runtime.Signals(), _analyticsDesktop->Services(),
                                                     _monotonic, &_runtime.Routines(), std::move(analyticsHooks));
  _server = std::make_unique<Server::ServerManager>(*_files, _runtime.Loop(), *_serverConfig,
                                                    &_analytics->OnNewSession(), nullptr, &_runtime.Pool());

  LogLoading(7);
  DeclareSignal<FirebaseInitializeSignal>("FirebaseInitializeSignal");
  DeclareSignal<FirebaseOnTokenReceivedSignal>("FirebaseOnTokenReceivedSignal");
  DeclareSignal<ShowInviteRewardPopupSignal>("ShowInviteRewardPopupSignal");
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
  // The reward callback uses _wallet, which is made much later in this method; it looks the member
  // up when it runs, so no reward may arrive before the wallet exists.
  _inviteFriends = std::make_unique<Corvanta::FirebaseInviteFriends>(
      _runtime.Signals(), *_cloudHelper, *_linkManager, *_userManager,
      [this](int coins) { _wallet->AddCurrencyCount(CurrencyType::Coin, coins, false); });
  // 16: the secret mini game's server side.
  _mgSecret = std::make_unique<Corvanta::FirebaseMGSecret>(*_cloudHelper, *_linkManager);
  // The card collections (45) are made on the card gifts' request.
  _collections = std::make_unique<Collections::CollectionManager>(
      Collections::CollectionManager::Deps{*_files, *_server, _runtime.Loop(), _analytics.get(), {}});
  _cardShare = std::make_unique<Corvanta::FirebaseCardShare>(*_cloudHelper, *_linkManager, *_collections,
                                                             *_userManager);
  _cardAsk = std::make_unique<Corvanta::FirebaseCardAsk>(*_cloudHelper, *_linkManager, *_collections,
                                                         *_userManager);
  // 19: the store, made below after the wallet it grants through.

  LogLoading(8);
  _backButton = std::make_unique<BackButton>();
  _screen = std::make_unique<GlobalSettings::Screen>(*_backButton);
  // 22: analytics, made above for the server data.
  _difficultyConfig = std::make_unique<GlobalSettings::RemoteDinamicDifficultConfig>();
  _difficulty = std::make_unique<GlobalSettings::DinamicDifficult>(*_difficultyConfig);
  // Reads the loop's clock at each call, so a tick gets the time of its own frame.
  _timer = std::make_unique<MainTimer>([this] { return _runtime.Loop().Clock().UnscaledDeltaTime(); });
  _localization = std::make_unique<Localization::LocalizationManager>(*_files, *_server);

  LogLoading(9);
  _displayMetrics = std::make_unique<DisplayMetricsAndroid>();
  // Initialize repeats this choice by looking at the type made here, so the two places must change
  // together.
  if (Corvanta::SocialPlatformEditor::IsRequested(_argc, _argv)) {
    _social = std::make_unique<Corvanta::SocialPlatformEditor>(_runtime.Loop());
  } else {
    _social = std::make_unique<Corvanta::SocialPlatformAndroid>();
  }
  // Stays null when there is no UI, and ShareSheet then returns null to its callers.
  if (env.ui) _shareSheet = std::make_unique<sdk::DesktopShareSheet>(_runtime.Loop(), *env.ui);
  Corvanta::FacebookShareManager::Configure(_shareSheet.get(), *_cloudSettings);
  // Card gifts and collections need each other: the gifts were built on the collections, and are
  // handed back to them here. The user id callback tests its pointer because Dispose frees the
  // user manager while the collections live on until the destructor.
  _collections->SetFriends({_cardShare.get(), _cardAsk.get(), _shareSheet.get(),
                            [this] { return _userManager ? _userManager->FirebaseUserId() : std::string(); }});
  _collections->SetIcons(std::make_unique<Collections::CollectionIcons>(*_files, *_server, &_runtime.Pool()));
  // 28: support.
  _links = std::make_unique<AppLinks>(AppLinks::Load(env.resources));
  _support = std::make_unique<Support>(_userManager.get(), _analytics.get(), _links->supportEmail,
                                       [](const std::string& url) { engine::Url::Open(url); });
  // Consent is read from the consent window's stored answer: the launch before it goes straight
  // into the first level. The progress store, the tutorial and the challenge come later in the
  // order and are reached when a launch runs.
  StartScreenManager::Services launch;
  launch.gdprAccepted = [] { return GDPRWindow::GDPRAccepted(); };
  launch.allAccepted = [] { return GDPRWindow::IsAllAccepted(); };
  // Returns null until the progress store is made, as the tutorial callback does for its service;
  // the challenge gives -1 and ignores a play request. Analytics already exists here, so its
  // callback needs no such test.
  launch.progress = [this] { return _progress.get(); };
  launch.tutorial = [this]() -> const TutorialManager* { return _tutorial.get(); };
  launch.challengeLevelToLoad = [this] { return _challenge ? _challenge->GetLevelToLoad() : -1; };
  launch.challengeInitPlay = [this](int32_t level) {
    if (_challenge) _challenge->InitPlay(level);
  };
  launch.contextMenu = [this](std::string_view action) { _analytics->ContextMenu(action); };
  launch.sendSupportEmail = [] { Support::SendEmail(); };
  _startScreen = std::make_unique<StartScreenManager>(_runtime.Signals(), std::move(launch));

  LogLoading(10);
  _progress = std::make_unique<ProgressManager>(*_files, _analytics.get());
  _twoPlayers = std::make_unique<TwoPlayersProgressManager>(*_files);
  _chestLevel = std::make_unique<Chests::ChestLevel>([] { return ProgressManager::GetLastFinishedLevel(); });
  _chestLevel->SetAnnounceLastLevel([] { ProgressManager::UpdateLastLevelListeners(); });
  _chestStars = std::make_unique<Chests::ChestStars>();
  // The wallet is given the timed chests (35), made on its request, and the card collections.
  _chestsRandom = std::make_unique<SeededRandomSource>(std::random_device{}());
  // Completed levels are asked for at each call rather than read now, as the progress store has
  // yet to be initialised.
  _chests = std::make_unique<ChestManager>(ChestManager::Deps{
      *_files, *_timer, *_analytics, *_chestsRandom, [] { return ProgressManager::GetCompletedCount(); },
      &_runtime.Pool()});
  _wallet = std::make_unique<ShopContainer>(*_collections, *_chests);
  // The wallet needs the chests to be built and the chests need the wallet in turn, so this link
  // is closed by a setter.
  _chests->SetWallet(*_wallet);
  _secretChests = std::make_unique<MGSecretManager>(
      MGSecretManager::Deps{*_files, *_mgSecret, *_chests, *_analytics, *_chestsRandom, _runtime.Loop()});
  // 34: the two-player board store.
  _tutorial = std::make_unique<TutorialManager>(_analytics.get());  // 36
  // Done here and not in Initialize, so the tutorial's state is ready before the first service
  // starts; the notifications and the chapters later ask it whether the tutorial is completed. No
  // init step is noted for it.
  _tutorial->Initialize();
  _challenge = std::make_unique<ChallengeController>(*_files, _analytics.get());
  std::string flagError;
  _connectivity = std::make_unique<sdk::DesktopConnectivity>(
      sdk::DesktopConnectivity::ModeFromArguments(_argc, _argv, &flagError));
  // A bad flag is only reported; start-up goes on with the mode that was returned.
  if (!flagError.empty()) std::fprintf(stderr, "zendalo: %s\n", flagError.c_str());
  NetworkConnectionChecker::Configure(_connectivity.get(), &_runtime.Routines());
  // Emptied before reuse, or a connectivity flag's error could be printed a second time under the
  // ads flag.
  flagError.clear();
  const sdk::DesktopAdsMode adsMode = sdk::DesktopAdMediation::ModeFromArguments(_argc, _argv, &flagError);
  if (!flagError.empty()) std::fprintf(stderr, "zendalo: %s\n", flagError.c_str());
  // Ads draw on the UI, so without one neither the mediation nor its wrapper is set up, and the
  // code that uses the mediation has to test it.
  if (env.ui) {
    _adMediation =
        std::make_unique<sdk::DesktopAdMediation>(_runtime.Loop(), *env.ui, adsMode, &_runtime.Pool());
    MopubWrapperPackage::MopubWrapper::Configure(
        {_adMediation.get(), _connectivity.get(), &_runtime.Loop(), env.resources});
  }
  _adsNeighbours = std::make_unique<AdsNeighbours>();
  _adsNeighbours->screen = _screen.get();
  _offerPack = std::make_unique<Shop::OfferPack>();
  // The neighbours object goes in twice because it plays two roles, interaction lock and consent.
  // The level count is read from the preferences at each call, 0 if none is stored. The last value
  // is true without a UI whatever the ads mode, and with a UI only in Editor mode.
  _ads = std::make_unique<AdsManager>(
      AdsManager::Deps{*_adsNeighbours, *_analytics, _runtime.Signals(), _runtime.Routines(),
                       [] { return engine::PlayerPrefs::GetInt("completed_level_count", 0); }, _offerPack.get(),
                       _adsNeighbours.get(), !env.ui || adsMode == sdk::DesktopAdsMode::Editor});
  // 19: the store, over our own purchase dialog (drawn on the UI when there is one), after the
  // wallet it grants through.
  _desktopStore = std::make_unique<sdk::DesktopStoreService>(
      _runtime.Loop(), env.ui,
      sdk::DesktopStoreSettings{
          engine::FileIO::Join(env.resources, sdk::DesktopStoreService::CatalogueResource),
          engine::FileIO::Join(engine::DataPaths::PersistentDataPath(), sdk::DesktopStoreService::ReceiptsFileName),
#ifdef ZENDALO_DEV_BUILD
          true
#else
          false
#endif
      });
  _store = std::make_unique<Shop::StoreManager>(Shop::StoreManager::Deps{
      *_wallet, *_desktopStore, *_adsNeighbours, _analytics.get(), [] { return NetworkConnectionChecker::IsConnected(); }});
  // 7: the premium offer, which the store asks for its product and hands its purchases.
  _customOffers = std::make_unique<PremiumOffer::CustomOfferManager>(PremiumOffer::CustomOfferManager::Deps{
      *_files, _runtime.Routines(), *_wallet, _runtime.Signals(), _analytics.get(), {}, {}, {}});
  // The offer is built after the store and linked back here, which has to happen before Initialize
  // starts either of them.
  _store->SetCustomOffer(_customOffers.get());
  // 39-40: local and push notifications. The local notifications are made before any service's
  // Initialize: a resume then reports the notification that brought the player back before
  // analytics (subscribed in its Initialize) decides on a new session. The launch screens of
  // opened notifications and the in-app messages are ours, bound beside them.
  const std::string dataFolder = engine::DataPaths::PersistentDataPath();
  _notificationSchedule = std::make_unique<sdk::NotificationSchedule>(
      engine::FileIO::Join(dataFolder, sdk::NotificationSchedule::FileName), &_runtime.Loop());
  // A flag such as --notification-tap=42 stands for a tap on scheduled notification 42. It is
  // applied here, after the schedule is made and before the notification manager starts, so that
  // its first check can find it. Counting starts at 1 to skip the program's name, and each
  // matching flag is handled.
  for (int i = 1; i < _argc; ++i) {
    const std::string_view arg = _argv[i];
    if (arg.rfind("--notification-tap=", 0) != 0) continue;
    // 19 is the length of the flag up to and including its equals sign, so --notification-tap=42
    // leaves 42.
    const std::string value(arg.substr(19));
    char* end = nullptr;
    const long id = std::strtol(value.c_str(), &end, 10);
    // The whole text must be a number from 0 to 100000: 12x stops strtol at the x and is refused,
    // an empty value is refused, and a number too large for long comes back as the largest long
    // and fails the range. A refused value is printed and start-up goes on.
    if (value.empty() || *end != '\0' || id < 0 || id > 100000) {
      std::fprintf(stderr, "zendalo: --notification-tap needs a notification id, got \"%s\"\n", value.c_str());
    } else if (!_notificationSchedule->Tap(static_cast<int>(id))) {
      std::fprintf(stderr, "zendalo: no scheduled notification %ld (see --list-notifications)\n", id);
    }
  }
  _deviceNotifications = std::make_unique<DeviceNotifications>(*_notificationSchedule);
  LocalNotificationManager::Neighbours neighbours;
  // These callbacks use their services without a null test; the services are made above, and the
  // manager is disposed before they go.
  neighbours.existsInProgress = [this] { return _progress->ExistsInProgress(); };
  neighbours.challengeAlreadyOnceOpened = [this] { return _challenge->AlreadyOnceOpened(); };
  neighbours.tutorialCompleted = [this] { return _tutorial->TutorialCompleted(); };
  neighbours.tutorialCompletedTime = [this] { return _tutorial->DateTimeCompleted(); };
  neighbours.chests = [this] {
    std::vector<LocalNotificationManager::ChestState> states;
    // An empty slot becomes a state that is not opening, with a default date, rather than being
    // left out, so the list keeps one entry per chest slot in the same order.
    for (const auto& chest : _chests->GetChestsCopy())
      states.push_back({chest && chest->Opening, chest ? chest->GetEndDate() : engine::DateTime()});
    return states;
  };
  neighbours.sessionStartTime = [this]() -> std::optional<engine::DateTime> {
    // No session yet is told apart from a time, so no default date can pass for a start.
    if (!_analytics->SessionStarted()) return std::nullopt;
    return _analytics->ThisSessionStartTime();
  };
  neighbours.logRequestPushActionOnce = [this](bool allowed) { _analytics->LogRequestPushActionOnce(allowed); };
  _localNotifications = std::make_unique<LocalNotificationManager>(_runtime.Signals(), _runtime.Routines(),
                                                                   *_deviceNotifications, std::move(neighbours));
  _pushService = std::make_unique<sdk::DesktopPushService>(
      engine::FileIO::Join(dataFolder, sdk::DesktopPushService::FileName), &_runtime.Dispatcher());
  _push = std::make_unique<PushNotificationsManager>(_runtime.Signals(), *_pushService);
  _localDeepLinks = std::make_unique<LocalDeepLinkManager>(*_startScreen);
  _inAppMessaging = std::make_unique<Corvanta::FirebaseInAppMessagingManager>();
  // 41: the level catalogue.
  _levels = std::make_unique<LevelsManager>(*_files, *_server, _runtime.Routines(), _runtime.Pool());
  ChapterManager::Neighbours chapterNeighbours;
  chapterNeighbours.server = _server.get();
  chapterNeighbours.files = _files.get();
  chapterNeighbours.tutorialCompleted = [this] { return _tutorial->TutorialCompleted(); };
  chapterNeighbours.hasCard = [this] { return _collections->HasCard(); };
  chapterNeighbours.addCurrency = [this](CurrencyType type, int32_t count, bool isX2) {
    // Passes back the wallet's RealCount, not the count asked for, narrowed to 32 bits.
    return static_cast<int32_t>(_wallet->AddCurrencyCount(type, count, isX2).RealCount);
  };
  // A taken chapter reward reports the chapter's achievement to analytics.
  chapterNeighbours.chapterRewardTaken = [this](int32_t chapter) {
    // The achievements are made after the chapters, which their progress source reads, so the
    // member is looked up at each reward. Without achievements, or for a chapter that has none,
    // nothing is reported.
    const AchievementInfo* achieve = _achievements ? _achievements->GetAchievementForChapter(chapter) : nullptr;
    if (achieve && _analytics)
      _analytics->SendOnAchievementsReceived(achieve->Key, _achievements->GetAchievementLvlFromProgress(*achieve));
  };
  _chapters = std::make_unique<ChapterManager>(*_progress, std::move(chapterNeighbours));
  // Chapters are built on the progress store, so the way back from progress to chapters is a
  // setter.
  _progress->SetChapterManager(*_chapters);
  // 43-44: the achievements.
  _achieveConfig = std::make_unique<AchieveConfig>();
  _achieveConfig->LoadFromResources();
  _achievementProgress = std::make_unique<AchievementProgressSource>(*_chapters, *_progress);
  // The addresses of two store events go in, so the achievements have to be disposed before the
  // store is freed; Dispose keeps that order.
  _achievements = std::make_unique<AchievementManager>(AchievementManager::Deps{
      *_files, *_server, *_achievementProgress, *_achieveConfig, _analytics.get(), &_store->OnPurchase,
      &_store->OnPurchaseDynamicProducts, &_runtime.Pool()});

  LogLoading(11);
  // 46-47: the mini games.
  DeclareSignal<Signals::TouchManagerPause>("TouchManagerPause");
  DeclareSignal<Signals::TouchManagerUnpause>("TouchManagerUnpause");
  DeclareSignal<PauseTilesAnimation>("PauseTilesAnimation");
  // Made only with a renderer; Initialize and Dispose test for it.
  if (env.renderer) _screenCapture = std::make_unique<ScreenCaptureManager>(_runtime.Routines(), *env.renderer);
  // 49-50: the tile packs and their renderer switch.
  if (env.cellPack) _cellsRendererSwitcher = std::make_unique<CellsRendererSwitcher>(*env.cellPack);

  if (env.templateComponents) {
    Localization::RegisterTemplateComponents(*env.templateComponents);
    PriceChanger::RegisterTemplateComponent(*env.templateComponents);
  }
  LogLoading(12);
}

void ProjectInstaller::Initialize() {
  // Needs InstallBindings first, and a second call while running does nothing.
  if (!_installed || _started) return;
  _started = true;
  const auto init = [this](std::string_view name, auto&& step) {
    // Noted after the step has run, so the list holds finished steps only.
    step();
    Step("init", name);
  };
  init("DevManager", [&] { _devManager->Initialize(); });
  init("FileManagerDesktop", [&] { _files->Initialize(); });
  init("StatusBarAndroid", [&] { _statusBar->Initialize(); });
  init("ServerManager", [&] { _server->Initialize(); });
  init("FirebaseUserManager", [&] { _userManager->Initialize(); });
  init("FirebaseLinkManger", [&] {
    // The manager starts first, so a link given on the command line finds it ready when it is
    // delivered.
    _linkManager->Initialize();
    _dynamicLinks->DeliverStartupLink();
  });
  init("FirebaseInviteFriends", [&] { _inviteFriends->Initialize(); });
  init("FirebaseMGSecret", [&] { _mgSecret->Initialize(); });
  init("FirebaseCardShare", [&] { _cardShare->Initialize(); });
  init("FirebaseCardAsk", [&] { _cardAsk->Initialize(); });
  // The premium offer first: the store's catalogue takes its product, and it is the launch's first
  // listener.
  init("CustomOfferManager", [&] { _customOffers->Initialize(); });
  init("StoreManager", [&] { _store->Initialize(); });
  init("BackButton", [&] { _backButton->Initialize(); });
  init("Screen", [&] { _screen->Initialize(); });
  init("AnalyticsController", [&] { _analytics->Initialize(); });
  // After analytics, not at its binding place: it reads the install version analytics settles.
  init("DenominationManager", [&] { _denomination->Initialize(); });
  // Takes the event by address and so depends on analytics living longer than the difficulty
  // service.
  init("DinamicDifficult", [&] { _difficulty->Initialize(&_analytics->OnNewSession()); });
  init("MainTimer", [&] { _timer->Initialize(); });
  init("LocalizationManager", [&] { _localization->Initialize(); });
  init("DisplayMetricsAndroid", [&] { _displayMetrics->Initialize(); });
  init("SocialPlatformAndroid", [&] {
    // The step keeps one name for both platforms. The static cast below is right only because
    // InstallBindings makes one of exactly these two types; a third type needs a branch of its own
    // here.
    if (auto* editor = dynamic_cast<Corvanta::SocialPlatformEditor*>(_social.get())) {
      editor->Initialize();
    } else {
      static_cast<Corvanta::SocialPlatformAndroid&>(*_social).Initialize();
    }
  });
  init("Support", [&] { _support->Initialize(); });
  init("StartScreenManager", [&] { _startScreen->Initialize(); });
  init("ProgressManager", [&] { _progress->Initialize(); });
  init("ChestLevel", [&] { _chestLevel->Initialize(); });
  init("ChestStars", [&] { _chestStars->Initialize(); });
  init("ShopContainer", [&] { _wallet->Initialize(); });
  init("ChestManager", [&] { _chests->Initialize(); });
  init("MGSecretManager", [&] { _secretChests->Initialize(); });
  init("CollectionManager", [&] { _collections->Initialize(); });
  init("ChallengeController", [&] { _challenge->Initialize(); });  // a new week draws from the progress ids
  init("AdsManager", [&] { _ads->Initialize(); });
  // The launch screens listen before the first check of a notification that opened the game.
  init("LocalDeepLinkManager", [&] { _localDeepLinks->Initialize(); });
  init("LocalNotificationManager", [&] { _localNotifications->Initialize(); });
  init("PushNotificationsManager", [&] { _push->Initialize(); });
  init("FirebaseInAppMessagingManager", [&] { _inAppMessaging->Initialize(); });
  // The chapters start the theme preview loader and the theme backgrounds' loader, which applies
  // the chosen theme.
  init("LevelsManager", [&] { _levels->Initialize(); });
  init("ChapterManager", [&] {
    _chapters->Initialize();
    InitializeThemePreviews(*_server, *_files, _renderer, *_chapters);
    // This loader keeps a plain pointer to the chapters and looks addresses up in them, so it
    // starts after they are initialised, and Dispose resets it while they still exist.
    HUDLoader::Instance().Initialize(*_server, *_files, [chapters = _chapters.get()](int chapter) {
      const auto info = chapters->GetChapterInfo(chapter);
      return info ? info->BgUrl : std::string();
    });
  });
  init("AchievementManager", [&] { _achievements->Initialize(); });
  if (_screenCapture) init("ScreenCaptureManager", [&] { _screenCapture->Initialize(); });
  if (_cellsRendererSwitcher) init("CellsRendererSwitcher", [&] { _cellsRendererSwitcher->Initialize(); });
  // Links reach their handlers once the menu's windows are up and the player has given consent;
  // a link that came earlier waits (checked every 5 s).
  _launchedSignal = _runtime.Signals().Subscribe<AppLaunchedSignal>([this] { _launched = true; });
  // Both conditions are asked at each check, so consent given late still lets a waiting link
  // through.
  Corvanta::ALinkListener::SetReadiness([this] { return _launched && GDPRWindow::IsAllAccepted(); });

  // The watchdog reports to the crash file and, through the main thread, to analytics.
  AnrCatcher::SetCrashReporter(RemoteConfigManager::CrashReporter());
  AnrCatcher::SetAnalyticsReporter([] {
    // Analytics is looked up when a report comes in, as it may be gone by then.
    if (auto* analytics = AnalyticsController::Instance()) analytics->LogAnr();
  });
  _watchdogHeartbeat = AnrCatcher::AttachToFrameLoop(_runtime.Loop());
  // Switched on last, with the reporters and the heartbeat in place; a watchdog without a
  // heartbeat would take the game for hung.
  AnrCatcher::Activate(true);
}

void ProjectInstaller::FinishStartUp() {
  AudioManager::StartPlayBackgroundMusic();
  StatusBarWrapper::SetActive(true, StatusBarTheme::Light);
}

bool ProjectInstaller::HandleOverlayInput(const SDL_Event& event) {
  // The first overlay that takes the event keeps it from the others, ads before the store and the
  // store before the share sheet. One that was not made, or that Dispose has freed, is passed
  // over.
  if (_adMediation && _adMediation->HandleSdlEvent(event)) return true;
  if (_desktopStore && _desktopStore->HandleSdlEvent(event)) return true;
  return _shareSheet && _shareSheet->HandleSdlEvent(event);
}

bool ProjectInstaller::OpenFromNotification(int id) {
  // An id that is not on the schedule changes nothing and returns false.
  if (!_notificationSchedule->Tap(id)) return false;
  engine::AppLifecycle& lifecycle = _runtime.Loop().Lifecycle();
  // A pause followed at once by a resume makes the listeners act as if the player had come back
  // through the notification; the order matters, since the last call leaves the game running.
  lifecycle.PauseChanged.Invoke(true);
  lifecycle.PauseChanged.Invoke(false);
  return true;
}

sdk::IShareSheet* ProjectInstaller::ShareSheet() {
  // Null without a UI and again after Dispose, so callers should not keep the pointer.
  return _shareSheet.get();
}

void ProjectInstaller::Tick() {
  if (!_started) return;
  // Only the first tick is noted, or the step list would grow with each frame. The flag is read
  // before it is set below.
  const bool record = !_ticked;
  _ticked = true;
  const auto tick = [&](std::string_view name, auto&& step) {
    step();
    if (record) Step("tick", name);
  };
  // The main-thread dispatcher is drained by the runtime's loop before this.
  tick("AnalyticsController", [&] { _analytics->Tick(); });
  tick("BackButton", [&] { _backButton->Tick(); });
  tick("MainTimer", [&] { _timer->Tick(); });
  tick("ProgressManager", [&] { _progress->Tick(); });
}

void ProjectInstaller::Dispose() {
  if (!_started) return;
  // Cleared first, so Tick stops and the destructor's own call does nothing more.
  _started = false;
  // The preview source holds the kept pictures, which are textures of the renderer, so it has to
  // go before the renderer does.
  HUDController::SetPreviewSource(nullptr);
  HUDController::SetRenderer(nullptr);
  HUDLoader::Instance().Reset();
  HUDController::Reset();  // its pictures are textures of the renderer
  ThemePreviewLoader::Instance().Reset();
  ThemeRewardsView::SetChapters(nullptr);
  // Off before the heartbeat ends, otherwise the silence would look like a hang. The reporters are
  // cleared after that.
  AnrCatcher::Activate(false);
  _watchdogHeartbeat.Unsubscribe();
  AnrCatcher::SetAnalyticsReporter(nullptr);
  AnrCatcher::SetCrashReporter(nullptr);
  const auto dispose = [this](std::string_view name, auto&& step) {
    step();
    Step("dispose", name);
  };
  // The readiness test captures this object and must not outlive it.
  Corvanta::ALinkListener::SetReadiness(nullptr);
  _launchedSignal.Unsubscribe();
  // Reverse binding order.
  if (_screenCapture) dispose("ScreenCaptureManager", [&] { _screenCapture.reset(); });
  // Before the shop step below, which frees the store whose purchase events the achievements were
  // given.
  dispose("AchievementManager", [&] { _achievements->Dispose(); });
  dispose("LevelsManager", [&] { _levels->Dispose(); });
  dispose("LocalNotificationManager", [&] {
    // One step closes both the notifications and the deep links, and the list shows it under the
    // first name alone.
    _localNotifications->Dispose();
    _localDeepLinks->Dispose();
  });
  // The offer and the store are closed before anything is freed, and the store goes before the
  // purchase service it was built on.
  dispose("AdsManager", [&] {
    if (_customOffers) _customOffers->Dispose();
    if (_store) _store->Dispose();
    _store.reset();
    _desktopStore.reset();  // before the UI its dialog is drawn on goes
    _ads->Dispose();
    _ads.reset();
    // The wrapper was configured with a pointer to the mediation, so it is shut down before the
    // mediation is freed.
    MopubWrapperPackage::MopubWrapper::Shutdown();
    _adMediation.reset();  // before the UI it draws on goes
    // Drops the checker's pointer to the connectivity object, which itself lives until the
    // destructor.
    NetworkConnectionChecker::Reset();
  });
  dispose("CollectionManager", [&] { _collections->Dispose(); });
  dispose("MGSecretManager", [&] { _secretChests->Dispose(); });
  dispose("ChestManager", [&] { _chests->Dispose(); });
  dispose("ChestStars", [&] { _chestStars->Dispose(); });
  dispose("ChestLevel", [&] { _chestLevel->Dispose(); });
  dispose("StartScreenManager", [&] { _startScreen->Dispose(); });
  dispose("SocialPlatformAndroid", [&] {
    Corvanta::SocialManager::Reset();
    // The share manager was configured with the share sheet's address, so it is reset before the
    // sheet is freed.
    Corvanta::FacebookShareManager::Reset();
    _shareSheet.reset();
    _social.reset();
  });
  dispose("LocalizationManager", [&] { _localization.reset(); });
  dispose("MainTimer", [&] { _timer->Dispose(); });
  // Comes after services that were given analytics and may still report while they close; the
  // object stays until the destructor.
  dispose("AnalyticsController", [&] { _analytics->Dispose(); });
  dispose("FirebaseCardAsk", [&] { _cardAsk->Dispose(); });
  dispose("FirebaseCardShare", [&] { _cardShare->Dispose(); });
  dispose("FirebaseMGSecret", [&] { _mgSecret->Dispose(); });
  dispose("FirebaseInviteFriends", [&] { _inviteFriends->Dispose(); });
  dispose("FirebaseCloudHelper", [&] {
    _secretChests.reset();  // it holds the secret chest's cloud side
    // The secret, card and invite services were built on the cloud helper and the link manager, so
    // they are freed before either; the link manager follows in the next step.
    _mgSecret.reset();
    _cardAsk.reset();
    _cardShare.reset();
    _inviteFriends.reset();
    _cloudHelper.reset();
  });
  dispose("FirebaseLinkManger", [&] {
    _linkManager->Dispose();
    _linkManager.reset();
  });
  dispose("FirebaseUserManager", [&] {
    _userManager->Dispose();
    // The user manager was built on the sign-in service, so it goes before it; the link manager,
    // which used both it and the dynamic links, is already gone.
    _userManager.reset();
    _dynamicLinks.reset();
    _auth.reset();
  });
  // Disposed but not freed, so services that were given it can still be destroyed before it in the
  // destructor.
  dispose("ServerManager", [&] { _server->Dispose(); });
  dispose("StatusBarAndroid", [&] { _statusBar.reset(); });
}
