#pragma once
// Marks a developer-only part: its node is switched off as the part is made.
#include "engine/ui/Node.h"

class DevGameObject : public engine::Component {
 public:
  void OnEnable() override {
    if (!_done) {
      _done = true;
      GetNode().SetActive(false);
    }
  }

 private:
  bool _done = false;
};
