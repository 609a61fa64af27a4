#pragma once
// Forwards 2D trigger notices (something entered, left or stays in this object's trigger area) to
// events a screen sets up. The other object is not passed on; an event nobody set is skipped.
#include "engine/core/Event.h"
#include "engine/ui/Component.h"

class TriggerCollider2D : public engine::Component {
 public:
  engine::Event<> _onTriggerEnter;
  engine::Event<> _onTriggerExit;
  engine::Event<> _onTriggerStay;

  // Called by whatever detects the overlap.
  void OnTriggerEnter2D() { _onTriggerEnter(); }
  void OnTriggerExit2D() { _onTriggerExit(); }
  void OnTriggerStay2D() { _onTriggerStay(); }
};
