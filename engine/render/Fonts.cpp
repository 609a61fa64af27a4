/*
 * Finds font files, opens them through SDL2_ttf and converts between UTF-8 and code points. The
 * constructor settles the text and emoji paths once; fonts are then opened on demand and cached
 * until the library is destroyed. A face that cannot be opened falls back to the default text
 * font, and a font missing altogether shows up as null. The free functions at the end hold no
 * state and serve to walk text and choose between text and emoji fonts.
 */
#include "engine/render/Fonts.h"

#include <sys/stat.h>

#include <algorithm>

#ifdef ZENDALO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace engine {
namespace {

// Follows symbolic links and accepts regular files only, so a directory of that name does not
// count.
bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Gives the file of the nearest match, which may be a different family from the one asked for.
// Without fontconfig in the build it gives an empty string.
std::string FontconfigMatch(const char* pattern) {
#ifdef ZENDALO_HAVE_FONTCONFIG
  std::string result;
  // A private configuration is loaded and destroyed in each call, so a lookup is costly and its
  // result worth keeping.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return result;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (pat) {
    // Fontconfig needs both substitutions before matching: they apply the configured rules and
    // fill in what the pattern leaves open.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pat, &res);
    if (match) {
      FcChar8* file = nullptr;
      // The string belongs to the match, so it is copied before the match is destroyed.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        result = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(config);
  return FileExists(result) ? result : std::string();
#else
  (void)pattern;
  return {};
#endif
}

}  // namespace

std::string FontLibrary::FindTextFont(FontStyle style) {
  const bool bold = style == FontStyle::Bold;
  const char* candidates[] = {
      bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
           : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      bold ? "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
           : "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
      bold ? "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf" : "/usr/share/fonts/TTF/DejaVuSans.ttf",
  };
  for (const char* c : candidates)
    if (FileExists(c)) return c;
  return FontconfigMatch(bold ? "DejaVu Sans:style=Bold" : "DejaVu Sans");
}

std::string FontLibrary::FindEmojiFont() {
  const char* candidates[] = {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                              "/usr/share/fonts/noto/NotoColorEmoji.ttf"};
  for (const char* c : candidates)
    if (FileExists(c)) return c;
  std::string found = FontconfigMatch("Noto Color Emoji");
  // A machine without the emoji font still gets some match, perhaps a plain sans; the path check
  // turns that into "not found".
  return found.find("Emoji") != std::string::npos ? found : std::string();
}

std::string FontLibrary::FindFont(std::initializer_list<const char*> paths, const char* fontconfigPattern,
                                  const char* mustContain) {
  for (const char* path : paths)
    if (FileExists(path)) return path;
  if (!fontconfigPattern) return {};
  std::string found = FontconfigMatch(fontconfigPattern);
  return mustContain && found.find(mustContain) != std::string::npos ? found : std::string();
}

FontLibrary::FontLibrary() {
  if (!TTF_WasInit()) {
    // Remembers whether this object started SDL2_ttf, so the destructor does not shut it down for
    // someone else who did.
    _ttfStarted = TTF_Init() == 0;
  }
  _paths[0] = FindTextFont(FontStyle::Regular);
  _paths[1] = FindTextFont(FontStyle::Bold);
  // Bold text is drawn with the regular file rather than not at all.
  if (_paths[1].empty()) _paths[1] = _paths[0];
  _emojiPath = FindEmojiFont();
}

// Fonts must be closed before TTF_Quit. The library owns each font it hands out, so callers must
// neither close one nor use it after this point.
FontLibrary::~FontLibrary() {
  for (auto& [key, font] : _fonts) TTF_CloseFont(font);
  for (auto& [key, font] : _faceFonts)
    if (font) TTF_CloseFont(font);
  if (_emoji) TTF_CloseFont(_emoji);
  if (_ttfStarted) TTF_Quit();
}

TTF_Font* FontLibrary::Get(FontStyle style, int pixelSize) {
  // Clamped before the key is built, so sizes 600 and 512 share one entry.
  pixelSize = std::clamp(pixelSize, 1, 512);
  const auto key = std::make_pair(static_cast<int>(style), pixelSize);
  auto it = _fonts.find(key);
  if (it != _fonts.end()) return it->second;
  const std::string& path = Path(style);
  if (path.empty()) return nullptr;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  // A failed open is stored as null too, and later calls return that null without touching the
  // file.
  _fonts.emplace(key, font);
  return font;
}

TTF_Font* FontLibrary::Get(const FontFace& face, bool bold, int pixelSize) {
  const FontStyle style = bold ? FontStyle::Bold : FontStyle::Regular;
  if (face.IsDefault()) return Get(style, pixelSize);
  pixelSize = std::clamp(pixelSize, 1, 512);
  const std::string& path = bold && !face.BoldPath.empty() ? face.BoldPath : face.Path;
  // Keyed by the file actually used, not the face's name: bold and regular share one font when
  // BoldPath is empty.
  const auto key = std::make_tuple(path, face.Index, pixelSize);
  auto it = _faceFonts.find(key);
  if (it == _faceFonts.end()) {
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelSize, face.Index);
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    it = _faceFonts.emplace(key, font).first;  // a file that does not open is not tried again
  }
  return it->second ? it->second : Get(style, pixelSize);
}

TTF_Font* FontLibrary::Emoji() {
  // Opened on first use. A failed open leaves _emoji null, so the next call tries again.
  if (!_emoji && !_emojiPath.empty()) _emoji = TTF_OpenFont(_emojiPath.c_str(), 109);
  return _emoji;
}

int FontLibrary::EmojiCellHeight() {
  TTF_Font* f = Emoji();
  // Zero means no emoji font, so check before dividing by it to get a scale.
  return f ? TTF_FontHeight(f) : 0;
}

// Needs n of at least 1, since the first byte is read unchecked. The result is 1 to 4, so a loop
// advancing by it always moves on.
int DecodeUtf8(const char* s, size_t n, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  // The bounds test comes first, so a sequence cut off by the end of the text counts as invalid
  // and nothing past it is read.
  auto cont = [&](size_t i) { return i < n && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; };
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  if ((b0 & 0xE0) == 0xC0 && cont(1)) {
    cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(s[1]) & 0x3Fu);
    // Rejects overlong forms: C0 80 would decode to 0, so it falls through to the replacement.
    if (cp >= 0x80) return 2;
  } else if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    // E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
    cp = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[1]) & 0x3Fu) << 6) |
         (static_cast<unsigned char>(s[2]) & 0x3Fu);
    // Surrogates are not characters in UTF-8, so ED A0 80 (U+D800) is refused.
    if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) return 3;
  } else if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
    cp = ((b0 & 0x07u) << 18) | ((static_cast<unsigned char>(s[1]) & 0x3Fu) << 12) |
         ((static_cast<unsigned char>(s[2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[3]) & 0x3Fu);
    // F4 90 80 80 would be 0x110000, just past the last code point.
    if (cp >= 0x10000 && cp <= 0x10FFFF) return 4;
  }
  cp = 0xFFFD;
  // Skips just one byte, so a valid character right after a bad byte is still found.
  return 1;
}

// The reverse of DecodeUtf8: U+00E9 becomes C3 A9. The value is not checked, so pass a real code
// point, such as one DecodeUtf8 returned.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsEmojiCodePoint(char32_t cp) {
  // Judges one code point at a time. U+2764 and a following U+FE0F both answer true and so stay
  // together, while ASCII digits answer false and stay with the text font.
  return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF) ||
         (cp >= 0x2B00 && cp <= 0x2BFF) || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) ||
         (cp >= 0x1F1E6 && cp <= 0x1F1FF) || cp == 0x2B50 || cp == 0x23F0 || cp == 0x231B ||
         (cp >= 0x23E9 && cp <= 0x23FA);
}

}  // namespace engine
