/*
 * Divides the shorter side in pixels by the density and compares the result with 600. The call
 * without arguments feeds in the activity's metrics and stores the answer.
 */
#include "shell/screen/ScreenHelper.h"

#include <algorithm>
#include <string>

#include "foundation/logging/DDebug.h"
#include "sdk/android/AndroidActivity.h"
#include "sdk/android/AndroidNativeHelper.h"

namespace Tools {

bool ScreenHelper::IsTablet(float density, int widthPixels, int heightPixels) {
  // A density of 0 (metrics read without an activity) would make every screen endless in dp.
  if (!(density > 0)) {
    DDebug::LogWarning("[Screen] display density is " + std::to_string(density) + ": taken for a phone");
    return false;
  }
  // The shorter side makes the answer independent of rotation. 1600 x 2560 at density 2 gives 800,
  // a tablet; 1080 x 2400 at 3 gives 360, a phone.
  return static_cast<float>(std::min(widthPixels, heightPixels)) / density >= 600.0f;
}

bool ScreenHelper::IsTablet() {
  if (!s_IsTablet) {
    float density = 0;
    int width = 0, height = 0;
    if (const AndroidActivity* activity = AndroidNativeHelper::Activity()) {
      density = activity->Profile().Density;
      width = activity->Profile().WidthPixels;
      height = activity->Profile().HeightPixels;
    }
    s_IsTablet = IsTablet(density, width, height);
  }
  return *s_IsTablet;
}

}  // namespace Tools
