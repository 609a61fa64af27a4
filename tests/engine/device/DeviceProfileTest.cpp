/*
 * Checks how a device profile is built from presets, JSON text, command line flags and an
 * environment variable, and how bad input is reported. Parsing gives an optional-like result plus
 * an error text, while the choice by arguments yields a usable profile even after an error. One
 * test changes the process environment and writes a temporary profile, then removes both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/device/DeviceProfile.h"

namespace engine {
namespace {

TEST(DeviceProfileTest, JsonStartsFromTheNamedPresetAndOverridesWhatItGives) {
  std::string error;
  auto profile = DeviceProfile::FromJson(
      R"({"kind":"tablet","width":1200,"safeArea":{"top":30},"sdkLevel":25,"language":"de","extra":1})",
      &error);
  ASSERT_TRUE(profile) << error;
  // Only the given keys differ from the tablet preset. The unknown "extra" key is ignored and does
  // not make the parse fail.
  DeviceProfile expected = DeviceProfile::Tablet();
  expected.WidthPixels = 1200;
  expected.SafeArea.Top = 30;
  expected.SdkLevel = 25;
  expected.Language = "de";
  EXPECT_EQ(*profile, expected);
}

TEST(DeviceProfileTest, ToJsonReadsBackTheSameProfile) {
  DeviceProfile p = DeviceProfile::Phone();
  // Quotes in the model check that the writer escapes them, and four different insets would reveal
  // swapped sides.
  p.Model = "Test \"quoted\"";
  p.SafeArea = {1, 2, 3, 4};
  auto back = DeviceProfile::FromJson(p.ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, p);
}

TEST(DeviceProfileTest, BadInputIsRejectedWithTheKeyNamed) {
  // The error text has to contain the mentions string. In the last case each inset is valid alone,
  // but 60 + 60 = 120 exceeds the width of 100.
  struct Case {
    const char* json;
    const char* mentions;
  } cases[] = {
      {"[1,2]", "JSON object"},
      {"{not json", "JSON object"},
      {R"({"kind":"watch"})", "kind"},
      {R"({"width":"wide"})", "width"},
      {R"({"width":0})", "width"},
      {R"({"density":-1})", "density"},
      {R"({"sdkLevel":2.5})", "sdkLevel"},
      {R"({"model":7})", "model"},
      {R"({"safeArea":3})", "safeArea"},
      {R"({"width":100,"safeArea":{"left":60,"right":60}})", "safeArea"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(DeviceProfile::FromJson(c.json, &error)) << c.json;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << " -> " << error;
  }
  // One byte above the limit is refused, here without an error pointer.
  EXPECT_FALSE(DeviceProfile::FromJson(std::string(DeviceProfile::MaxFileBytes + 1, ' ')));
}

TEST(DeviceProfileTest, ArgumentsPickTheLastFlagThenTheEnvironmentThenAPhone) {
  const std::string path =
      std::string(std::getenv("ZENDALO_TEST_DATA_DIR") ? std::getenv("ZENDALO_TEST_DATA_DIR") : ".") +
      "/device_profile_test.json";
  { std::ofstream(path) << R"({"kind":"phone","model":"From File"})"; }
  // Clears any value from the caller's environment, or the phone default below could not be seen.
  unsetenv("ZENDALO_DEVICE");
  const char* none[] = {"game"};
  EXPECT_EQ(DeviceProfile::FromArguments(1, none), DeviceProfile::Phone());
  const std::string fileFlag = "--device=" + path;
  // The array holds a pointer into fileFlag, so that string must live as long as the array is
  // used. Both flags are valid and the later one wins.
  const char* two[] = {"game", "--device=tablet", fileFlag.c_str()};
  EXPECT_EQ(DeviceProfile::FromArguments(3, two).Model, "From File");
  setenv("ZENDALO_DEVICE", "tablet", 1);
  EXPECT_TRUE(DeviceProfile::FromArguments(1, none).IsTablet());
  // The environment still says tablet here, yet a phone is expected: a flag that fails to load
  // does not fall through to the variable.
  const char* bad[] = {"game", "--device=/no/such/profile.json"};
  std::string error;
  EXPECT_EQ(DeviceProfile::FromArguments(2, bad, &error), DeviceProfile::Phone())
      << "a bad choice falls back";
  EXPECT_NE(error.find("/no/such/profile.json"), std::string::npos);
  unsetenv("ZENDALO_DEVICE");
  std::filesystem::remove(path);
}

TEST(DeviceProfileTest, PresetsAreSensibleDevices) {
  // The third argument is the allowed distance, so the phone may measure 6.1 to 6.5 inches and the
  // tablet 10.6 to 11.2.
  EXPECT_NEAR(DeviceProfile::Phone().DiagonalInches(), 6.3, 0.2);
  EXPECT_NEAR(DeviceProfile::Tablet().DiagonalInches(), 10.9, 0.3);
  EXPECT_FALSE(DeviceProfile::Phone().IsTablet());
}

}  // namespace
}  // namespace engine
