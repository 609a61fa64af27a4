/*
 * Shows rich text as textured rectangles, one per run, and finds the link under a click. The
 * setters here mark the layout stale and ask for a rebuild of the surrounding layout; EnsureLayout
 * does the work at the next draw, link lookup or layout query, and then marks the textures stale
 * for Draw to rebuild. The layout has to come first, because textures are matched to runs by
 * index. Glyphs are rasterised at the canvas's pixel scale but placed in canvas units.
 */
#include "engine/ui/Label.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

TTF_Font* TtfTextMeasurer::Text(bool bold, int px) {
  return _face ? _fonts.Get(*_face, bold, px) : _fonts.Get(bold ? FontStyle::Bold : FontStyle::Regular, px);
}

float TtfTextMeasurer::Width(std::string_view utf8, bool bold, int px) {
  TTF_Font* f = Text(bold, px);
  if (!f || utf8.empty()) return 0;
  // SDL_ttf needs a terminated string, which a view does not promise; the member buffer is reused
  // between calls.
  _scratch.assign(utf8);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, _scratch.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

float TtfTextMeasurer::LineHeight(int px) {
  TTF_Font* f = Text(false, px);
  // Without a font the pixel size stands in, so lines keep a height.
  return f ? static_cast<float>(TTF_FontHeight(f)) : static_cast<float>(px);
}

bool TtfTextMeasurer::IsEmoji(char32_t cp) {
  if (!IsEmojiCodePoint(cp)) return false;
  // The zero width joiner and the variation selectors shape emoji sequences and have no picture of
  // their own, so they are accepted before the glyph lookup.
  if (cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F)) return true;
  TTF_Font* e = _fonts.Emoji();
  if (!e || !TTF_GlyphIsProvided32(e, cp)) return false;
  // Symbols the text font has (stars, arrows) stay text unless they are pictographs.
  TTF_Font* t = Text(false, 16);
  return cp >= 0x1F000 || !t || !TTF_GlyphIsProvided32(t, cp);
}

float TtfTextMeasurer::EmojiWidth(int px) {
  // Pictures fill the line height, keeping the emoji cell's shape.
  return LineHeight(px) * 136.0f / 128.0f;
}

Label::Label() {
  _raycastTarget = false;
}

Label::Label(std::string text, float fontSize, Color color) : _text(std::move(text)) {
  _raycastTarget = false;
  _style.fontSize = fontSize;
  _color = color;
  // Labels ignore raycasts by default; one that holds a link must receive the click.
  if (_text.find("<link") != std::string::npos) _raycastTarget = true;
}

Label::~Label() = default;

void Label::Changed() {
  _layoutDirty = true;
  // A label not yet on a node has no layout around it to rebuild, so only the flag is set.
  if (NodePtr()) MarkLayoutForRebuild(GetNode());
}

void Label::SetText(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  if (_text.find("<link") != std::string::npos) _raycastTarget = true;
  Changed();
}
void Label::SetFontSize(float size) {
  if (size == _style.fontSize) return;
  _style.fontSize = size;
  Changed();
}
void Label::SetAlignment(TextAnchor a) {
  if (a == _style.alignment) return;
  _style.alignment = a;
  Changed();
}
void Label::SetWrap(bool v) {
  if (v == _style.wrap) return;
  _style.wrap = v;
  Changed();
}
void Label::SetUpperCase(bool v) {
  if (v == _style.upperCase) return;
  _style.upperCase = v;
  Changed();
}
void Label::SetBold(bool v) {
  if (v == _style.bold) return;
  _style.bold = v;
  Changed();
}
void Label::SetFace(FontFace face) {
  if (face == _face) return;
  _face = std::move(face);
  Changed();
}
void Label::SetLineSpacing(float v) {
  if (v == _style.lineSpacing) return;
  _style.lineSpacing = v;
  Changed();
}
void Label::SetRichText(bool v) {
  if (v == _style.richText) return;
  _style.richText = v;
  Changed();
}

float Label::PixelScale() const {
  if (!NodePtr()) return 1;
  if (auto* c = GetNode().GetComponentInParent<Canvas>()) return c->ScaleFactor();
  return 1;
}

TextMeasurer* Label::Measurer() {
  if (_measurerOverride) return _measurerOverride;
  // Made on first use, once the label's node is in a system with fonts; until then the result is
  // null and later calls try again. The measurer keeps the address of _face, so a face set later
  // is used without making a new one.
  if (!_ownMeasurer && NodePtr() && GetNode().System() && GetNode().System()->Resources().fonts)
    _ownMeasurer = std::make_unique<TtfTextMeasurer>(*GetNode().System()->Resources().fonts, &_face);
  return _ownMeasurer.get();
}

void Label::EnsureLayout() {
  const Vector2 size = GetNode().RectSize();
  const float scale = PixelScale();
  // Without wrapping the width does not change the lines, only the alignment offsets.
  if (!_layoutDirty && size == _laidOutSize && scale == _laidOutScale) return;
  TextMeasurer* m = Measurer();
  if (!m) {
    // The flag and the stored size and scale stay as they were, so a later call tries again once a
    // measurer exists.
    _layout.Clear();
    return;
  }
  LayoutText(_text, _style, GetNode().GetRect(), scale, *m, _layout);
  ++_layoutCount;
  _layoutDirty = false;
  _laidOutSize = size;
  _laidOutScale = scale;
  // A new layout can change the runs or their pixel size, so the old glyph textures no longer fit.
  _texturesDirty = true;
}

const TextLayoutResult& Label::GetLayout() {
  EnsureLayout();
  return _layout;
}

Vector2 Label::PreferredSize() const {
  // The cast is needed because Measurer may create the measurer. The label's own layout is
  // untouched: results go to a scratch object kept per thread.
  auto* self = const_cast<Label*>(this);
  TextMeasurer* m = self->Measurer();
  if (!m) return {0, 0};
  // Natural size: the text on as few lines as its width allows (unwrapped).
  TextStyle unwrapped = _style;
  unwrapped.wrap = false;
  thread_local TextLayoutResult scratch;
  LayoutText(_text, unwrapped, Rect(0, 0, 0, 0), PixelScale(), *m, scratch);
  // On a node 100 wide, text that runs to 250 is laid out again with wrapping and reports 100 by
  // the wrapped height. A node with no width yet reports the unwrapped size.
  if (_style.wrap && GetNode().RectSize().x > 0 && scratch.size.x > GetNode().RectSize().x) {
    LayoutText(_text, _style, Rect(0, 0, GetNode().RectSize().x, 0), PixelScale(), *m, scratch);
    return {GetNode().RectSize().x, scratch.size.y};
  }
  return scratch.size;
}

std::string Label::LinkAt(Vector2 local) {
  EnsureLayout();
  for (const TextLink& link : _layout.links)
    for (const Rect& r : link.boxes)
      if (local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax())
        return link.id;
  return {};
}

bool Label::IsRaycastLocationValid(Vector2 world) const {
  return GetNode().ContainsWorldPoint(world);
}

void Label::OnPointerClick(PointerEventData& data) {
  // The event's position is in world space, the link boxes in the label's local space.
  const std::string id = LinkAt(GetNode().InverseTransformPoint(data.position));
  if (!id.empty()) OnLinkClicked.Invoke(id);
}

void Label::BuildTextures(Renderer& renderer) {
  _runTextures.clear();
  _texturesDirty = false;
  UiSystem* system = GetNode().System();
  FontLibrary* fonts = system ? system->Resources().fonts : nullptr;
  if (!fonts) return;
  const int px = std::max(1, static_cast<int>(std::lround(_style.fontSize * PixelScale())));
  for (const TextRun& run : _layout.runs) {
    TTF_Font* font = run.emoji ? fonts->Emoji() : fonts->Get(_face, run.bold, run.pixelSize > 0 ? run.pixelSize : px);
    // Rendered in white, so the tint at draw time sets the colour and a colour change needs no new
    // textures.
    SDL_Surface* s =
        font ? TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    SurfacePtr owner(s);
    // A run that fails to render still gets a null entry, which keeps the indices in step; Draw
    // skips it.
    _runTextures.push_back(s ? renderer.CreateTexture(s) : nullptr);
  }
}

void Label::Draw(DrawContext& ctx) {
  EnsureLayout();
  if (_texturesDirty || _runTextures.size() != _layout.runs.size()) BuildTextures(ctx.renderer);
  const Node& node = GetNode();
  for (size_t i = 0; i < _layout.runs.size(); ++i) {
    const TextRun& run = _layout.runs[i];
    const Texture* t = _runTextures[i].get();
    if (!t) continue;
    // Glyph textures are drawn at their own pixel size; the run rectangle is in canvas units.
    const float scale = PixelScale();
    Rect r = run.rect;
    if (run.emoji) {
      // the emoji font's cell is taller than a text line; fit it into the run's box
      const float h = r.height;
      // The texture's shape sets the width: 136 x 128 pixels in a box 32 high gives 34, centred on
      // the run.
      const float w = h * static_cast<float>(t->Width()) / static_cast<float>(t->Height());
      r = Rect(r.x + (r.width - w) / 2, r.y, w, h);
    } else {
      // Lines the texture up with the run's top edge: 40 pixels high at scale 2 is 20 units,
      // starting 20 below yMax.
      r = Rect(r.x, r.yMax() - t->Height() / scale, t->Width() / scale, t->Height() / scale);
    }
    const SDL_Rect src{0, 0, t->Width(), t->Height()};
    const Color base = EffectiveColor();
    // A colour tag replaces the label's colour for its run; the label's alpha still fades it.
    Color c = run.emoji ? Color(1, 1, 1, base.a)
                        : (run.hasColor ? run.color.WithAlpha(run.color.a * base.a) : base);
    // Drawn before the run's own glyphs so that they cover it; emoji cast no shadow.
    if (!run.emoji && _shadowColor.a > 0) {
      Rect sr = r;
      sr.x += _shadowOffset.x;
      sr.y += _shadowOffset.y;
      DrawLocalRect(ctx, node, sr, t, src, ToTint(_shadowColor, ctx.alpha * _color.a));
    }
    DrawLocalRect(ctx, node, r, t, src, ToTint(c, ctx.alpha));
  }
}

}  // namespace engine
