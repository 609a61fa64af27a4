#pragma once
// What the windows that end or interrupt a level ask of the level controller: its game mode, a
// new try of the level in play, and the way back to the menu. The level controller implements
// it; tests pass a recording one.
#include <optional>

#include "engine/tween/Tween.h"
#include "puzzle/rules/GameMode.h"
#include "shell/tabs/TabBar.h"
#include "shop/ads/Placement.h"

class ILevelEndHost {
 public:
  virtual ~ILevelEndHost() = default;
  virtual GameMode Mode() const = 0;
  // The level in play torn down and started again as a new try after `delay`.
  virtual engine::Sequence Respawn(float delay, Placement placement, Placement gamePlacement) = 0;
  // The level left for the menu (`selectTab`: the tab the menu opens on, none: as it was).
  virtual engine::Tween GoHome(bool fast, std::optional<TabBar> selectTab) = 0;
};
