#pragma once
// PNG files: writing screenshots and converted pictures (atomically: a temporary file renamed over
// the target), reading pictures into plain RGBA pixels.
#include <SDL2/SDL.h>

#include <mutex>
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

// A surface of any format as RGBA pixels; none when it cannot be converted.
std::optional<RgbaImage> SurfaceToRgba(SDL_Surface* surface);

// SDL_image keeps its codec set-up in unguarded globals: every call into it from our code holds
// this lock, so pictures can be read and written on worker threads.
std::mutex& ImageCodecLock();

}  // namespace engine
