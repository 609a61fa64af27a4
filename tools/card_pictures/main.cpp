// Draws the pictures of the built-in collections and their cards: a soft two-colour background in
// the collection's colours and one shape per card, flat colours so the files stay small. The game
// copies them into its picture cache at start-up, so the built-in cards show without a download.
//
//   card_pictures <resources folder>
//
// writes <resources>/InbuildIcons/CollectionIcons/<key>.png and .../CardIcons/<key>_<n>.png.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/PngFile.h"

namespace {

using engine::Color32;
using engine::RgbaImage;

constexpr int Side = 256;
constexpr float Pi = 3.14159265f;

struct Rgb {
  float r, g, b;
};
Rgb Hex(unsigned v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f}; }
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
// Each channel is rounded to one of 32 levels, which are then spread back over 0 to 255, so black
// and full white are both hit exactly. For example 0.5 becomes level 16 and then 16 * 255 / 31 =
// 131. The clamp keeps the cast to a byte in range.
Color32 Quantised(Rgb c) {
  const auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 31) * 255 / 31); };
  return Color32(q(c.r), q(c.g), q(c.b), 255);
}

// Signed distance of a shape (negative inside), in pixels around the centre.
using Shape = std::function<float(float x, float y)>;

float Circle(float x, float y, float r) { return std::hypot(x, y) - r; }
// Here w and h are half the width and height. Outside, the first term measures to the nearest edge
// or corner; inside it is 0 and the second term gives the negative depth, -58 at the centre of a
// 58 by 58 box. Subtracting 8 from the result, as one shape does, grows the box by 8 and rounds
// its corners.
float Box(float x, float y, float w, float h) {
  const float dx = std::fabs(x) - w, dy = std::fabs(y) - h;
  return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}
// The angle is folded into one sector and measured from that sector's middle, so a single side
// stands for all of them. Here r reaches to the corners: with r = 76 and six sides, the middle of
// a side lies at 76 * cos(30°), about 65.8. Adding 100 sectors keeps the argument of fmod
// positive, as atan2 can return negative angles.
float Polygon(float x, float y, float r, int sides, float turn) {
  const float a = std::atan2(y, x) + turn;
  const float sector = 2 * Pi / sides;
  const float local = std::fmod(a + 100 * sector, sector) - sector / 2;
  return std::hypot(x, y) * std::cos(local) - r * std::cos(Pi / sides);
}
// The outline's radius falls evenly with the angle from r at a tip to r / 2 between two tips, 86
// to 43 for the card star. The result is the gap along the ray from the centre, not the shortest
// distance, though its sign is right.
float Star(float x, float y, float r, int points) {
  const float a = std::atan2(y, x) + Pi / 2;
  const float k = std::fabs(std::fmod(a * points / (2 * Pi) + 100.5f, 1.0f) - 0.5f) * 2;  // 0 at a tip, 1 between
  return std::hypot(x, y) - r * (1 - 0.5f * k);
}

// The order fixes the card numbers, as entry i is saved as picture i + 1; inserting a shape in the
// middle renumbers those after it. Distances combine by min for a union and max(a, -b) for cutting
// b out of a, while fabs(d) - 16 turns a circle of radius 62 into a ring from 46 to 78.
std::vector<Shape> Shapes() {
  return {
      [](float x, float y) { return Circle(x, y, 70); },
      [](float x, float y) { return std::fabs(Circle(x, y, 62)) - 16; },
      [](float x, float y) { return Star(x, y, 86, 5); },
      [](float x, float y) { return Polygon(x, y, 80, 3, Pi / 2); },
      [](float x, float y) { return Box(x, y, 58, 58) - 8; },
      [](float x, float y) { return Polygon(x, y, 78, 4, 0); },
      [](float x, float y) { return Polygon(x, y, 76, 6, 0); },
      [](float x, float y) { return std::max(Circle(x, y, 74), -Circle(x - 34, y - 20, 60)); },
      [](float x, float y) { return std::min(Circle(x + 36, y, 44), std::min(Circle(x - 36, y, 44), Circle(x, y + 40, 44))); },
  };
}

RgbaImage Draw(Rgb top, Rgb bottom, Rgb ink, const Shape& shape, float scale) {
  RgbaImage image;
  image.width = image.height = Side;
  image.pixels.resize(static_cast<size_t>(Side) * Side);
  for (int y = 0; y < Side; ++y) {
    const Rgb bg = Mix(top, bottom, static_cast<float>(y) / (Side - 1));
    for (int x = 0; x < Side; ++x) {
      // Samples are taken at pixel centres, with y pointing up. Dividing by the scale enlarges the
      // shape, and multiplying the distance by it afterwards keeps the edge blend one pixel wide:
      // a radius of 70 at scale 1.1 covers 77 pixels.
      const float px = (x + 0.5f - Side / 2.0f) / scale, py = (Side / 2.0f - y - 0.5f) / scale;
      const float d = shape(px, py) * scale;
      // Ink coverage is full at d = -0.5, half on the outline and none from d = 0.5 on, which
      // smooths the edge.
      const float ink01 = std::clamp(0.5f - d, 0.0f, 1.0f);
      // A thin highlight runs 6 pixels inside the outline; at its centre it adds 0.5 * 0.35 = 17.5
      // % white.
      const float rim = std::clamp(0.5f - std::fabs(d + 6), 0.0f, 1.0f) * 0.35f;
      Rgb c = Mix(bg, ink, ink01);
      c = Mix(c, Rgb{1, 1, 1}, rim);
      image.pixels[static_cast<size_t>(y) * Side + x] = Quantised(c);
    }
  }
  return image;
}

struct Set {
  const char* key;
  unsigned light, dark;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: card_pictures <resources folder>\n");
    return 2;
  }
  const std::filesystem::path root = std::filesystem::path(argv[1]) / "InbuildIcons";
  std::filesystem::create_directories(root / "CollectionIcons");
  std::filesystem::create_directories(root / "CardIcons");
  const Set sets[] = {{"garden", 0xFFE792, 0xFF9C52},
                      {"tea", 0xEEF7D9, 0x7DB356},
                      {"sea", 0xE1F3FD, 0x3E9BD6},
                      {"forest", 0xF6E6D2, 0xA86F3C},
                      {"night", 0xECE6FB, 0x6F58C9}};
  const std::vector<Shape> shapes = Shapes();
  int failed = 0;
  for (const Set& set : sets) {
    const Rgb light = Hex(set.light), dark = Hex(set.dark);
    // A failed write is counted instead of ending the run, so the remaining pictures are still
    // drawn and the exit code reports the failure at the end.
    const auto write = [&](const std::filesystem::path& path, const RgbaImage& image) {
      if (!engine::WritePng(path.string(), image)) {
        std::fprintf(stderr, "card_pictures: cannot write %s\n", path.string().c_str());
        ++failed;
      }
    };
    // The cover swaps the roles of the colours, light ink on a dark background, while the cards
    // below use dark ink on light.
    write(root / "CollectionIcons" / (std::string(set.key) + ".png"),
          Draw(dark, Mix(dark, light, 0.5f), light, [](float x, float y) { return Star(x, y, 96, 6); }, 1.0f));
    for (size_t i = 0; i < shapes.size(); ++i) {
      write(root / "CardIcons" / (std::string(set.key) + "_" + std::to_string(i + 1) + ".png"),
            Draw(light, Mix(light, dark, 0.35f), dark, shapes[i], 1.1f));
    }
  }
  return failed == 0 ? 0 : 1;
}
