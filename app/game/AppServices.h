#pragma once
// The application-wide services that exist so far, built and started in the order the game's
// start-up needs: files, the status bar, server data, the back key, the screen (interaction lock
// and metrics), analytics, the coin revaluation, difficulty, the one-second timer, localization,
// display metrics, the launch screen, the level progress store, the chapters, the milestone
// chests, the wallet, the timed chests, the weekly challenge, the ad policy, screen capture, and
// the watchdog's reports. The analytics desktop layers come first because the remote
// configuration's bootstrap reports user properties through them.
#include <memory>
#include <string>

#include <SDL2/SDL_events.h>

#include "engine/core/FrameClock.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceProfile.h"
#include "engine/ui/Template.h"

class BackButton;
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
class ChapterManager;
class ChallengeController;
class ShopContainer;
class DenominationManager;
class ChestManager;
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
namespace sdk {
class DesktopConnectivity;
class DesktopAdMediation;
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
namespace sdk {
class DesktopAuthService;
class DesktopDynamicLinksService;
class DesktopShareSheet;
class IShareSheet;
}  // namespace sdk
namespace Corvanta {
class CloudSettings;
class FirebaseUserManager;
class FirebaseLinkManger;
class FirebaseCloudHelper;
class FirebaseInviteFriends;
class FirebaseCardShare;
class FirebaseCardAsk;
}  // namespace Corvanta
class ISocial;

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
  // binding order. resources: the built-in data folder. Screen capture draws with `renderer` (none
  // without one). Localized and shop template components join the registry when one is given.
  // The test ad is drawn on `ui` and locks input through the screen; without a UI the ad policy
  // simulates its videos.
  void Start(const engine::DeviceProfile& profile, const std::string& resources, engine::Renderer* renderer,
             engine::ComponentRegistry* templateComponents = nullptr, engine::UiSystem* ui = nullptr);
  // Where the start-up ends, once the first screen is built: the background music starts and the
  // status bar shows in its light theme.
  void FinishStartUp();
  // The platform's input goes to the test ad, then to the share sheet, while one is on screen
  // (true: taken).
  bool HandleOverlayInput(const SDL_Event& event);
  bool Started() const { return _started; }
  // Per frame, after the dispatcher: the analytics start-up time-out, the back key, the one-second
  // timer and the progress store's notice of the last finished level.
  void Tick();
  // Dispose steps in reverse order; safe to call twice.
  void Shutdown();

  FileManagerDesktop& Files() { return *_files; }
  Server::ServerManager& Server() { return *_server; }
  Localization::LocalizationManager& Localization() { return *_localization; }
  MainTimer& Timer() { return *_timer; }
  GlobalSettings::DinamicDifficult& Difficulty() { return *_difficulty; }
  // Null before Start and without a renderer.
  ScreenCaptureManager* ScreenCapture() { return _screenCapture.get(); }
  ProgressManager& Progress() { return *_progress; }
  ChapterManager& Chapters() { return *_chapters; }
  ChallengeController& Challenge() { return *_challenge; }
  BackButton& Back() { return *_backButton; }
  GlobalSettings::Screen& Screen() { return *_screen; }
  ShopContainer& Wallet() { return *_wallet; }
  ChestManager& TimedChests() { return *_chests; }
  Chests::ChestLevel& LevelChest() { return *_chestLevel; }
  Chests::ChestStars& StarChest() { return *_chestStars; }
  AdsManager& Ads() { return *_ads; }
  AnalyticsController& Analytics() { return *_analytics; }
  Collections::CollectionManager& CardCollections() { return *_collections; }
  StartScreenManager& StartScreen() { return *_startScreen; }
  // The invitations (the shop's invite tile asks it for the link), the card gifts and requests.
  Corvanta::FirebaseInviteFriends& InviteFriends() { return *_inviteFriends; }
  Corvanta::FirebaseCardShare& CardShare() { return *_cardShare; }
  Corvanta::FirebaseCardAsk& CardAsk() { return *_cardAsk; }
  // The platform's share sheet; null without a UI.
  sdk::IShareSheet* ShareSheet();
  // The developer panel's link field opens links here.
  sdk::DesktopDynamicLinksService& DynamicLinks() { return *_dynamicLinks; }

 private:
  engine::Runtime& _runtime;
  int _argc;
  char** _argv;
  engine::SteadyClockSource _monotonic;
  std::unique_ptr<AnalyticsDesktopServices> _analyticsDesktop;
  std::unique_ptr<FileManagerDesktop> _files;
  std::unique_ptr<Wrappers::StatusBarAndroid> _statusBar;
  std::unique_ptr<Server::ServerConfig> _serverConfig;
  std::unique_ptr<Server::ServerManager> _server;
  std::unique_ptr<BackButton> _backButton;
  std::unique_ptr<GlobalSettings::Screen> _screen;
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
  std::unique_ptr<DisplayMetricsAndroid> _displayMetrics;
  std::unique_ptr<StartScreenManager> _startScreen;
  std::unique_ptr<ScreenCaptureManager> _screenCapture;
  std::unique_ptr<ProgressManager> _progress;
  std::unique_ptr<ChapterManager> _chapters;
  std::unique_ptr<ChallengeController> _challenge;
  std::unique_ptr<sdk::DesktopConnectivity> _connectivity;
  std::unique_ptr<SeededRandomSource> _chestsRandom;
  std::unique_ptr<ChestManager> _chests;
  std::unique_ptr<Chests::ChestLevel> _chestLevel;
  std::unique_ptr<Chests::ChestStars> _chestStars;
  std::unique_ptr<Collections::CollectionManager> _collections;
  std::unique_ptr<DenominationManager> _denomination;
  std::unique_ptr<ShopContainer> _wallet;
  std::unique_ptr<sdk::DesktopAdMediation> _adMediation;
  struct AdsNeighbours;  // the input lock and the consent answer the ad policy is given
  std::unique_ptr<AdsNeighbours> _adsNeighbours;
  std::unique_ptr<AdsManager> _ads;
  // Invites (their coins booked in the wallet), card gifts and requests, the platform's game
  // services, the share sheet and share-link dialog.
  std::unique_ptr<Corvanta::FirebaseInviteFriends> _inviteFriends;
  std::unique_ptr<Corvanta::FirebaseCardShare> _cardShare;
  std::unique_ptr<Corvanta::FirebaseCardAsk> _cardAsk;
  std::unique_ptr<ISocial> _social;
  std::unique_ptr<sdk::DesktopShareSheet> _shareSheet;
  bool _launched = false;  // the menu's windows are up
  engine::Subscription _launchedSignal;
  engine::Subscription _watchdogHeartbeat;
  bool _started = false;
};

}  // namespace game
