// texture_converter <mode> <input.png> <output.png>
// Modes: WhiteToAlpha (0), WhiteTexture (1), WhiteMask (2).
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/render/PngFile.h"
#include "foundation/logging/DDebug.h"
#include "foundation/texture/TextureConverter.h"

// Exit codes: 2 for a wrong argument count or an unknown mode, 1 when reading or converting fails,
// 0 on success.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s WhiteToAlpha|WhiteTexture|WhiteMask <input.png> <output.png>\n", argv[0]);
    return 2;
  }
  DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
  const std::string mode = argv[1];
  TextureConverter converter;
  // Each mode is accepted by name or by number, and the comparison is exact, so "whitemask" is
  // refused.
  if (mode == "WhiteToAlpha" || mode == "0") {
    converter.mode = TextureConverter::Mode::WhiteToAlpha;
  } else if (mode == "WhiteTexture" || mode == "1") {
    converter.mode = TextureConverter::Mode::WhiteTexture;
  } else if (mode == "WhiteMask" || mode == "2") {
    converter.mode = TextureConverter::Mode::WhiteMask;
  } else {
    std::fprintf(stderr, "unknown mode '%s'\n", argv[1]);
    return 2;
  }
  auto image = engine::ReadPng(argv[2]);
  if (!image) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  // The converter works on its own copy of the picture. Size and pixels must be set together,
  // since the pixels are one flat list in the order ReadPng gave them.
  converter.origin.width = image->width;
  converter.origin.height = image->height;
  converter.origin.pixels.reserve(image->pixels.size());
  for (const engine::Color32& p : image->pixels) converter.origin.pixels.push_back(p.ToColor());
  converter.outputPath = argv[3];
  return converter.Do() ? 0 : 1;
}
