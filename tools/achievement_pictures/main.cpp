// Draws the icons of the built-in achievements, one per level: a round medal in the
// achievement's colours (light rim, medium face, heavy ribbon) with as many stars as the level.
// Flat colours keep the files small. The game copies them into its icon cache at start-up, so the
// built-in achievements show their icons without a download.
//
//   achievement_pictures <resources folder>
//
// writes <resources>/InbuildIcons/AchieveIcons/<key>_<level>.png.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/PngFile.h"

namespace {

using engine::Color32;
using engine::RgbaImage;

constexpr int Side = 192;
constexpr float Pi = 3.14159265f;

struct Medal {
  const char* key;
  unsigned light, medium, heavy;
};

Color32 Hex(unsigned v, uint8_t a = 255) {
  return Color32(static_cast<uint8_t>((v >> 16) & 255), static_cast<uint8_t>((v >> 8) & 255),
                 static_cast<uint8_t>(v & 255), a);
}

// Distance to a five-pointed star's outline (negative inside).
float Star(float x, float y, float r) {
  const float a = std::atan2(y, x) + Pi / 2;
  const float k = std::fabs(std::fmod(a * 5 / (2 * Pi) + 100.5f, 1.0f) - 0.5f) * 2;
  return std::hypot(x, y) - r * (1 - 0.55f * k);
}

RgbaImage Draw(const Medal& m, int level) {
  RgbaImage image;
  image.width = Side;
  image.height = Side;
  image.pixels.assign(static_cast<size_t>(Side) * Side, Color32(0, 0, 0, 0));
  const float c = Side / 2.0f;
  const float cy = c - 8;
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x) {
      const float px = x + 0.5f - c, py = y + 0.5f - cy;
      const float d = std::hypot(px, py);
      Color32 out(0, 0, 0, 0);
      // The ribbon behind the medal's lower half.
      if (py > 20 && std::fabs(px) < 34 - (py - 20) * 0.15f && y < Side - 4) out = Hex(m.heavy);
      if (d < 76) out = Hex(m.light);
      if (d < 64) out = Hex(m.medium);
      // Stars in a row across the face, one per level.
      for (int s = 0; s < level; ++s) {
        const float sx = (s - (level - 1) / 2.0f) * 40.0f;
        if (Star(px - sx, py, level == 1 ? 38.0f : 22.0f) < 0) out = Hex(0xFFFFFF);
      }
      image.pixels[static_cast<size_t>(y) * Side + x] = out;
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: achievement_pictures <resources folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "InbuildIcons" / "AchieveIcons";
  std::filesystem::create_directories(folder);
  const std::vector<Medal> medals = {{"explorer", 0xB8E6B0, 0x5FBF5A, 0x2F8F3A},
                                     {"traveller", 0xB3D8FF, 0x4F9BE8, 0x1F5FB0},
                                     {"master", 0xE0C4FF, 0xA06BE0, 0x6A36A8},
                                     {"supporter", 0xFFDB9D, 0xFFBE4C, 0xFFA200}};
  for (const Medal& m : medals) {
    for (int level = 1; level <= 3; ++level) {
      const std::string path = (folder / (std::string(m.key) + "_" + std::to_string(level) + ".png")).string();
      if (!engine::WritePng(path, Draw(m, level))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
