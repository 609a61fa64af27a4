/*
 * Follows pause and resume from the app lifecycle over the signal bus to the static status bar
 * wrapper, and on to whichever bar is installed. The wrapper remembers the state of the last
 * SetActive and replays it on resume, which most of the expected call lists turn on. A recording
 * bar shows the exact calls and their order, while the later tests use the real adapters. The
 * wrapper is static, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/device/statusbar/StatusBar.h"
#include "sdk/android/AndroidActivity.h"
#include "sdk/android/StatusBarPlugin.h"

namespace {

// Writes each call as a word and the theme's number, 0 for Light and 1 for Black.
class RecordingStatusBar final : public Wrappers::IStatusBar {
 public:
  std::vector<std::string> Calls;
  void SetActive(bool active, StatusBarTheme theme) override {
    Calls.push_back(std::string(active ? "show " : "hide ") + std::to_string(static_cast<int>(theme)));
  }
  void SetTheme(StatusBarTheme theme) override {
    Calls.push_back("theme " + std::to_string(static_cast<int>(theme)));
  }
  // Differs from the 0 that the wrapper gives without a bar, so the source of a height can be
  // told.
  int BarHeight() override { return 42; }
};

class StatusBarTest : public ::testing::Test {
 protected:
  StatusBarTest() { StatusBarWrapper::Reset(); }
  // The destructor body runs before the members go, so the wrapper lets go of the bar and the bus
  // while both still exist.
  ~StatusBarTest() override { StatusBarWrapper::Reset(); }
  engine::SignalBus bus;
  engine::AppLifecycle lifecycle;
  // Turns lifecycle changes into bus signals. It is declared after the two objects it takes, so
  // they exist before it and outlive it.
  ApplicationPauseExecute pauses{lifecycle, bus};
  RecordingStatusBar bar;
};

using Calls = std::vector<std::string>;

TEST_F(StatusBarTest, PauseBeforeTheFirstSetActiveHidesAndResumeShowsLight) {
  StatusBarWrapper::Initialize(&bar, bus);
  lifecycle.PauseChanged(true);
  lifecycle.PauseChanged(false);
  // With no SetActive to remember, the wrapper uses theme 0 and still shows the bar on resume.
  EXPECT_EQ(bar.Calls, (Calls{"hide 0", "show 0"}));
}

TEST_F(StatusBarTest, ResumeBringsBackTheThemeOfTheLastSetActiveNotOfSetTheme) {
  StatusBarWrapper::Initialize(&bar, bus);
  StatusBarWrapper::SetActive(true, StatusBarTheme::Black);
  StatusBarWrapper::SetTheme(StatusBarTheme::Light);
  bus.Fire<ApplicationPause>();
  bus.Fire<ApplicationUnpause>();
  // SetTheme passes its 0 on to the bar but is not remembered, so both the hide and the show that
  // follow carry the 1 from SetActive.
  EXPECT_EQ(bar.Calls, (Calls{"show 1", "theme 0", "hide 1", "show 1"}));
}

TEST_F(StatusBarTest, AHiddenBarStaysHiddenAfterResume) {
  StatusBarWrapper::Initialize(&bar, bus);
  StatusBarWrapper::SetActive(false, StatusBarTheme::Light);
  bus.Fire<ApplicationPause>();
  bus.Fire<ApplicationUnpause>();
  // One call each from SetActive, pause and resume: a resume still calls the bar, with the
  // remembered hidden state.
  EXPECT_EQ(bar.Calls, (Calls{"hide 0", "hide 0", "hide 0"}));
}

TEST_F(StatusBarTest, BeforeInitializeCallsAreHarmlessButTheStateIsKept) {
  EXPECT_EQ(StatusBarWrapper::BarHeight(), 0);
  StatusBarWrapper::SetActive(true, StatusBarTheme::Black);
  StatusBarWrapper::SetTheme(StatusBarTheme::Light);
  StatusBarWrapper::Initialize(&bar, bus);
  bus.Fire<ApplicationUnpause>();
  // Initialize itself replays nothing; the one call comes from the resume, with the Black stored
  // before a bar existed.
  EXPECT_EQ(bar.Calls, (Calls{"show 1"}));
  EXPECT_EQ(StatusBarWrapper::BarHeight(), 42);
}

TEST_F(StatusBarTest, InitializingTwiceDoesNotDoubleTheSignals) {
  StatusBarWrapper::Initialize(&bar, bus);
  StatusBarWrapper::Initialize(&bar, bus);
  bus.Fire<ApplicationPause>();
  // A second subscription would have made this two hides.
  EXPECT_EQ(bar.Calls, (Calls{"hide 0"}));
}

TEST_F(StatusBarTest, TheDesktopAdapterDrivesThePluginOfTheActivity) {
  engine::DeviceProfile profile = engine::DeviceProfile::Phone();
  profile.StatusBarHeight = 77;
  AndroidActivity activity(profile);
  {
    // The adapter is given only the bus, so it has to find the activity above by itself; the
    // activity must exist first.
    Wrappers::StatusBarAndroid android(bus);
    android.Initialize();
    EXPECT_TRUE(activity.StatusBar().Initialized);
    EXPECT_FALSE(activity.StatusBar().Visible) << "starting the adapter does not touch the bar";
    EXPECT_EQ(StatusBarWrapper::BarHeight(), 77);
    StatusBarWrapper::SetActive(true, StatusBarTheme::Black);
    EXPECT_TRUE(activity.StatusBar().Visible);
    EXPECT_EQ(activity.StatusBar().Theme, 1);
    lifecycle.PauseChanged(true);
    EXPECT_FALSE(activity.StatusBar().Visible);
    lifecycle.PauseChanged(false);
    EXPECT_TRUE(activity.StatusBar().Visible);
  }
  EXPECT_EQ(StatusBarWrapper::BarHeight(), 0) << "an ended adapter is no longer called";
  // The bus outlives the adapter, so a subscription left behind would call into an ended object
  // here.
  EXPECT_NO_THROW(bus.Fire<ApplicationPause>());
  // Takes the local activity out of the plugin before it ends.
  StatusBarPlugin::InitializeActivity(nullptr);
}

TEST_F(StatusBarTest, EditorAndIosBarsHaveNoHeight) {
  Wrappers::StatusBarEditor editor(bus);
  editor.Initialize();
  EXPECT_EQ(StatusBarWrapper::BarHeight(), 0);
  Wrappers::StatusBarIOS ios(bus);
  ios.Initialize();
  EXPECT_EQ(StatusBarWrapper::BarHeight(), 0);
}

TEST_F(StatusBarTest, FocusChangesAreSignalled) {
  std::vector<bool> seen;
  auto sub = bus.Subscribe<ApplicationFocus>([&](const ApplicationFocus& f) { seen.push_back(f.hasFocus); });
  lifecycle.FocusChanged(false);
  lifecycle.FocusChanged(true);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace
