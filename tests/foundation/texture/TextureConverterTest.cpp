// The converter's pixel rules, checked through the PNG it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/PngFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Node.h"
#include "foundation/logging/DDebug.h"
#include "foundation/texture/TextureConverter.h"

using engine::Color;
using engine::Color32;

namespace {

// One input colour and the stored pixel expected for it; what names the case in a failure message.
struct PixelCase {
  const char* what;
  TextureConverter::Mode mode;
  Color in;
  Color32 out;
};

// Inputs are 0 to 1, outputs 0 to 255. WhiteToAlpha looks for the colour that gives the input
// again when laid over white: red at alpha 0.5 over white is (1, 0.5, 0.5), hence the light red
// case. Rounding and truncation differ by one step: 0.5 * 255 = 127.5 becomes 128 as an alpha but
// 127 as a mask level.
const PixelCase kPixels[] = {
    {"white becomes transparent white",
     TextureConverter::Mode::WhiteToAlpha,
     {1, 1, 1, 1},
     {255, 255, 255, 0}},
    {"mid grey becomes half-transparent black",
     TextureConverter::Mode::WhiteToAlpha,
     {0.5f, 0.5f, 0.5f, 1},
     {0, 0, 0, 128}},
    {"black stays opaque black", TextureConverter::Mode::WhiteToAlpha, {0, 0, 0, 1}, {0, 0, 0, 255}},
    {"partly transparent black: channels below 0 are stored as 0",
     TextureConverter::Mode::WhiteToAlpha,
     {0, 0, 0, 0.3f},
     {0, 0, 0, 77}},
    {"light red over white: alpha from the darkest channel",
     TextureConverter::Mode::WhiteToAlpha,
     {1, 0.5f, 0.5f, 1},
     {255, 0, 0, 128}},
    {"silhouette keeps only the alpha",
     TextureConverter::Mode::WhiteTexture,
     {0.2f, 0.4f, 0.6f, 0.5f},
     {255, 255, 255, 128}},
    {"mask: opaque red vanishes", TextureConverter::Mode::WhiteMask, {1, 0, 0, 1}, {0, 0, 0, 0}},
    {"mask: mid grey keeps its truncated level",
     TextureConverter::Mode::WhiteMask,
     {0.5f, 0.5f, 0.5f, 1},
     {127, 127, 127, 255}},
    {"mask: white stays white", TextureConverter::Mode::WhiteMask, {1, 1, 1, 1}, {255, 255, 255, 255}},
    {"mask: black stays black", TextureConverter::Mode::WhiteMask, {0, 0, 0, 1}, {0, 0, 0, 255}},
    {"mask: the pixel's alpha multiplies",
     TextureConverter::Mode::WhiteMask,
     {1, 1, 1, 0.5f},
     {255, 255, 255, 128}},
    {"mask: transparent pixels are left alone",
     TextureConverter::Mode::WhiteMask,
     {0.2f, 0.4f, 0.6f, 0},
     {51, 102, 153, 0}},
};

// Only builds the path; the file appears when the converter writes it.
std::string TempPng(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

TEST(TextureConverter, ConvertsEveryPixelByItsMode) {
  for (const PixelCase& c : kPixels) {
    TextureConverter converter;
    converter.mode = c.mode;
    // Two equal pixels in one row. The check below reads the second, so a converter that handled
    // just the first would fail.
    converter.origin = {2, 1, {c.in, c.in}};
    converter.outputPath = TempPng("zendalo_converter.png");
    ASSERT_TRUE(converter.Do()) << c.what;
    auto image = engine::ReadPng(converter.outputPath);
    ASSERT_TRUE(image) << c.what;
    ASSERT_EQ(image->width, 2);
    const Color32 got = image->At(1, 0);
    EXPECT_EQ(got.a, c.out.a) << c.what;
    // A fully transparent result shows no colour, so its channels are not compared, except for
    // WhiteMask, which promises to leave transparent pixels as they were: 0.2, 0.4, 0.6 must come
    // back as 51, 102, 153.
    if (c.out.a != 0 || c.mode == TextureConverter::Mode::WhiteMask) {
      // Colour channels get one step of slack for rounding, while the alpha above must match
      // exactly.
      EXPECT_NEAR(got.r, c.out.r, 1) << c.what;
      EXPECT_NEAR(got.g, c.out.g, 1) << c.what;
      EXPECT_NEAR(got.b, c.out.b, 1) << c.what;
    }
    std::filesystem::remove(converter.outputPath);
  }
}

TEST(TextureConverter, AWrongModeLogsAndWritesNothing) {
  std::vector<std::string> errors;
  // The logger's level and sink are shared by the whole process. The level has to let errors
  // through before Do() runs, or the sink would see none.
  DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
  DDebug::SetSink([&](DDebug::LogLevel level, std::string_view, std::string_view text) {
    if (level == DDebug::LogLevel::Error) errors.emplace_back(text);
  });
  TextureConverter converter;
  // A value outside the modes in the table above, reachable only by a cast.
  converter.mode = static_cast<TextureConverter::Mode>(7);
  converter.origin = {1, 1, {Color(1, 1, 1, 1)}};
  converter.outputPath = TempPng("zendalo_converter_bad.png");
  EXPECT_FALSE(converter.Do());
  EXPECT_FALSE(std::filesystem::exists(converter.outputPath));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Choose Correct MODE!"), std::string::npos);
  // The sink holds a reference to the local errors vector, so it must be taken out before this
  // test returns.
  DDebug::SetSink(nullptr);
  DDebug::SetLogLevelType(DDebug::LogLevel::None);
}

TEST(TextureConverter, PreviewShowsTheMaskOfTheSampleWithoutItsAlpha) {
  engine::Node nb("b"), nc("c");
  auto* b = nb.AddComponent<engine::Image>();
  auto* c = nc.AddComponent<engine::Image>();
  b->SetColor(Color(0.5f, 0.5f, 0.5f, 0.25f));
  std::vector<std::string> lines;
  DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
  DDebug::SetSink(
      [&](DDebug::LogLevel, std::string_view, std::string_view text) { lines.emplace_back(text); });
  TextureConverter converter;
  // Test() reads the colour of b and puts the result on c.
  converter.b = b;
  converter.c = c;
  converter.Test();
  DDebug::SetSink(nullptr);
  DDebug::SetLogLevelType(DDebug::LogLevel::None);
  // The preview truncates as the mask does: 0.5 * 255 = 127.5 becomes 127, so the channel is
  // 127/255 and not 0.5.
  EXPECT_NEAR(c->GetColor().r, 127 / 255.0f, 1e-5);
  EXPECT_FLOAT_EQ(c->GetColor().a, 1) << "the sample's own alpha is not applied";
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("S: 0"), std::string::npos) << lines[0];
}

}  // namespace
