/*
 * Merges both keys' releases, so two in one frame raise OnBack once.
 */
#include "shell/screen/BackButton.h"

void BackButton::Tick() {
  const bool released = _keys.GetKeyUp(SDLK_ESCAPE) || _keys.GetKeyUp(SDLK_AC_BACK);
  if (released && _stoppers <= 0 && OnBack.HasListeners()) OnBack();
}
