#pragma once
// The phone/tablet decision: a screen whose shorter side is 600 dp or more is a tablet. It picks
// the scene variant and the window templates, so it is answered once per process.
#include <optional>

namespace Tools {

class ScreenHelper {
 public:
  // Reads the display metrics of the current activity (density and pixel size) on the first
  // call and keeps the answer. Without a density (no activity) the device counts as a phone.
  static bool IsTablet();
  // The rule on given metrics.
  static bool IsTablet(float density, int widthPixels, int heightPixels);
  // Forgets the kept answer (tests).
  static void Reset() { s_IsTablet.reset(); }

 private:
  static inline std::optional<bool> s_IsTablet;
};

}  // namespace Tools
