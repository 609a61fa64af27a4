/*
 * Checks the helpers that stand in front of an Android activity, both with an activity alive and
 * with none. The activities are made on the stack from a DeviceProfile; AndroidNativeHelper finds
 * the living one by itself, while StatusBarPlugin is handed its activity. The cached SDK level and
 * the plugin's activity outlive a test, so the tests that touch them reset them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sdk/android/AndroidActivity.h"
#include "sdk/android/AndroidNativeHelper.h"
#include "sdk/android/AndroidVibrator.h"
#include "sdk/android/StatusBarPlugin.h"

namespace {

engine::DeviceProfile WithSdk(int level) {
  engine::DeviceProfile p = engine::DeviceProfile::Phone();
  p.SdkLevel = level;
  return p;
}

TEST(AndroidBridgeTest, SdkLevelIsMinusOneUntilReadThenKeptForTheProcess) {
  // The level is kept for the whole process, so one read by an earlier test would show up here
  // without the reset.
  AndroidNativeHelper::ResetCache();
  EXPECT_EQ(AndroidNativeHelper::AndroidSDKInt(), -1) << "no activity yet: the next call tries again";
  {
    AndroidActivity activity(WithSdk(24));
    EXPECT_EQ(AndroidNativeHelper::AndroidSDKInt(), 24);
  }
  AndroidActivity other(WithSdk(31));
  EXPECT_EQ(AndroidNativeHelper::AndroidSDKInt(), 24) << "read once, then cached";
  AndroidNativeHelper::ResetCache();
  EXPECT_EQ(AndroidNativeHelper::AndroidSDKInt(), 31);
  AndroidNativeHelper::ResetCache();
}

TEST(AndroidBridgeTest, UiThreadActionsGoThroughTheExecutorOrRunAtOnce) {
  EXPECT_NO_THROW(AndroidNativeHelper::RunOnAndroidUiThread([] { FAIL() << "no activity: dropped"; }));
  AndroidActivity activity(WithSdk(33));
  int ran = 0;
  AndroidNativeHelper::RunOnAndroidUiThread([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  std::vector<std::function<void()>> queue;
  // From here on actions go to the executor, which only stores them; the second one runs when the
  // test calls it.
  activity.SetUiThreadExecutor([&](std::function<void()> action) { queue.push_back(std::move(action)); });
  AndroidNativeHelper::RunOnAndroidUiThread([&] { ++ran; });
  EXPECT_EQ(ran, 1) << "queued, not run on the caller's stack";
  ASSERT_EQ(queue.size(), 1u);
  queue[0]();
  EXPECT_EQ(ran, 2);
}

TEST(AndroidBridgeTest, StatusBarPluginActsOnItsActivityOnly) {
  EXPECT_EQ(StatusBarPlugin::GetHeight(), 0);
  StatusBarPlugin::SetActive(true, 1);  // no activity: nothing to act on, no crash
  engine::DeviceProfile profile = engine::DeviceProfile::Tablet();
  AndroidActivity activity(profile);
  StatusBarPlugin::InitializeActivity(&activity);
  StatusBarPlugin::SetActive(true, 1);
  StatusBarPlugin::SetThemeStatusBar(0);
  EXPECT_TRUE(activity.StatusBar().Visible);
  EXPECT_EQ(activity.StatusBar().Theme, 0);
  EXPECT_EQ(StatusBarPlugin::GetHeight(), profile.StatusBarHeight);
  // The plugin would otherwise keep pointing at activity after it is destroyed.
  StatusBarPlugin::InitializeActivity(nullptr);
}

// A one-shot needs a length above 0 and an amplitude of 1 to 255 or the default, while a waveform
// also accepts amplitude 0. A repeat index must lie inside the list, so 2 is refused for two
// entries; -1 means no repeat.
TEST(AndroidBridgeTest, EffectFactoriesRefuseWhatAndroidRefuses) {
  EXPECT_TRUE(VibrationEffect::CreateOneShot(75, 40));
  EXPECT_TRUE(VibrationEffect::CreateOneShot(75, VibrationEffect::DEFAULT_AMPLITUDE));
  EXPECT_FALSE(VibrationEffect::CreateOneShot(0, 40));
  EXPECT_FALSE(VibrationEffect::CreateOneShot(10, 0));
  EXPECT_FALSE(VibrationEffect::CreateOneShot(10, 256));
  EXPECT_TRUE(VibrationEffect::CreateWaveform({0, 30, 20, 30}, 0));
  EXPECT_FALSE(VibrationEffect::CreateWaveform({0, 0}, -1)) << "no time at all";
  EXPECT_FALSE(VibrationEffect::CreateWaveform({10, 20}, 2)) << "repeat past the end";
  EXPECT_FALSE(VibrationEffect::CreateWaveform({10, -5}, -1));
  EXPECT_FALSE(VibrationEffect::CreateWaveform({10, 20}, {100}, -1)) << "lists of different lengths";
  EXPECT_TRUE(VibrationEffect::CreateWaveform({10, 20}, {0, 255}, -1));
}

}  // namespace
