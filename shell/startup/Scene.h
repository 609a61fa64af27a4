#pragma once
// The game's scenes by build index: the splash, the loading scene, and the menu-and-game scene for
// phones and for tablets.
enum class Scene : int {
  Splash = 0,
  Initialize = 1,
  Main = 2,
  MainTablet = 3,
};
