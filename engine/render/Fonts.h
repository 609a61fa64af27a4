#pragma once
// Text and emoji fonts. Text comes from Debian's DejaVu (or any Sans found by fontconfig); tile
// pictures and icons from Noto Color Emoji, which SDL2_ttf draws in colour only in Blended mode and
// only at the font's one stored size, so emoji are drawn at that size and scaled when shown.
#include <SDL2/SDL_ttf.h>

#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace engine {

enum class FontStyle { Regular = 0, Bold = 1 };

// A named text face: its font file, the file its bold runs use, and the face's index inside a font
// collection (.ttc). A face without a file is the library's default text font.
struct FontFace {
  std::string Name;
  std::string Path;
  std::string BoldPath;  // empty: bold runs use Path
  int Index = 0;
  bool IsDefault() const { return Path.empty(); }
  friend bool operator==(const FontFace&, const FontFace&) = default;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // False when no text font was found (labels then draw nothing and measure zero).
  bool HasText() const { return !_paths[0].empty(); }
  bool HasEmoji() const { return !_emojiPath.empty(); }
  const std::string& Path(FontStyle style) const { return _paths[static_cast<int>(style)]; }
  const std::string& EmojiPath() const { return _emojiPath; }

  // A text font at a pixel size (clamped to 1..512), opened once and kept. Null without a font.
  TTF_Font* Get(FontStyle style, int pixelSize);
  // The same for a face; the default text font for the default face, or when the face's file
  // cannot be opened.
  TTF_Font* Get(const FontFace& face, bool bold, int pixelSize);
  // The emoji font at its stored size; null when missing.
  TTF_Font* Emoji();
  // Height in pixels of the emoji font's glyph cell (the size everything is scaled from).
  int EmojiCellHeight();

  // Where fonts are looked for: explicit paths first, then fontconfig.
  static std::string FindTextFont(FontStyle style);
  static std::string FindEmojiFont();
  // The first of the paths that exists, else what fontconfig matches for the pattern when the
  // match's file name contains `mustContain` (fontconfig always answers something); else empty.
  static std::string FindFont(std::initializer_list<const char*> paths, const char* fontconfigPattern,
                              const char* mustContain);

 private:
  std::string _paths[2];
  std::string _emojiPath;
  std::map<std::pair<int, int>, TTF_Font*> _fonts;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> _faceFonts;  // path, index, size
  TTF_Font* _emoji = nullptr;
  bool _ttfStarted = false;
};

// Splits UTF-8 text into code points; invalid bytes become U+FFFD. Returns the byte length read.
int DecodeUtf8(const char* text, size_t length, char32_t& codePoint);
void AppendUtf8(std::string& out, char32_t codePoint);
// Code points the emoji font draws rather than the text font (pictographs, dingbats, flags, and
// the joiners and selectors inside emoji sequences).
bool IsEmojiCodePoint(char32_t cp);

}  // namespace engine
