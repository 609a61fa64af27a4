// Draws the pictures of the screen themes: full-screen backgrounds, previews for the theme picker
// and the top and bottom decorations, from vertical gradients and a few shapes (hills, waves,
// dunes, discs, stars). Themes 0 to 2 ship with the game (<resources>/Themes/<n>/); themes 3 and 4
// are served by the local database server (<files>/chapters/<n>/bg.png and icon.png).
//
//   theme_pictures <resources folder> <server files folder>
//
// Flat colours and constant rows keep the files small.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/PngFile.h"

namespace {

using engine::Color32;
using engine::RgbaImage;

constexpr int BgWidth = 540, BgHeight = 960;
constexpr int PreviewWidth = 180, PreviewHeight = 320;
constexpr float Pi = 3.14159265f;

struct Rgb {
  float r, g, b;
};

// t = 0 gives a and t = 1 gives b. t is not limited, so callers keep it within that range.
Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Splits 0xRRGGBB into parts from 0 to 1: 0xFFE27A becomes about 1.0, 0.886, 0.478.
Rgb Hex(unsigned v) {
  return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
}

// Starts fully transparent. The decorations keep that around their shapes, while the scenes cover
// it with a gradient first.
RgbaImage Blank(int w, int h) {
  RgbaImage image;
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h, Color32(0, 0, 0, 0));
  return image;
}

// Blends colour c with coverage a (0..1) over pixel (x, y).
void Blend(RgbaImage& image, int x, int y, Rgb c, float a) {
  // Pixels outside the picture are skipped, so shapes may run over its edges without checks of
  // their own.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height || a <= 0) return;
  a = std::min(a, 1.0f);
  Color32& p = image.pixels[static_cast<size_t>(y) * image.width + x];
  const float da = p.a / 255.0f;
  // The usual "over" blend for colours stored without their alpha multiplied in, hence the
  // division by the new alpha. On an empty pixel with a = 0.5 the alpha becomes 0.5 and the colour
  // stays exactly c, with no dark fringe.
  const float oa = a + da * (1 - a);
  auto ch = [&](uint8_t dst, float src) {
    const float v = (src * a + dst / 255.0f * da * (1 - a)) / std::max(oa, 1e-6f);
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  p = Color32(ch(p.r, c.r), ch(p.g, c.g), ch(p.b, c.b), static_cast<uint8_t>(std::lround(oa * 255)));
}

// Colours quantised to 6 bits per channel: smooth enough for a background, much smaller files.
void Gradient(RgbaImage& image, Rgb top, Rgb bottom) {
  for (int y = 0; y < image.height; ++y) {
    const Rgb c = Mix(top, bottom, static_cast<float>(y) / (image.height - 1));
    // The channel is rounded to one of 64 levels and stretched back to 0..255 in whole numbers:
    // level 32 becomes 32 * 255 / 63 = 129. Neighbouring rows often get the same colour, which
    // compresses well.
    const Color32 q(static_cast<uint8_t>(std::lround(c.r * 63) * 255 / 63),
                    static_cast<uint8_t>(std::lround(c.g * 63) * 255 / 63),
                    static_cast<uint8_t>(std::lround(c.b * 63) * 255 / 63));
    for (int x = 0; x < image.width; ++x) image.pixels[static_cast<size_t>(y) * image.width + x] = q;
  }
}

void Disc(RgbaImage& image, float cx, float cy, float radius, Rgb c, float alpha = 1) {
  for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y)
    for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x) {
      // Measured from the pixel's centre. A centre exactly on the rim gets half coverage, and the
      // change from full to none takes one pixel, which smooths the edge.
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      Blend(image, x, y, c, std::clamp(radius - d + 0.5f, 0.0f, 1.0f) * alpha);
    }
}

// A cloud: the union of a few discs (x, y, radius in pixels), blended once.
void Cloud(RgbaImage& image, const std::vector<std::tuple<float, float, float>>& discs, Rgb c, float alpha) {
  // Starts as an inside-out box, so the first disc sets all four sides and the others widen it.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto [x, y, r] : discs) {
    x0 = std::min(x0, x - r - 1), x1 = std::max(x1, x + r + 1);
    y0 = std::min(y0, y - r - 1), y1 = std::max(y1, y + r + 1);
  }
  for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y)
    for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) {
      float cover = 0;
      // The largest coverage counts, not the sum. Blending the discs one by one at 0.35 would show
      // their overlaps as brighter patches of about 0.58.
      for (auto [cx, cy, r] : discs)
        cover = std::max(cover, std::clamp(r - std::hypot(x + 0.5f - cx, y + 0.5f - cy) + 0.5f, 0.0f, 1.0f));
      Blend(image, x, y, c, cover * alpha);
    }
}

// Everything below the curve y = height(x) (in pixels from the top), with a soft edge.
void Fill(RgbaImage& image, const std::function<float(float)>& height, Rgb c) {
  for (int x = 0; x < image.width; ++x) {
    const float h = height(x + 0.5f);
    // Starts a row above the curve to catch the edge. For h = 10.25 row 9 gets 0, row 10 gets 0.75
    // and row 11 on gets 1, the part of each pixel below the curve.
    for (int y = std::max(0, static_cast<int>(h) - 1); y < image.height; ++y)
      Blend(image, x, y, c, std::clamp(y + 0.5f - h + 0.5f, 0.0f, 1.0f));
  }
}

void Star(RgbaImage& image, float cx, float cy, float r, Rgb c) {
  Disc(image, cx, cy, r * 0.45f, c);
  for (int i = -static_cast<int>(r); i <= static_cast<int>(r); ++i) {
    // The rays fade outward but stay above zero at the tips: with r = 1.5 the pixels at distance 1
    // get 0.6.
    const float fade = 1 - std::abs(i) / (r + 1);
    Blend(image, static_cast<int>(cx) + i, static_cast<int>(cy), c, fade);
    Blend(image, static_cast<int>(cx), static_cast<int>(cy) + i, c, fade);
  }
}

// The backgrounds, drawn in units of the picture's width and height so the previews are the same
// scenes smaller.
using Scene = std::function<void(RgbaImage&)>;

void Sky(RgbaImage& img) {  // theme 0: the blue sky of the game's own look
  Gradient(img, Hex(0xA9C6F7), Hex(0x6E98E6));
  const float w = img.width, h = img.height;
  // The radii follow the width alone, so the discs stay round whatever the picture's proportions.
  Cloud(img, {{0.2f * w, 0.18f * h, 0.07f * w}, {0.3f * w, 0.17f * h, 0.09f * w}, {0.4f * w, 0.19f * h, 0.06f * w}},
        Hex(0xFFFFFF), 0.35f);
  Cloud(img, {{0.72f * w, 0.36f * h, 0.06f * w}, {0.8f * w, 0.35f * h, 0.08f * w}, {0.88f * w, 0.37f * h, 0.05f * w}},
        Hex(0xFFFFFF), 0.35f);
}

void Meadow(RgbaImage& img) {  // theme 1
  Gradient(img, Hex(0x9FD8F2), Hex(0xE9F6D8));
  const float w = img.width, h = img.height;
  Disc(img, 0.78f * w, 0.14f * h, 0.09f * w, Hex(0xFFE27A));
  // Hills are painted from back to front, each over the lower part of the one before, so the order
  // of these calls decides which is nearest. The factor after 2 * Pi is the number of waves across
  // the picture.
  Fill(img, [&](float x) { return h * (0.66f + 0.04f * std::sin(x / w * 2 * Pi * 1.2f)); }, Hex(0x9BD27A));
  Fill(img, [&](float x) { return h * (0.76f + 0.05f * std::sin(x / w * 2 * Pi * 0.8f + 1.5f)); }, Hex(0x6DB55A));
  Fill(img, [&](float x) { return h * (0.88f + 0.02f * std::sin(x / w * 2 * Pi * 2.0f)); }, Hex(0x4E9A48));
}

void Dusk(RgbaImage& img) {  // theme 2
  Gradient(img, Hex(0x2B2A5C), Hex(0xF0A36B));
  const float w = img.width, h = img.height;
  for (int i = 0; i < 24; ++i) {
    // The remainders scatter the stars without a random generator, so every run and every size
    // gets the same sky. Star 2 lies at 0.236 of the width and 0.354 of the height; the second
    // limit keeps all of them in the top 40%.
    const float x = std::fmod(i * 0.618f, 1.0f) * w, y = std::fmod(i * 0.377f, 0.4f) * h;
    Star(img, x, y, std::max(1.5f, w * 0.008f), Hex(0xFFF4D6));
  }
  Disc(img, 0.3f * w, 0.58f * h, 0.12f * w, Hex(0xFFC98A));
  // Smaller heights lie higher up, so the absolute value turns each zero of the sine into a sharp
  // summit with rounded valleys between.
  Fill(img, [&](float x) { return h * (0.62f + 0.1f * std::abs(std::sin(x / w * Pi * 1.6f))); }, Hex(0x5C3F6E));
  Fill(img, [&](float x) { return h * (0.75f + 0.07f * std::abs(std::sin(x / w * Pi * 2.3f + 0.7f))); },
       Hex(0x3B2A4F));
}

void Sea(RgbaImage& img) {  // theme 3 (served)
  Gradient(img, Hex(0x8FE3EC), Hex(0x1E6F9F));
  const float w = img.width, h = img.height;
  Disc(img, 0.22f * w, 0.12f * h, 0.08f * w, Hex(0xFFF6C9));
  for (int i = 0; i < 4; ++i) {
    // Four bands start at 0.55, 0.66, 0.77 and 0.88 of the height. Towards the front they get
    // darker and carry more waves, from 3 to 6, each shifted by i so that the crests do not line
    // up.
    const float base = 0.55f + i * 0.11f;
    const Rgb c = Mix(Hex(0x4FB3C8), Hex(0x104A72), i / 3.0f);
    Fill(img, [&, base, i](float x) { return h * (base + 0.015f * std::sin(x / w * 2 * Pi * (3 + i) + i)); }, c);
  }
}

void Desert(RgbaImage& img) {  // theme 4 (served)
  Gradient(img, Hex(0xFBD38D), Hex(0xF6E7C8));
  const float w = img.width, h = img.height;
  Disc(img, 0.5f * w, 0.3f * h, 0.16f * w, Hex(0xFF8F5A));
  Fill(img, [&](float x) { return h * (0.6f + 0.06f * std::cos(x / w * 2 * Pi * 0.7f)); }, Hex(0xE8B26A));
  Fill(img, [&](float x) { return h * (0.72f + 0.05f * std::cos(x / w * 2 * Pi * 1.1f + 2)); }, Hex(0xD89A55));
  Fill(img, [&](float x) { return h * (0.86f + 0.03f * std::cos(x / w * 2 * Pi * 1.7f + 1)); }, Hex(0xC28444));
}

// Decorations at the canvas' reference width (1080), drawn at their native size.
RgbaImage Garland(Rgb leaf, Rgb berry) {
  RgbaImage img = Blank(1080, 90);
  // 24 leaves, 45 pixels apart, follow three waves across the strip. The highest ones reach 8
  // pixels above the picture and are clipped by Blend.
  for (int i = 0; i < 1080; i += 45) {
    const float y = 22 + 14 * std::sin(i / 1080.0f * 2 * Pi * 3);
    Disc(img, i + 22.0f, y, 16, leaf);
    // Every third leaf, starting with the first, carries a berry 22 pixels below its centre, 8 in
    // all.
    if ((i / 45) % 3 == 0) Disc(img, i + 22.0f, y + 22, 8, berry);
  }
  return img;
}

RgbaImage Ridge(Rgb c, float waves) {
  RgbaImage img = Blank(1080, 110);
  // The curve runs between rows 40 and 70, so the rows above stay transparent and the lower ones
  // are solid across the full width.
  Fill(img, [&](float x) { return 40 + 30 * std::abs(std::sin(x / 1080 * Pi * waves)); }, c);
  return img;
}

// The scene is drawn anew at the wanted size, not shrunk from a larger picture, so edges in the
// previews stay as crisp as in the backgrounds.
RgbaImage Scaled(const Scene& scene, int w, int h) {
  RgbaImage img = Blank(w, h);
  scene(img);
  return img;
}

bool Write(const std::filesystem::path& path, const RgbaImage& image) {
  // WritePng gets a path whose folder already exists; existing folders are left as they are.
  std::filesystem::create_directories(path.parent_path());
  if (!engine::WritePng(path.string(), image)) {
    std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    return false;
  }
  std::printf("%s %ju bytes\n", path.string().c_str(), static_cast<uintmax_t>(std::filesystem::file_size(path)));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: theme_pictures <resources folder> <server files folder>\n");
    return 2;
  }
  const std::filesystem::path resources = argv[1], files = argv[2];
  const Scene shipped[] = {Sky, Meadow, Dusk};
  bool ok = true;
  // The position in the array is the theme number and names the folder, so the order of the scenes
  // must not change.
  for (int n = 0; n < 3; ++n) {
    const auto folder = resources / "Themes" / std::to_string(n);
    // &= evaluates its right side even when ok is already false, so one failed picture does not
    // keep the others from being written.
    ok &= Write(folder / "background.png", Scaled(shipped[n], BgWidth, BgHeight));
    ok &= Write(folder / "preview.png", Scaled(shipped[n], PreviewWidth, PreviewHeight));
  }
  // Theme 1 gets both decorations, theme 2 only the bottom one and theme 0 none.
  ok &= Write(resources / "Themes/1/top.png", Garland(Hex(0x5FA64B), Hex(0xE2574C)));
  ok &= Write(resources / "Themes/1/bot.png", Ridge(Hex(0x3F8A3C), 5));
  ok &= Write(resources / "Themes/2/bot.png", Ridge(Hex(0x2A1E3A), 3));
  const Scene served[] = {Sea, Desert};
  for (int i = 0; i < 2; ++i) {
    // The served themes continue the numbering, so Sea goes to folder 3 and Desert to folder 4.
    const auto folder = files / "chapters" / std::to_string(3 + i);
    ok &= Write(folder / "bg.png", Scaled(served[i], BgWidth, BgHeight));
    ok &= Write(folder / "icon.png", Scaled(served[i], PreviewWidth, PreviewHeight));
  }
  return ok ? 0 : 1;
}
