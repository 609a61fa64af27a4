/*
 * Runs the drawing in signing mode and compares its signature with that of the last frame let
 * through.
 */
#include "engine/render/RedrawFilter.h"

namespace engine {

bool RedrawFilter::NeedsDrawing(Renderer& renderer, const DrawFunction& draw) {
  renderer.BeginSignature();
  draw(renderer);
  const uint64_t signature = renderer.EndSignature();
  if (_shown && signature == _signature) {
    ++_skipped;
    return false;
  }
  _shown = true;
  _signature = signature;
  return true;
}

}  // namespace engine
