/*
 * Runs the reward window's opening as tween sequences, in a plain or a flying form depending on
 * the Initialize overload. Both forms lock input and start the shadow fade and the decorations.
 * The flying form also gathers these, the picture flights and the showing of the reward view into
 * _tweenSequence, which SkipAnimation and IsFlying work on and the plain form leaves alone. The
 * input lock sits in its own sequence, so completing or killing the animation does not shorten it.
 * OnHided resets the reward nodes, because an opening switches nodes on but does not switch the
 * other kinds off.
 */
#include "rewards/popup/RewardWindowAnimation.h"

#include <memory>

#include "engine/ui/NodeTweens.h"
#include "minigames/win/MgWinWindowAnimationElement.h"
#include "rewards/popup/RewardViews.h"
#include "shell/screen/Screen.h"

using namespace engine;

RewardWindowAnimation::RewardWindowAnimation(TweenManager& tweens, Parts parts)
    : _tweens(tweens), _parts(std::move(parts)) {}

RewardWindowAnimation::~RewardWindowAnimation() {
  // A lock still held goes back with its sequence.
  _lock.Kill();
}

void RewardWindowAnimation::SwitchOn(RewardType type) {
  auto on = [](Node* n) {
    if (n) n->SetActive(true);
  };
  switch (type) {
    case RewardType::REGULAR:
      on(_parts.regularRewardsObj);
      break;
    case RewardType::TRIPLE:
      on(_parts.tripleRewardsObj);
      break;
    case RewardType::FOR_COLLECTION:
      on(_parts.collectionsRewardsObj);
      break;
    case RewardType::FOR_BLOCK:
      on(_parts.blockRewardsObj);
      break;
    case RewardType::FOR_THEME:
      on(_parts.themeRewardObj);
      break;
  }
}

// Without an injected screen there is nothing to lock and the call does nothing.
void RewardWindowAnimation::LockInput(float seconds) {
  if (!_screen) return;
  // A lock of an earlier opening ends now; the lock is taken and given back exactly once.
  _lock.Kill();
  GlobalSettings::Screen* screen = _screen;
  // Both callbacks share this flag, so whichever runs first gives the lock back and the other
  // finds it false. One DisableInteractions is thus matched by one EnableInteractions.
  auto held = std::make_shared<bool>(true);
  screen->DisableInteractions();
  _lock = _tweens.CreateSequence();
  _lock.AppendInterval(seconds);
  _lock.AppendCallback([screen, held] {
    if (*held) {
      *held = false;
      screen->EnableInteractions();
    }
  });
  // Covers a sequence killed before its interval ends, as by a second opening or the destructor;
  // without it the screen would stay locked.
  _lock.OnKill([screen, held] {
    if (*held) {
      *held = false;
      screen->EnableInteractions();
    }
  });
}

// The shadow must be set, which callers check. Older tweens on it are killed first so that two
// fades do not write the same alpha.
Tween RewardWindowAnimation::ShadowFade(float delay) {
  Graphic* shadow = _parts.shadowBackgound;
  _tweens.KillTarget(shadow->GetNode().Handle());
  // Alpha drops to zero now, not after the delay, so the shadow is already invisible while it
  // waits.
  shadow->SetColor(shadow->GetColor().WithAlpha(0));
  Tween t = DOFade(_tweens, *shadow, 1, ShadowFadeSeconds);
  if (delay > 0) t.SetDelay(delay);
  return t;
}

Sequence RewardWindowAnimation::Decorations(RewardType type, float delay) {
  const std::vector<FadeGraphic>& list =
      type == RewardType::REGULAR ? _parts.fadeGraphicSequence : _parts.fadeGraphicOtherRewardsSequence;
  Sequence seq = _tweens.CreateSequence();
  seq.SetTarget(_lifetime.Handle());
  if (delay > 0) seq.AppendInterval(delay);
  for (const FadeGraphic& f : list) {
    if (!f.Elements) continue;
    CanvasGroup& g = *f.Elements;
    // All elements are hidden while the sequence is being built, so those late in the list do not
    // show before their turn.
    g.SetAlpha(0);
    g.GetNode().SetLocalScale({0, 0, 1});
    // The scale joins the fade and lasts longer, so it sets the pace. With TimeDelta 0.5 the fade
    // takes 0.15 s and the scale 0.375 s, and the next element starts after 0.375 s.
    seq.Append(DOFade(_tweens, g, 1, 0.3f * f.TimeDelta).SetEase(Ease::OutCirc));
    seq.Join(DOScale(_tweens, g.GetNode(), 1.0f, 0.75f * f.TimeDelta).SetEase(Ease::OutCirc));
  }
  return seq;
}

void RewardWindowAnimation::Initialize(RewardType rewardType) {
  SwitchOn(rewardType);
  if (rewardType == RewardType::REGULAR && _parts.regularRewardsView) _parts.regularRewardsView->Show();
  if (rewardType == RewardType::FOR_COLLECTION && _parts.collectionRewardsView) _parts.collectionRewardsView->Show();
  if (rewardType == RewardType::FOR_THEME && _parts.themeRewardsView) _parts.themeRewardsView->Show();
  LockInput(LockSeconds);
  if (_parts.shadowBackgound) ShadowFade(0);
  Decorations(rewardType, 0);
  // No pictures fly in this form, so their container stays off.
  if (_parts.container) _parts.container->SetActive(false);
}

void RewardWindowAnimation::Initialize(const Node* icon, const std::vector<const Node*>& animateElements,
                                       const std::vector<const Sprite*>& animateSprites, bool particles,
                                       RewardType rewardType) {
  _rewardIcon = icon;
  _particles = particles;
  if (_parts.container) _parts.container->SetActive(true);
  if (rewardType == RewardType::REGULAR && _parts.regularRewardsObj) _parts.regularRewardsObj->SetActive(true);
  if (rewardType == RewardType::FOR_COLLECTION && _parts.collectionsRewardsObj)
    _parts.collectionsRewardsObj->SetActive(true);
  LockInput(FlyingLockSeconds);

  // The previous opening's sequence must go before its handle is overwritten, or it would keep
  // running beside the new one.
  _tweenSequence.Kill();
  _tweenSequence = _tweens.CreateSequence();
  _tweenSequence.SetTarget(_lifetime.Handle());
  // True until something has been appended. The first part is appended and the later ones join it,
  // so flights, shadow and decorations share one start time and differ by their own delays.
  bool first = true;
  for (size_t i = 0; i < animateElements.size() && i < animateSprites.size(); ++i) {
    // Stops at the first gap instead of skipping it, which keeps pool index and i in step. If a
    // null at 1 were skipped with an empty pool, i = 2 would push its picture at index 1 and then
    // read index 2 past the end.
    if (!animateElements[i] || !animateSprites[i]) break;
    if (!_parts.container || !_parts.elementFactory) break;
    if (_imagesPool.size() <= i) {
      MgWinWindowAnimationElement* made = _parts.elementFactory(*_parts.container);
      if (!made) break;
      _imagesPool.push_back(made);
    }
    MgWinWindowAnimationElement& element = *_imagesPool[i];
    element.Init(*animateElements[i], animateSprites[i], particles);
    Sequence flight = Fly(element);
    if (first)
      _tweenSequence.Append(flight);
    else
      _tweenSequence.Join(flight);
    first = false;
  }
  if (_parts.shadowBackgound) {
    Tween shadow = ShadowFade(ShadowFadeSeconds);
    if (first)
      _tweenSequence.Append(shadow);
    else
      _tweenSequence.Join(shadow);
    first = false;
  }
  // Decorations wait 1 s while a flight lasts 1.2 s, so they begin as the pictures start moving to
  // the icon.
  Sequence decorations = Decorations(rewardType, 1.0f);
  if (first)
    _tweenSequence.Append(decorations);
  else
    _tweenSequence.Join(decorations);
  RegularRewardsView* regular = _parts.regularRewardsView;
  CollectionRewardsView* collection = _parts.collectionRewardsView;
  // Appended after the joined parts, so it waits for the longest of them. With two decorations of
  // TimeDelta 0.5 that is 1 + 0.75 = 1.75 s, past the 1.2 s flight.
  _tweenSequence.AppendCallback([rewardType, regular, collection] {
    if (rewardType == RewardType::REGULAR && regular) regular->Show();
    if (rewardType == RewardType::FOR_COLLECTION && collection) collection->Show();
  });
}

// Builds one picture's flight: 0.2 s growing, 0.6 s bouncing back, 0.2 s waiting and 0.2 s moving,
// 1.2 s in all. The scale goes to the image's node when there is one, while the move applies to
// the element's own node.
Sequence RewardWindowAnimation::Fly(MgWinWindowAnimationElement& element) {
  Image* image = element.Image();
  Node& imageNode = image ? image->GetNode() : element.GetNode();
  Node& self = element.GetNode();
  // A pooled element may still carry tweens of an earlier opening, on either node.
  _tweens.KillTarget(imageNode.Handle());
  _tweens.KillTarget(self.Handle());
  Sequence seq = _tweens.CreateSequence();
  seq.SetTarget(self.Handle());
  seq.Append(DOScale(_tweens, imageNode, 1.3f, 0.2f).SetEase(Ease::InOutCirc));
  seq.Append(DOScale(_tweens, imageNode, 1.0f, TIME_ELEMENT_BOUNCING - 0.2f).SetEase(Ease::OutBounce));
  seq.AppendInterval(TIME_ELEMENT_WAITING);
  const Node* target = _rewardIcon;
  Node* moving = &self;
  if (target) {
    // The target is read every step: the icon may still be laid out while the picture bounces.
    auto from = std::make_shared<Vector3>();
    seq.Append(_tweens
                   .Float(0, 1, TIME_ELEMENT_COLLAPSING,
                          [moving, target, from](float t) {
                            const Vector3 to = target->Position();
                            moving->SetPosition({from->x + (to.x - from->x) * t, from->y + (to.y - from->y) * t,
                                                 from->z + (to.z - from->z) * t});
                          })
                   .OnStart([moving, from] { *from = moving->Position(); })
                   .SetTarget(self.Handle()));
  } else {
    // Without an icon the picture stays in place for the same time, so the total length does not
    // change.
    seq.AppendInterval(TIME_ELEMENT_COLLAPSING);
  }
  seq.AppendCallback([moving] { moving->SetActive(false); });
  return seq;
}

void RewardWindowAnimation::SkipAnimation() {
  _tweenSequence.Complete(true);
}

void RewardWindowAnimation::OnBack() {
  // Finishing the sequence first keeps its own shadow fade from working against the fade-out
  // below.
  _tweenSequence.Complete(true);
  if (_parts.shadowBackgound) DOFade(_tweens, *_parts.shadowBackgound, 0, 0.2f);
}

void RewardWindowAnimation::OnHided() {
  for (Node* n : {_parts.regularRewardsObj, _parts.tripleRewardsObj, _parts.collectionsRewardsObj,
                  _parts.blockRewardsObj, _parts.themeRewardObj})
    if (n) n->SetActive(false);
  _tweenSequence.Kill();
  // The pool keeps its pointers, and the next flying opening calls Init on the same elements.
  for (MgWinWindowAnimationElement* element : _imagesPool) element->Dispose();
}
