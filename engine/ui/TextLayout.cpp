#include "engine/ui/TextLayout.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/render/Fonts.h"

namespace engine {
namespace {

struct Span {
  std::string text;
  bool bold;
  bool hasColor;
  Color color;
  int link;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return s;
}

// Splits markup into styled spans. Unknown or malformed tags stay in the text as written.
void ParseSpans(std::string_view markup, const TextStyle& style, std::vector<Span>& spans,
                std::vector<TextLink>& links) {
  std::vector<Color> colors;
  int boldDepth = style.bold ? 1 : 0;
  int link = -1;
  std::string current;
  auto flush = [&] {
    if (current.empty()) return;
    spans.push_back(Span{std::move(current), boldDepth > 0, !colors.empty(),
                         colors.empty() ? Color::White() : colors.back(), link});
    current.clear();
  };
  size_t i = 0;
  while (i < markup.size()) {
    const char ch = markup[i];
    if (style.richText && ch == '<') {
      const size_t close = markup.find('>', i + 1);
      if (close != std::string_view::npos && close - i < 256) {
        const std::string_view tag = markup.substr(i + 1, close - i - 1);
        bool handled = true;
        if (tag == "b") {
          flush();
          ++boldDepth;
        } else if (tag == "/b") {
          flush();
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
          links.push_back(TextLink{std::string(Trim(tag.substr(5))), {}});
          link = static_cast<int>(links.size()) - 1;
        } else if (tag == "link") {
          flush();
          links.push_back(TextLink{"", {}});
          link = static_cast<int>(links.size()) - 1;
        } else if (tag == "/link") {
          flush();
          link = -1;
        } else if (tag == "br" || tag == "br/") {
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
    current += ch;
    ++i;
  }
  flush();
  if (style.upperCase)
    for (Span& s : spans) s.text = ToUpperText(s.text);
}

enum class PieceKind { Word, Space, Newline };

struct Piece {
  PieceKind kind;
  size_t span;
  std::string text;
  bool emoji;
  float width;  // pixels
};

}  // namespace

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
  icu::Locale locale = icu::Locale::getRoot();
  if (!culture.empty()) {
    std::string tag(culture);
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
  if (!(pixelScale > 0)) pixelScale = 1;
  const int px = std::max(1, static_cast<int>(std::lround(style.fontSize * pixelScale)));
  std::vector<Span> spans;
  ParseSpans(markup, style, spans, out.links);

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
        if (cp != 0x200D && (cp < 0xFE00 || cp > 0xFE0F)) ++count;
      }
      p.width = measurer.EmojiWidth(px) * static_cast<float>(count);
    } else {
      p.width = measurer.Width(p.text, spans[p.span].bold, px);
    }
  }

  const float maxWidth = style.wrap ? rect.width * pixelScale : 1e30f;
  const float lineHeight = measurer.LineHeight(px) + style.lineSpacing * px / 100.0f;

  // Line breaking: a word is the pieces between spaces (it may cross style spans).
  struct Placed {
    size_t piece;
    float x;
    int line;
    std::string text;  // when a long word was cut, the part on this line
    float width;
  };
  std::vector<Placed> placed;
  std::vector<float> lineWidths{0};
  int line = 0;
  float x = 0;
  size_t i = 0;
  while (i < pieces.size()) {
    const Piece& p = pieces[i];
    if (p.kind == PieceKind::Newline) {
      while (!placed.empty() && placed.back().line == line &&
             pieces[placed.back().piece].kind == PieceKind::Space) {
        x -= placed.back().width;
        placed.pop_back();
      }
      lineWidths[line] = x;
      ++line;
      lineWidths.push_back(0);
      x = 0;
      ++i;
      continue;
    }
    if (p.kind == PieceKind::Space) {
      if (x > 0) {  // spaces at a line start are dropped after a wrap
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
        if (x > 0) {
          lineWidths[line] = x;
          ++line;
          lineWidths.push_back(0);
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
        const float tw = measurer.Width(trial, spans[w.span].bold, px);
        if (x + tw > maxWidth && (!part.empty() || x > 0)) {
          if (!part.empty()) placed.push_back(Placed{k, x, line, part, partWidth});
          lineWidths[line] = x + partWidth;
          ++line;
          lineWidths.push_back(0);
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
        x += partWidth;
      }
    }
    i = j;
  }
  while (!placed.empty() && placed.back().line == line &&
         pieces[placed.back().piece].kind == PieceKind::Space) {
    x -= placed.back().width;
    placed.pop_back();
  }
  lineWidths[line] = x;
  const int lineCount = line + 1;

  float blockWidth = 0;
  for (float w : lineWidths) blockWidth = std::max(blockWidth, w);
  const float blockHeight = lineHeight * lineCount;
  const int col = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
  const float areaW = style.wrap ? rect.width * pixelScale : blockWidth;
  const float areaH = rect.height * pixelScale;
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
    if (last && last->line == pl.line && !p.emoji && !last->emoji && last->bold == s.bold &&
        last->hasColor == s.hasColor && last->color == s.color && last->link == s.link) {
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
    const float y = top + lineHeight * pl.line;
    run.rect = Rect(rect.xMin() + left / pixelScale, rect.yMax() - (y + lineHeight) / pixelScale,
                    pl.width / pixelScale, lineHeight / pixelScale);
    out.runs.push_back(std::move(run));
  }
  // Link boxes: per line, the union of the link's runs.
  for (const TextRun& r : out.runs) {
    if (r.link < 0 || r.link >= static_cast<int>(out.links.size())) continue;
    auto& boxes = out.links[static_cast<size_t>(r.link)].boxes;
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
  out.size = {blockWidth / pixelScale, blockHeight / pixelScale};
}

}  // namespace engine
