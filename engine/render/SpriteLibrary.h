#pragma once
// Named sprites for one renderer: the shapes drawn by code at start and the emoji atlas. Templates
// name sprites ("panel", "button", "tile_back", "emoji:1F34E"), and the library resolves them.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteLibrary {
 public:
  explicit SpriteLibrary(Renderer& renderer) : _renderer(renderer) {}

  // Turns a surface into a texture owned by the library and names the whole of it as a sprite.
  const Sprite* Add(const std::string& name, SDL_Surface* surface, SpriteBorder border = {},
                    float pixelsPerUnit = 1);
  // Names a region of a texture the library already owns.
  const Sprite* AddRegion(const std::string& name, const Texture* texture, SDL_Rect region,
                          SpriteBorder border = {});
  const Texture* AddTexture(SDL_Surface* surface);

  // Null when the name is unknown ("emoji:" names go to the atlas).
  const Sprite* Find(std::string_view name) const;
  size_t Count() const { return _sprites.size(); }
  Renderer& GetRenderer() const { return _renderer; }

  // The shapes of the game's look, drawn once: panels, buttons, pills, circles, tiles, glows.
  void BuildStandardShapes();

 private:
  Renderer& _renderer;
  std::vector<std::unique_ptr<Texture>> _textures;
  std::map<std::string, Sprite, std::less<>> _sprites;
};

// Colour emoji rendered once into one atlas texture; picture packs are lists of code points.
class EmojiAtlas {
 public:
  // Renders every code point the emoji font provides into cells of the font's stored size.
  // Returns the number of pictures placed; code points the font lacks are skipped.
  int Build(Renderer& renderer, FontLibrary& fonts, const std::vector<char32_t>& codePoints);
  const Sprite* Find(char32_t codePoint) const;
  int CellSize() const { return _cell; }
  const Texture* AtlasTexture() const { return _texture.get(); }
  // Registers every picture under "emoji:<hex>" in a sprite library (for templates).
  void RegisterInto(SpriteLibrary& library) const;

  // The tile pictures of the built-in packs and the game's icons.
  static std::vector<char32_t> DefaultCodePoints();

 private:
  std::unique_ptr<Texture> _texture;
  std::unordered_map<char32_t, Sprite> _sprites;
  int _cell = 0;
};

std::string EmojiSpriteName(char32_t codePoint);

}  // namespace engine
