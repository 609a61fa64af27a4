/*
 * Animates a bonus icon with a tilt or a hop. StartAnimation checks and stores the type, then
 * starts playback through the base class; Wave builds the movement for the stored type, and Replay
 * starts it again with the base's stored timing.
 */
#include "shop/bonuses/BonusIconAnimation.h"

#include <stdexcept>

#include "engine/ui/NodeTweens.h"

void BonusIconAnimation::StartAnimation(BonusIconAnimationType type, float timeOut, bool repeat, float delayToRepeat) {
  // Checked before anything is touched, so a bad type leaves a running animation as it was.
  if (type != BonusIconAnimationType::Left && type != BonusIconAnimationType::Top &&
      type != BonusIconAnimationType::Right)
    throw std::out_of_range("type");
  StopAnimation();
  _type = type;
  _running = true;
  Play(1, 1, 0, timeOut, repeat, delayToRepeat);
}

void BonusIconAnimation::StopAnimation() {
  _running = false;
  // The tweens stop before the pose is reset, so that none of them moves the nodes afterwards.
  BouncingAnimation::StopAnimation();
  // A stopped tilt or hop ends at rest.
  Wrapper().SetRotation(0);
  engine::Node& icon = Icon();
  // Only the height is reset. It goes to 0, as at the end of the hop, so the icon's layout must
  // have its rest position there.
  icon.SetAnchoredPosition({icon.AnchoredPosition().x, 0});
}

void BonusIconAnimation::Wave(engine::Sequence& s, float, float) {
  using engine::Ease;
  switch (_type) {
    case BonusIconAnimationType::Left:
    case BonusIconAnimationType::Right: {
      const float angle = _type == BonusIconAnimationType::Left ? ROTATE_ANGLE : -ROTATE_ANGLE;
      s.Append(engine::DORotate(_tweens, Wrapper(), angle, 0.25f).SetEase(Ease::InOutCirc));
      s.AppendInterval(0.1f);
      s.Append(engine::DORotate(_tweens, Wrapper(), 0, 0.35f).SetEase(Ease::OutBounce));
      break;
    }
    case BonusIconAnimationType::Top:
      s.Append(engine::DOAnchorPosY(_tweens, Icon(), 20, 0.25f).SetEase(Ease::InOutCirc));
      s.AppendInterval(0.1f);
      s.Append(engine::DOAnchorPosY(_tweens, Icon(), -6, 0.2f).SetEase(Ease::OutCirc));
      s.Append(engine::DOAnchorPosY(_tweens, Icon(), 0, 0.5f).SetEase(Ease::OutBounce));
      break;
  }
}

void BonusIconAnimation::Replay() {
  StartAnimation(_type, _values.timeOut, true, _values.delayToRepeat);
}
