#pragma once
// The tile picture packs ("Configs/MosswickCellPack"): per pack the pictures (emoji code points)
// and the tile back's colours; per screen kind the tile back's shape, the tile step and the shift
// of each floor; the pressed, destroy and blocked-picture colours. The data is loaded from JSON,
// then the sprites are drawn once for the screen kind in use.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {
class SpriteLibrary;
}  // namespace engine
class IGameplayHost;  // the level controller, as the rules know it
namespace engine {
class EmojiAtlas;
}  // namespace engine

// The tile back of one screen kind.
struct CellBackgroundView {
  const engine::Sprite* Sprite = nullptr;
  engine::Vector2 Size{150, 166};   // tile step in board units
  engine::Vector2 Offset{-10, 14};  // shift of each floor over the one below
  // Drawing: the tile object's size, the back's corner radius, the depth of its side, the
  // picture's size and the strength of the drop shadow.
  engine::Vector2 TileSize{160, 184};
  float Radius = 24;
  float Lip = 14;
  float LogoSize = 112;
  float ShadowAlpha = 0.42f;
};

// One picture pack.
struct PackCellView {
  std::string Name;
  std::vector<char32_t> CodePoints;
  std::vector<const engine::Sprite*> Sprites;  // indexed by picture id
  const engine::Sprite* CellBackground = nullptr;
  const engine::Sprite* CellBackground2 = nullptr;  // the overlay (the face alone)
  engine::Color FaceTop{1.0f, 0.99f, 0.96f, 1};
  engine::Color FaceBottom{0.96f, 0.92f, 0.84f, 1};
  engine::Color SideTop{0.80f, 0.62f, 0.42f, 1};
  engine::Color SideBottom{0.64f, 0.46f, 0.30f, 1};
};

class ScriptableCellPack {
 public:
  static constexpr const char* ResourceName = "Configs/MosswickCellPack";
  // Pack data beyond this is not ours.
  static constexpr size_t MaxFileBytes = 256 * 1024;
  static constexpr size_t MaxPacks = 64;
  static constexpr size_t MaxPictures = 256;

  // Parses the JSON form. None, with the reason in `error`, for a malformed file, a pack without
  // pictures, a code point outside Unicode or a colour that does not parse.
  static std::optional<ScriptableCellPack> FromJson(std::string_view text, std::string* error = nullptr);
  // "<resources>/Configs/MosswickCellPack.json".
  static std::optional<ScriptableCellPack> Load(const std::string& resourcesDir,
                                                std::string* error = nullptr);

  // Every code point of every pack (for the emoji atlas).
  std::vector<char32_t> AllCodePoints() const;
  // Draws the tile backs of the chosen screen kind into `sprites` and resolves every pack's
  // pictures in `atlas`. A picture the font lacks gets the first picture the pack has. False
  // when a pack has no picture at all.
  bool BuildSprites(engine::SpriteLibrary& sprites, const engine::EmojiAtlas& atlas, bool tablet,
                    std::string* error = nullptr);

  // The pack chosen by the stored pack index (GetPackByID of it).
  const PackCellView& CellsPack() const { return GetPackByID(_current); }
  PackCellView& CellsPack() { return GetPackByID(_current); }
  // The pack of an index; an index that names no pack (negative or past the last) gives pack 0.
  const PackCellView& GetPackByID(int cellPackId) const;
  PackCellView& GetPackByID(int cellPackId);
  // The tile back for tablets or for phones, by the kind given to BuildSprites.
  const CellBackgroundView& BackgroundView() const { return _tablet ? TabletBackground : PhoneBackground; }
  // When more than one pack exists, draws packs at random until one differs from the current
  // one and stores its index; with one pack nothing happens. `random(n)` answers in [0, n).
  void SetRandomPack(const std::function<int(int)>& random = {});

  // The level controller of the level in play (none between levels).
  void SetGameManager(IGameplayHost* gameManager) { _gameManager = gameManager; }
  IGameplayHost* GameManager() const { return _gameManager; }

  int CurrentPackIndex() const { return _current; }
  void SetCurrentPackIndex(int index);
  // Where the chosen index is kept between runs (the game's stored settings); optional.
  std::function<void(int)> StorePackIndex;

  bool IsTablet() const { return _tablet; }

  std::vector<PackCellView> Packs;
  CellBackgroundView PhoneBackground;
  CellBackgroundView TabletBackground;
  engine::Color PressedTileColor{0.85f, 0.90f, 1.0f, 1};
  engine::Color DestroyTileColor{1.0f, 0.95f, 0.70f, 1};
  engine::Color HiddenLogoColor{0.70f, 0.72f, 0.80f, 1};
  // The default theme's overlay of a blocked tile (TileThemeColors::HiddenTileColor).
  engine::Color HiddenTileColor{0.11f, 0.13f, 0.30f, 0.52f};

 private:
  int _current = 0;
  IGameplayHost* _gameManager = nullptr;
  bool _tablet = false;
};
