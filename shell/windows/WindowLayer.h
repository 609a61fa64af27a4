#pragma once
// The layer every window is built under: a root canvas over the whole screen (1080 units wide),
// enabled only while a window is open, and the full-screen shadow on a canvas of its own. The
// shadow's alpha is the dimming (0 to 1 over a fixed darkness); at alpha 0 it still takes the taps
// meant for what lies below.
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

struct WindowLayer {
  engine::Node* root = nullptr;
  engine::Canvas* mainCanvas = nullptr;
  engine::Image* shadow = nullptr;
};

// Builds the layer on a root node of the UI. sprites: where the shadow's plain picture comes from
// (none: drawn without one).
WindowLayer BuildWindowLayer(engine::Node& root, engine::SpriteLibrary* sprites, int screenWidth,
                             int screenHeight);
