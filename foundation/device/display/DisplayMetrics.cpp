/*
 * Fills the static screen metrics behind the DisplayMetrics getters. The storage is shared by the
 * base class and both platform classes, so a later Initialize overwrites what an earlier one set.
 */
#include "foundation/device/display/DisplayMetrics.h"

#include <SDL.h>

#include "foundation/logging/DDebug.h"
#include "sdk/android/AndroidActivity.h"
#include "sdk/android/AndroidNativeHelper.h"

namespace {
// SDL can answer only once its video part is running. The fraction is cut off: 96.6 becomes 96.
int PlatformDpi() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0) return 0;
  return static_cast<int>(dpi);
}
}  // namespace

// Sets two of the seven values; sizes, scaled density and the per-axis dpi keep what they had.
void DisplayMetrics::Initialize() {
  _density = 1;
  _densityDpi = PlatformDpi();
}

void DisplayMetrics::Reset() {
  _density = 0;
  _densityDpi = 0;
  _heightPixels = 0;
  _widthPixels = 0;
  _scaledDensity = 0;
  _xdpi = 0;
  _ydpi = 0;
}

void DisplayMetricsAndroid::Initialize() {
  const AndroidActivity* activity = AndroidNativeHelper::Activity();
  // Without an activity the earlier values stand, which are 0 if nothing has set them.
  if (!activity) return;
  const engine::DeviceProfile& metrics = activity->Profile();
  _density = metrics.Density;
  _densityDpi = metrics.DensityDPI;
  _heightPixels = metrics.HeightPixels;
  _widthPixels = metrics.WidthPixels;
  _scaledDensity = metrics.ScaledDensity;
  _xdpi = metrics.XDPI;
  _ydpi = metrics.YDPI;
  DDebug::Log([] { return "Density: " + engine::FormatArg(_density).ToText(); });
  DDebug::Log([] { return "DensityDPI: " + std::to_string(_densityDpi); });
  DDebug::Log([] { return "HeightPixels: " + std::to_string(_heightPixels); });
  DDebug::Log([] { return "WidthPixels: " + std::to_string(_widthPixels); });
  DDebug::Log([] { return "ScaledDensity: " + engine::FormatArg(_scaledDensity).ToText(); });
  DDebug::Log([] { return "XDPI: " + engine::FormatArg(_xdpi).ToText(); });
  DDebug::Log([] { return "YDPI: " + engine::FormatArg(_ydpi).ToText(); });
}

void DisplayMetricsIOS::Initialize() {
  // No iPhone build exists; the values stay as they are.
}
