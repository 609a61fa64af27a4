// The developer's test video, end to end on a manual clock: the ad policy over the real wrapper
// and the scriptable SDK, the real wallet, and a window manager that builds the game's own phone
// templates of the no-connection and message windows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/KeyState.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "shop/ads/TestVideo.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "shop/wallet/CurrencyExtensions.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/shop/ads/AdsFixture.h"
#include "tests/shop/wallet/WalletFakes.h"

namespace {

// Runs the test video from request to result window against a real wallet and window manager, with
// the SDK, the connection and the clock under the test's control. Each row of a table says what
// happens before the request and 0.5 s after it, and which window, text and coin change must
// follow. The fixture builds the window layer first and then the manager on it; a test calls Start
// for the ad policy before it creates a TestVideo, and moves time with Frames.
struct Case {
  const char* name;
  std::function<void(AdsFixture&)> before;  // before the request
  // At 0.5 s after the request (a shown video gets its reward and its close here).
  std::function<void(AdsFixture&)> during;
  const char* window;   // the front window once the request ended, "" for none
  const char* message;  // its text
  int coinsAdded;
  bool answeredAtOnce = false;  // the policy answers inside the request
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TestVideoTest : public AdsFixture, public ::testing::WithParamInterface<Case> {
 public:
  TestVideoTest() {
    // This state is static and outlives a fixture, so it is reset on both sides of a test;
    // otherwise the next window manager would meet what the last one left.
    WindowsManager::ResetInited();
    ShellTemplates::RegisterWindows(registry, tweens);
    NoConnectionWindow::RegisterTemplateComponent(registry, tweens);
    Localization::RegisterTemplateComponents(registry);
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
    WindowsManager::Deps deps{tweens,    windowScreen, back,     bus,     banner, container, templates, registry,
                              nullptr,   *layer.mainCanvas, *layer.shadow, [] { return false; }};
    windows = layer.root->AddComponent<WindowsManager>(std::move(deps));
    ui.Update(0);
    wallet.Initialize();
  }
  ~TestVideoTest() override {
    // Stops the tweens while the windows they move still exist; the members go only after this
    // body.
    tweens.KillAll();
    WindowsManager::ResetInited();
  }

  void Frames(double seconds) {
    // The small margin absorbs rounding: ten additions of 0.1 come to just under 1.0, which
    // without it would add an eleventh frame to a run of one second.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      clock.Advance(0.1);
      loop.RunFrame();
      tweens.Update(0.1f, 0.1f);
      ui.Update(0.1f);
      ui.EndFrame();
    }
  }
  std::string FrontName() const { return windows->Front() ? windows->Front()->WindowKey() : ""; }
  std::string FrontMessage() const {
    // With no window in front the pointer is null, both casts give null and the text is empty;
    // "<no label>" marks a window whose label was not found.
    if (auto* w = dynamic_cast<NoConnectionWindow*>(windows->Front()))
      return w->MessageText() ? w->MessageText()->Text() : "<no label>";
    if (auto* w = dynamic_cast<ToastInfoWindow*>(windows->Front()))
      return w->GetLabels().description ? w->GetLabels().description->Text() : "<no label>";
    return "";
  }

  engine::UiSystem ui;
  engine::TweenManager tweens;
  engine::KeyState keys;
  BackButton back{keys};
  GlobalSettings::Screen windowScreen{back};
  Ads::NoBannerSwitch banner;
  Windows::DiContainer container;
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  engine::TemplateLibrary templates{ZENDALO_RESOURCES_DIR};
  WindowLayer layer;
  WindowsManager* windows = nullptr;
  FakeCollections collections;
  FakeChests chests;
  ShopContainer wallet{collections, chests};
};

TEST_P(TestVideoTest, EndsInTheWindowAndTheBalanceOfItsResult) {
  const Case& c = GetParam();
  Start();
  if (c.before) c.before(*this);
  const int coins = wallet.GetCurrencyCount(CurrencyType::Coin);
  TestVideo video(*manager, wallet, *windows);
  ASSERT_TRUE(video.Request());
  EXPECT_EQ(video.Waiting(), !c.answeredAtOnce);
  if (video.Waiting()) {
    EXPECT_FALSE(video.Request()) << "a second request while the first waits asks nothing";
  }
  Frames(0.5);
  if (c.during) c.during(*this);
  // With the 0.5 s above this makes 9.5 s, longer than the 7 s a first request waits for a video,
  // so a case where none loads has ended too.
  Frames(9.0);

  EXPECT_FALSE(video.Waiting());
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), coins + c.coinsAdded);
  EXPECT_EQ(FrontName(), c.window);
  std::string message = c.message;
  if (c.coinsAdded > 0)
    message += CurrencyExtensions::ToCurrencyString(coins) + ", now " +
               CurrencyExtensions::ToCurrencyString(coins + c.coinsAdded);
  EXPECT_EQ(FrontMessage(), message);
  EXPECT_EQ(ads.Count("show:" + Unit()) > 0, std::string(c.name) == "shown") << "only a loaded video shows";
  EXPECT_TRUE(video.Request()) << "a new request once the last one ended";
}

const auto loaded = [](AdsFixture& t) { t.ads.FireLoaded(t.Unit()); };
// The second reward must not pay again: the "shown" row expects RewardCoins once.
const auto rewardTwiceAndClose = [](AdsFixture& t) {
  t.ads.FireReward(t.Unit());
  t.ads.FireReward(t.Unit());
  t.ads.FireClosed(t.Info());
};

// A request for which no video loads pays the same coins as a watched one; the three rows with no
// connection or with videos off pay none. The last argument names the tests after the rows, so a
// name may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Results, TestVideoTest,
    ::testing::Values(
        Case{"shown", loaded, rewardTwiceAndClose, "ToastInfoWindow", "Coins: ", TestVideo::RewardCoins},
        Case{"none_loads", nullptr, nullptr, "ToastInfoWindow", "Coins: ", TestVideo::RewardCoins},
        Case{"offline", [](AdsFixture& f) { f.connectivity.Set(false); }, nullptr, "NoConnectionWindow",
             "no_connection", 0, true},
        Case{"switched_off",
             [](AdsFixture& f) {
               f.env.Activate({{"ads_on_rewarded_buttons", "0"}, {"ads_on_rewarded_shop", "0"}});
             },
             nullptr, "NoConnectionWindow", "no_connection", 0, true},
        Case{"offline_while_waiting", nullptr, [](AdsFixture& f) { f.connectivity.Set(false); },
             "NoConnectionWindow", "no_connection", 0}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

using TestVideoOwnerTest = TestVideoTest;

TEST_F(TestVideoOwnerTest, AResultAfterItsOwnerHasGoneStillBooksButOpensNothing) {
  Start();
  const int coins = wallet.GetCurrencyCount(CurrencyType::Coin);
  auto video = std::make_unique<TestVideo>(*manager, wallet, *windows);
  video->Request();
  // The request is still waiting, as no video was loaded. When the wait runs out, the grant must
  // work without the destroyed object.
  video.reset();
  Frames(9.0);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), coins + TestVideo::RewardCoins);
  EXPECT_EQ(windows->Depth(), 0u);
}

}  // namespace
