#pragma once
// A count badge that hides itself at zero. Subclasses say what they count and call UpdateView
// again whenever the count changes.
#include "engine/ui/Component.h"
#include "engine/ui/Label.h"

namespace UI {

class ABadge : public engine::Component {
 public:
  // `openedCountText` is optional; `badgeObject` is what shows or hides.
  void SetParts(engine::Label* openedCountText, engine::Node* badgeObject) {
    _openedCountText = openedCountText;
    _badgeObject = badgeObject;
  }
  void Start() override;
  virtual int GetCount() = 0;
  virtual bool IsVisible(int count) { return count > 0; }
  // The label reads the count; the badge shows while the count is visible.
  virtual void UpdateView();

 protected:
  ABadge() = default;
  engine::Label* _openedCountText = nullptr;
  engine::Node* _badgeObject = nullptr;
  bool _isOpenedCountTextNotNull = false;
};

}  // namespace UI
