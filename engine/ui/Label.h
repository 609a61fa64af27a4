#pragma once
// A text label over SDL2_ttf with the markup subset of TextLayout. The text is laid out again only
// when the text, the style, the rectangle's size or the canvas scale changed, and its glyph
// textures are made again only after a new layout. Link spans are tappable: a click inside one of
// a link's rectangles raises OnLinkClicked with the link's id.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Fonts.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// Measures with the fonts of a FontLibrary (the face's text font for words, emoji font for
// pictures). The face is read at every call (a label's face may change); null: the default face.
class TtfTextMeasurer : public TextMeasurer {
 public:
  explicit TtfTextMeasurer(FontLibrary& fonts, const FontFace* face = nullptr) : _fonts(fonts), _face(face) {}
  float Width(std::string_view utf8, bool bold, int pixelSize) override;
  float LineHeight(int pixelSize) override;
  bool IsEmoji(char32_t codePoint) override;
  float EmojiWidth(int pixelSize) override;

 private:
  TTF_Font* Text(bool bold, int pixelSize);

  FontLibrary& _fonts;
  const FontFace* _face;
  std::string _scratch;
};

class Label : public Graphic, public IPointerClickHandler {
 public:
  Label();
  explicit Label(std::string text, float fontSize = 36, Color color = Color::White());
  ~Label() override;

  const std::string& Text() const { return _text; }
  void SetText(std::string text);
  float FontSize() const { return _style.fontSize; }
  void SetFontSize(float size);
  TextAnchor Alignment() const { return _style.alignment; }
  void SetAlignment(TextAnchor alignment);
  bool Wrap() const { return _style.wrap; }
  void SetWrap(bool wrap);
  bool UpperCase() const { return _style.upperCase; }
  void SetUpperCase(bool value);
  bool Bold() const { return _style.bold; }
  void SetBold(bool value);
  // The text face (FontLibrary faces); the library's default text font until set.
  const FontFace& Face() const { return _face; }
  void SetFace(FontFace face);
  float LineSpacing() const { return _style.lineSpacing; }
  void SetLineSpacing(float value);
  bool RichText() const { return _style.richText; }
  void SetRichText(bool value);
  const TextStyle& Style() const { return _style; }
  // A soft drop shadow under the glyphs (for text over pictures).
  void SetShadow(Color color, Vector2 offset) {
    _shadowColor = color;
    _shadowOffset = offset;
  }

  // The current layout (laid out first if needed). Needs fonts (or a measurer set for tests).
  const TextLayoutResult& GetLayout();
  // The id of the link under a local point, or empty.
  std::string LinkAt(Vector2 localPoint);
  // How many times the text was laid out (tests and benchmarks check that it stays put).
  int LayoutCount() const { return _layoutCount; }
  // Measures with this measurer instead of the UI system's fonts (tests).
  void SetMeasurer(TextMeasurer* measurer) { _measurerOverride = measurer; }

  Event<const std::string&> OnLinkClicked;

  void Draw(DrawContext& context) override;
  Vector2 PreferredSize() const override;
  bool IsRaycastLocationValid(Vector2 world) const override;
  void OnPointerClick(PointerEventData& data) override;

 private:
  void Changed();
  float PixelScale() const;
  TextMeasurer* Measurer();
  void EnsureLayout();
  void BuildTextures(Renderer& renderer);

  std::string _text;
  TextStyle _style;
  FontFace _face;
  TextLayoutResult _layout;
  bool _layoutDirty = true;
  bool _texturesDirty = true;
  Vector2 _laidOutSize{-1, -1};
  float _laidOutScale = -1;
  int _layoutCount = 0;
  TextMeasurer* _measurerOverride = nullptr;
  std::unique_ptr<TtfTextMeasurer> _ownMeasurer;
  std::vector<std::unique_ptr<Texture>> _runTextures;  // one per run, same order
  Color _shadowColor = Color::Clear();
  Vector2 _shadowOffset{0, -3};
};

}  // namespace engine
