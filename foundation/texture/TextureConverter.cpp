/*
 * Recolours a picture pixel by pixel with one of three formulas and writes the result as a PNG. Do
 * checks the picture, picks the formula by mode and saves only after the last pixel is converted.
 * Test runs the mask formula on a single colour and logs its hue, saturation and value.
 */
#include "foundation/texture/TextureConverter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/PngFile.h"
#include "engine/ui/Graphic.h"
#include "foundation/logging/DDebug.h"

using engine::Color;

Color TextureConverter::GetColorWhiteToAlpha(Color color) {
  // The darkest channel sets how far the pixel is from white, capped by its own alpha. For example
  // (1, 0.5, 0.5, 1) gives alpha 0.5 and colour (1, 0, 0), which laid over white shows the old
  // colour again.
  const float alpha = std::min(1 - std::min({color.r, color.g, color.b}), color.a);
  // White gives alpha 0 and skips the division. When the cap applies, channels can fall below 0:
  // black at alpha 0.5 gives -1.
  if (alpha > 0) {
    color.r = 1 - (1 - color.r) / alpha;
    color.g = 1 - (1 - color.g) / alpha;
    color.b = 1 - (1 - color.b) / alpha;
  }
  return {color.r, color.g, color.b, alpha};
}

Color TextureConverter::GetColorToWhite(Color color) {
  return {1, 1, 1, color.a};
}

Color TextureConverter::MultiplyColors(Color s, Color d) {
  // Source-over blending of s on top of d, with straight alpha; two fully transparent inputs would
  // divide by zero below.
  const float outA = s.a + (1 - s.a) * d.a;
  if (outA == 0) return {0, 0, 0, 0};
  auto ch = [&](float sc, float dc) { return (sc * s.a + dc * d.a * (1 - s.a)) / outA; };
  return {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), outA};
}

Color TextureConverter::GetWhiteMaskOpaque(Color color, float& h, float& s, float& v) {
  // HSV on the channels scaled to 0..255 and truncated to whole numbers.
  const int r = static_cast<int>(color.r * 255), g = static_cast<int>(color.g * 255),
            bl = static_cast<int>(color.b * 255);
  const int max = std::max({r, g, bl}), min = std::min({r, g, bl});
  v = max / 255.0f;
  s = max == 0 ? 0 : static_cast<float>(max - min) / static_cast<float>(max);
  h = 0;
  if (max != min) {
    const float d = static_cast<float>(max - min);
    // With red highest the quotient can reach -1; adding 6 turns it into 5, so the hue stays
    // within 0..1 after the division by 6.
    if (max == r)
      h = std::fmod((g - bl) / d + 6, 6.0f);
    else if (max == g)
      h = (bl - r) / d + 2;
    else
      h = (r - g) / d + 4;
    h /= 6;
  }
  // Darkness becomes black laid over white whose alpha is the lack of saturation: white gives
  // opaque white, black opaque black, and pure red full transparency.
  return MultiplyColors(Color(0, 0, 0, 1 - v), Color(1, 1, 1, 1 - s));
}

Color TextureConverter::GetWhiteMask(Color color) {
  if (color.a == 0) return color;
  float h, s, v;
  Color out = GetWhiteMaskOpaque(color, h, s, v);
  out.a *= color.a;
  return out;
}

bool TextureConverter::Do() {
  const int w = origin.width, h = origin.height;
  // Widening w first keeps the product from overflowing int.
  if (w <= 0 || h <= 0 || origin.pixels.size() != static_cast<size_t>(w) * h) {
    DDebug::LogError("[TextureConverter] the origin picture is empty");
    return false;
  }
  engine::RgbaImage out;
  out.width = w;
  out.height = h;
  out.pixels.resize(origin.pixels.size());
  for (size_t i = 0; i < origin.pixels.size(); ++i) {
    const Color p = origin.pixels[i];
    Color q;
    switch (mode) {
      case Mode::WhiteMask:
        q = GetWhiteMask(p);
        break;
      case Mode::WhiteTexture:
        q = GetColorToWhite(p);
        break;
      case Mode::WhiteToAlpha:
        q = GetColorWhiteToAlpha(p);
        break;
      default:
        DDebug::LogError("Choose Correct MODE!");
        return false;
    }
    out.pixels[i] = q.ToColor32();  // channels below 0 are stored as 0
  }
  if (!engine::WritePng(outputPath, out)) {
    DDebug::LogError([&] { return "[TextureConverter] cannot write " + outputPath; });
    return false;
  }
  DDebug::Log(outputPath);
  return true;
}

void TextureConverter::Test() {
  if (!b) return;
  float h, s, v;
  const Color mask = GetWhiteMaskOpaque(b->GetColor(), h, s, v);
  DDebug::LogFormat("H: {0}, S: {1}, V: {2}", h, s, v);
  if (c) c->SetColor(mask);
}
