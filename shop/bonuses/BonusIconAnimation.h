#pragma once
// The icon of a ready bonus drawing attention: a tilt to one side and back (Left, Right) or a hop
// (Top), after a pause and, when asked, again and again. The wrapper rotates; the icon hops.
#include "engine/math/Vector.h"
#include "shell/kit/BouncingAnimation.h"

class BonusIconAnimation final : public BouncingAnimation {
 public:
  enum class BonusIconAnimationType : int { Left = 0, Top = 1, Right = 2 };
  static constexpr float ROTATE_ANGLE = 15;  // degrees about the view axis

  // `wrapper` rotates, `icon` hops; either may be the component's own node (null).
  BonusIconAnimation(engine::TweenManager& tweens, engine::Node* wrapper = nullptr, engine::Node* icon = nullptr)
      : BouncingAnimation(tweens), _rectWrapper(wrapper), _rectTransform(icon) {}

  void SetNodes(engine::Node* wrapper, engine::Node* icon) {
    if (wrapper) _rectWrapper = wrapper;
    if (icon) _rectTransform = icon;
  }
  // Stops a running animation first. std::out_of_range (naming "type") for a type outside the set.
  void StartAnimation(BonusIconAnimationType type, float timeOut, bool repeat, float delayToRepeat);
  using BouncingAnimation::StartAnimation;
  void StopAnimation() override;
  bool IsRunning() const { return _running; }
  BonusIconAnimationType Type() const { return _type; }

 protected:
  void Wave(engine::Sequence& sequence, float peak, float duration) override;
  void Replay() override;

 private:
  engine::Node& Wrapper() { return _rectWrapper ? *_rectWrapper : GetNode(); }
  engine::Node& Icon() { return _rectTransform ? *_rectTransform : GetNode(); }

  engine::Node* _rectWrapper;
  engine::Node* _rectTransform;
  BonusIconAnimationType _type = BonusIconAnimationType::Top;
  bool _running = false;
};
