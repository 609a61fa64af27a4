#pragma once
// Draws the simulated system status bar of the desktop: a strip of the device profile's height
// across the top while the plugin shows the bar, in its theme (Light: light signs on a dark strip,
// Black: dark signs on a light strip). `scale` maps device pixels to the renderer's pixels.
#include "engine/render/Renderer.h"

class AndroidActivity;

class StatusBarOverlay {
 public:
  // Nothing when there is no activity, the bar is hidden or has no height.
  static void Draw(engine::Renderer& renderer, const AndroidActivity* activity, float scale);
};
