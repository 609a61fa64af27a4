/*
 * Draws an imitation status bar from plain filled rectangles in two theme colours. The signs are
 * measured in eighths of the bar's height, so they scale with it.
 */
#include "foundation/device/statusbar/StatusBarOverlay.h"

#include "foundation/device/statusbar/StatusBar.h"
#include "sdk/android/AndroidActivity.h"

void StatusBarOverlay::Draw(engine::Renderer& renderer, const AndroidActivity* activity, float scale) {
  if (!activity || !activity->StatusBar().Visible || scale <= 0) return;
  const float height = static_cast<float>(activity->Profile().StatusBarHeight) * scale;
  // Skips a bar thinner than one pixel, such as a height of 24 at scale 0.04, which gives 0.96.
  if (height < 1) return;
  const bool light = activity->StatusBar().Theme == static_cast<int>(StatusBarTheme::Light);
  const engine::Color32 strip = light ? engine::Color32{0, 0, 0, 110} : engine::Color32{245, 245, 245, 230};
  const engine::Color32 sign = light ? engine::Color32{255, 255, 255, 235} : engine::Color32{20, 20, 20, 235};
  const float width = static_cast<float>(renderer.Width());
  renderer.FillRect({0, 0, width, height}, strip);
  // Clock on the left as three blocks, signal bars and a battery on the right.
  const float unit = height / 8;
  const float mid = height / 2;
  // At height 48 the unit is 6, so the blocks start at 18, 32.4 and 46.8, each 10.8 wide.
  for (int i = 0; i < 3; ++i) {
    renderer.FillRect(
        {unit * (3 + 2.4f * static_cast<float>(i)), mid - unit * 1.2f, unit * 1.8f, unit * 2.4f}, sign);
  }
  const float right = width - unit * 3;
  renderer.FillRect({right - unit * 5, mid - unit * 1.3f, unit * 5, unit * 2.6f}, sign);  // battery
  renderer.FillRect({right, mid - unit * 0.6f, unit * 0.6f, unit * 1.2f}, sign);
  for (int i = 0; i < 4; ++i) {
    // Heights run 0.8, 1.4, 2.0 and 2.6 units from a shared bottom edge, so the tallest bar
    // matches the battery.
    const float barHeight = unit * (0.8f + 0.6f * static_cast<float>(i));
    renderer.FillRect(
        {right - unit * (12 - 1.3f * static_cast<float>(i)), mid + unit * 1.3f - barHeight, unit, barHeight},
        sign);
  }
}
