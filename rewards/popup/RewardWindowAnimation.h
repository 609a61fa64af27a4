#pragma once
// The reward popup's opening: switches on the view of the kind, locks input for a moment, fades
// in the shadow and the decorations one after the other, and can fly reward pictures from the
// screen that granted them into the reward's icon. The flying pictures are pooled for the
// window's life.
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Node.h"

class MgWinWindowAnimationElement;
class RegularRewardsView;
class CollectionRewardsView;
class AThemeRewardsView;
namespace GlobalSettings {
class Screen;
}

class RewardWindowAnimation {
 public:
  static constexpr float TIME_ELEMENT_BOUNCING = 0.8f;
  static constexpr float TIME_ELEMENT_WAITING = 0.2f;
  static constexpr float TIME_ELEMENT_COLLAPSING = 0.2f;
  static constexpr float LockSeconds = 0.5f;
  static constexpr float FlyingLockSeconds = 1.0f;
  static constexpr float ShadowFadeSeconds = 0.24f;

  enum class RewardType : int { REGULAR = 0, TRIPLE = 1, FOR_COLLECTION = 2, FOR_BLOCK = 3, FOR_THEME = 4 };

  struct FadeGraphic {
    engine::CanvasGroup* Elements = nullptr;
    float TimeDelta = 0.5f;
  };
  // Makes one flying picture under the container (the template's copy, pooled).
  using ElementFactory = std::function<MgWinWindowAnimationElement*(engine::Node& container)>;

  struct Parts {
    engine::Node* container = nullptr;
    engine::Graphic* shadowBackgound = nullptr;
    engine::Node* regularRewardsObj = nullptr;
    engine::Node* tripleRewardsObj = nullptr;
    engine::Node* collectionsRewardsObj = nullptr;
    engine::Node* blockRewardsObj = nullptr;
    engine::Node* themeRewardObj = nullptr;
    RegularRewardsView* regularRewardsView = nullptr;
    CollectionRewardsView* collectionRewardsView = nullptr;
    AThemeRewardsView* themeRewardsView = nullptr;
    std::vector<FadeGraphic> fadeGraphicSequence;
    std::vector<FadeGraphic> fadeGraphicOtherRewardsSequence;
    ElementFactory elementFactory;
  };

  RewardWindowAnimation(engine::TweenManager& tweens, Parts parts);
  ~RewardWindowAnimation();
  void Inject(GlobalSettings::Screen* screen) { _screen = screen; }

  void Initialize(RewardType rewardType);
  // The flying form (REGULAR and FOR_COLLECTION): elements[i] with sprites[i] fly while both are
  // given and set.
  void Initialize(const engine::Node* icon, const std::vector<const engine::Node*>& animateElements,
                  const std::vector<const engine::Sprite*>& animateSprites, bool particles, RewardType rewardType);
  void SkipAnimation();
  void OnBack();
  void OnHided();

  size_t PoolSize() const { return _imagesPool.size(); }
  MgWinWindowAnimationElement* Pooled(size_t i) const { return _imagesPool[i]; }
  bool IsFlying() const { return _tweenSequence.IsActive(); }
  const Parts& GetParts() const { return _parts; }

 private:
  void SwitchOn(RewardType type);
  void LockInput(float seconds);
  engine::Tween ShadowFade(float delay);
  engine::Sequence Decorations(RewardType type, float delay);
  engine::Sequence Fly(MgWinWindowAnimationElement& element);

  engine::TweenManager& _tweens;
  Parts _parts;
  GlobalSettings::Screen* _screen = nullptr;
  std::vector<MgWinWindowAnimationElement*> _imagesPool;
  engine::Sequence _tweenSequence;
  engine::Sequence _lock;
  const engine::Node* _rewardIcon = nullptr;
  bool _particles = false;
  engine::Lifetime _lifetime;
};
