// Label texts come from translation tables a server delivers: any bytes must lay out safely.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Fonts.h"
#include "engine/ui/TextLayout.h"

namespace {
class Measurer : public engine::TextMeasurer {
 public:
  float Width(std::string_view s, bool bold, int px) override {
    return static_cast<float>(s.size()) * px * (bold ? 0.6f : 0.5f);
  }
  float LineHeight(int px) override { return px * 1.2f; }
  bool IsEmoji(char32_t cp) override { return engine::IsEmojiCodePoint(cp); }
  float EmojiWidth(int px) override { return static_cast<float>(px); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Measurer m;
  engine::TextStyle style;
  style.alignment = static_cast<engine::TextAnchor>(data[0] % 9);
  style.wrap = (data[1] & 1) != 0;
  style.upperCase = (data[1] & 2) != 0;
  style.fontSize = 8 + data[1] % 64;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  engine::TextLayoutResult out;
  engine::LayoutText(text, style, engine::Rect(0, -300, 10 + data[0] * 2.0f, 300), 1.5f, m, out);
  for (const auto& link : out.links)
    for (const auto& box : link.boxes)
      if (!(box.width >= 0)) __builtin_trap();
  // Size tags are bounded: no glyph beyond the largest size a tag may ask for, and every line box
  // has a height.
  for (const auto& run : out.runs)
    if (run.pixelSize < 1 || run.pixelSize > 1000 * 1.5f + 1 || !(run.rect.height >= 0)) __builtin_trap();
  engine::StripMarkup(text);
  return 0;
}
