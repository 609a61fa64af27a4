/*
 * Lays out the hand, board and tutorial rectangles from stored values for the chosen side, writing
 * every value outright, so choosing the same side twice changes nothing.
 */
#include "puzzle/hand/HandSideChanger.h"

void HandSideChanger::Apply(engine::Node* node, const HandSideParams& p) {
  if (!node) return;
  node->SetAnchoredPosition(p.position);
  node->SetPivot(p.pivot);
  node->SetAnchors(p.anchorMin, p.anchorMax);
}

void HandSideChanger::Change(TileHandPanelSide side) {
  const bool top = side == TileHandPanelSide::Top;
  Apply(_parts.handPanelWrapper, top ? _parts.handTopSide : _parts.handBottomSide);
  Apply(_parts.field, top ? _parts.fieldTopSide : _parts.fieldBottomSide);
  Apply(_parts.tutorial, top ? _parts.tutorialTopSide : _parts.tutorialBottomSide);
}
