/*
 * Checks which vibrator calls the static manager makes for each type, API level and failure.
 * Initialise binds to the current activity and picks one-shot effects from level 26 or plain
 * durations below it; Vibrate then sends one call, which a recording vibrator keeps for
 * inspection. The manager, its switch and the native helper's cache all outlive a test, so they
 * have to be put back each time.
 */
#include <gtest/gtest.h>

#include "FakeSwitchStore.h"
#include "LogCapture.h"
#include "foundation/device/vibration/VibrationManager.h"
#include "sdk/android/AndroidActivity.h"
#include "sdk/android/AndroidNativeHelper.h"
#include "sdk/android/AndroidVibrator.h"

namespace {

using Type = VibrationManager::VibrationType;
using What = RecordingVibrator::Call::What;

// One simulated phone at a chosen API level, current for as long as it lives. The vibrator is
// declared before the activity that points at it and so is destroyed after it. The cache is reset
// once the activity exists, so that nothing remembered from an earlier phone is used; Initialise
// must come after this.
struct Device {
  explicit Device(int sdk) : activity(Profile(sdk)) {
    activity.SetVibrator(&vibrator);
    AndroidNativeHelper::ResetCache();
  }
  ~Device() {
    VibrationManager::Reset();
    // With an argument this sets the switch. False is the state that the test of the gate expects
    // to start from.
    VibrationManager::EnabledSettings(false);
    AndroidNativeHelper::ResetCache();
  }
  static engine::DeviceProfile Profile(int sdk) {
    engine::DeviceProfile p = engine::DeviceProfile::Phone();
    p.SdkLevel = sdk;
    return p;
  }
  RecordingVibrator vibrator;
  AndroidActivity activity;
};

struct Row {
  Type type;
  int64_t duration;
  int amplitude;
};
// VIBRATE and LIGHT_IMPACT share a duration of 40 and differ only in amplitude, so they can be
// told apart as effects but not as plain vibrations.
const Row kTable[] = {
    {Type::VIBRATE, 40, 40},   {Type::SUCCESS, 75, 40},   {Type::WARNING, 120, 40},
    {Type::FAILURE, 180, 40},  {Type::HANDHELD, 500, 40}, {Type::LIGHT_IMPACT, 40, 35},
    {Type::SELECTION, 20, 40},
};

TEST(VibrationManagerTest, FromLevel26EveryTypeIsAOneShotEffectOfItsRow) {
  Device device(26);
  VibrationManager::Initialise();
  ASSERT_TRUE(VibrationManager::UsesModernApi());
  for (const Row& row : kTable) {
    // Emptied for each row, so that a count of one means this type made exactly one call.
    device.vibrator.Calls.clear();
    VibrationManager::Vibrate(row.type);
    ASSERT_EQ(device.vibrator.Calls.size(), 1u) << static_cast<int>(row.type);
    const auto& call = device.vibrator.Calls[0];
    ASSERT_EQ(call.Kind, What::Effect);
    EXPECT_EQ(call.Effect->EffectKind, VibrationEffect::Kind::OneShot);
    EXPECT_EQ(call.Effect->Timings, std::vector<int64_t>{row.duration}) << static_cast<int>(row.type);
    EXPECT_EQ(call.Effect->Amplitudes, std::vector<int>{row.amplitude}) << static_cast<int>(row.type);
  }
}

TEST(VibrationManagerTest, BelowLevel26EveryTypeIsAPlainVibrateOfItsDuration) {
  Device device(25);
  VibrationManager::Initialise();
  ASSERT_FALSE(VibrationManager::UsesModernApi());
  for (const Row& row : kTable) {
    device.vibrator.Calls.clear();
    VibrationManager::Vibrate(row.type);
    ASSERT_EQ(device.vibrator.Calls.size(), 1u);
    EXPECT_EQ(device.vibrator.Calls[0].Kind, What::Duration);
    EXPECT_EQ(device.vibrator.Calls[0].Milliseconds, row.duration);
  }
  device.vibrator.Calls.clear();
  // The timings alternate between off and on: no wait, 50 ms on, 30 off, 50 on. A repeat index of
  // -1 plays them once.
  VibrationManager::CreateWaveform({0, 50, 30, 50}, {0, 200, 0, 100}, -1);
  ASSERT_EQ(device.vibrator.Calls.size(), 1u);
  EXPECT_EQ(device.vibrator.Calls[0].Kind, What::Pattern) << "amplitudes are dropped below 26";
}

TEST(VibrationManagerTest, ValuesOutsideTheTableDoNothing) {
  Device device(30);
  VibrationManager::Initialise();
  // The casts make numbers that match no type, one past each end of the range; they must not be
  // used to index the table.
  VibrationManager::Vibrate(static_cast<Type>(7));
  VibrationManager::Vibrate(static_cast<Type>(-1));
  EXPECT_TRUE(device.vibrator.Calls.empty());
}

TEST(VibrationManagerTest, TheSwitchGatesTheBuzzButNotTheLogLine) {
  Device device(30);
  VibrationManager::Initialise();
  LogCapture log;
  VibrationManager::VibrateIfSupportAndEnabled(Type::SUCCESS);
  EXPECT_TRUE(device.vibrator.Calls.empty())
      << "the switch reads false until the remote configuration sets it";
  VibrationManager::EnabledSettings(true);
  VibrationManager::VibrateIfSupportAndEnabled(Type::SUCCESS);
  EXPECT_EQ(device.vibrator.Calls.size(), 1u);
  // Two requests, two lines: the first was logged although the switch kept it from the vibrator.
  EXPECT_EQ(log.Count("<color=gray>vibro</color>"), 2);
}

TEST(VibrationManagerTest, SetEnabledSettingsStoresTheSwitch) {
  ScopedSwitchStore switches;
  VibrationManager::SetEnabledSettings(false);
  // The same value a second time, to show that a write is passed on even when nothing changes.
  VibrationManager::SetEnabledSettings(false);
  EXPECT_FALSE(VibrationManager::EnabledSettings());
  const std::vector<std::pair<DeviceSwitch, bool>> expected = {{DeviceSwitch::Vibration, false},
                                                               {DeviceSwitch::Vibration, false}};
  EXPECT_EQ(switches.Store.Writes, expected);
}

TEST(VibrationManagerTest, AMissingEffectsClassFallsBackToTheLegacyCallsAndReportsIt) {
  Device device(28);
  device.activity.SetVibrationEffectClassMissing(true);
  // Level 28 would normally use effects. The failure is thrown to the caller, yet the manager
  // stays bound and vibrates by duration, so a caller that catches the error can go on using it.
  EXPECT_THROW(VibrationManager::Initialise(), std::runtime_error);
  EXPECT_FALSE(VibrationManager::UsesModernApi());
  VibrationManager::Vibrate(Type::FAILURE);
  ASSERT_EQ(device.vibrator.Calls.size(), 1u);
  EXPECT_EQ(device.vibrator.Calls[0].Kind, What::Duration);
}

TEST(VibrationManagerTest, FailuresOfThePlatformAndBadEffectsAreQuiet) {
  Device device(26);
  VibrationManager::Initialise();
  // Makes the platform call itself throw; Vibrate has to swallow that, as a failed buzz must not
  // stop its caller.
  device.vibrator.ThrowOnEffect = true;
  EXPECT_NO_THROW(VibrationManager::Vibrate(Type::WARNING));
  // Drops whatever the throwing call may have recorded, so the final check covers only the two
  // refused effects.
  device.vibrator.Calls.clear();
  VibrationManager::CreateOneShot(0, 40);  // Android refuses a zero duration: no effect, nothing sent
  // The repeat index must fall inside the timings, and 5 is beyond the two given, so no effect is
  // made.
  VibrationManager::CreateWaveform({10, 20}, 5);
  EXPECT_TRUE(device.vibrator.Calls.empty());
}

TEST(VibrationManagerTest, WithoutAnActivityOrVibratorNothingHappens) {
  // No phone object is used here, so leftovers of earlier tests are dropped by hand.
  VibrationManager::Reset();
  AndroidNativeHelper::ResetCache();
  // No activity at all is quiet, while an activity without a vibrator, further down, is an error.
  EXPECT_NO_THROW(VibrationManager::Initialise());
  VibrationManager::Vibrate(Type::SUCCESS);
  VibrationManager::Cancel();
  EXPECT_FALSE(VibrationManager::HasVibrator());

  AndroidActivity activity(engine::DeviceProfile::Phone());  // no vibrator service
  EXPECT_THROW(VibrationManager::Initialise(), std::runtime_error)
      << "level 33 without a vibrator cannot bind";
  // After the failed binding there is nothing to call, and a request must still pass without
  // throwing.
  EXPECT_NO_THROW(VibrationManager::Vibrate(Type::SUCCESS));
  // Clears the cache by hand, as the phone object's destructor would, before the activity ends.
  AndroidNativeHelper::ResetCache();
}

}  // namespace
