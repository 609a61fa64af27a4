#pragma once
// A widget of a chapter card with an open and a closed look: it either switches a part on and off
// or swaps a picture. `invers` turns the meaning around (a lock shown only while closed).
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Node.h"

class ChapterOnOff : public engine::Component {
 public:
  bool invers = false;
  bool disabling = false;
  engine::Node* _disabler = nullptr;
  bool changeSprite = false;
  engine::Image* _spriter = nullptr;
  const engine::Sprite* _onSprite = nullptr;
  const engine::Sprite* _offSprite = nullptr;

  bool activeChangeSprite() const { return !disabling && changeSprite; }

  void SetActive(bool active) {
    const bool state = active != invers;
    if (disabling) {
      if (_disabler) _disabler->SetActive(state);
    } else if (changeSprite) {
      if (_spriter) _spriter->SetSprite(state ? _onSprite : _offSprite);
    }
  }
};
