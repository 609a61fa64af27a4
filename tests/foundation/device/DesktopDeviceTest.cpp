/*
 * Drives the desktop device layer through its public entry points: the device with its activity
 * and profile, the switch store adapter, the watchdog's report and the simulated status bar. Much
 * of this goes through process-wide statics, so the tests install their own objects there, act,
 * and then look at what came out. A static that points at a test's local has to be cleared before
 * that local ends, or later calls would follow a dangling pointer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "FakeSwitchStore.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/render/Renderer.h"
#include "foundation/device/DesktopDevice.h"
#include "foundation/device/anr/AnrCatcher.h"
#include "foundation/device/statusbar/StatusBarOverlay.h"
#include "sdk/android/AndroidNativeHelper.h"
#include "sdk/crash/CrashReporter.h"

namespace {

TEST(DesktopDeviceTest, MakesTheProfileAndActivityCurrentAndQueuesUiWorkOnTheMainThread) {
  // With 0 as the last argument a driver already named in the environment wins, and the dummy one
  // is only the default. It is set before the device is built so that it is in place for any audio
  // the device opens.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  {
    // The inner scope ends the device early, so that the check after it can see the current
    // activity cleared.
    DesktopDevice device(engine::DeviceProfile::Tablet(), true);
    EXPECT_EQ(AndroidActivity::Current(), &device.Activity());
    EXPECT_TRUE(engine::DeviceProfile::Current().IsTablet());
    EXPECT_NE(device.Activity().Vibrator(), nullptr);
    engine::MainThreadDispatcher dispatcher;
    device.Attach(dispatcher);
    int ran = 0;
    // The lambda is only queued here: the count stays 0 until Drain runs it on this thread.
    AndroidNativeHelper::RunOnAndroidUiThread([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    dispatcher.Drain();
    EXPECT_EQ(ran, 1);
    // Sound may be unavailable on the machine running the test, so the pack is checked only when
    // it opened.
    if (device.HasSound()) {
      const AudioPack pack = device.LoadSounds();
      EXPECT_NE(pack.TileStrikeDestroy, 0u);
      EXPECT_EQ(pack.MenuMusic.size(), 1u);
      EXPECT_EQ(pack.GameMusic.size(), 1u);
    }
  }
  EXPECT_EQ(AndroidActivity::Current(), nullptr);
  // The current profile is static, so the tablet is replaced here for the tests that follow.
  engine::DeviceProfile::SetCurrent(engine::DeviceProfile::Phone());
}

// A stand-in for the remote configuration's static facade.
enum class FakeKey { sound_default, music_default, vibro_default };
struct FakeRemote {
  static inline std::vector<std::pair<FakeKey, bool>> writes;
  static bool GetLocalBool(FakeKey key) { return key == FakeKey::music_default; }
  static void SetLocalBool(FakeKey key, bool value) { writes.emplace_back(key, value); }
};

TEST(DesktopDeviceTest, RemoteSwitchStoreMapsEachSwitchToItsKey) {
  RemoteSwitchStore<FakeRemote, FakeKey> store;
  DeviceSwitches::SetStore(&store);
  // False differs from the built-in default of true, which proves that the installed store was
  // asked.
  EXPECT_FALSE(DeviceSwitches::GetLocalBool(DeviceSwitch::Sound));
  EXPECT_TRUE(DeviceSwitches::GetLocalBool(DeviceSwitch::Music));
  DeviceSwitches::SetLocalBool(DeviceSwitch::Vibration, true);
  DeviceSwitches::SetLocalBool(DeviceSwitch::Sound, false);
  // Clears the pointer while the local store still exists; the last check then gets the default.
  DeviceSwitches::SetStore(nullptr);
  const std::vector<std::pair<FakeKey, bool>> expected = {{FakeKey::vibro_default, true},
                                                          {FakeKey::sound_default, false}};
  EXPECT_EQ(FakeRemote::writes, expected);
  EXPECT_TRUE(DeviceSwitches::GetLocalBool(DeviceSwitch::Sound)) << "no store: the built-in default, on";
}

TEST(DesktopDeviceTest, TheWatchdogReportsToTheCrashReporterService) {
  sdk::RecordingCrashReporter reporter;
  AnrCatcher::SetCrashReporter(&reporter);
  AnrCatcher::OnAppNotResponding();
  ASSERT_EQ(reporter.Count(), 1u);
  EXPECT_EQ(reporter.Reports()[0].type, "ApplicationNotResponding");
  EXPECT_EQ(reporter.Reports()[0].message, "Detected Application Not Responding!");
  AnrCatcher::Shutdown();
}

TEST(DesktopDeviceTest, TheSimulatedStatusBarCoversTheProfilesHeightWhileShown) {
  auto renderer = engine::Renderer::CreateSoftware(100, 200);
  ASSERT_TRUE(renderer);
  engine::DeviceProfile profile = engine::DeviceProfile::Phone();
  profile.StatusBarHeight = 40;
  AndroidActivity activity(profile);
  const engine::Color32 background{10, 120, 200, 255};
  renderer->Clear(background);
  StatusBarOverlay::Draw(*renderer, &activity, 0.5f);
  // Row 10 would lie inside the strip if it were drawn, so the background colour here means that
  // nothing was.
  EXPECT_EQ(renderer->ReadPixel(50, 10), background) << "hidden until the plugin shows it";
  activity.MutableStatusBar().Visible = true;
  activity.MutableStatusBar().Theme = 1;  // Black: a light strip
  StatusBarOverlay::Draw(*renderer, &activity, 0.5f);
  const engine::Color32 strip = renderer->ReadPixel(50, 1);
  // The background's red is 10, so a value above 200 can only come from the strip, whatever its
  // exact shade.
  EXPECT_GT(strip.r, 200);
  EXPECT_EQ(renderer->ReadPixel(50, 25), background) << "40 device pixels at half scale: 20 pixels";
}

}  // namespace
