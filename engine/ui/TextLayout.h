#pragma once
// Rich-text layout for labels: a small markup subset (<color=#RRGGBB[AA]>, <b>, <link=id> or
// <link="id">, <br>, <size=N> in canvas units (or N% of the size around it), <line-height=P%> of
// the size's own line height), upper-casing, wrapping at spaces (and inside words that are wider than the
// line), nine-way alignment, and the hit rectangles of link spans. Emoji are split into their own
// runs, drawn by the colour emoji font. Pure layout: measuring goes through TextMeasurer.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Layout.h"

namespace engine {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Advance of a run of text in pixels at a pixel size.
  virtual float Width(std::string_view utf8, bool bold, int pixelSize) = 0;
  virtual float LineHeight(int pixelSize) = 0;
  // Whether the emoji font draws this code point (else the text font does).
  virtual bool IsEmoji(char32_t codePoint) = 0;
  // Advance of one emoji at a pixel size.
  virtual float EmojiWidth(int pixelSize) = 0;
};

struct TextStyle {
  float fontSize = 36;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool upperCase = false;
  bool richText = true;
  bool bold = false;
  float lineSpacing = 0;  // extra space between lines, in hundredths of the font size
};

struct TextRun {
  std::string text;
  bool bold = false;
  bool emoji = false;
  bool hasColor = false;
  Color color = Color::White();
  int link = -1;
  int line = 0;
  int pixelSize = 0;  // the glyphs' pixel size (the label's, or a size tag's)
  // Local rectangle of the run (label space, y up).
  Rect rect;
};

struct TextLink {
  std::string id;
  std::vector<Rect> boxes;  // one per line the link spans, label space
};

struct TextLayoutResult {
  std::vector<TextRun> runs;
  std::vector<TextLink> links;
  int lineCount = 0;
  Vector2 size;  // of the text block, canvas units
  void Clear() {
    runs.clear();
    links.clear();
    lineCount = 0;
    size = {};
  }
};

// Lays out markup inside a local rectangle. pixelScale is screen pixels per canvas unit: glyphs are
// measured at fontSize * pixelScale pixels and positions come back in canvas units.
void LayoutText(std::string_view markup, const TextStyle& style, const Rect& rect, float pixelScale,
                TextMeasurer& measurer, TextLayoutResult& out);

// Upper-cases text by the rules of a culture (a language tag such as "en-US", "tr" or "pt_BR"; the
// culture-neutral rules when empty or unknown), with ICU's full mappings ("ß" becomes "SS").
// Bytes that are not UTF-8 come back as U+FFFD.
std::string ToUpperText(std::string_view utf8, std::string_view culture = {});
// Parses "#RGB", "#RRGGBB", "#RRGGBBAA" (and a few colour names); false when it does not parse.
bool ParseMarkupColor(std::string_view text, Color& out);
// The text without markup (what a player reads).
std::string StripMarkup(std::string_view markup);

}  // namespace engine
