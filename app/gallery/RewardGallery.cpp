/*
 * Runs the reward popup with a small set of services of its own, so the gallery can open it
 * without the rest of the game. The constructor registers the component types templates need,
 * binds the services in a container and puts a window manager on a separate UI root. Show then
 * closes what is open, opens the popup and fills the view for the requested kind, or explains in
 * its error text why it could not. Tick has to run each frame for the back key to work.
 */
#include "app/gallery/RewardGallery.h"

#include <functional>
#include <optional>
#include <vector>

#include "engine/app/KeyState.h"
#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/files/DataPaths.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServerManager.h"
#include "rewards/popup/RewardWindow.h"
#include "rewards/templates/RewardTemplates.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "shop/ads/AdsInterfaces.h"
#include "shop/config/ShopConfig.h"
#include "shop/connectivity/NoConnectionWindow.h"

namespace gallery {

namespace {

// The gallery has no chest slots: a chest line calls back at once.
struct NoDrops final : IDropChestWindows {
  // The chest is ignored and the callback runs before this call returns. An empty callback is
  // skipped, because calling an empty std::function throws.
  void OpenDropChestWindow(std::shared_ptr<ChestInfo>, std::function<void()> callback) override {
    if (callback) callback();
  }
};

struct NoMiniGames final : IMiniGamesState {
  bool IsMiniGameRunning() const override { return false; }
};

// The game's translations, read the way the game reads them (the player's cached tables, else
// the built-in ones) but never refreshed: the server layer is not started, so nothing downloads.
struct Translations {
  Translations()
      : files(engine::DataPaths::PersistentDataPath(), engine::DataPaths::StreamingAssetsPath()),
        server(files, loop, serverConfig),
        localization(files, server) {
    localization.Initialize();
  }
  // Members are built in this order, whatever the constructor's list says, and destroyed in
  // reverse. The loop needs the clock, the server needs files, loop and config, and localization
  // needs files and server, so moving a line up can hand out an object that is not built yet.
  engine::ManualClockSource clock;
  engine::FrameLoop loop{clock};
  Server::ServerConfig serverConfig;
  FileManagerDesktop files;
  Server::ServerManager server;
  Localization::LocalizationManager localization;
};

}  // namespace

// Gives the name used both for lookup and in error texts. The empty string after the switch is
// reached only by a value outside the four enumerators.
const char* RewardKindName(RewardKind kind) {
  switch (kind) {
    case RewardKind::Regular:
      return "regular";
    case RewardKind::List:
      return "list";
    case RewardKind::Block:
      return "block";
    case RewardKind::Theme:
      return "theme";
  }
  return "";
}

// Compares the exact, case-sensitive name with each entry of kRewardKinds, so a kind left out of
// that array cannot be found. On failure out keeps its old value.
bool RewardKindByName(std::string_view name, RewardKind& out) {
  for (RewardKind kind : kRewardKinds) {
    if (name == RewardKindName(kind)) {
      out = kind;
      return true;
    }
  }
  return false;
}

struct RewardGallery::Impl {
  Impl(engine::UiSystem& ui, engine::TweenManager& tweens, engine::SpriteLibrary& sprites,
       engine::TemplateLibrary& templates, engine::ComponentRegistry& registry, int width, int height, bool tablet)
      : translations(), tweens(tweens), templates(templates), registry(registry), sprites(sprites), tablet(tablet), config(&sprites) {
    // Component types have to be registered before a template that names them is built, which
    // first happens when Show opens a window.
    ShellTemplates::RegisterWindows(registry, tweens);
    RewardTemplates::Register(registry, tweens);
    NoConnectionWindow::RegisterTemplateComponent(registry, tweens);
    Localization::RegisterTemplateComponents(registry);
    container.Bind(config);
    container.Bind(screen);
    // Naming the interface binds the object under that type; a deduced type would bind it as
    // NoDrops.
    container.Bind<IDropChestWindows>(drops);
    container.Bind<IMiniGamesState>(miniGames);
    layer = BuildWindowLayer(*ui.CreateRoot("Popups"), &sprites, width, height);
    WindowsManager::Deps deps{tweens,    screen,   back,      signals,           banner,        container,
                              templates, registry, &sprites, *layer.mainCanvas, *layer.shadow, [tablet] { return tablet; }};
    windows = layer.root->AddComponent<WindowsManager>(std::move(deps));
    // Bound last, since the manager is itself created with the container as one of its
    // dependencies.
    container.Bind(*windows);
  }

  Translations translations;  // first: the popup's labels translate as they are built
  engine::TweenManager& tweens;
  engine::TemplateLibrary& templates;
  engine::ComponentRegistry& registry;
  engine::SpriteLibrary& sprites;
  bool tablet;
  // The key state, the back button and the screen each feed the next one's initializer, so their
  // order matters.
  engine::KeyState keys;
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  Ads::NoBannerSwitch banner;
  NoDrops drops;
  NoMiniGames miniGames;
  ShopConfig config;
  engine::SignalBus signals;
  Windows::DiContainer container;
  WindowLayer layer;
  WindowsManager* windows = nullptr;
};

RewardGallery::RewardGallery(engine::UiSystem& ui, engine::TweenManager& tweens, engine::SpriteLibrary& sprites,
                             engine::TemplateLibrary& templates, engine::ComponentRegistry& registry, int width,
                             int height, bool tablet)
    : _impl(std::make_unique<Impl>(ui, tweens, sprites, templates, registry, width, height, tablet)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
RewardGallery::~RewardGallery() = default;

std::vector<char32_t> RewardGallery::AtlasCodePoints() {
  std::vector<char32_t> points = ShopConfig::AtlasCodePoints();
  for (char32_t c : {0x2728, 0x1F3A1, 0x1F3B0, 0x1F39F, 0x1F9E9}) points.push_back(c);
  return points;
}

// The cast also gives null when the window in front is of another type.
RewardWindow* RewardGallery::Front() const { return dynamic_cast<RewardWindow*>(_impl->windows->Front()); }

void RewardGallery::Tick() {
  // The back button reads the keys before EndFrame closes the frame for them.
  _impl->back.Tick();
  _impl->keys.EndFrame();
}

bool RewardGallery::Show(RewardKind kind, std::string& error) {
  WindowsManager& windows = *_impl->windows;
  while (windows.Depth() > 0) windows.CloseLastFast();
  RewardWindow* popup = windows.OpenWindow<RewardWindow>();
  if (!popup) {
    // Say why: the template is missing or does not build.
    error.clear();
    // The failed open gave no reason, so the template is looked up and built again on a scratch
    // node, just to collect the error text. The node and what hangs on it go at the end of the
    // block.
    const engine::TemplateData* data = _impl->templates.Find(RewardWindow::WindowName, _impl->tablet, &error);
    if (data) {
      engine::Node scratch("Scratch");
      engine::TemplateBuild build(&_impl->sprites, _impl->registry);
      engine::InstantiateTemplate(*data, scratch, build, error);
    }
    error = "RewardWindow: " + (error.empty() ? std::string("no window in its template") : error);
    return false;
  }
  using Info = RewardWindow::RewardInfo;
  const RewardWindow::Parts& parts = popup->GetParts();
  // Each case first checks that the template supplied its view. If not, it breaks out to the
  // shared failure below, which names the kind, as in "RewardWindow: no block view", and closes
  // the popup so that no unfilled window stays open.
  switch (kind) {
    case RewardKind::Regular:
      if (!parts.regular) break;
      popup->Initialize(CurrencyType::Coin, 150, nullptr, false, "", "", false, false);
      return true;
    case RewardKind::List: {
      if (!parts.multiple) break;
      std::vector<Info> lines{Info(CurrencyType::Coin, 250), Info(CurrencyType::Hint, 2),
                              Info(CurrencyType::Shuffle, 1), Info(CurrencyType::Loto, 3)};
      popup->Initialize("Chest opened", "Your rewards", lines, nullptr, false, false, false);
      return true;
    }
    case RewardKind::Block:
      if (!parts.block) break;
      popup->Initialize(1, 2, Info(CurrencyType::Back, 2), nullptr);
      return true;
    case RewardKind::Theme:
      if (!parts.theme) break;
      popup->InitializeForTheme(1, nullptr);
      return true;
  }
  error = std::string("RewardWindow: no ") + RewardKindName(kind) + " view";
  windows.CloseLastFast();
  return false;
}

}  // namespace gallery
