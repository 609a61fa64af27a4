#pragma once
// Moves the hand, the board and the tutorial between the top and the bottom of the screen.
#include "engine/math/Vector.h"
#include "engine/ui/Component.h"
#include "engine/ui/Node.h"
#include "puzzle/model/TileHandPanelSide.h"

class HandSideChanger : public engine::Component {
 public:
  struct HandSideParams {
    engine::Vector2 position;
    engine::Vector2 anchorMin;
    engine::Vector2 anchorMax;
    engine::Vector2 pivot;
  };
  struct Parts {
    engine::Node* handPanelWrapper = nullptr;
    HandSideParams handTopSide, handBottomSide;
    engine::Node* field = nullptr;
    HandSideParams fieldTopSide, fieldBottomSide;
    engine::Node* tutorial = nullptr;
    HandSideParams tutorialTopSide, tutorialBottomSide;
  };

  explicit HandSideChanger(Parts parts) : _parts(parts) {}

  // Any side other than Top takes the bottom layout. Missing rectangles are skipped.
  void Change(TileHandPanelSide side);

  static void Apply(engine::Node* node, const HandSideParams& params);

 private:
  Parts _parts;
};
