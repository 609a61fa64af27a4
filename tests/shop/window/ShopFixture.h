/*
 * Builds a working shop in the fixture's constructor and gives the tests helpers to open it, step
 * frames and read what its tiles show. The wallet, store, ad policy, analytics, config and tile
 * source are bound into one container, which the windows manager receives together with the
 * templates and the component registry. Order matters: component types are registered and the
 * store is started before the manager exists, and the manager is then bound in turn and handed to
 * the store's screens. A test usually calls Open, presses a button through a view's parts, lets
 * Frames play the result and reads the tiles, coins or recorded calls.
 */
#pragma once
// The shop's windows over their real templates: a window manager of their own, the store over the
// scriptable store, the ad policy of AdsFixture (videos simulated), stored settings in memory and a
// manual clock at 2026-03-10 12:00 UTC; frames stepped by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/KeyState.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "sdk/store/FakeStoreService.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/store/StoreManager.h"
#include "shop/wallet/ShopContainer.h"
#include "shop/window/InAppSuccessPack.h"
#include "shop/window/ItemShopView.h"
#include "shop/window/ShopTemplates.h"
#include "shop/window/ShopWindow.h"
#include "shop/window/StoreScreens.h"
#include "tests/shop/ads/AdsFixture.h"
#include "tests/shop/wallet/WalletFakes.h"

namespace shop_test {

using Shop::Product;

class ShopFixture : public AdsFixture {
 protected:
  // `placement`: the offer pack the ad policy opens (none: the recording stand-in).
  explicit ShopFixture(Ads::IOfferPackPlacement* placement = nullptr)
      : now(engine::DateTime(2026, 3, 10, 12, 0, 0, 0, engine::DateTimeKind::Utc)) {
    // With no placement the base fixture's own one stays in force.
    if (placement) offerPlacement = placement;
    Start(true, true);  // videos are simulated by the policy
    ShellTemplates::Register(registry, tweens);
    Localization::RegisterTemplateComponents(registry);
    ShopTemplates::Register(registry, tweens);
    store = std::make_unique<Shop::StoreManager>(Shop::StoreManager::Deps{wallet, fake, lock, analytics.get(), {}});
    // The store gets the screens before it starts, while they still have no windows manager; that
    // follows below, once the manager is built.
    store->SetScreens(&screens);
    store->Initialize();
    // An empty product report means the store names no prices, so tiles fall back to the default
    // price of the config.
    fake.ReportProducts({});
    tiles = ShopTileSource{&templates, &registry, nullptr, false};
    container.Bind(wallet);
    container.Bind(*store);
    container.Bind(*manager);
    container.Bind(*analytics);
    container.Bind(config);
    container.Bind(tiles);
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
    WindowsManager::Deps deps{tweens,   shellScreen,  back,    bus, banner, container, templates, registry,
                              nullptr,  *layer.mainCanvas, *layer.shadow, [] { return false; }};
    wm = layer.root->AddComponent<WindowsManager>(std::move(deps));
    // The manager can be bound only after it is built, although it was given this same container.
    container.Bind(*wm);
    screens.SetWindowsManager(wm);
    ui.Update(0);
  }
  // Tweens are stopped before the members go, so none is left running on nodes that are about to
  // be destroyed.
  ~ShopFixture() override { tweens.KillAll(); }

  // Returns the shop after 30 frames, half a second at 60 frames a second, so that the opening has
  // played before a test looks at it. Each run of the shop's close callback adds one to `closed`.
  ShopWindow& Open() {
    ShopWindow* shop = wm->OpenWindow<ShopWindow>();
    EXPECT_NE(shop, nullptr);
    shop->Initialize("test", [this] { ++closed; });
    Frames(30);
    return *shop;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The back button reads the keys before the keys' own EndFrame closes the frame, so a key
      // press is seen in the frame it belongs to.
      back.Tick();
      tweens.Update(1 / 60.0f, 1 / 60.0f);
      ui.Update(1 / 60.0f);
      ui.EndFrame();
      keys.EndFrame();
    }
  }
  // The catalogue tiles on show, in order.
  static std::vector<std::string> Listed(const ShopWindow& shop) {
    std::vector<std::string> ids;
    // Tiles that are switched off or hold no product are skipped, so the result can be shorter
    // than ProductsView() and its indexes need not match.
    for (ProductView* v : shop.ProductsView())
      if (v->GetNode().ActiveSelf() && v->Product()) ids.push_back(v->Product()->productId);
    return ids;
  }
  // Gives the product id of the special offer, or an empty string when the view, its container or
  // its product is missing or the container is switched off.
  static std::string Special(const ShopWindow& shop) {
    ProductView* v = shop.GetParts().specialOfferView;
    if (!v || !v->GetParts().container || !v->GetParts().container->ActiveSelf() || !v->Product()) return "";
    return v->Product()->productId;
  }
  int Coins() { return wallet.GetCurrencyCount(CurrencyType::Coin); }

  // Declared first, so the fixed time is set before the members below are built and lasts until
  // they are gone.
  engine::ScopedManualNow now;
  FakeChests chests;
  FakeCollections collections;
  ShopContainer wallet{collections, chests};
  sdk::FakeStoreService fake;
  CountingLock lock;
  Shop::StoreScreens screens;
  std::unique_ptr<Shop::StoreManager> store;
  ShopConfig config;
  engine::UiSystem ui;
  engine::TweenManager tweens;
  engine::KeyState keys;
  // Members are built in the order they are declared: the back button needs the keys above it and
  // the screen below needs the back button, just as the wallet needs the collections and chests.
  BackButton back{keys};
  GlobalSettings::Screen shellScreen{back};
  Ads::NoBannerSwitch banner;
  Windows::DiContainer container;
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  engine::TemplateLibrary templates{ZENDALO_RESOURCES_DIR};
  ShopTileSource tiles;
  WindowLayer layer;
  WindowsManager* wm = nullptr;
  int closed = 0;
};

const std::string kStarter = "zendalo.pack.starter", kCasual = "zendalo.pack.casual", kSmall = "zendalo.pack.small",
                  kMedium = "zendalo.pack.medium", kBig = "zendalo.pack.big", kLarge = "zendalo.pack.large",
                  kHuge = "zendalo.pack.huge";

}  // namespace shop_test
