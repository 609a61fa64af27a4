#pragma once
// The menu-and-game scene (build index 2 on phones, 3 on tablets, from their own templates): the
// window manager over everything, the menu (the tab bar, the home page and the five pages still to
// come) and the level controller as the game view, wired through the scene's container and the
// screen flow. The scene object owns the screen flow and the level; its roots go with the scene.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/device/DeviceProfile.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "level/game/GameAds.h"
#include "level/game/GameManager.h"
#include "shell/consent/GDPRWindow.h"
#include "shell/consent/RateUsWindow.h"
#include "shell/settings/SettingsWindow.h"
#include "shell/windows/DiContainer.h"
#include "shop/window/ShopWindow.h"

class WindowsManager;
namespace PremiumOffer {
class CustomOfferManager;
}
class TabSystem;
class HomePage;
class MenuViewAnimator;
class TweenController;
class ProjectInstaller;
class TestVideo;
class WeeklyWinWindowEntry;
class ZendaloGameInstaller;
namespace game {
class SceneLaunch;
}

class ShopConfig;
class ChestDropWindows;
namespace Collections {
class CollectionWindows;
}
class IMiniGamesState;
class MiniGamesConfig;
class MGSecretWindows;
class MGSecretStarter;
namespace Shop {
class StoreScreens;
}

namespace game {



class MenuGameScene {
 public:
  static constexpr int MainBuildIndex = 2;
  static constexpr int MainTabletBuildIndex = 3;
  static constexpr const char* TemplateName = "MenuScene";

  struct Deps {
    engine::UiSystem& ui;
    engine::TweenManager& tweens;
    engine::SignalBus& signals;
    engine::SpriteLibrary& sprites;
    engine::TemplateLibrary& templates;
    engine::SceneManager& scenes;
    ProjectInstaller& services;
    ScriptableCellPack& pack;
    IHintWorker* hintWorker;  // none: the level's own search queue
    Touches::ITouchSource& touches;
    engine::EventSystem& events;
    engine::DeviceProfile profile;
    std::string resourcesDir;
    engine::RoutineHost& routines;
    engine::ThreadPool& pool;
  };

  // Builds the scene into `scene` (its roots) and shows the menu on the home tab.
  MenuGameScene(engine::Scene& scene, Deps deps);
  ~MenuGameScene();
  MenuGameScene(const MenuGameScene&) = delete;
  MenuGameScene& operator=(const MenuGameScene&) = delete;

  // Both build indices, each building its own layout (the tablet's from the tablet templates).
  static void Register(engine::SceneManager& scenes, std::function<Deps()> deps);
  // Every emoji the scene's screens draw, besides the level's.
  static std::vector<char32_t> AtlasCodePoints();

  const std::string& Errors() const { return _errors; }
  GameManager& Level() const { return *_level; }
  ZendaloGameInstaller& Installer() const { return *_installer; }
  WindowsManager& Windows() const { return *_windows; }
  TabSystem& Tabs() const { return *_tabs; }
  HomePage& Home() const { return *_home; }
  MenuViewAnimator& Menu() const { return *_menu; }
  TweenController& Flow() const { return *_flow; }
  // The developer's test video at placement `test` (a key of developer builds asks it).
  TestVideo& TestVideoRequest() const { return *_testVideo; }
  // Opens the shop as the menu's coin counter does (developer use).
  void OpenShop() const;
  // The home page's two-player button, pressed.
  void OpenTwoPlayers() const;
  // The Challenge tab, as a tap on it (developer builds).
  void OpenChallenge() const;
  // Developers: one of the booster offers as the level flow opens it ("special" or "boosters"),
  // the offer pack ("pack") or the premium offer ("premium").
  void OpenOffer(std::string_view kind) const;
  const Windows::DiContainer& Container() const { return _container; }
  engine::Node* MenuRoot() const { return _menuRoot; }
  // Developer trace: where the tabs, the play button and the level's home button are on screen.
  std::string Report() const;
  // The level end's reward popups for a won level (the next chapter's theme after a chapter's
  // last level), then `next`.

 private:
  static engine::Routine AskPremiumOffer(WindowsManager* windows, PremiumOffer::CustomOfferManager* offers);
  // What the settings window reaches: the services, and the least forms of those to come.
  void BindSettings();
  // What the consent and rating windows reach.
  void BindConsent();

  ShopInviteLinks _shopInviteLinks;  // the shop's invitation tile asks the invitation service
  Deps _d;
  std::string _errors;
  engine::ComponentRegistry _registry = engine::ComponentRegistry::WithBuiltIns();
  Windows::DiContainer _container;
  engine::Node* _menuRoot = nullptr;
  WindowsManager* _windows = nullptr;
  TabSystem* _tabs = nullptr;
  HomePage* _home = nullptr;
  MenuViewAnimator* _menu = nullptr;
  std::unique_ptr<AdsManagerGameAds> _levelAds;
  std::unique_ptr<WeeklyWinWindowEntry> _weeklyWin;  // the level end's way to the weekly win window
  std::unique_ptr<IMiniGamesState> _miniGamesState;
  std::unique_ptr<MiniGamesConfig> _mgConfig;
  std::unique_ptr<ZendaloGameInstaller> _installer;  // its pools outlive the level
  std::unique_ptr<GameManager> _level;
  std::unique_ptr<TweenController> _flow;
  std::unique_ptr<SceneLaunch> _launch;
  std::unique_ptr<TestVideo> _testVideo;
  std::unique_ptr<ShopConfig> _shopConfig;
  std::unique_ptr<Collections::CollectionWindows> _collectionWindows;
  std::unique_ptr<MGSecretWindows> _secretWindows;  // the secret chest's popup and toast
  std::unique_ptr<MGSecretStarter> _secretStarter;  // the fast-open window's start of the secret game
  SettingsWindow::Neighbours _settings;
  GDPRWindow::Neighbours _consent;
  RateUsWindow::Neighbours _rateUs;
  ShopTileSource _shopTiles;
  std::unique_ptr<Shop::StoreScreens> _storeScreens;
  std::unique_ptr<ChestDropWindows> _dropChests;  // the reward popup's way to the drop window
};

}  // namespace game
