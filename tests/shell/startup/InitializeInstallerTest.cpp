// The loading scene's start-up on a manual clock: the "[LOADING]" lines in their order, the waits
// that hold the start-up and their limits, the launch half a second after the menu's scene is in,
// the fade-out half a second later, and the loading scene gone at the end.
#include "shell/startup/InitializeInstaller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineLog.h"
#include "engine/files/DataPaths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "foundation/device/DesktopDevice.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/device/statusbar/StatusBar.h"
#include "foundation/logging/DDebug.h"
#include "engine/prefs/PrefsStore.h"
#include "level/themes/HUDController.h"
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"
#include "tests/support/TempFolder.h"

namespace {

// The clock and the tweens advance by this same step, so logged times and fade progress can be
// compared.
constexpr double kDt = 1.0 / 60;

// Runs the real installer in a scene of its own, with fake remote services and a clock that moves
// only in Frame. Scene 1 is the loading scene, and 2 and 3 are menu scenes. Loading lines go into
// loading, while launches, scene loads and unloads and the menu action share the list events, so
// that their order relative to each other can be checked.
class InitializeInstallerTest : public ::testing::Test {
 protected:
  // The data path is redirected first, so the steps after it already work with the temporary
  // folder. The resets are needed because these classes keep state for the whole process: a
  // MenuLoaded left true by an earlier test would spoil the checks that it is still false.
  InitializeInstallerTest() : folder("startup") {
    engine::DataPaths::SetPersistentDataPathOverride(folder.path.string());
    InitializeInstaller::ResetStatics();
    HUDController::ResetForTests();
    AudioManager::ResetStatics();
    StatusBarWrapper::Reset();
    RemoteConfigManager::ResetForTests();
    FirebaseManager::ResetForTests();
    RemoteConfigHooks hooks;
    hooks.flushSettings = [] { return true; };
    RemoteConfigManager::Configure(RemoteConfigServices{&remote, nullptr, nullptr, hooks});
    FirebaseManager::Configure(&dependencies, nullptr);
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    // Both logs feed Record, so a loading line is kept whichever of the two it was written to.
    DDebug::SetSink([this](DDebug::LogLevel, std::string_view, std::string_view text) { Record(text); });
    engine::EngineLog::SetSink([this](std::string_view text) { Record(text); });
    ui.SetScreenSize(108, 234);
    subscriptions += runtime.Signals().Subscribe<AppLaunchedSignal>([this] {
      launched.push_back(Now());
      events.push_back("launched");
    });
    subscriptions += InitializeInstaller::LoadMenuAction.Subscribe([this] {
      // The text tells whether the flag was already set when the action fired, so the expected
      // list of events also checks that order.
      events.push_back(InitializeInstaller::MenuLoaded ? "menu loaded, action" : "action before menu loaded");
    });
    for (int index : {2, 3})
      scenes.Register(index, "Menu" + std::to_string(index), [this, index](engine::Scene&) {
        events.push_back("scene " + std::to_string(index));
      });
    // This runs when scene 1 is loaded, not here, so group and installer stay null until Load. A
    // test that needs its own catalogueReady sets it before Load, since it is handed over at that
    // moment.
    scenes.Register(1, "Initialize", [this](engine::Scene& scene) {
      engine::Node* root = scene.CreateRoot("LoadingCanvas");
      group = root->AddComponent<engine::CanvasGroup>();
      InitializeInstaller::Deps deps{runtime, tweens, scenes, services,
                                     ProjectInstaller::Environment{engine::DeviceProfile::Phone(),
                                                                   ZENDALO_RESOURCES_DIR, nullptr, nullptr, nullptr},
                                     root, group, catalogueReady, {}};
      deps.onMenuSceneLoaded = [this](engine::Scene& s) { events.push_back("loaded " + s.Name()); };
      installer = &scene.Add<InitializeInstaller>(std::move(deps));
    });
    subscriptions += scenes.SceneUnloaded.Subscribe([this](int index) {
      events.push_back("unloaded " + std::to_string(index));
    });
  }
  // Subscriptions go first, so the unloading below no longer writes events. The unload is carried
  // out by scenes.Update, and then the tweens and services end. The sinks capture this object, so
  // they must be removed before it is gone; the statics and the data path are put back last for
  // the next test.
  ~InitializeInstallerTest() override {
    subscriptions.Clear();
    scenes.UnloadSceneAsync(1);
    scenes.Update();
    tweens.KillAll();
    services.Dispose();
    engine::EngineLog::SetSink(nullptr);
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
    InitializeInstaller::ResetStatics();
    RemoteConfigManager::ResetForTests();
    FirebaseManager::ResetForTests();
    AudioManager::ResetStatics();
    StatusBarWrapper::Reset();
    engine::DataPaths::SetPersistentDataPathOverride("");
  }
  void Record(std::string_view text) {
    // rfind with position 0 can only match at the start, so this is a prefix test; other log lines
    // are dropped.
    if (text.rfind("[LOADING] ", 0) == 0) loading.emplace_back(text);
  }
  double Now() { return runtime.Loop().Clock().RealtimeSinceStartup(); }
  void Load() {
    ASSERT_TRUE(scenes.LoadSceneAsync(1, engine::LoadSceneMode::Single));
    // The request alone does not build the scene; this update does, and with it the callback that
    // sets installer.
    scenes.Update();
    ASSERT_NE(installer, nullptr);
  }
  void Frame() {
    // Time moves first, so everything run in this frame sees the new time. The polls follow the
    // loop and deliver the answers of the remote services, then services and scenes take their
    // turn, and tweens move last by the same step.
    clock->Advance(kDt);
    runtime.Loop().RunFrame();
    FirebaseManager::Poll();
    RemoteConfigManager::Poll();
    services.Tick();
    scenes.Update();
    tweens.Update(kDt, kDt);
  }
  void Run(double seconds) {
    // Runs whole frames, so the time covered can exceed the request by up to about a frame. Zero
    // or a negative time runs none.
    for (double t = 0; t < seconds; t += kDt) Frame();
  }
  // Gives both answers that the tests count as a ready backend: the dependency check and the
  // remote defaults.
  void AnswerBackend() {
    dependencies.Answer(sdk::DependencyStatus::Available);
    remote.CompleteSetDefaults();
  }
  // The lines without their times.
  std::vector<std::string> Steps() const {
    std::vector<std::string> out;
    for (const std::string& line : loading) {
      // The prefix "[LOADING] " is 10 characters long and the time follows the last space, so
      // "[LOADING] InitializeInstaller.Start 1 0.0167" becomes "InitializeInstaller.Start 1".
      const size_t space = line.rfind(' ');
      out.push_back(line.substr(10, space - 10));
    }
    return out;
  }
  bool Logged(const std::string& step) const {
    const std::vector<std::string> s = Steps();
    return std::find(s.begin(), s.end(), step) != s.end();
  }

  // Members are destroyed in reverse order, so the folder, declared first, outlasts everything
  // that may use it.
  test_support::TempFolder folder;
  DesktopDevice desktop{engine::DeviceProfile::Phone(), false};
  // The runtime takes ownership on the next line; this plain pointer stays only to advance the
  // time and must not be deleted. It has to be declared before runtime, which is built from it.
  engine::ManualClockSource* clock = new engine::ManualClockSource();
  engine::Runtime runtime{std::unique_ptr<engine::IClockSource>(clock)};
  sdk::FakeRemoteConfigService remote;
  sdk::FakeBackendDependencies dependencies;
  engine::UiSystem ui{engine::UiResources{}};
  engine::SceneManager scenes{ui};
  engine::TweenManager tweens;
  // argv holds pointers to writable characters, as in main, so the name is an array and not a
  // literal. Both are declared before services, which receives them.
  char name[5] = "game";
  char* argv[1] = {name};
  ProjectInstaller services{runtime, 1, argv};
  std::function<bool()> catalogueReady;
  engine::CanvasGroup* group = nullptr;
  InitializeInstaller* installer = nullptr;
  std::vector<std::string> loading;
  std::vector<std::string> events;
  std::vector<double> launched;
  engine::SubscriptionBag subscriptions;
};

TEST_F(InitializeInstallerTest, ANormalStartWritesEveryLineInOrderAndLaunchesOnce) {
  HUDController::PreloadLastHUD();  // the splash did
  Load();
  Run(0.2);
  EXPECT_FALSE(Logged("InitializeInstaller.Start 3")) << "waits for the backend";
  AnswerBackend();
  Run(0.1);
  ASSERT_TRUE(Logged("InitializeInstaller.AfterInited 6"));
  std::vector<std::string> expected = {"InitializeInstaller.Start 1", "InitializeInstaller.Start 2",
                                       "InitializeInstaller.Start 3", "InitializeInstaller.Start 4"};
  // The installer's twelve lines fall between Start 4 and Start 5, because the bindings are
  // installed in the middle of the start-up.
  for (int i = 1; i <= 12; ++i) expected.push_back("ProjectInstaller.InstallBindings " + std::to_string(i));
  for (const char* s : {"InitializeInstaller.Start 5", "InitializeInstaller.Start 6", "InitializeInstaller.Start 7",
                        "InitializeInstaller.AfterInited 1", "InitializeInstaller.AfterInited 2",
                        "InitializeInstaller.AfterInited 3", "InitializeInstaller.AfterInited 5",
                        "InitializeInstaller.AfterInited 6"})
    expected.push_back(s);
  EXPECT_EQ(Steps(), expected);
  for (const std::string& line : loading) {
    const std::string time = line.substr(line.rfind(' ') + 1);
    // Counts the point and what follows it: in "0.2167" the size is 6 and the point is at 1, which
    // gives 5.
    EXPECT_EQ(time.size() - time.find('.'), 5u) << "four decimals: " << line;
  }
  const std::string& loadedLine = loading.back();
  // The last line's own time is the zero point for the launch delay. Reading it from the log
  // avoids guessing how many frames the load took.
  const double loadedAt = std::stod(loadedLine.substr(loadedLine.rfind(' ') + 1));
  EXPECT_TRUE(launched.empty());
  // Stops 0.05 seconds short of the launch; the 0.1 seconds run afterwards cross it.
  Run(loadedAt + 0.45 - Now());
  EXPECT_TRUE(launched.empty()) << "half a second after the load";
  Run(0.1);
  EXPECT_NEAR(group->Alpha(), 1.0f, 1e-3) << "faded in";
  ASSERT_EQ(launched.size(), 1u);
  // The launch can only happen on a frame, so up to two frames of difference are accepted.
  EXPECT_NEAR(launched[0] - loadedAt, 0.5, 2 * kDt);
  EXPECT_TRUE(StatusBarWrapper::RememberedActive()) << "the status bar shows as the game launches";
  EXPECT_FALSE(InitializeInstaller::MenuLoaded);
  // This reaches about 1.25 seconds after the load. The fade-out starts half a second after the
  // launch, at about 1.0, so it is under way but not finished; the next 0.4 seconds let it end.
  Run(0.7);
  EXPECT_FALSE(InitializeInstaller::MenuLoaded) << "the fade-out has not ended";
  EXPECT_LT(group->Alpha(), 1.0f);
  Run(0.4);
  EXPECT_TRUE(InitializeInstaller::MenuLoaded);
  // The menu scene is built before its loaded callback runs, and the loading scene goes only after
  // the menu action, so listeners are called while it still exists.
  EXPECT_EQ(events, (std::vector<std::string>{"scene 2", "loaded Menu2", "launched", "menu loaded, action",
                                              "unloaded 1"}));
  Run(2);
  EXPECT_EQ(launched.size(), 1u) << "once per process";
  // The action is not repeated for those who subscribe after it fired; code that arrives later has
  // MenuLoaded to go by.
  bool late = false;
  engine::Subscription s = InitializeInstaller::LoadMenuAction.Subscribe([&] { late = true; });
  Run(1);
  EXPECT_FALSE(late) << "a late listener is never called";
}

// Each wait holds the start-up until its service is ready or its limit passes; then the service
// and the limit are logged and the start-up goes on with the fallback.
struct WaitCase {
  // Also becomes the end of the test's name, so it must be unique among the rows and hold only
  // letters, digits and underscores.
  const char* name;
  bool backend, catalogue, theme;  // ready from the start
  const char* heldBefore;          // the line that does not come while the service is not ready
  double limit;
  const char* error;
};
// Each row leaves exactly one service not ready, so the single error expected by the test can only
// come from that wait. The limits are the installer's own constants, so changing one there moves
// the test with it.
const WaitCase kWaitCases[] = {
    {"backend", false, true, true, "InitializeInstaller.Start 3", InitializeInstaller::BackendWaitSeconds,
     "the backend did not answer"},
    {"catalogue", true, false, true, "InitializeInstaller.Start 6", InitializeInstaller::CatalogueWaitSeconds,
     "the level catalogue was not ready"},
    {"theme", true, true, false, "InitializeInstaller.Start 7", InitializeInstaller::ThemeWaitSeconds,
     "no screen theme"},
};

class InitializeInstallerWaitTest : public InitializeInstallerTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(InitializeInstallerWaitTest, HoldsUntilReadyOrItsLimitAndThenGoesOn) {
  const WaitCase& c = GetParam();
  std::vector<std::string> errors;
  // This replaces the fixture's sink, so it has to call Record itself; without that, the loading
  // lines written through DDebug would no longer be collected.
  DDebug::SetSink([&](DDebug::LogLevel level, std::string_view, std::string_view text) {
    Record(text);
    if (level == DDebug::LogLevel::Error) errors.emplace_back(text);
  });
  if (c.theme) HUDController::PreloadLastHUD();
  // Without the splash, a chosen theme that cannot be had (no resource, no cached picture, no
  // server) keeps the theme not ready; theme 0 would be ready as soon as the loader starts.
  if (!c.theme) {
    engine::PlayerPrefs::SetInt(HUDController::THEME_KEY, 7);
    engine::PlayerPrefs::SetInt(HUDController::THEME_LAST_KEY, 7);
  }
  catalogueReady = [&] { return c.catalogue; };
  Load();
  if (c.backend) AnswerBackend();
  // Half a second is left on each side of the limit, since the wait begins only after the earlier
  // steps have run. The line must be missing before the limit and present after it.
  Run(c.limit - 0.5);
  EXPECT_FALSE(Logged(c.heldBefore));
  Run(1.0);
  EXPECT_TRUE(Logged(c.heldBefore));
  // One error in all: the two services that were ready must not have logged any.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  EXPECT_TRUE(HUDController::Initialized()) << "a theme, the built-in one at least";
  // Covers the rest of the way: the launch after half a second, the fade-out from about one second
  // on, and the end of the loading scene.
  Run(3);
  EXPECT_TRUE(InitializeInstaller::MenuLoaded) << "the start-up ended";
  EXPECT_EQ(launched.size(), 1u);
  // Removes the chosen theme, so that a later test does not start with theme 7.
  engine::PlayerPrefs::DeleteKey(HUDController::THEME_KEY);
  engine::PlayerPrefs::DeleteKey(HUDController::THEME_LAST_KEY);
}

// Makes one test for each row and names it after the row, so a failure reads as ".../backend" and
// not as a bare number.
INSTANTIATE_TEST_SUITE_P(Waits, InitializeInstallerWaitTest, ::testing::ValuesIn(kWaitCases),
                         [](const ::testing::TestParamInfo<WaitCase>& param) { return std::string(param.param.name); });

}  // namespace
