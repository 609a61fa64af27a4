#pragma once
// PNG files: writing screenshots and converted pictures (atomically: a temporary file renamed over
// the target), reading pictures into plain RGBA pixels.
#include <SDL2/SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;  // rows top to bottom
  Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool WritePng(const std::string& path, SDL_Surface* surface);
bool WritePng(const std::string& path, const RgbaImage& image);
// Null when the file is missing, not a picture, or larger than maxPixels.
std::optional<RgbaImage> ReadPng(const std::string& path, long long maxPixels = 64LL * 1024 * 1024);

}  // namespace engine
