#pragma once
// Signal: the windows that open over a level in play pause the board's opening while they show.
struct PauseTilesAnimation {
  explicit PauseTilesAnimation(bool pause = false) : Pause(pause) {}
  bool Pause;
};
