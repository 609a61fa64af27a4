/*
 * Turns a label's markup into positioned runs of text and the boxes of its links. ParseSpans cuts
 * the markup into spans of one style, and LayoutText cuts those into words, spaces and breaks,
 * measures them, fills lines, then aligns the lines and merges neighbours into runs. The stages
 * pass indexes along: a placed part names its piece, a piece its span, a span its link. Widths and
 * heights are kept in pixels until the runs are built, where division by the pixel scale brings
 * them back to canvas units. StripMarkup shares the parser, so both agree on what counts as a tag.
 */
#include "engine/ui/TextLayout.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/render/Fonts.h"

namespace engine {
namespace {

// A stretch of text with one style throughout. When hasColor is false the color is a white filler,
// and link is an index into the links list or -1 for none. A lineHeight of 100 leaves the measured
// line height as it is.
struct Span {
  std::string text;
  bool bold;
  bool hasColor;
  Color color;
  int link;
  float size;        // canvas units
  float lineHeight;  // hundredths of the size's own line height
};

// A tag's number: digits with an optional fraction and unit ("45", "33.5", "80%", "45px"). Bounded
// so a translation table cannot ask for a glyph size that no font cache could hold.
bool ParseTagNumber(std::string_view t, std::string_view unit, float maxValue, float& out) {
  // The unit is required when one is given: "80" read with "%" fails, which lets a caller try one
  // unit after another. The unit alone, with no digits before it, fails too.
  if (!unit.empty()) {
    if (t.size() <= unit.size() || t.substr(t.size() - unit.size()) != unit) return false;
    t.remove_suffix(unit.size());
  }
  if (t.empty() || t.size() > 10) return false;
  // scale stays 0 until the point is met and then holds the weight of the latest decimal. "33.5"
  // goes 3, 33, then scale falls from 1 to 0.1 and adds 0.5. A second point finds scale above 0
  // and fails the digit test.
  double value = 0, scale = 0;
  for (char c : t) {
    if (c == '.' && scale == 0) {
      scale = 1;
      continue;
    }
    if (c < '0' || c > '9') return false;
    if (scale > 0) {
      scale /= 10;
      value += (c - '0') * scale;
    } else {
      value = value * 10 + (c - '0');
    }
  }
  if (value > maxValue) return false;
  out = static_cast<float>(value);
  return true;
}

constexpr float kMaxTagSize = 1000;       // canvas units
constexpr float kMaxTagLineHeight = 1000;  // percent

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strips spaces and both kinds of quote from each end in any mix, so link="id" and link=id give
// the same id. The result still points into the caller's text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return s;
}

// Splits markup into styled spans. Unknown or malformed tags stay in the text as written.
void ParseSpans(std::string_view markup, const TextStyle& style, std::vector<Span>& spans,
                std::vector<TextLink>& links) {
  // Colours, sizes and line heights nest: the last entry is in force, and an empty stack falls
  // back to the label's style. Bold is a depth count, while link is a single index, so a new link
  // tag replaces the open one and does not come back after it.
  std::vector<Color> colors;
  std::vector<float> sizes, lineHeights;
  int boldDepth = style.bold ? 1 : 0;
  int link = -1;
  std::string current;
  // Stamps the text gathered so far with the style now in force. It has to run before a tag
  // changes that style, or the text ahead of the tag would take the new look. Empty text makes no
  // span.
  auto flush = [&] {
    if (current.empty()) return;
    spans.push_back(Span{std::move(current), boldDepth > 0, !colors.empty(),
                         colors.empty() ? Color::White() : colors.back(), link,
                         sizes.empty() ? style.fontSize : sizes.back(),
                         lineHeights.empty() ? 100.0f : lineHeights.back()});
    current.clear();
  };
  size_t i = 0;
  while (i < markup.size()) {
    const char ch = markup[i];
    if (style.richText && ch == '<') {
      const size_t close = markup.find('>', i + 1);
      // A '<' with no '>' after it, or with one 256 or more characters away, is plain text.
      if (close != std::string_view::npos && close - i < 256) {
        const std::string_view tag = markup.substr(i + 1, close - i - 1);
        bool handled = true;
        if (tag == "b") {
          flush();
          ++boldDepth;
        } else if (tag == "/b") {
          flush();
          // The floor keeps a label that is bold by style bold, even after a surplus closing tag.
          boldDepth = std::max(style.bold ? 1 : 0, boldDepth - 1);
        } else if (tag.substr(0, 6) == "color=") {
          Color c;
          if (ParseMarkupColor(Trim(tag.substr(6)), c)) {
            flush();
            colors.push_back(c);
          } else {
            handled = false;
          }
        } else if (tag == "/color") {
          flush();
          if (!colors.empty()) colors.pop_back();
        } else if (tag.substr(0, 5) == "link=") {
          flush();
          // The boxes stay empty here; LayoutText fills them once the runs have places. The id is
          // kept as written, since upper-casing touches span text alone.
          links.push_back(TextLink{std::string(Trim(tag.substr(5))), {}});
          link = static_cast<int>(links.size()) - 1;
        } else if (tag == "link") {
          flush();
          links.push_back(TextLink{"", {}});
          link = static_cast<int>(links.size()) - 1;
        } else if (tag == "/link") {
          flush();
          link = -1;
        } else if (tag.substr(0, 5) == "size=") {
          const std::string_view v = Trim(tag.substr(5));
          float size = 0;
          // The percent form is tried first and works on the size around it: with a 36 label, 50%
          // gives 18, and another 50% inside that gives 9. A plain number and one with px both
          // mean canvas units.
          if (ParseTagNumber(v, "%", kMaxTagLineHeight, size)) {
            size = (sizes.empty() ? style.fontSize : sizes.back()) * size / 100;
          } else if (!ParseTagNumber(v, "px", kMaxTagSize, size) && !ParseTagNumber(v, "", kMaxTagSize, size)) {
            size = -1;
          }
          // Turns down zero, the -1 of a failed parse, and a percentage that lands too high: 1000%
          // of 200 is 2000, so that tag stays in the text.
          if (size > 0 && size <= kMaxTagSize) {
            flush();
            sizes.push_back(size);
          } else {
            handled = false;
          }
        } else if (tag == "/size") {
          flush();
          if (!sizes.empty()) sizes.pop_back();
        } else if (tag.substr(0, 12) == "line-height=") {
          float percent = 0;
          // The percent sign is required. A nested value replaces the outer one and is not
          // multiplied by it, unlike a nested size.
          if (ParseTagNumber(Trim(tag.substr(12)), "%", kMaxTagLineHeight, percent)) {
            flush();
            lineHeights.push_back(percent);
          } else {
            handled = false;
          }
        } else if (tag == "/line-height") {
          flush();
          if (!lineHeights.empty()) lineHeights.pop_back();
        } else if (tag == "br" || tag == "br/") {
          // No flush is needed, as a break changes no style: it joins the current text and so
          // takes the height of the span it stands in.
          current += '\n';
        } else {
          handled = false;
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    // For a tag that was not handled, just its '<' is copied and the scan goes on right behind it.
    // A good tag inside the same brackets is still found: in "<a <b>" the "<a " stays as text and
    // the "<b>" turns bold on.
    current += ch;
    ++i;
  }
  flush();
  if (style.upperCase)
    for (Span& s : spans) s.text = ToUpperText(s.text);
}

enum class PieceKind { Word, Space, Newline };

// The smallest unit of line filling, cut from one span. The width is set in a second pass and
// stays 0 for a newline.
struct Piece {
  PieceKind kind;
  size_t span;
  std::string text;
  bool emoji;
  float width;  // pixels
};

}  // namespace

// Names are matched exactly, in lower case. On failure out keeps its old value, so a caller may
// preset a default.
bool ParseMarkupColor(std::string_view t, Color& out) {
  if (t.empty()) return false;
  if (t[0] != '#') {
    struct Named {
      const char* name;
      Color c;
    };
    static const Named names[] = {{"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},
                                  {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},
                                  {"blue", {0, 0, 1, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
                                  {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}}};
    for (const Named& n : names)
      if (t == n.name) {
        out = n.c;
        return true;
      }
    return false;
  }
  t.remove_prefix(1);
  int v[8];
  if (t.size() != 3 && t.size() != 4 && t.size() != 6 && t.size() != 8) return false;
  for (size_t k = 0; k < t.size(); ++k)
    if ((v[k] = HexValue(t[k])) < 0) return false;
  // In the short form each digit stands for itself doubled, which is the same as times 17: "#F80"
  // gives 255, 136 and 0. Without an alpha digit the colour is opaque.
  if (t.size() <= 4) {
    out = Color(v[0] * 17 / 255.f, v[1] * 17 / 255.f, v[2] * 17 / 255.f,
                t.size() == 4 ? v[3] * 17 / 255.f : 1.f);
  } else {
    out = Color((v[0] * 16 + v[1]) / 255.f, (v[2] * 16 + v[3]) / 255.f, (v[4] * 16 + v[5]) / 255.f,
                t.size() == 8 ? (v[6] * 16 + v[7]) / 255.f : 1.f);
  }
  return true;
}

std::string ToUpperText(std::string_view s, std::string_view culture) {
  if (s.empty()) return {};
  if (s.size() > (1u << 30)) return std::string(s);  // beyond ICU's lengths; no label is this long
  // The root locale holds unless the culture parses, so an unknown tag still gives upper-case
  // text.
  icu::Locale locale = icu::Locale::getRoot();
  if (!culture.empty()) {
    std::string tag(culture);
    // ICU's language tags use hyphens, so "pt_BR" is asked for as "pt-BR".
    std::replace(tag.begin(), tag.end(), '_', '-');
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale asked = icu::Locale::forLanguageTag(tag, status);
    if (U_SUCCESS(status) && !asked.isBogus()) locale = asked;
  }
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  text.toUpper(locale);
  std::string out;
  text.toUTF8String(out);
  return out;
}

// The default style has rich text on and upper-casing off, so letters keep their case. A br tag
// comes out as a line break, and unknown tags remain.
std::string StripMarkup(std::string_view markup) {
  std::vector<Span> spans;
  std::vector<TextLink> links;
  ParseSpans(markup, TextStyle{}, spans, links);
  std::string out;
  for (auto& s : spans) out += s.text;
  return out;
}

void LayoutText(std::string_view markup, const TextStyle& style, const Rect& rect, float pixelScale,
                TextMeasurer& measurer, TextLayoutResult& out) {
  out.Clear();
  // Written as a negated test so that NaN is caught along with zero and negative scales.
  if (!(pixelScale > 0)) pixelScale = 1;
  // The label's own pixel size, which sets the line spacing and the height of an empty label. Size
  // tags do not change it.
  const int px = std::max(1, static_cast<int>(std::lround(style.fontSize * pixelScale)));
  std::vector<Span> spans;
  ParseSpans(markup, style, spans, out.links);
  // Each span's glyph size and line height, in pixels (a size tag changes both).
  const float spacing = style.lineSpacing * px / 100.0f;
  // Both lists run parallel to spans and are looked up by a piece's span index.
  std::vector<int> spanPx(spans.size());
  std::vector<float> spanHeight(spans.size());
  for (size_t si = 0; si < spans.size(); ++si) {
    spanPx[si] = std::max(1, static_cast<int>(std::lround(spans[si].size * pixelScale)));
    spanHeight[si] = measurer.LineHeight(spanPx[si]) * spans[si].lineHeight / 100.0f;
  }

  // Pieces: words, spaces and line breaks; emoji split from text so each font draws its own.
  std::vector<Piece> pieces;
  for (size_t si = 0; si < spans.size(); ++si) {
    const std::string& t = spans[si].text;
    size_t i = 0;
    while (i < t.size()) {
      char32_t cp;
      const int n = DecodeUtf8(t.data() + i, t.size() - i, cp);
      PieceKind kind = PieceKind::Word;
      if (cp == '\n')
        kind = PieceKind::Newline;
      else if (cp == ' ' || cp == '\t')
        kind = PieceKind::Space;
      const bool emoji = kind == PieceKind::Word && measurer.IsEmoji(cp);
      // Characters join the last piece when span and kind match, so "ab c" becomes "ab", " " and
      // "c". Each newline stays apart, so two in a row leave a blank line, and each emoji code
      // point gets its own piece.
      const bool joinable = !pieces.empty() && pieces.back().span == si && pieces.back().kind == kind &&
                            kind != PieceKind::Newline && pieces.back().emoji == emoji && !emoji;
      if (joinable) {
        pieces.back().text.append(t, i, static_cast<size_t>(n));
      } else {
        pieces.push_back(Piece{kind, si, t.substr(i, static_cast<size_t>(n)), emoji, 0});
      }
      i += static_cast<size_t>(n);
    }
  }
  for (Piece& p : pieces) {
    if (p.kind == PieceKind::Newline) continue;
    if (p.emoji) {
      size_t count = 0, i = 0;
      while (i < p.text.size()) {
        char32_t cp;
        i += static_cast<size_t>(DecodeUtf8(p.text.data() + i, p.text.size() - i, cp));
        // The zero-width joiner and the variation selectors add no width of their own.
        if (cp != 0x200D && (cp < 0xFE00 || cp > 0xFE0F)) ++count;
      }
      p.width = measurer.EmojiWidth(spanPx[p.span]) * static_cast<float>(count);
    } else {
      p.width = measurer.Width(p.text, spans[p.span].bold, spanPx[p.span]);
    }
  }

  // Without wrapping the limit is so large that the fit tests below pass, and lines end at
  // newlines alone.
  const float maxWidth = style.wrap ? rect.width * pixelScale : 1e30f;
  // A line is as high as its highest span; a line with nothing on it, as its line break's span.
  std::vector<float> lineHeights{0};

  // Line breaking: a word is the pieces between spaces (it may cross style spans).
  struct Placed {
    // An index into pieces. A word cut over several lines has several entries with the same index,
    // each with its own text. x is counted from the line's start, before alignment.
    size_t piece;
    float x;
    int line;
    std::string text;  // when a long word was cut, the part on this line
    float width;
  };
  std::vector<Placed> placed;
  // lineWidths and lineHeights grow together, one entry per line, and line is the index of the
  // last entry in both.
  std::vector<float> lineWidths{0};
  int line = 0;
  float x = 0;
  size_t i = 0;
  while (i < pieces.size()) {
    const Piece& p = pieces[i];
    if (p.kind == PieceKind::Newline) {
      // Spaces before the break are taken back so that centred and right-aligned lines go by their
      // visible text: with "ab" 20 wide and a space of 5, x returns from 25 to 20.
      while (!placed.empty() && placed.back().line == line &&
             pieces[placed.back().piece].kind == PieceKind::Space) {
        x -= placed.back().width;
        placed.pop_back();
      }
      lineWidths[line] = x;
      lineHeights[line] = std::max(lineHeights[line], spanHeight[p.span]);
      ++line;
      lineWidths.push_back(0);
      lineHeights.push_back(0);
      x = 0;
      ++i;
      continue;
    }
    if (p.kind == PieceKind::Space) {
      if (x > 0) {  // spaces at a line start are dropped after a wrap
        // The width is not tested here. A space may stand past the edge, because it is taken back
        // if the next word wraps or the line ends.
        placed.push_back(Placed{i, x, line, p.text, p.width});
        x += p.width;
      }
      ++i;
      continue;
    }
    // a word: pieces up to the next space or newline
    size_t j = i;
    float wordWidth = 0;
    while (j < pieces.size() && pieces[j].kind == PieceKind::Word) wordWidth += pieces[j++].width;
    // The whole word is tested, across its spans: at x 70 with a limit of 100, a word of 40 moves
    // down. At x 0 it stays, since a new line would give it no more room.
    if (x > 0 && x + wordWidth > maxWidth) {
      // trailing spaces of the finished line do not count
      while (!placed.empty() && placed.back().line == line &&
             pieces[placed.back().piece].kind == PieceKind::Space) {
        x -= placed.back().width;
        placed.pop_back();
      }
      lineWidths[line] = x;
      ++line;
      lineWidths.push_back(0);
      lineHeights.push_back(0);
      x = 0;
    }
    for (size_t k = i; k < j; ++k) {
      const Piece& w = pieces[k];
      if (x + w.width <= maxWidth) {
        placed.push_back(Placed{k, x, line, w.text, w.width});
        x += w.width;
        continue;
      }
      if (w.emoji) {  // pictures are never cut
        // An emoji wider than the line still gets placed, alone at the line's start, and sticks
        // out.
        if (x > 0) {
          lineWidths[line] = x;
          ++line;
          lineWidths.push_back(0);
          lineHeights.push_back(0);
          x = 0;
        }
        placed.push_back(Placed{k, x, line, w.text, w.width});
        x += w.width;
        continue;
      }
      // Cut a word that does not fit on a line of its own, character by character.
      std::string part;
      float partWidth = 0;
      size_t c = 0;
      while (c < w.text.size()) {
        char32_t cp;
        const int n = DecodeUtf8(w.text.data() + c, w.text.size() - c, cp);
        std::string trial = part + w.text.substr(c, static_cast<size_t>(n));
        const float tw = measurer.Width(trial, spans[w.span].bold, spanPx[w.span]);
        // The whole part is measured again with each character added, not summed by character. The
        // second condition lets a character that is wider than the line stand at its start;
        // without it the loop would retry that character forever. With a limit of 100 and
        // characters of 30, each line takes three.
        if (x + tw > maxWidth && (!part.empty() || x > 0)) {
          if (!part.empty()) placed.push_back(Placed{k, x, line, part, partWidth});
          lineWidths[line] = x + partWidth;
          ++line;
          lineWidths.push_back(0);
          lineHeights.push_back(0);
          x = 0;
          part.clear();
          partWidth = 0;
          continue;  // retry this character on the new line
        }
        part = std::move(trial);
        partWidth = tw;
        c += static_cast<size_t>(n);
      }
      if (!part.empty()) {
        placed.push_back(Placed{k, x, line, part, partWidth});
        // The next piece of the same word goes on behind the last cut part.
        x += partWidth;
      }
    }
    i = j;
  }
  // The last line has no break to close it, so its trailing spaces and width are settled here.
  while (!placed.empty() && placed.back().line == line &&
         pieces[placed.back().piece].kind == PieceKind::Space) {
    x -= placed.back().width;
    placed.pop_back();
  }
  lineWidths[line] = x;
  const int lineCount = line + 1;
  for (const Placed& pl : placed)
    lineHeights[static_cast<size_t>(pl.line)] =
        std::max(lineHeights[static_cast<size_t>(pl.line)], spanHeight[pieces[pl.piece].span]);
  const float baseHeight = measurer.LineHeight(px);
  std::vector<float> lineTops(lineHeights.size());
  float blockHeight = 0;
  for (size_t l = 0; l < lineHeights.size(); ++l) {
    // Text that ends in a break leaves a last line with height 0, which takes the last span's
    // height. With no text at all there is one line of the label's base height.
    if (lineHeights[l] <= 0) lineHeights[l] = spans.empty() ? baseHeight : spanHeight.back();
    // Spacing is added to each line, the last included: two lines of 40 with spacing 4 have tops
    // at 0 and 44 and make a block of 88.
    lineHeights[l] += spacing;
    lineTops[l] = blockHeight;
    blockHeight += lineHeights[l];
  }

  float blockWidth = 0;
  for (float w : lineWidths) blockWidth = std::max(blockWidth, w);
  // The anchor's value is row times 3 plus column: 5 gives column 2 and row 1, which is right and
  // middle. Each step moves by half of the free space.
  const int col = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
  const float areaW = style.wrap ? rect.width * pixelScale : blockWidth;
  const float areaH = rect.height * pixelScale;
  // A block higher than the rect gives a negative top when centred, so it sticks out evenly:
  // height 100 and block 140 give -20.
  const float top = (areaH - blockHeight) * row * 0.5f;  // pixels down from the rect's top

  // Runs: consecutive placed parts of one span on one line merge.
  for (const Placed& pl : placed) {
    const Piece& p = pieces[pl.piece];
    const Span& s = spans[p.span];
    float left = (areaW - lineWidths[pl.line]) * col * 0.5f + pl.x;
    if (!style.wrap)
      left = (rect.width * pixelScale - blockWidth) * col * 0.5f +
             (blockWidth - lineWidths[pl.line]) * col * 0.5f + pl.x;
    TextRun* last = out.runs.empty() ? nullptr : &out.runs.back();
    // The test goes by look and not by span index, so two spans with equal values join as well.
    // The heights can be compared exactly because both come from the same formula. Adding the
    // widths is enough, as parts on a line follow each other without gaps.
    if (last && last->line == pl.line && !p.emoji && !last->emoji && last->bold == s.bold &&
        last->hasColor == s.hasColor && last->color == s.color && last->link == s.link &&
        last->pixelSize == spanPx[p.span] && last->rect.height == (spanHeight[p.span] + spacing) / pixelScale) {
      last->text += pl.text;
      last->rect.width += pl.width / pixelScale;
      continue;
    }
    TextRun run;
    run.text = pl.text;
    run.bold = s.bold;
    run.emoji = p.emoji;
    run.hasColor = s.hasColor;
    run.color = s.color;
    run.link = s.link;
    run.line = pl.line;
    run.pixelSize = spanPx[p.span];
    // Runs stand on their line's bottom, so a smaller size shares the larger one's base.
    const float bottom = top + lineTops[static_cast<size_t>(pl.line)] + lineHeights[static_cast<size_t>(pl.line)];
    const float height = spanHeight[p.span] + spacing;
    // Pixels count down from the top while label space runs up, so the bottom is taken off yMax:
    // yMax 100 and a bottom of 44 at scale 1 give y 56.
    run.rect = Rect(rect.xMin() + left / pixelScale, rect.yMax() - bottom / pixelScale, pl.width / pixelScale,
                    height / pixelScale);
    out.runs.push_back(std::move(run));
  }
  // Link boxes: per line, the union of the link's runs.
  for (const TextRun& r : out.runs) {
    if (r.link < 0 || r.link >= static_cast<int>(out.links.size())) continue;
    auto& boxes = out.links[static_cast<size_t>(r.link)].boxes;
    // Runs on one line share their bottom even when their sizes differ, so an equal y means the
    // same line. Looking at the last box is enough because runs come in line order.
    if (!boxes.empty() && std::fabs(boxes.back().y - r.rect.y) < 0.01f) {
      Rect& b = boxes.back();
      const float x0 = std::min(b.xMin(), r.rect.xMin()), x1 = std::max(b.xMax(), r.rect.xMax());
      b = Rect(x0, b.y, x1 - x0, b.height);
    } else {
      boxes.push_back(r.rect);
    }
  }
  // Spaces only: drop them from the runs (they draw nothing) but keep their extent in the boxes.
  std::erase_if(out.runs,
                [](const TextRun& r) { return r.text.find_first_not_of(" \t") == std::string::npos; });
  out.lineCount = lineCount;
  // The extent of the text itself, which may be larger than the rect.
  out.size = {blockWidth / pixelScale, blockHeight / pixelScale};
}

}  // namespace engine
