#pragma once
// The stars drawn by code once into textures: a golden star with an amber rim and a highlight, a
// silver one for marks not earned, and a small sparkle for bursts. Registered as "star_gold",
// "star_silver" and "star_sparkle".
#include "engine/render/SpriteLibrary.h"

namespace StarSprites {

inline constexpr const char* Gold = "star_gold";
inline constexpr const char* Silver = "star_silver";
inline constexpr const char* Sparkle = "star_sparkle";

// Adds the three sprites (a second call replaces nothing and adds nothing).
void AddTo(engine::SpriteLibrary& library);

}  // namespace StarSprites
