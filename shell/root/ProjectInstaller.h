#pragma once
// The composition root: every application-wide service, built once in one fixed order (the
// binding order below), started by one explicit list of Initialize steps in that order, ticked by
// one list each frame and disposed of in reverse. Members are declared in binding order, so a new
// service goes in at its place in each of the four lists (members, construction, Initialize,
// Dispose) and nowhere else.
//
// InstallBindings writes the start-up's "[LOADING] ProjectInstaller.InstallBindings N" lines (1 to
// 12) and declares the signals at their places in the order.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL_events.h>

#include "engine/core/FrameClock.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceProfile.h"
#include "engine/ui/Template.h"

class BackButton;
class DevManager;
class Support;
struct AppLinks;
class IBackendUserProperties;
class AnalyticsDesktopServices;
class AnalyticsController;
class DisplayMetricsAndroid;
class FileManagerDesktop;
class MainTimer;
class ScreenCaptureManager;
namespace Wrappers {
class StatusBarAndroid;
}
class ProgressManager;
class TwoPlayersProgressManager;
class ChapterManager;
class LevelsManager;
class ChallengeController;
class ShopContainer;
class DenominationManager;
class ChestManager;
class MGSecretManager;
namespace Collections {
class CollectionManager;
}
class SeededRandomSource;
namespace Chests {
class ChestLevel;
class ChestStars;
}  // namespace Chests
class AdsManager;
class StartScreenManager;
namespace engine {
class Renderer;
class UiSystem;
}  // namespace engine
namespace PremiumOffer {
class CustomOfferManager;
}
namespace Shop {
class StoreManager;
class OfferPack;
}  // namespace Shop
namespace sdk {
class DesktopStoreService;
class DesktopConnectivity;
class DesktopAdMediation;
class DesktopAuthService;
class DesktopDynamicLinksService;
class DesktopShareSheet;
class IShareSheet;
}  // namespace sdk
namespace GlobalSettings {
class DinamicDifficult;
class RemoteDinamicDifficultConfig;
class Screen;
}  // namespace GlobalSettings
namespace Server {
class ServerConfig;
class ServerManager;
}  // namespace Server
namespace Localization {
class LocalizationManager;
}
namespace Corvanta {
class CloudSettings;
class FirebaseUserManager;
class FirebaseLinkManger;
class FirebaseCloudHelper;
class FirebaseInviteFriends;
class FirebaseCardShare;
class FirebaseCardAsk;
class FirebaseMGSecret;
}  // namespace Corvanta
class ISocial;
class AchievementManager;
class AchieveConfig;
class AchievementProgressSource;
class Notifications;
class TutorialManager;
class LocalDeepLinkManager;
class LocalNotificationManager;
class PushNotificationsManager;
namespace sdk {
class NotificationSchedule;
class DesktopPushService;
}  // namespace sdk
namespace Corvanta {
class FirebaseInAppMessagingManager;
}

class ScriptableCellPack;
class CellsRendererSwitcher;

class ProjectInstaller {
 public:
  // What the root is given besides the runtime: the built-in data folder, the renderer screen
  // capture draws with (none: no capture), the registry localized and shop template components
  // join (none: not registered), and the UI the test ad is drawn on (none: the ad policy
  // simulates its videos).
  struct Environment {
    engine::DeviceProfile profile;
    std::string resources;
    engine::Renderer* renderer = nullptr;
    engine::ComponentRegistry* templateComponents = nullptr;
    engine::UiSystem* ui = nullptr;
    // The tile packs the levels draw with (none: no automatic pack switch).
    ScriptableCellPack* cellPack = nullptr;
  };

  ProjectInstaller(engine::Runtime& runtime, int argc, char** argv);
  ~ProjectInstaller();
  ProjectInstaller(const ProjectInstaller&) = delete;
  ProjectInstaller& operator=(const ProjectInstaller&) = delete;

  // For RemoteConfigManager::InstallDesktopServices, before the remote configuration starts.
  IBackendUserProperties& UserProperties();

  // Once the remote defaults are in: the bindings (construction only allocates) and then every
  // Initialize step in binding order. Once per root.
  void InstallBindings(const Environment& environment);
  void Initialize();
  // Both of the above.
  void Start(const Environment& environment) {
    InstallBindings(environment);
    Initialize();
  }
  void Start(const engine::DeviceProfile& profile, const std::string& resources, engine::Renderer* renderer,
             engine::ComponentRegistry* templateComponents = nullptr, engine::UiSystem* ui = nullptr,
             ScriptableCellPack* cellPack = nullptr) {
    Start(Environment{profile, resources, renderer, templateComponents, ui, cellPack});
  }
  // Where the start-up ends, once the first screen is built: the background music starts and the
  // status bar shows in its light theme.
  void FinishStartUp();
  // The platform's input goes to the test ad, then to the share sheet, while one is on screen
  // (true: taken).
  bool HandleOverlayInput(const SDL_Event& event);
  bool Started() const { return _started; }
  // Per frame, after the runtime's dispatcher: the back key, the one-second timer and the progress
  // store's notice of the last finished level (and analytics' start-up time-out).
  void Tick();
  // Dispose steps in reverse binding order; safe to call twice.
  void Dispose();

  // Every step the root has taken so far, by service name ("init:ProgressManager",
  // "tick:BackButton", "dispose:ServerManager", "log:3", "signal:AppLaunchedSignal"), for the
  // order tests; the per-frame steps are recorded on the first tick only.
  const std::vector<std::string>& Steps() const { return _steps; }

  FileManagerDesktop& Files() { return *_files; }
  Server::ServerManager& Server() { return *_server; }
  Localization::LocalizationManager& Localization() { return *_localization; }
  MainTimer& Timer() { return *_timer; }
  GlobalSettings::DinamicDifficult& Difficulty() { return *_difficulty; }
  // Null before InstallBindings and without a renderer.
  ScreenCaptureManager* ScreenCapture() { return _screenCapture.get(); }
  ProgressManager& Progress() { return *_progress; }
  TwoPlayersProgressManager& TwoPlayers() { return *_twoPlayers; }
  // The automatic tile-pack switch over the environment's packs (null without packs).
  CellsRendererSwitcher* CellsRenderer() { return _cellsRendererSwitcher.get(); }
  ChapterManager& Chapters() { return *_chapters; }
  LevelsManager& Levels() { return *_levels; }
  ChallengeController& Challenge() { return *_challenge; }
  BackButton& Back() { return *_backButton; }
  GlobalSettings::Screen& Screen() { return *_screen; }
  ShopContainer& Wallet() { return *_wallet; }
  TutorialManager& Tutorial() { return *_tutorial; }
  ChestManager& TimedChests() { return *_chests; }
  // The secret chest shared with friends (the own game, the friends' symbols, the "mgchest" links).
  MGSecretManager& SecretChests() { return *_secretChests; }
  Corvanta::FirebaseMGSecret& SecretChestCloud() { return *_mgSecret; }
  Chests::ChestLevel& LevelChest() { return *_chestLevel; }
  Chests::ChestStars& StarChest() { return *_chestStars; }
  AdsManager& Ads() { return *_ads; }
  Shop::OfferPack& OfferPack() { return *_offerPack; }
  // The store service and its desktop layer (without a UI its dialog is never drawn).
  Shop::StoreManager& Store() { return *_store; }
  PremiumOffer::CustomOfferManager& CustomOffers() { return *_customOffers; }
  sdk::DesktopStoreService& DesktopStore() { return *_desktopStore; }
  AnalyticsController& Analytics() { return *_analytics; }
  Collections::CollectionManager& CardCollections() { return *_collections; }
  AchievementManager& Achievements() { return *_achievements; }
  AchieveConfig& AchievementConfig() { return *_achieveConfig; }
  StartScreenManager& StartScreen() { return *_startScreen; }
  // The support, terms and privacy addresses and the store's application id.
  AppLinks& Links() { return *_links; }
  LocalNotificationManager& LocalNotifications() { return *_localNotifications; }
  // The desktop's schedule file (the developer listing reads it).
  sdk::NotificationSchedule& NotificationSchedule() { return *_notificationSchedule; }
  // The developer listing's tap: the player leaves the game, taps that notification and comes
  // back through it, so the resume reports it and the resume's launch step opens its screen. False when
  // no such notification is scheduled.
  bool OpenFromNotification(int id);
  // The invitations (the shop's invite tile asks it for the link), the card gifts and requests.
  Corvanta::FirebaseInviteFriends& InviteFriends() { return *_inviteFriends; }
  Corvanta::FirebaseCardShare& CardShare() { return *_cardShare; }
  Corvanta::FirebaseCardAsk& CardAsk() { return *_cardAsk; }
  // The platform's share sheet; null without a UI.
  sdk::IShareSheet* ShareSheet();
  // The developer panel's link field opens links here.
  sdk::DesktopDynamicLinksService& DynamicLinks() { return *_dynamicLinks; }
  // The links' registry and dispatch (links waiting for their handler).
  Corvanta::FirebaseLinkManger& LinkManager() { return *_linkManager; }

 private:
  void LogLoading(int line);
  template <typename T>
  void DeclareSignal(std::string_view name);
  void Step(std::string_view kind, std::string_view name);

  engine::Runtime& _runtime;
  int _argc;
  char** _argv;
  engine::SteadyClockSource _monotonic;
  std::unique_ptr<AnalyticsDesktopServices> _analyticsDesktop;

  // ---- bound entries, in binding order ----
  // 2-4: the main-thread dispatcher and the routine hosts are the runtime's.
  std::unique_ptr<FileManagerDesktop> _files;                  // 5
  std::unique_ptr<Wrappers::StatusBarAndroid> _statusBar;      // 6
  std::unique_ptr<DenominationManager> _denomination;          // 9
  std::unique_ptr<Server::ServerConfig> _serverConfig;         // 10
  std::unique_ptr<Server::ServerManager> _server;              // 11
  // 12-14: the anonymous user, links and cloud requests (sign-in against --cloud-url=, --link=).
  std::unique_ptr<Corvanta::CloudSettings> _cloudSettings;
  std::unique_ptr<sdk::DesktopAuthService> _auth;
  std::unique_ptr<sdk::DesktopDynamicLinksService> _dynamicLinks;
  std::unique_ptr<Corvanta::FirebaseUserManager> _userManager;  // 12
  std::unique_ptr<Corvanta::FirebaseLinkManger> _linkManager;   // 13
  std::unique_ptr<Corvanta::FirebaseCloudHelper> _cloudHelper;  // 14
  std::unique_ptr<Corvanta::FirebaseInviteFriends> _inviteFriends;  // 15, its coins booked in the wallet
  std::unique_ptr<Corvanta::FirebaseMGSecret> _mgSecret;            // 16
  std::unique_ptr<Corvanta::FirebaseCardShare> _cardShare;          // 17
  std::unique_ptr<Corvanta::FirebaseCardAsk> _cardAsk;              // 18
  std::unique_ptr<BackButton> _backButton;                      // 20
  std::unique_ptr<GlobalSettings::Screen> _screen;              // 21
  std::unique_ptr<AnalyticsController> _analytics;              // 22
  std::unique_ptr<GlobalSettings::RemoteDinamicDifficultConfig> _difficultyConfig;
  std::unique_ptr<GlobalSettings::DinamicDifficult> _difficulty;        // 23
  std::unique_ptr<MainTimer> _timer;                                    // 24
  std::unique_ptr<Localization::LocalizationManager> _localization;    // 25
  std::unique_ptr<DevManager> _devManager;
  std::unique_ptr<AppLinks> _links;
  std::unique_ptr<Support> _support;
  std::unique_ptr<DisplayMetricsAndroid> _displayMetrics;              // 26
  std::unique_ptr<ISocial> _social;                                     // 27, the platform's game services
  std::unique_ptr<sdk::DesktopShareSheet> _shareSheet;                  // its share sheet and share-link dialog
  std::unique_ptr<StartScreenManager> _startScreen;                     // 29
  std::unique_ptr<ProgressManager> _progress;                           // 30
  std::unique_ptr<TwoPlayersProgressManager> _twoPlayers;               // the stored two-player game
  std::unique_ptr<Chests::ChestLevel> _chestLevel;                      // 31
  std::unique_ptr<Chests::ChestStars> _chestStars;                      // 32
  std::unique_ptr<ShopContainer> _wallet;                               // 33
  std::unique_ptr<SeededRandomSource> _chestsRandom;
  std::unique_ptr<ChestManager> _chests;                                // 35
  std::unique_ptr<MGSecretManager> _secretChests;                       // after the chests it plays on
  std::unique_ptr<TutorialManager> _tutorial;                           // 36
  std::unique_ptr<ChallengeController> _challenge;                      // 37
  std::unique_ptr<sdk::DesktopConnectivity> _connectivity;
  std::unique_ptr<sdk::DesktopAdMediation> _adMediation;
  struct AdsNeighbours;  // the input lock and the consent answer the ad policy is given
  std::unique_ptr<AdsNeighbours> _adsNeighbours;
  std::unique_ptr<Shop::OfferPack> _offerPack;  // the offer shown in an interstitial's place
  std::unique_ptr<AdsManager> _ads;                                     // 38
  std::unique_ptr<sdk::DesktopStoreService> _desktopStore;              // the store's desktop layer
  std::unique_ptr<PremiumOffer::CustomOfferManager> _customOffers;      // 7: the premium offer
  std::unique_ptr<Shop::StoreManager> _store;                           // 19
  // Reminders in the desktop's schedule file, the launch screen of an opened one, the push token.
  std::unique_ptr<sdk::NotificationSchedule> _notificationSchedule;
  std::unique_ptr<Notifications> _deviceNotifications;
  std::unique_ptr<LocalNotificationManager> _localNotifications;        // 39
  std::unique_ptr<sdk::DesktopPushService> _pushService;
  std::unique_ptr<PushNotificationsManager> _push;                      // 40
  std::unique_ptr<LocalDeepLinkManager> _localDeepLinks;
  std::unique_ptr<Corvanta::FirebaseInAppMessagingManager> _inAppMessaging;
  std::unique_ptr<LevelsManager> _levels;                               // 41
  std::unique_ptr<ChapterManager> _chapters;                            // 42
  std::unique_ptr<AchieveConfig> _achieveConfig;                        // 43
  std::unique_ptr<AchievementProgressSource> _achievementProgress;
  std::unique_ptr<AchievementManager> _achievements;                    // 44
  std::unique_ptr<Collections::CollectionManager> _collections;        // 45
  std::unique_ptr<ScreenCaptureManager> _screenCapture;                // 48
  std::unique_ptr<CellsRendererSwitcher> _cellsRendererSwitcher;       // 50

  bool _launched = false;  // the menu's windows are up: links reach their handlers
  engine::Subscription _launchedSignal;
  engine::Subscription _watchdogHeartbeat;
  std::vector<std::string> _steps;
  bool _installed = false;
  bool _started = false;
  engine::Renderer* _renderer = nullptr;  // the theme previews' sprites are made on it
  bool _ticked = false;
};
