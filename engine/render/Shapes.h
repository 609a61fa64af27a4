#pragma once
// Shapes drawn by code once into textures: rounded panels and buttons with gentle gradients, tile
// backs with a soft shadow, circles, glows, check marks. Every shape is a stack of layers drawn
// with anti-aliased edges from a signed distance, so corners stay smooth at any size.
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

struct ShapeLayer {
  // Rounded box inside the picture: inset from each edge (pixels), corner radius, vertical offset
  // (positive moves down), and a vertical gradient from top to bottom colour.
  float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
  float radius = 0;
  float offsetY = 0;
  Color top = Color::White();
  Color bottom = Color::White();
  // A blur above 0 makes the layer a soft shadow that fades over that many pixels.
  float blur = 0;
  // A ring instead of a filled box when above 0 (line width in pixels).
  float ringWidth = 0;
};

// Draws the layers bottom to top into a new width x height surface.
SurfacePtr DrawShape(int width, int height, const std::vector<ShapeLayer>& layers);

// A thick poly-line (pixels, y down) with round caps, anti-aliased, in one colour.
SurfacePtr DrawStroke(int width, int height, const std::vector<Vector2>& points, float thickness,
                      Color color);

// A soft radial glow: full colour in the middle fading to transparent at the edge.
SurfacePtr DrawGlow(int size, Color color);

}  // namespace engine
