/*
 * Looks up the target image if none was given, then sets its sprite and type.
 */
#include "shell/kit/PlatformImageChanger.h"

#include "engine/ui/Node.h"

namespace UI {

void PlatformImageChanger::Start() {
  if (!_image) _image = GetNode().GetComponent<engine::Image>();
  if (!_image) return;
  _image->SetSprite(_pictures.gpSprite);
  _image->SetType(_pictures.gpImageType);
}

}  // namespace UI
