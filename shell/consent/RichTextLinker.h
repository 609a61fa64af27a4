#pragma once
// On a rich-text label: a click on one of its link spans raises OnLink with the link's id; a
// click outside every link does nothing.
#include <string>

#include "engine/ui/Label.h"

class RichTextLinker : public engine::Component {
 public:
  engine::Event<const std::string&> OnLink;
  void Start() override { Attach(); }
  // Listens to the label on its node (Start does it; tests may call it earlier).
  void Attach() {
    if (_listening.IsActive()) return;
    if (auto* label = GetNode().GetComponent<engine::Label>()) {
      label->SetRaycastTarget(true);
      _listening = label->OnLinkClicked.Subscribe([this](const std::string& id) { OnLink.Invoke(id); });
    }
  }

 private:
  engine::Subscription _listening;
};
