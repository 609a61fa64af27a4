#pragma once
// The stars drawn by code once into textures: a golden star with an amber rim and a highlight, a
// silver one for marks not earned, a small sparkle for bursts and the timer's rimmed background.
#include "engine/render/SpriteLibrary.h"

namespace StarSprites {

inline constexpr const char* Gold = "star_gold";
inline constexpr const char* Silver = "star_silver";
inline constexpr const char* Sparkle = "star_sparkle";
inline constexpr const char* TimerBack = "star_timer_back";

// Adds the sprites (a second call replaces nothing and adds nothing).
void AddTo(engine::SpriteLibrary& library);

}  // namespace StarSprites
