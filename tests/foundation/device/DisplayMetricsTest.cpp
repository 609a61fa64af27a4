/*
 * Checks how the platform forms fill the static display values from the current activity's
 * profile, and what is left when there is no activity. The values outlive a test, so each one
 * resets them first and last.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "foundation/device/display/DisplayMetrics.h"
#include "sdk/android/AndroidActivity.h"

namespace {

TEST(DisplayMetricsTest, AndroidFormCopiesTheActivitysProfileAndLogsEachValue) {
  DisplayMetrics::Reset();
  engine::DeviceProfile profile = engine::DeviceProfile::Tablet();
  // A fraction that differs from YDPI, so swapped axes or a rounded log value would show.
  profile.XDPI = 281.5f;
  AndroidActivity activity(profile);
  LogCapture log;
  DisplayMetricsAndroid().Initialize();
  EXPECT_EQ(DisplayMetrics::Density(), profile.Density);
  EXPECT_EQ(DisplayMetrics::DensityDPI(), profile.DensityDPI);
  EXPECT_EQ(DisplayMetrics::HeightPixels(), profile.HeightPixels);
  EXPECT_EQ(DisplayMetrics::WidthPixels(), profile.WidthPixels);
  EXPECT_EQ(DisplayMetrics::ScaledDensity(), profile.ScaledDensity);
  EXPECT_EQ(DisplayMetrics::XDPI(), 281.5f);
  EXPECT_EQ(DisplayMetrics::YDPI(), profile.YDPI);
  const std::vector<std::string> expected = {"Density: 2",        "DensityDPI: 320",  "HeightPixels: 2560",
                                             "WidthPixels: 1600", "ScaledDensity: 2", "XDPI: 281.5",
                                             "YDPI: 276"};
  // Stops on a wrong count, since the loop indexes both lists by the same position; this also
  // fixes the order of the lines.
  ASSERT_EQ(log.Lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NE(log.Lines[i].find(expected[i]), std::string::npos) << log.Lines[i];
  DisplayMetrics::Reset();
}

TEST(DisplayMetricsTest, WithoutAnActivityEverythingStaysZero) {
  DisplayMetrics::Reset();
  DisplayMetricsAndroid().Initialize();
  DisplayMetricsIOS().Initialize();
  EXPECT_EQ(DisplayMetrics::Density(), 0.0f);
  EXPECT_EQ(DisplayMetrics::WidthPixels(), 0);
  DisplayMetrics base;
  // The base form needs no activity and sets a density of 1.
  base.Initialize();
  EXPECT_EQ(DisplayMetrics::Density(), 1.0f);
  DisplayMetrics::Reset();
}

}  // namespace
