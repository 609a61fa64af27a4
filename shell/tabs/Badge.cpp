/*
 * Pushes the current count into the label and into the badge's visibility; the label is written
 * only if one was already set when Start ran.
 */
#include "shell/tabs/Badge.h"

#include <string>

#include "engine/ui/Node.h"

namespace UI {

void ABadge::Start() {
  _isOpenedCountTextNotNull = _openedCountText != nullptr;
  UpdateView();
}

void ABadge::UpdateView() {
  const int count = GetCount();
  if (_isOpenedCountTextNotNull && _openedCountText) _openedCountText->SetText(std::to_string(count));
  if (_badgeObject) _badgeObject->SetActive(IsVisible(count));
}

}  // namespace UI
