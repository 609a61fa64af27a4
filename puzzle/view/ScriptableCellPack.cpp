/*
 * Turns the JSON description of the tile packs into checked data, then into sprites, and keeps
 * track of the pack in use. Parsing stops at the first bad value with a reason, so a caller gets a
 * complete pack set or none; most fields left out keep the defaults of their structs. The sprite
 * pointers are filled in by BuildSprites, which also fixes the screen kind and takes the pictures
 * from an emoji atlas; AllCodePoints lists what that atlas should hold. Choosing another pack
 * swaps the tile back in the view of that screen kind and hands the index to the storing callback.
 */
#include "puzzle/view/ScriptableCellPack.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/files/FileIO.h"
#include "engine/render/Shapes.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/TextLayout.h"

using engine::Color;
using engine::Vector2;

namespace {

using Json = nlohmann::json;

// A missing key counts as success and leaves `out` as it was, so the default survives. The other
// Read helpers follow the same rule.
bool ReadColor(const Json& doc, const char* key, Color& out, std::string& error) {
  if (!doc.contains(key)) return true;
  const Json& v = doc[key];
  if (!v.is_string() || !engine::ParseMarkupColor(v.get<std::string>(), out)) {
    error = std::string("\"") + key + "\" is not a colour (#RRGGBB or #RRGGBBAA)";
    return false;
  }
  return true;
}

bool ReadVector(const Json& doc, const char* key, Vector2& out, std::string& error) {
  if (!doc.contains(key)) return true;
  const Json& v = doc[key];
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    error = std::string("\"") + key + "\" must be two numbers";
    return false;
  }
  const float x = v[0].get<float>(), y = v[1].get<float>();
  // Both numbers are checked before `out` is touched, so a failure leaves the old vector whole.
  // The limits themselves pass: 4096 and -4096 are accepted.
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 4096 || std::fabs(y) > 4096) {
    error = std::string("\"") + key + "\" is out of range";
    return false;
  }
  out = {x, y};
  return true;
}

bool ReadFloat(const Json& doc, const char* key, float& out, float lo, float hi, std::string& error) {
  if (!doc.contains(key)) return true;
  const Json& v = doc[key];
  // Written as a negated in-range test so that NaN, which fails every comparison, would be refused
  // too. Both bounds are allowed.
  if (!v.is_number() || !(v.get<float>() >= lo && v.get<float>() <= hi)) {
    error = std::string("\"") + key + "\" must be a number from " + std::to_string(lo) + " to " +
            std::to_string(hi);
    return false;
  }
  out = v.get<float>();
  return true;
}

// Fills `out` in place, so fields read before a failure stay changed. That does no harm because
// FromJson then drops the whole pack set.
bool ReadBackground(const Json& doc, const char* kind, CellBackgroundView& out, std::string& error) {
  if (!doc.contains(kind)) return true;
  const Json& b = doc[kind];
  if (!b.is_object()) {
    error = std::string("background \"") + kind + "\" must be an object";
    return false;
  }
  // The chain stops at the first failure, so `error` holds the reason for one field, and the kind
  // is put in front of it to tell phone from tablet.
  if (!ReadVector(b, "size", out.Size, error) || !ReadVector(b, "offset", out.Offset, error) ||
      !ReadVector(b, "tile", out.TileSize, error) || !ReadFloat(b, "radius", out.Radius, 0, 80, error) ||
      !ReadFloat(b, "lip", out.Lip, 0, 60, error) || !ReadFloat(b, "logo", out.LogoSize, 8, 512, error) ||
      !ReadFloat(b, "shadow", out.ShadowAlpha, 0, 1, error)) {
    error = std::string(kind) + ": " + error;
    return false;
  }
  // Tests the final values, whether they came from the file or from the defaults. The tile size
  // becomes the size of the drawn surface, so its bounds rule out an empty or huge one. The floor
  // offset has no sign rule; its default x is negative.
  if (out.Size.x <= 0 || out.Size.y <= 0 || out.TileSize.x < 32 || out.TileSize.y < 32 ||
      out.TileSize.x > 512 || out.TileSize.y > 512) {
    error = std::string(kind) + ": tile step and tile size must be positive (tile 32 to 512)";
    return false;
  }
  return true;
}

// Takes bare hexadecimal digits in either case: "1F600" gives 128512, while "0x1F" fails at the x.
// `out` is written only on success.
bool ParseCodePoint(const Json& v, char32_t& out) {
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  // Six digits are enough for the last code point, 10FFFF, and keep `value` at or below 0xFFFFFF,
  // far from overflow.
  if (s.empty() || s.size() > 6) return false;
  uint32_t value = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  // Refuses zero, values past the end of Unicode, and D800 to DFFF, the surrogates, which are not
  // characters on their own.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  out = static_cast<char32_t>(value);
  return true;
}

// A tile back: soft drop shadow, the darker side under the face, the face with a light rim.
engine::SurfacePtr DrawBack(const CellBackgroundView& v, const PackCellView& p) {
  const int w = static_cast<int>(v.TileSize.x), h = static_cast<int>(v.TileSize.y);
  const float r = v.Radius, lip = v.Lip;
  const Color shadow(0.04f, 0.06f, 0.18f, v.ShadowAlpha);
  // The lip is added to the top inset of the side and to the bottom inset of the face, so a strip
  // of the side shows below the face. With a lip of 14 these insets are 20 and 18. The rim's
  // radius is 3 smaller because it lies about that much further in, which keeps the corner curves
  // in step.
  std::vector<engine::ShapeLayer> layers{
      {5, 10, 1, 0, r + 4, 5, shadow, shadow, 9},
      {6, 6 + lip, 6, 4, r, 0, p.SideTop, p.SideBottom},
      {6, 6, 6, 4 + lip, r, 0, p.FaceTop, p.FaceBottom},
      {9, 8, 9, 7 + lip, r - 3, 0, Color(1, 1, 1, 0.75f), Color(1, 1, 1, 0.15f), 0, 2.5f},
  };
  return engine::DrawShape(w, h, layers);
}

// The overlay: the tile's body (face and side) in white, tinted by the blocked colour.
engine::SurfacePtr DrawShade(const CellBackgroundView& v) {
  const int w = static_cast<int>(v.TileSize.x), h = static_cast<int>(v.TileSize.y);
  // The lip plays no part here, so one outline covers face and side together. The shape depends on
  // the background view alone, which lets BuildSprites draw it once and share it among the packs.
  return engine::DrawShape(w, h, {{6, 6, 6, 4, v.Radius, 0, Color::White(), Color::White()}});
}

}  // namespace

std::optional<ScriptableCellPack> ScriptableCellPack::FromJson(std::string_view text, std::string* error) {
  std::string why;
  auto fail = [&](std::string message) -> std::optional<ScriptableCellPack> {
    if (error) *error = "MosswickCellPack: " + message;
    return std::nullopt;
  };
  // Checked before parsing, so an oversized text costs no parsing work. A text of exactly
  // MaxFileBytes is accepted.
  if (text.size() > MaxFileBytes) return fail("file larger than " + std::to_string(MaxFileBytes) + " bytes");
  // The last argument turns parse exceptions off; malformed text gives a discarded value instead,
  // which the next line tests.
  Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  ScriptableCellPack pack;
  if (!ReadColor(doc, "pressedTileColor", pack.PressedTileColor, why) ||
      !ReadColor(doc, "destroyTileColor", pack.DestroyTileColor, why) ||
      !ReadColor(doc, "hiddenLogoColor", pack.HiddenLogoColor, why) ||
      !ReadColor(doc, "hiddenTileColor", pack.HiddenTileColor, why))
    return fail(why);
  if (doc.contains("backgrounds")) {
    const Json& b = doc["backgrounds"];
    if (!b.is_object()) return fail("\"backgrounds\" must be an object");
    if (!ReadBackground(b, "phone", pack.PhoneBackground, why) ||
        !ReadBackground(b, "tablet", pack.TabletBackground, why))
      return fail(why);
  }
  if (!doc.contains("packs") || !doc["packs"].is_array() || doc["packs"].empty())
    return fail("\"packs\" must be a non-empty array");
  const Json& packs = doc["packs"];
  if (packs.size() > MaxPacks) return fail("more than " + std::to_string(MaxPacks) + " packs");
  for (size_t i = 0; i < packs.size(); ++i) {
    const Json& p = packs[i];
    const std::string where = "pack " + std::to_string(i);
    if (!p.is_object()) return fail(where + " is not an object");
    PackCellView view;
    // The name is optional, and one of the wrong type is ignored rather than refused. It appears
    // in the error text of BuildSprites.
    if (p.contains("name") && p["name"].is_string()) view.Name = p["name"].get<std::string>();
    if (p.contains("face")) {
      const Json& f = p["face"];
      if (!f.is_array() || f.size() != 2 || !f[0].is_string() || !f[1].is_string() ||
          !engine::ParseMarkupColor(f[0].get<std::string>(), view.FaceTop) ||
          !engine::ParseMarkupColor(f[1].get<std::string>(), view.FaceBottom))
        return fail(where + ": \"face\" must be two colours");
    }
    if (p.contains("side")) {
      const Json& s = p["side"];
      if (!s.is_array() || s.size() != 2 || !s[0].is_string() || !s[1].is_string() ||
          !engine::ParseMarkupColor(s[0].get<std::string>(), view.SideTop) ||
          !engine::ParseMarkupColor(s[1].get<std::string>(), view.SideBottom))
        return fail(where + ": \"side\" must be two colours");
    }
    if (!p.contains("pictures") || !p["pictures"].is_array() || p["pictures"].empty())
      return fail(where + ": \"pictures\" must be a non-empty array of code points");
    const Json& pictures = p["pictures"];
    if (pictures.size() > MaxPictures)
      return fail(where + ": more than " + std::to_string(MaxPictures) + " pictures");
    // Order and duplicates are kept, because a picture's position in this list is its id:
    // BuildSprites adds one sprite for each code point in the same order.
    for (const Json& cp : pictures) {
      char32_t c;
      if (!ParseCodePoint(cp, c)) return fail(where + ": " + cp.dump() + " is not a hexadecimal code point");
      view.CodePoints.push_back(c);
    }
    pack.Packs.push_back(std::move(view));
  }
  return pack;
}

std::optional<ScriptableCellPack> ScriptableCellPack::Load(const std::string& resourcesDir,
                                                           std::string* error) {
  const std::string path = engine::FileIO::Join(resourcesDir, std::string(ResourceName) + ".json");
  std::string text;
  // The limit is one byte above MaxFileBytes so that a text just too long can still reach the size
  // test in FromJson.
  if (auto r = engine::FileIO::ReadAllText(path, text, MaxFileBytes + 1); !r) {
    if (error) *error = "MosswickCellPack: " + r.error;
    return std::nullopt;
  }
  return FromJson(text, error);
}

// A code point shared by several packs is listed once, where it first appears. The linear search
// is affordable because the limits of FromJson allow at most 64 * 256 = 16384 entries.
std::vector<char32_t> ScriptableCellPack::AllCodePoints() const {
  std::vector<char32_t> all;
  for (const PackCellView& p : Packs)
    for (char32_t c : p.CodePoints)
      if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
  return all;
}

bool ScriptableCellPack::BuildSprites(engine::SpriteLibrary& sprites, const engine::EmojiAtlas& atlas,
                                      bool tablet, std::string* error) {
  // Remembered because BackgroundView and SetCurrentPackIndex pick the phone or tablet view by it.
  // The view of the other kind is not touched here.
  _tablet = tablet;
  CellBackgroundView& bg = tablet ? TabletBackground : PhoneBackground;
  const std::string kind = tablet ? "tablet" : "phone";
  engine::SurfacePtr shade = DrawShade(bg);
  const engine::Sprite* shadeSprite = sprites.Add("cell_shade_" + kind, shade.get());
  bool ok = true;
  for (size_t i = 0; i < Packs.size(); ++i) {
    PackCellView& p = Packs[i];
    engine::SurfacePtr back = DrawBack(bg, p);
    p.CellBackground = sprites.Add("cell_back_" + kind + "_" + std::to_string(i), back.get());
    p.CellBackground2 = shadeSprite;
    // Clearing first lets a repeated call refill the list instead of extending it, which would
    // break the match between index and picture id.
    p.Sprites.clear();
    const engine::Sprite* first = nullptr;
    for (char32_t c : p.CodePoints)
      if ((first = atlas.Find(c))) break;
    if (!first) {
      // The loop carries on, so the other packs are still built. If several packs have no picture,
      // `error` names the last of them.
      ok = false;
      if (error)
        *error = "MosswickCellPack: the emoji font has none of the pictures of pack \"" + p.Name + "\"";
    }
    for (char32_t c : p.CodePoints) {
      const engine::Sprite* s = atlas.Find(c);
      // Adds an entry even for a missing picture, so later ids do not shift. With pictures A, B
      // and C of which only B is found, the list becomes B, B, B; if none is found, the entries
      // are null.
      p.Sprites.push_back(s ? s : first);
    }
  }
  // The empty test must come first: without packs the upper bound given to clamp would be -1,
  // below the lower bound.
  if (!Packs.empty())
    bg.Sprite = Packs[static_cast<size_t>(std::clamp(_current, 0, static_cast<int>(Packs.size()) - 1))]
                    .CellBackground;
  return ok;
}

const PackCellView& ScriptableCellPack::GetPackByID(int cellPackId) const {
  const bool known = cellPackId >= 0 && cellPackId < static_cast<int>(Packs.size());
  // With no packs at all, at(0) throws std::out_of_range, so callers need at least one pack.
  // FromJson never returns a set without one.
  return Packs.at(known ? static_cast<size_t>(cellPackId) : 0);
}

PackCellView& ScriptableCellPack::GetPackByID(int cellPackId) {
  const bool known = cellPackId >= 0 && cellPackId < static_cast<int>(Packs.size());
  return Packs.at(known ? static_cast<size_t>(cellPackId) : 0);
}

void ScriptableCellPack::SetCurrentPackIndex(int index) {
  if (Packs.empty()) return;
  // A stored index that names no pack (an older build's, a damaged setting) means pack 0.
  _current = index >= 0 && index < static_cast<int>(Packs.size()) ? index : 0;
  CellBackgroundView& bg = _tablet ? TabletBackground : PhoneBackground;
  // Before BuildSprites has run there is no tile back, and the view keeps its sprite. BuildSprites
  // later sets it from the same index.
  if (CellsPack().CellBackground) bg.Sprite = CellsPack().CellBackground;
  // Runs last, with the corrected index: 9 with four packs is stored as 0. It also runs when the
  // index did not change.
  if (StorePackIndex) StorePackIndex(_current);
}

void ScriptableCellPack::SetRandomPack(const std::function<int(int)>& random) {
  const int n = static_cast<int>(Packs.size());
  if (n <= 1) return;
  // Shared by all instances and seeded once, the first time a call gets past the check above.
  static std::mt19937 engine{std::random_device{}()};
  auto draw = [&] {
    // Holds a source that strays outside its range to a real pack: an answer of n becomes n - 1.
    if (random) return std::clamp(random(n), 0, n - 1);
    return std::uniform_int_distribution<int>(0, n - 1)(engine);
  };
  int next = draw();
  // A broken source that keeps answering the current pack must not hang the game.
  for (int tries = 0; next == _current && tries < 1000; ++tries) next = draw();
  // Certain to differ from the current pack because n is at least 2. From pack 3 of four, (3 + 1)
  // % 4 gives pack 0.
  if (next == _current) next = (_current + 1) % n;
  SetCurrentPackIndex(next);
}
