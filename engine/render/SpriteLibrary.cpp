#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/Shapes.h"

namespace engine {

const Texture* SpriteLibrary::AddTexture(SDL_Surface* surface) {
  auto texture = _renderer.CreateTexture(surface);
  if (!texture) return nullptr;
  _textures.push_back(std::move(texture));
  return _textures.back().get();
}

const Sprite* SpriteLibrary::Add(const std::string& name, SDL_Surface* surface, SpriteBorder border,
                                 float pixelsPerUnit) {
  const Texture* t = AddTexture(surface);
  if (!t) return nullptr;
  Sprite s;
  s.texture = t;
  s.region = SDL_Rect{0, 0, t->Width(), t->Height()};
  s.border = border;
  s.pixelsPerUnit = pixelsPerUnit;
  return &(_sprites[name] = s);
}

const Sprite* SpriteLibrary::AddRegion(const std::string& name, const Texture* texture, SDL_Rect region,
                                       SpriteBorder border) {
  Sprite s;
  s.texture = texture;
  s.region = region;
  s.border = border;
  return &(_sprites[name] = s);
}

const Sprite* SpriteLibrary::Find(std::string_view name) const {
  auto it = _sprites.find(name);
  return it == _sprites.end() ? nullptr : &it->second;
}

void SpriteLibrary::BuildStandardShapes() {
  const Color white = Color::White();
  auto grey = [](float v, float a = 1) { return Color(v, v, v, a); };
  {  // a plain white square for flat fills
    SurfacePtr s = CreateRgbaSurface(4, 4);
    SDL_FillRect(s.get(), nullptr, 0xFFFFFFFF);
    Add("white", s.get(), {1, 1, 1, 1});
  }
  {  // panel: soft shadow, white face with a faint gradient; tinted by the image colour
    const int size = 128, r = 36, m = 16;
    std::vector<ShapeLayer> layers{
        {m - 4.f, m - 2.f, m - 4.f, m - 10.f, r + 6.f, 6, grey(0, 0.28f), grey(0, 0.28f), 14},
        {m, m, m, m, r, 0, white, grey(0.93f)},
    };
    SurfacePtr s = DrawShape(size, size, layers);
    Add("panel", s.get(), {m + r + 2.f, m + r + 2.f, m + r + 2.f, m + r + 2.f});
  }
  {  // panel without shadow (inner cards, list rows)
    const int size = 96, r = 24;
    SurfacePtr s = DrawShape(size, size, {{0, 0, 0, 0, r, 0, white, grey(0.96f)}});
    Add("card", s.get(), {r + 2.f, r + 2.f, r + 2.f, r + 2.f});
  }
  {  // flat rounded rectangle for tints (badges, bars)
    const int size = 64, r = 16;
    SurfacePtr s = DrawShape(size, size, {{0, 0, 0, 0, r, 0, white, white}});
    Add("rounded", s.get(), {r + 1.f, r + 1.f, r + 1.f, r + 1.f});
  }
  {  // button: a darker lip below the face, a light top, soft shadow; pill corners
    const int w = 160, h = 128, r = 44, m = 10;
    std::vector<ShapeLayer> layers{
        {m - 2.f, m + 6.f, m - 2.f, m - 10.f, r + 2.f, 4, grey(0, 0.30f), grey(0, 0.30f), 10},
        {m, m + 8.f, m, m, r, 0, grey(0.70f), grey(0.62f)},
        {m, m, m, m + 8.f, r, 0, grey(1.0f), grey(0.86f)},
        {m + 6.f, m + 4.f, m + 6.f, h * 0.55f, r - 8.f, 0, grey(1, 0.35f), grey(1, 0.0f)},
    };
    SurfacePtr s = DrawShape(w, h, layers);
    Add("button", s.get(), {m + r + 4.f, m + r + 10.f, m + r + 4.f, m + r + 10.f});
  }
  {  // pill: track of toggles and progress bars
    const int w = 96, h = 48;
    SurfacePtr s = DrawShape(w, h, {{0, 0, 0, 0, 24, 0, white, white}});
    Add("pill", s.get(), {25, 1, 25, 1});
  }
  {  // circle with a soft shadow, for knobs and round icon buttons
    const int size = 96;
    SurfacePtr s = DrawShape(
        size, size,
        {{8, 10, 8, 4, 40, 2, grey(0, 0.3f), grey(0, 0.3f), 6}, {8, 6, 8, 10, 40, 0, white, grey(0.92f)}});
    Add("knob", s.get());
  }
  {  // plain circle
    const int size = 96;
    SurfacePtr s = DrawShape(size, size, {{0, 0, 0, 0, 48, 0, white, white}});
    Add("circle", s.get());
  }
  {  // ring (radial fills, focus marks)
    const int size = 128;
    SurfacePtr s = DrawShape(size, size, {{2, 2, 2, 2, 62, 0, white, white, 0, 14}});
    Add("ring", s.get());
  }
  {  // tile back: cream face, a darker side below it for depth, and a soft shadow
    const int w = 160, h = 176, r = 22;
    std::vector<ShapeLayer> layers{
        {6, 14, 2, 0, r + 4.f, 4, Color(0.05f, 0.08f, 0.2f, 0.40f), Color(0.05f, 0.08f, 0.2f, 0.40f), 10},
        {6, 18, 6, 4, r, 0, Color(0.77f, 0.60f, 0.42f), Color(0.62f, 0.45f, 0.30f)},
        {6, 6, 6, 16, r, 0, Color(1.0f, 0.985f, 0.95f), Color(0.96f, 0.91f, 0.82f)},
        {12, 10, 12, 22, r - 6.f, 0, Color(1, 1, 1, 0), Color(1, 1, 1, 0), 0, 2},
    };
    SurfacePtr s = DrawShape(w, h, layers);
    Add("tile_back", s.get());
  }
  {  // tile shade: the face alone, tinted dark and translucent over a blocked tile
    const int w = 160, h = 176, r = 22;
    SurfacePtr s = DrawShape(w, h, {{6, 6, 6, 4, r, 0, white, white}});
    Add("tile_shade", s.get());
  }
  {  // background gradient: tinted by the screen theme
    SurfacePtr s = DrawShape(8, 256, {{0, 0, 0, 0, 0, 0, white, grey(0.72f)}});
    Add("gradient", s.get(), {0, 4, 0, 4});
  }
  {
    SurfacePtr s = DrawGlow(128, white);
    Add("glow", s.get());
  }
  {  // check mark
    SurfacePtr s = DrawStroke(64, 64, {{14, 34}, {27, 47}, {51, 18}}, 9, white);
    Add("check", s.get());
  }
  {  // chevron arrows for scroll and back buttons
    SurfacePtr s = DrawStroke(64, 64, {{40, 12}, {20, 32}, {40, 52}}, 9, white);
    Add("arrow_left", s.get());
  }
}

// ---- emoji atlas ------------------------------------------------------------------------------

std::string EmojiSpriteName(char32_t cp) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "emoji:%X", static_cast<unsigned>(cp));
  return buf;
}

int EmojiAtlas::Build(Renderer& renderer, FontLibrary& fonts, const std::vector<char32_t>& codePoints) {
  _sprites.clear();
  _texture.reset();
  TTF_Font* font = fonts.Emoji();
  if (!font) return 0;
  std::vector<std::pair<char32_t, SurfacePtr>> glyphs;
  glyphs.reserve(codePoints.size());
  int cellW = 0, cellH = 0;
  for (char32_t cp : codePoints) {
    if (!TTF_GlyphIsProvided32(font, cp)) continue;
    bool seen = false;
    for (auto& g : glyphs) seen = seen || g.first == cp;
    if (seen) continue;
    SurfacePtr g(TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255}));
    if (!g) continue;
    cellW = std::max(cellW, g->w);
    cellH = std::max(cellH, g->h);
    glyphs.emplace_back(cp, std::move(g));
  }
  if (glyphs.empty()) return 0;
  _cell = std::max(cellW, cellH);
  const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(glyphs.size())))));
  const int rows = static_cast<int>((glyphs.size() + columns - 1) / columns);
  const int pad = 2;
  const int stride = _cell + pad * 2;
  SurfacePtr atlas = CreateRgbaSurface(columns * stride, rows * stride);
  if (!atlas) return 0;
  std::vector<std::pair<char32_t, SDL_Rect>> places;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    SDL_Surface* g = glyphs[i].second.get();
    SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
    const int cx = static_cast<int>(i % columns) * stride + pad;
    const int cy = static_cast<int>(i / columns) * stride + pad;
    // Centre each glyph in a square cell so pictures scale evenly.
    SDL_Rect dst{cx + (_cell - g->w) / 2, cy + (_cell - g->h) / 2, g->w, g->h};
    SDL_BlitSurface(g, nullptr, atlas.get(), &dst);
    places.emplace_back(glyphs[i].first, SDL_Rect{cx, cy, _cell, _cell});
  }
  _texture = renderer.CreateTexture(atlas.get());
  if (!_texture) return 0;
  for (auto& [cp, rect] : places) {
    Sprite s;
    s.texture = _texture.get();
    s.region = rect;
    _sprites.emplace(cp, s);
  }
  return static_cast<int>(_sprites.size());
}

const Sprite* EmojiAtlas::Find(char32_t cp) const {
  auto it = _sprites.find(cp);
  return it == _sprites.end() ? nullptr : &it->second;
}

void EmojiAtlas::RegisterInto(SpriteLibrary& library) const {
  for (auto& [cp, sprite] : _sprites) library.AddRegion(EmojiSpriteName(cp), sprite.texture, sprite.region);
}

std::vector<char32_t> EmojiAtlas::DefaultCodePoints() {
  std::vector<char32_t> cps;
  // fruit and food pack
  for (char32_t c = 0x1F345; c <= 0x1F37F; ++c) cps.push_back(c);
  // animals pack
  for (char32_t c = 0x1F400; c <= 0x1F43C; ++c) cps.push_back(c);
  // flowers and nature
  for (char32_t c : {0x1F331, 0x1F332, 0x1F333, 0x1F334, 0x1F335, 0x1F337, 0x1F338, 0x1F339, 0x1F33A, 0x1F33B,
                     0x1F33C, 0x1F33D, 0x1F33E, 0x1F33F, 0x1F340, 0x1F341, 0x1F342, 0x1F343, 0x1F344})
    cps.push_back(c);
  // icons: coin, gem, star, heart, gift, trophy, lock, key, clock, bulb, shuffle, undo, gear, cards
  for (char32_t c : {0x1FA99, 0x1F48E, 0x2B50, 0x1F31F, 0x2764,  0x1F381, 0x1F3C6, 0x1F512, 0x1F511, 0x23F0,
                     0x1F4A1, 0x1F500, 0x21A9, 0x2699,  0x1F0CF, 0x1F3B0, 0x1F3A1, 0x1F3AB, 0x1F9E0, 0x1F4E6,
                     0x1F3C5, 0x1F525, 0x26A1, 0x1F389, 0x1F3AF, 0x1F451, 0x1F48C, 0x1F4C5, 0x1F3E0, 0x1F5D3})
    cps.push_back(c);
  return cps;
}

}  // namespace engine
