/*
 * Prepares a reusable reward picture over another node's rectangle and runs the delayed start of
 * its sparkles. Init and Dispose both cancel the pending call and reset the started flag, so Init
 * may follow an earlier use directly.
 */
#include "minigames/win/MgWinWindowAnimationElement.h"

#include "foundation/screen/TransformExtensions.h"
#include "puzzle/stars/StarBurst.h"

using namespace engine;

void MgWinWindowAnimationElement::Init(const Node& imageTransform, const Sprite* sprite, bool particles) {
  Node& self = GetNode();
  self.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  self.SetSizeDelta(imageTransform.RectSize());
  self.SetPivot(imageTransform.Pivot());
  self.SetPosition(imageTransform.Position());
  // Has to come after the position: the copied position belongs to the source's pivot, and
  // centring earlier would shift the picture whenever that pivot is off-centre.
  TransformExtensions::SetPivot(&self, {0.5f, 0.5f});
  if (_image) {
    _image->SetSprite(sprite);
    _image->GetNode().SetLocalScale({0, 0, 1});
  }
  self.SetActive(true);
  // A call left from the previous use would otherwise start sparkles in this one.
  _particlesDelay.Kill();
  _particlesStarted = false;
  if (_particle) _particle->GetNode().SetActive(false);
  if (particles && _particle) {
    _particlesDelay = _tweens
                          .DelayedCall(ParticlesDelaySeconds,
                                       [this] {
                                         _particlesStarted = true;
                                         _particle->GetNode().SetActive(true);
                                         _particle->Play();
                                       })
                          .SetTarget(_particle->GetNode().Handle());
  }
}

void MgWinWindowAnimationElement::Dispose() {
  _particlesDelay.Kill();
  _particlesStarted = false;
  if (_particle) _particle->GetNode().SetActive(false);
  GetNode().SetActive(false);
}
