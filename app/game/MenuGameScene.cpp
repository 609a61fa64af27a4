/*
 * Composes one scene from services that are handed in: its constructor builds the window manager,
 * then the level, the menu and the screen flow, each needing the ones before it. The parts meet in
 * two ways: through the container, which must be filled before the menu's nodes are injected, and
 * through structs of callbacks that look up the scene's members when called. Several services are
 * lent raw pointers to objects this scene owns, so the destructor takes them back before those
 * objects go. The remaining methods are developer shortcuts into the finished menu, the scene's
 * registration and a text report.
 */
#include "app/game/MenuGameScene.h"

#include "level/howtoplay/HowToPlayWindows.h"
#include "level/twoplayers/TwoPlayersProgressManager.h"

#include "app/game/SceneLaunch.h"

#include "shell/root/ProjectInstaller.h"

#include <algorithm>

#include "engine/prefs/PrefsStore.h"
#include "foundation/timer/MainTimer.h"
#include "sdk/social/ShareSheet.h"
#include "shop/offerpack/OfferPack.h"
#include "social/friends/FirebaseInviteFriends.h"
#include "shop/offers/OfferTemplates.h"
#include "shop/offers/OfferWindows.h"
#include "engine/ui/Canvas.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "foundation/logging/DDebug.h"
#include "progression/chapters/ChapterManager.h"
#include "progression/levels/LevelsManager.h"
#include "progression/levels_page/LevelsPage.h"
#include "progression/levels_page/LevelsPageTemplates.h"
#include "progression/progress/ProgressManager.h"
#include "progression/weekly/ChallengeController.h"
#include "progression/weekly_views/WeeklyGameWinWindow.h"
#include "progression/weekly_views/WeeklyTemplates.h"
#include "remote/analytics/AnalyticsController.h"
#include "rewards/achievements/AchievementManager.h"
#include "rewards/achievements/page/AchievementsPage.h"
#include "rewards/collections/CollectionManager.h"
#include "rewards/chests/ChestStars.h"
#include "rewards/collections/page/CardWindows.h"
#include "shell/launch/StartScreenManager.h"
#include "level/end/GameWinWindow.h"
#include "minigames/hub/MiniGamesConfig.h"
#include "minigames/secret/MGSecretManager.h"
#include "minigames/secret/MGSecretWindows.h"
#include "minigames/hub/MiniGamesList.h"
#include "minigames/hub/MiniGamesWindow.h"
#include "minigames/secret/MGSecretButtonsElement.h"
#include "minigames/secret/MGSecretButtonsView.h"
#include "minigames/secret/MGSecretStarter.h"
#include "minigames/secret/SecretSymbolPopupWindow.h"
#include "minigames/secret/SecretTemplates.h"
#include "shell/flow/TweenController.h"
#include "shop/offers/BoostersOfferWindow.h"
#include "shell/layout/SafeArea.h"
#include "shell/menu/HomePage.h"
#include "shell/menu/MenuViewAnimator.h"
#include "shell/menu/TabSystem.h"
#include "shell/screen/BackButton.h"
#include "shell/startup/ZendaloGameInstaller.h"
#include "sdk/links/DesktopDynamicLinksService.h"
#include "social/friends/FirebaseInviteFriends.h"
#include "sdk/notifications/NotificationSchedule.h"
#include "shell/settings/SettingsButton.h"
#include "shell/consent/AppLinks.h"
#include "shell/consent/GDPRWindow.h"
#include "shell/consent/RateUsWindow.h"
#include "engine/app/UrlOpener.h"
#include "puzzle/difficulty/DinamicDifficult.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/windows/MessageWindows.h"
#include "engine/files/FileIO.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/timer/MainTimer.h"
#include "shop/offerpack/OfferPack.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "foundation/device/anr/AnrCatcher.h"
#include "foundation/localization/LocalizationManager.h"
#include "shop/connectivity/NetworkConnectionChecker.h"
#include "social/sharing/SocialManager.h"
#include <nlohmann/json.hpp>
#include "shell/screen/Screen.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "shop/ads/AdsManager.h"
#include "shop/ads/TestVideo.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "level/themes/HUDController.h"
#include "rewards/chests/ChestLevel.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/chests/ChestStars.h"
#include "rewards/chests/ChestWindows.h"
#include "rewards/templates/ChestTemplates.h"
#include "rewards/popup/RewardWindow.h"
#include "rewards/templates/RewardTemplates.h"
#include "shop/config/ShopConfig.h"
#include "shop/premium/CustomOfferManager.h"
#include "shop/store/StoreManager.h"
#include "shop/window/ItemShopView.h"
#include "shop/window/ShopTemplates.h"
#include "shop/window/StoreScreens.h"
#include "shop/wallet/PriceChanger.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;

namespace game {

namespace {

// The menu draws over the game view; windows over both.
constexpr int kMenuOrder = 1;

// Searches the tree under the root and gives the first match, or null when there is none. Callers
// rely on the null: a template without a part then skips the wiring for it.
template <class T>
T* FindIn(Node& root) {
  std::vector<T*> found;
  root.GetComponentsInChildren(found, true);
  return found.empty() ? nullptr : found.front();
}

// Gives "x y" as whole pixels with y counted from the top, while the corners count it from the
// bottom. The midpoint of opposite corners 0 and 2 is the centre. With a height of 1920 and corner
// heights of 100 and 300, the middle is 200 and the printed y is 1920 - 200 = 1720; fractions are
// cut off, not rounded.
std::string ScreenCentre(const Node& n, float screenHeight) {
  Vector2 c[4];
  n.GetWorldCorners(c);
  return std::to_string(static_cast<int>((c[0].x + c[2].x) / 2)) + " " +
         std::to_string(static_cast<int>(screenHeight - (c[0].y + c[2].y) / 2));
}

// The reward popup asks whether a mini game is open; its panel clears the level-won window's
// forced game when it starts one.
class MiniGamesWindowState final : public IMiniGamesState {
 public:
  explicit MiniGamesWindowState(WindowsManager& windows) : _windows(windows) {}
  // Read from the mini-games window's static game type, so the answer needs neither the window
  // manager nor an open window.
  bool IsMiniGameRunning() const override { return MiniGamesWindow::GameType() != MiniGameType::Empty; }
  // Does nothing unless the level-won window is open, so a mini game started from elsewhere passes
  // through here without effect.
  void ResetForcedGame() override {
    if (_windows.IsOpened<GameWinWindow>())
      if (auto* win = _windows.GetWindow<GameWinWindow>()) win->ResetForcedGame();
  }

 private:
  WindowsManager& _windows;
};

}  // namespace

// The argument is moved into _d, so the body must read _d and never deps, whose members may be
// empty by then.
MenuGameScene::MenuGameScene(Scene& scene, Deps deps) : _d(std::move(deps)) {
  ProjectInstaller& services = _d.services;
  // All the registrations fill one registry, which then goes to the window manager and into each
  // template build. They come first so that no template is built from a half-filled registry.
  GameManager::RegisterTemplateComponents(_registry, _d.tweens);
  Localization::RegisterTemplateComponents(_registry);
  WeeklyViews::RegisterTemplateComponents(_registry, _d.tweens);
  PriceChanger::RegisterTemplateComponent(_registry);
  NoConnectionWindow::RegisterTemplateComponent(_registry, _d.tweens);
  // The tablet answer is worked out once and captured by value, so the callback keeps no reference
  // to the scene.
  MiniGames::RegisterTemplateComponents(_registry, _d.tweens, _d.templates,
                                       [t = scene.BuildIndex() == MainTabletBuildIndex] { return t; });
  RewardTemplates::Register(_registry, _d.tweens);
  ChestTemplates::Register(_registry, _d.tweens);
  Collections::RegisterCollectionTemplates(_registry, _d.tweens);
  RegisterAchievementTemplates(_registry, _d.tweens);
  ShopTemplates::Register(_registry, _d.tweens);
  OfferTemplates::Register(_registry, _d.tweens);
  LevelsPageTemplates::Register(_registry, _d.tweens);
  SecretTemplates::Register(_registry, _d.tweens);
  // Made this early because the level, the store's screens, the premium offers and the container
  // are all given its address below.
  _shopConfig = std::make_unique<ShopConfig>(&_d.sprites);
  // True for build index 3 and false for 2. From here on it picks the phone or tablet variant of
  // each template looked up.
  const bool tablet = scene.BuildIndex() == MainTabletBuildIndex;

  // The windows' layer and their manager, first: the others reach it through the container.
  const WindowLayer layer = BuildWindowLayer(*scene.CreateRoot("Windows"), &_d.sprites,
                                             _d.profile.WidthPixels, _d.profile.HeightPixels);
  // The container handed over here is still empty, since its bindings follow further down. Nothing
  // in between should open a window, because the window's parts could not yet be given what they
  // need.
  WindowsManager::Deps windows{_d.tweens,
                               services.Screen(),
                               services.Back(),
                               _d.signals,
                               services.Ads(),
                               _container,
                               _d.templates,
                               _registry,
                               &_d.sprites,
                               *layer.mainCanvas,
                               *layer.shadow,
                               [tablet] { return tablet; },
                               &_d.scenes.SceneLoaded,
                               &services.Chapters(),
                               &services.CardCollections(),
                               &services.Ads()};
  // The component belongs to its node, so _windows is a borrowed pointer and is never deleted
  // here.
  _windows = layer.root->AddComponent<WindowsManager>(std::move(windows));
  // The collections open their windows (toasts, arrived cards, a friend's request) through it.
  _collectionWindows = std::make_unique<Collections::CollectionWindows>(*_windows, &services.Analytics());
  // The service only borrows this pointer. The scene owns the object, and the destructor clears
  // the service's copy before the object is freed.
  services.CardCollections().SetWindows(_collectionWindows.get());
  // The secret chest opens its symbol popup and its error toast through it.
  _secretWindows = std::make_unique<MGSecretWindows>(*_windows, [windows = _windows](const Sprite* icon, int) {
    SecretSymbolPopupWindow::Open(*windows, icon);
  });
  // Borrowed in the same way. The destructor compares the pointer with its own before clearing it.
  services.SecretChests().SetWindows(_secretWindows.get());

  // The game view: the level controller, its home button leaving through the screen flow.
  _levelAds = std::make_unique<AdsManagerGameAds>(services.Ads());
  GameManager::Services levelServices{services.Progress(), services.Chapters(), services.Files(), _d.routines,
                                      _d.pool};
  levelServices.analytics = &services.Analytics();
  levelServices.ads = _levelAds.get();
  levelServices.difficulty = &services.Difficulty();
  levelServices.wallet = &services.Wallet();
  levelServices.challenge = &services.Challenge();
  levelServices.chestStars = &services.StarChest();
  levelServices.switcher = services.CellsRenderer();
  levelServices.tutorial = &services.Tutorial();
  levelServices.shopConfig = _shopConfig.get();
  levelServices.twoPlayers = &services.TwoPlayers();
  GameManager::Deps level{_d.ui,      _d.events,  _d.tweens,   _d.signals, _d.sprites,
                          _d.templates, _d.pack, _d.hintWorker, _d.touches, _d.profile, levelServices};
  level.screen = &services.Screen();
  level.backButton = &services.Back();
  level.windows = _windows;
  // The level is given only a plain pointer to this entry, so the scene has to keep the object for
  // as long as the level exists.
  _weeklyWin = std::make_unique<WeeklyWinWindowEntry>(*_windows);
  level.weeklyWin = _weeklyWin.get();
  level.root = scene.CreateRoot("Game");  // the level screen's template is built under it
  // _settings is still blank at this point and BindSettings fills it later. The callback passes
  // its address when it is called, so a window opened from a running level sees the filled struct.
  level.settings = [this] { SettingsButton::Open(*_windows, &_settings, "game"); };
  // The result says whether a consent window took over. On true, newGame has been moved into the
  // window. On false, either everything was accepted already or the window did not open, and
  // newGame was not used, so the caller has to go on by itself.
  level.askConsent = [this](std::function<void()> newGame) {
    if (GDPRWindow::IsAllAccepted()) return false;
    auto* window = _windows->OpenWindow<GDPRWindow>();
    if (!window) return false;
    window->Initialize(std::move(newGame));
    return true;
  };
  GlobalSettings::DinamicDifficult* difficulty = &services.Difficulty();
  // The lose streak is read at each call, through a pointer to the service, so the answer follows
  // the player's results instead of the value at scene start.
  level.ratingDue = [difficulty] { return RemoteConfigManager::IsTimeForRateDialog(difficulty->LoseStreak()); };
  // Follows the same contract as the consent callback: false means that no window opened and that
  // closed will not be called, so the caller must not wait for it.
  level.openRating = [this](std::function<void(bool)> closed) {
    auto* window = _windows->OpenWindow<RateUsWindow>();
    if (!window) return false;
    window->Initialize(ProgressManager::GetLevelsCountCompleted(), std::move(closed));
    return true;
  };
  ChapterManager* chapterData = &services.Chapters();
  // Both pictures are required: a chapter with a preview but no background counts as having no
  // theme, and so does the reverse.
  level.chapterHasTheme = [chapterData](int chapter) {
    return chapterData->IsHasPreview(chapter) && chapterData->IsHasBg(chapter);
  };
  level.services.startScreen = &services.StartScreen();
  // The scene's pools of tile views and flying stars, filled now: a level then makes no copies.
  _installer = std::make_unique<ZendaloGameInstaller>(*scene.CreateRoot("GamePools"), _d.tweens, _d.sprites,
                                                      _d.pack.BackgroundView());
  // Runs before the two getters below, whose results are handed to the level. The level must
  // therefore be destroyed before the installer.
  _installer->InstallBindings();
  level.cellItems = _installer->CellItems();
  level.stars = _installer->Stars();
  // The invites booked their coins as they came; the popup shows them (it books nothing).
  level.inviteCoinsPerFriend = [] { return Corvanta::FirebaseInviteFriends::DefaultCoinsPerFriend(); };
  level.showInviteReward = [this](int coins, const std::string& titleKey) {
    if (auto* popup = _windows->OpenWindow<RewardWindow>())
      popup->Initialize(CurrencyType::Coin, coins, nullptr, false, titleKey, "", true, false);
  };
  level.reportAchievements = [achievements = &services.Achievements()] { achievements->ReportProgress(); };
  // A completed block of four levels pays its reward once, through the wallet, and shows it in the
  // block popup (its share button shares the prize page).
  level.blockReward = [chapterData, wallet = &services.Wallet()](
                           int lvl, int stars) -> std::unique_ptr<RewardWindow::ARewardViewParams> {
    // An empty result means that this win pays no block reward. Null is returned before the wallet
    // is touched, so nothing is booked and no popup is described.
    const auto block = chapterData->TakeBlockReward(lvl, stars);
    if (!block) return nullptr;
    // The popup is described from the wallet's result and not from block->count, so it shows what
    // was in fact granted.
    const CurrencyConsumeResult granted = wallet->AddCurrencyCount(block->type, block->count, false);
    return std::make_unique<RewardWindow::BlockParams>(granted.ToRewardInfo(), block->chapter, block->block);
  };
  // Everything the level needs, callbacks included, has to be in the struct before this line. The
  // one exception is the screen flow, which needs the level itself and is set afterwards.
  _level = std::make_unique<GameManager>(level);
  // Errors in the level do not stop the scene. They are gathered in _errors together with the
  // menu's own and can be read through Errors().
  if (!_level->Errors().empty()) _errors += _level->Errors();

  // The menu from the scene's template (the tablet's on a tablet).
  _menuRoot = scene.CreateRoot("Menu");
  auto* scaler = _menuRoot->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  scaler->SetMatchWidthOrHeight(0);
  auto* canvas = _menuRoot->AddComponent<Canvas>();
  canvas->SetSortingOrder(kMenuOrder);
  canvas->ApplyScreen(_d.profile.WidthPixels, _d.profile.HeightPixels);
  _menuRoot->AddComponent<CanvasListener>();
  // Shared by the template lookup and the build, so whichever of the two fails leaves its reason
  // here for the message below.
  std::string error;
  if (const TemplateData* data = _d.templates.Find(TemplateName, tablet, &error)) {
    TemplateBuild build(&_d.sprites, _registry);
    InstantiateTemplate(*data, *_menuRoot, build, error);
  }
  _tabs = FindIn<TabSystem>(*_menuRoot);
  _home = FindIn<HomePage>(*_menuRoot);
  _menu = FindIn<MenuViewAnimator>(*_menuRoot);
  // One missing part is enough to report an error, although the other two are kept and used as
  // they were found.
  if (!_tabs || !_home || !_menu) {
    // An empty error means that neither template step gave a reason, so the message names the
    // parts that were looked for instead.
    _errors += "the menu's template: " +
               (error.empty() ? std::string("no tab bar, home page or menu frame") : error) + "\n";
    DDebug::LogError("[Menu] " + _errors);
    // A scene without its menu still plays: the parts it lacks are made bare.
    Node* bare = _menuRoot->CreateChild("BareMenu");
    // Only the missing parts are added, so whatever the template did supply stays in use. After
    // this block all three pointers can be dereferenced, which the flow below does without
    // checking.
    if (!_menu) _menu = bare->AddComponent<MenuViewAnimator>(_d.tweens);
    if (!_tabs) _tabs = bare->AddComponent<TabSystem>(_d.tweens);
    if (!_home) _home = bare->AddComponent<HomePage>(_d.tweens);
  }

  // The flow takes references to the menu, the tabs, the level and its view, so all of them must
  // exist by now and must stay alive until the flow is gone.
  _flow = std::make_unique<TweenController>(TweenController::Deps{
      _d.tweens, services.Screen(), *_windows, services.Ads(), *_menu, _level->GameView(), *_tabs, *_level});
  // Closes the circle between level and flow: each needs the other, so the level gets its pointer
  // once the flow exists. The destructor opens the circle again in the opposite order.
  _level->SetTweenController(_flow.get());

  // Has to come before the launch object is made further down, because that one is given
  // _settings.openHelp as it stands at that moment.
  BindSettings();
  BindConsent();

  // What the scene's parts are injected with.
  _container.Bind(_settings);
  _container.Bind(_consent);
  _container.Bind(_rateUs);
  _container.Bind(services.Links());
  _container.Bind(_d.tweens);
  _container.Bind(services.Screen());
  _container.Bind(services.Progress());
  _container.Bind(services.Chapters());
  _container.Bind(services.Analytics());
  _container.Bind(services.StartScreen());
  _container.Bind(services.StarChest());
  _container.Bind(services.Ads());
  _container.Bind(services.CardCollections());
  _container.Bind(services.Achievements());
  _container.Bind(services.AchievementConfig());
  _container.Bind<Collections::ICardTileActions>(*_collectionWindows);
  _container.Bind(_d.sprites);
  _container.Bind(services.Wallet());
  // Bound under the interface here and under its own type on the next line, so a part can ask for
  // either and gets the same object.
  _container.Bind<IChestGrants>(services.TimedChests());
  _container.Bind(services.TimedChests());
  _container.Bind(services.LevelChest());
  _container.Bind(services.StarChest());
  _dropChests = std::make_unique<ChestDropWindows>(*_windows);
  _container.Bind<IDropChestWindows>(*_dropChests);
  _container.Bind(*_shopConfig);
  _mgConfig = std::make_unique<MiniGamesConfig>(MiniGamesConfig::Load(_d.resourcesDir, _d.pack, &_d.sprites));
  _container.Bind(*_mgConfig);
  // A borrowed pointer again, taken back in the destructor together with the secret chest's
  // windows.
  services.SecretChests().SetConfig(_mgConfig.get());
  _container.Bind(services.SecretChests());
  _container.Bind(services.Store());
  _container.Bind(services.Timer());
  _container.Bind(services.Challenge());
  _container.Bind(_d.routines);
  // Capturing services by reference is sound after the constructor returns: it is itself a
  // reference, so the callback refers to the installer and not to a local variable.
  _shopInviteLinks.generateInviteLink = [&services](auto done) { services.InviteFriends().GenerateInviteLink(done); };
  _container.Bind(_shopInviteLinks);
  // The share sheet is optional. Without one nothing is bound under that type, so a part that uses
  // it has to cope with its absence.
  if (sdk::IShareSheet* share = services.ShareSheet()) _container.Bind<sdk::IShareSheet>(*share);
  // Holds plain addresses of the template library, the registry and the sprites. It is kept as a
  // member so that the bound object does not vanish with the constructor.
  _shopTiles = ShopTileSource{&_d.templates, &_registry, &_d.sprites, tablet};
  _container.Bind(_shopTiles);
  // The store opens its windows (no connection, a pack's success) through this scene's manager.
  _storeScreens = std::make_unique<Shop::StoreScreens>();
  // The screens get their manager and configuration before the store learns of them, so the store
  // never holds a half-prepared object.
  _storeScreens->SetWindowsManager(_windows);
  _storeScreens->SetConfig(_shopConfig.get());
  services.Store().SetScreens(_storeScreens.get());
  // The offer pack opens in place of an interstitial through this scene's manager.
  services.OfferPack().SetWindowsManager(_windows);
  // The premium offer shows on the home page through it.
  services.CustomOffers().SetWindowsManager(_windows);
  services.CustomOffers().SetShopConfig(_shopConfig.get());
  _container.Bind(*_windows);
  _container.Bind(*_flow);
  _container.Bind(*_tabs);
  _container.Bind(*_menu);
  _container.Bind(_level->GameView());
  _container.Bind(*_level);
  _container.Bind<ILevelEndHost>(*_level);
  _container.Bind<ITwoPlayersLevel>(*_level);
  _container.Bind(services.TwoPlayers());
  _container.Bind(_d.signals);
  _container.Bind<IGameAds>(*_levelAds);
  _miniGamesState = std::make_unique<MiniGamesWindowState>(*_windows);
  _container.Bind<IMiniGamesState>(*_miniGamesState);
  // A closed mini game leaves the level-won window's counters fresh.
  MiniGamesWindow::AfterHided = [windows = _windows] {
    // The hook runs after any mini game closes, also one that was not started from the level-won
    // window. The check keeps it from touching that window when it is not open.
    if (windows->IsOpened<GameWinWindow>())
      if (auto* win = windows->GetWindow<GameWinWindow>()) win->UpdateViewCounters();
  };
  // The levels tab: its chapter cards are copies of their own template, injected as they come.
  if (auto* levelsPage = FindIn<LevelsPage>(*_menuRoot)) {
    // Bound only when the template has a levels page, so the container holds no entry for it
    // otherwise.
    _container.Bind(*levelsPage);
    if (auto* scroller = levelsPage->GetParts()._chapterScroller) {
      if (const TemplateData* card = _d.templates.Find("ChapterView", tablet, &error)) {
        // TemplateCopies keeps a plain pointer to this string and writes to it long after the
        // constructor has ended. The shared pointer captured by the factory keeps the string alive
        // for as long as cards can be made.
        auto cardError = std::make_shared<std::string>();
        auto copies = TemplateCopies(*card, &_d.sprites, _registry, cardError.get());
        scroller->SetCardFactory([this, copies, cardError](Node& parent) -> ChapterView* {
          Node* node = copies(parent);
          if (!node) {
            DDebug::LogError("[Menu] a chapter card: " + *cardError);
            return nullptr;
          }
          // The menu's own injection covers just the nodes that exist at that time. A card made
          // later has to be injected here, before the scroller receives it, or its parts would
          // lack their services.
          _container.InjectHierarchy(*node);
          // Can still be null, when the template was built but its top node carries no
          // ChapterView.
          return node->GetComponent<ChapterView>();
        });
      }
    }
  }
  // The fast-open chest window starts the secret game.
  _secretStarter = std::make_unique<MGSecretStarter>(services.SecretChests(), _flow.get());
  _container.Bind<ISecretChestStarter>(*_secretStarter);
  // The home page's secret-chest cards: copies of their own template, injected as they come.
  _container.Bind(*_home);
  if (auto* strip = FindIn<MGSecretButtonsView>(*_menuRoot)) {
    // Works as the chapter cards do: the factory keeps the error text alive, and each copy is
    // injected before the strip gets it.
    if (const TemplateData* card = _d.templates.Find(SecretTemplates::CardTemplate, tablet, &error)) {
      auto cardError = std::make_shared<std::string>();
      auto copies = TemplateCopies(*card, &_d.sprites, _registry, cardError.get());
      strip->SetCardFactory([this, copies, cardError](Node& parent) -> MGSecretButtonsElement* {
        Node* node = copies(parent);
        if (!node) {
          DDebug::LogError("[Menu] a secret-chest card: " + *cardError);
          return nullptr;
        }
        _container.InjectHierarchy(*node);
        return node->GetComponent<MGSecretButtonsElement>();
      });
    }
  }
  // The home page's two-player entry: the level's part on the menu's button.
  if (Node* entry = _menuRoot->FindDeep("TwoPlayersButton"))
    if (!entry->GetComponent<TwoPlayersButton>()) entry->AddComponent<TwoPlayersButton>(_d.tweens);
  // One pass over the finished menu. It comes after the two-player button has been attached and
  // after the last binding, so that both are covered.
  _container.InjectHierarchy(*_menuRoot);
  _launch = std::make_unique<SceneLaunch>(
      SceneLaunch::Deps{_d.tweens, *_flow, *_tabs, *_windows, *_level, _settings.openHelp});
  // Attached only now, when the flow, the tabs, the windows and the level behind the launch object
  // are complete. The destructor detaches it before anything else.
  services.StartScreen().AttachScene(_launch.get());
  _testVideo = std::make_unique<TestVideo>(services.Ads(), services.Wallet(), *_windows);

  // The scene opens on the menu, unless the launch goes straight into a level: then the menu
  // stays hidden behind the loading screen and never shows before the level.
  _level->GameView().HideFast();
  if (services.StartScreen().LaunchOpensLevel()) {
    _menu->HideFast();
  } else {
    _menu->ShowFast();
  }
}

// Fills a struct of callbacks so that the settings window needs no service directly. Callbacks
// that use a service capture a pointer to it; those that capture this look up _level, _flow,
// _windows or _testVideo when called, so they may be bound before such a member exists.
void MenuGameScene::BindSettings() {
  ProjectInstaller& services = _d.services;
  AnalyticsController* analytics = &services.Analytics();
  _settings.signals = &_d.signals;
  _settings.sendAction = [analytics](std::string_view action) { analytics->SendSettingsScreenAction(action); };
  _settings.sendShown = [analytics](std::string_view placement) { analytics->SendSettingsScreenShown(placement); };
  _settings.sendGameCenterOpen = [analytics](std::string_view type) { analytics->SendGameCenterOpen(type); };
  // Answers false when there is no level, which is the case once the destructor has released it.
  _settings.levelActive = [this] { return _level && _level->GameView().IsShown; };
  AdsManager* ads = &services.Ads();
  _settings.showInterstitial = [ads](Placement placement) { ads->ShowInterstitial(placement, nullptr, false); };
  // The tile-pack service keeps the automatic switch under this key once it lands.
  _settings.autoSwitch = [] { return Tools::PlayerPrefsExtensions::GetBool("setting_auto_switch", true); };
  // Must use the same key as the getter above. The getter falls back to true, so a player who
  // never touched the switch has it on, and a mismatched key would make switching it off have no
  // effect.
  _settings.setAutoSwitch = [](bool value) { Tools::PlayerPrefsExtensions::SetBool("setting_auto_switch", value); };
  _settings.openHelp = [this] { _windows->OpenWindow<HowToPlayWindow>(); };
  _settings.isConnected = [] { return NetworkConnectionChecker::IsConnected(); };
  _settings.signedIn = [] { return Corvanta::SocialManager::IsLogged(); };
  _settings.authenticate = [](std::function<void(bool)> answer) {
    Corvanta::SocialManager::Authenticate(std::move(answer), false);
  };
  _settings.openAchievements = [] { Corvanta::SocialManager::ShowAchievementsUI(); };
  _settings.openLeaderboards = [] { Corvanta::SocialManager::ShowLeaderboardsUI(); };
  _settings.openNoConnection = [this] { NoConnectionWindow::Open(*_windows); };
  LevelsManager* levels = &services.Levels();
  _settings.levelExists = [levels](int id) { return levels->IsLevelExists(id); };
  ProgressManager* progress = &services.Progress();
  // Writes the chosen level into slot 0, the slot that startCustomLevel then loads. For id 57,
  // slot 0 gets a new record with LevelID 57, and loading level 0 plays it. The id is not checked
  // here, so levelExists should be asked first.
  _settings.writeCustomLevel = [progress](int id) {
    Progress::LevelInfo info;
    info.Valid = true;
    info.LevelID = id;
    progress->SetLevelInfo(0, info);
  };
  _settings.toMenuFast = [this] { return _flow->FromGameToMenu(true); };
  // Loads slot 0, so it plays whatever writeCustomLevel stored last and depends on that call
  // having been made before.
  _settings.startCustomLevel = [this] {
    _flow->LoadLevelFromMenu(0, Placement::test, Placement::test, true, GameMode::Simple, true);
  };
#ifdef ZENDALO_DEV_BUILD
  // Bound in developer builds only. Elsewhere the callback is left unset, so its user has to test
  // it before calling.
  _settings.testAnr = [] { AnrCatcher::TestAnr(); };
#endif
  // The test video is created after this binding and released early in the destructor. The check
  // covers both times, and a request then does nothing.
  _settings.testVideo = [this] {
    if (_testVideo) _testVideo->Request();
  };
  ProjectInstaller* root = &services;
  _settings.scheduledNotifications = [root] {
    std::vector<SettingsWindow::ScheduledNotificationLine> lines;
    for (const sdk::ScheduledNotification& e : root->NotificationSchedule().Entries()) {
      // The listing is made for a single entry, so each line of the settings window belongs to one
      // notification and carries the id that tapNotification expects.
      std::string text = sdk::NotificationSchedule::Listing({e});
      // The listing's line breaks become spaces to keep each entry on one row: "a\nb\n" turns into
      // "a b ".
      std::replace(text.begin(), text.end(), '\n', ' ');
      lines.push_back({e.id, std::move(text)});
    }
    return lines;
  };
  _settings.tapNotification = [root](int id) { root->OpenFromNotification(id); };
  _settings.openLink = [root](std::string url) { root->DynamicLinks().Open(std::move(url)); };
  // The reward popup's theme view, shown through the window manager.
  _settings.showTheme = [this](int themeId) -> Tween {
    // The popup is fetched and filled first and shown last, so it does not appear before its theme
    // is set. Without a popup the result is an empty tween, which the caller must be ready for.
    auto* popup = _windows->GetWindow<RewardWindow>();
    if (!popup) return {};
    popup->InitializeForTheme(themeId, nullptr);
    Sequence shown = _windows->ShowWindow(popup, false);
    return shown;
  };
  ChapterManager* chapters = &services.Chapters();
  _settings.chaptersCompleted = [chapters] { return chapters->ChaptersCompletedCount(); };
  GlobalSettings::Screen* screen = &services.Screen();
  // Goes with unlock below: whoever locks the screen has to unlock it on every way out, or the
  // interface stays without input.
  _settings.lock = [screen] { screen->DisableInteractions(); };
  _settings.unlock = [screen] { screen->EnableInteractions(); };
}

// Gives the consent and rating windows their callbacks. The addresses are taken over once, when
// the scene is built, while the language is asked for at each call and so follows a change made
// while the scene is open.
void MenuGameScene::BindConsent() {
  AnalyticsController* analytics = &_d.services.Analytics();
  const AppLinks& links = _d.services.Links();
  // Captures nothing, so the same function can be given to both windows without tying them to this
  // scene.
  auto open = [](const std::string& url) { engine::Url::Open(url); };
  _consent.sendShown = [analytics] { analytics->GDPRShow(); };
  _consent.sendAction = [analytics](std::string_view action) { analytics->GDPRAction(action); };
  _consent.openUrl = open;
  _consent.termsUrl = links.termsUrl;
  _consent.privacyUrl = links.privacyUrl;
  _consent.language = [] { return Localization::LocalizationManager::CurrentLanguage(); };
  _consent.setBannerActive = [](bool active) { AdsManager::SetBannerActiveStatic(active); };
  _rateUs.sendShown = [analytics](int level) { analytics->SendRateUsShown(level); };
  _rateUs.sendAction = [analytics](int level, std::string_view action) { analytics->SendRateUsAction(level, action); };
  _rateUs.storeShownNow = [analytics] { analytics->SetRateUsLastShownDateTime(DateTime::Now()); };
  _rateUs.storeSubmitted = [analytics] { analytics->SetRateUsSubmitted(true); };
  _rateUs.openUrl = open;
  _rateUs.storeLink = links.StoreLink();
}

// The services outlive the scene and hold pointers into it, so these come back first. Only then
// are the scene's own objects released, in an order that leaves none of them with a pointer to one
// already gone.
MenuGameScene::~MenuGameScene() {
  _d.services.StartScreen().AttachScene(nullptr);
  // Cleared only while the store still holds this scene's screens. If another scene has set its
  // own in the meantime, they stay in place. The checks for the offer pack, the premium offers and
  // the secret chest work the same way.
  if (_d.services.Store().GetScreens() == _storeScreens.get()) _d.services.Store().SetScreens(nullptr);
  if (_d.services.OfferPack().GetWindowsManager() == _windows) _d.services.OfferPack().SetWindowsManager(nullptr);
  if (_d.services.CustomOffers().GetWindowsManager() == _windows) {
    _d.services.CustomOffers().SetWindowsManager(nullptr);
    _d.services.CustomOffers().SetShopConfig(nullptr);
  }
  if (_collectionWindows) _d.services.CardCollections().SetWindows(nullptr);
  if (_d.services.SecretChests().Windows() == _secretWindows.get()) {
    _d.services.SecretChests().SetWindows(nullptr);
    _d.services.SecretChests().SetConfig(nullptr);
  }
  MiniGamesWindow::AfterHided = nullptr;
  _windows->HandBack();
  _testVideo.reset();
  // The level's pointer to the flow is cleared before the flow is released, so the level cannot
  // reach it during its own teardown.
  if (_level) _level->SetTweenController(nullptr);
  // The flow holds references to the level and its view, so it has to go before the level does.
  _flow.reset();
  // Released by hand because members are destroyed in reverse order of declaration: _shopConfig is
  // declared after _level and would go first, although the level was given its address.
  _level.reset();
}

void MenuGameScene::OpenTwoPlayers() const {
  if (auto* button = FindIn<TwoPlayersButton>(*_menuRoot)) button->OnClick();
}

// Goes through the first coin counter found in the menu, so it takes the same way as the counter
// itself; a menu without one ignores the call.
void MenuGameScene::OpenShop() const {
  if (auto* counter = FindIn<ItemShopView>(*_menuRoot)) counter->OpenShop();
}

void MenuGameScene::OpenChallenge() const {
  if (_tabs) _tabs->OnClickTab(static_cast<int>(TabBar::Challenge));
}

// An unknown kind falls through all the branches and does nothing. The two booster windows are
// given their contents only if they opened.
void MenuGameScene::OpenOffer(std::string_view kind) const {
  if (kind == "special") {
    if (auto* offer = _windows->OpenWindow<SpecialOfferWindow>()) offer->Initialize(nullptr);
  } else if (kind == "boosters") {
    if (auto* offer = _windows->OpenWindow<BoostersOfferWindow>()) offer->Initialize(nullptr);
  } else if (kind == "pack") {
    _d.services.OfferPack().ShowOffer("developer", nullptr);
  } else if (kind == "premium") {
    // The premium offer without its session rules, after the launch and once the start's windows
    // have gone (it still needs consent, the home page and a design).
    _d.routines.Start(AskPremiumOffer(_windows, &_d.services.CustomOffers()));
  }
}

// Both build indices share one builder, and the constructor tells the layouts apart by the scene's
// index. The deps function is copied into each builder and called at every load, so each scene
// gets freshly gathered dependencies.
void MenuGameScene::Register(SceneManager& scenes, std::function<Deps()> deps) {
  for (const auto& [index, name] :
       {std::pair{MainBuildIndex, "Main"}, std::pair{MainTabletBuildIndex, "MainTablet"}})
    scenes.Register(index, name, [deps](Scene& scene) { scene.Add<MenuGameScene>(scene, deps()); });
}

// Static, with everything passed as parameters, so the waiting routine does not hold the scene
// itself. The two pointers still have to be valid whenever it resumes.
engine::Routine MenuGameScene::AskPremiumOffer(WindowsManager* windows, PremiumOffer::CustomOfferManager* offers) {
  // After the launch's own check (half a second after the scene loads), which would stop this one.
  co_await engine::WaitSeconds(1.5);
  // Checks ten times a second and waits at most 100 x 0.1 = 10 seconds, so the offer is asked for
  // about 11.5 seconds after the start at the latest. With no window open, the loop ends at once.
  for (int i = 0; i < 100 && windows->IsOpenedAny(); ++i) co_await engine::WaitSeconds(0.1);
  // Only a warning: the offer is asked for even if a window is still in front after the wait.
  if (windows->Front()) DDebug::LogWarning("[Developer] the premium offer waits behind " + windows->Front()->WindowKey());
  offers->TryShowCustom(true);
}

std::vector<char32_t> MenuGameScene::AtlasCodePoints() {
  // The tab icons: gift, cards, house, map, trophy, calendar; the currency icons; the reward
  // popup's sparkles and mini-game row; the settings gear; the chapter map's lock; the lottery's hearts.
  std::vector<char32_t> points{0x1F381, 0x1F0CF, 0x1F3E0, 0x1F5FA, 0x1F3C6, 0x1F4C5, 0x2728, 0x2699, 0x1F512, 0x2764};
  // The chests: star, key, box, coin (the lock is above).
  for (char32_t c : {0x2B50, 0x1F511, 0x1F4E6, 0x1FA99}) points.push_back(c);
  // Appended as they are, with no check for duplicates, so an icon that the shop shares with the
  // lists above appears twice.
  for (char32_t c : ShopConfig::AtlasCodePoints()) points.push_back(c);
  return points;
}

// Writes one line of state and then one line for each place to tap, for example "menu shown
// windows 0 tab 2" followed by "tab 0 108 1850". The positions count from the top left, in screen
// pixels.
std::string MenuGameScene::Report() const {
  const float h = static_cast<float>(_d.ui.ScreenHeight());
  // A menu without a canvas is reported as hidden, just as one whose canvas is switched off.
  std::string out = std::string("menu ") +
                    (_menu->GetParts().canvas && _menu->GetParts().canvas->Enabled() ? "shown" : "hidden") +
                    " windows " + std::to_string(_windows->Depth()) + " tab " +
                    std::to_string(_tabs->NowTabIndex()) + "\n";
  // Empty tab slots get no line but still use up their number, so the printed numbers remain the
  // real tab indices.
  for (size_t i = 0; i < _tabs->Tabs().size(); ++i)
    if (ATab* tab = _tabs->Tabs()[i])
      out += "tab " + std::to_string(i) + " " + ScreenCentre(tab->GetNode(), h) + "\n";
  // A missing button simply leaves its line out, so a reader of the report should look for the
  // word and not count lines.
  if (Button* play = _home->GetParts().playButton) out += "play " + ScreenCentre(play->GetNode(), h) + "\n";
  if (Button* home = _level->HomeButton()) out += "home " + ScreenCentre(home->GetNode(), h) + "\n";
  return out;
}

}  // namespace game
