/*
 * Opens and closes the bubble by changing the canvas group's alpha and the node's vertical scale.
 * Show and Close share _sequence, each killing whatever still runs there, while ShowFast and
 * CloseFast jump straight to the end states. The label is filled only while opening, so Initialize
 * has to set the keys before that. The callback given to Show waits in _closeCallback until a
 * close finishes.
 */
#include "level/boosters/BoosterHelpTweener.h"

#include "engine/core/CompositeFormat.h"
#include "engine/ui/Node.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"

using namespace engine;

BoosterHelpTweener::BoosterHelpTweener(TweenManager& tweens, const Parts& parts) : _tweens(tweens), _parts(parts) {
  if (_parts.canvasGroup) _parts.canvasGroup->SetAlpha(0);
  if (_parts.transform) {
    const Vector3 s = _parts.transform->LocalScale();
    _parts.transform->SetLocalScale({s.x, 0, s.z});
  }
  SetCatching(false);
  if (_parts.closeButton) _close = _parts.closeButton->OnClick.Subscribe([this] { Close(); });
}

// The sequence callbacks and the button subscription capture this, so both must end here. A close
// callback still waiting is not run.
void BoosterHelpTweener::OnDestroy() {
  _sequence.Kill();
  _close.Unsubscribe();
}

void BoosterHelpTweener::Initialize(std::optional<std::string> descriptionKey) {
  if (descriptionKey) _descriptionKey = std::move(*descriptionKey);
}

// An empty string, unlike nullopt, does replace a key, and an empty title key makes Text return
// the description alone. The icon is replaced on each call, even by null.
void BoosterHelpTweener::Initialize(std::optional<std::string> descriptionKey, const Sprite* icon, float xPos,
                                    std::optional<std::string> titleKey) {
  if (descriptionKey) _descriptionKey = std::move(*descriptionKey);
  if (titleKey) _titleKey = std::move(*titleKey);
  if (_parts.iconImage) _parts.iconImage->SetSprite(icon);
  if (_parts.arrow) {
    // Under the button: the world x moves, the height stays where the layout put it.
    const Vector2 anchored = _parts.arrow->AnchoredPosition();
    const Vector3 world = _parts.arrow->Position();
    _parts.arrow->SetPosition({xPos, world.y, world.z});
    // The world move may also change the anchored height, so the new x is read back and paired
    // with the y saved before the move.
    _parts.arrow->SetAnchoredPosition({_parts.arrow->AnchoredPosition().x, anchored.y});
  }
}

std::string BoosterHelpTweener::Text() const {
  using Localization::LocalizationManager;
  const std::string description = _descriptionKey.empty() ? "" : LocalizationManager::TranslateKey(_descriptionKey);
  if (_titleKey.empty()) return description;
  return Format(TEMPLATE, LocalizationManager::TranslateKey(_titleKey), description);
}

void BoosterHelpTweener::FillTexts() {
  if (_parts.infoText) _parts.infoText->SetText(Text());
}

void BoosterHelpTweener::SetCatching(bool on) {
  if (!_parts.canvasGroup) return;
  // With both flags off, the folded bubble lets taps through to what lies beneath it.
  _parts.canvasGroup->SetInteractable(on);
  _parts.canvasGroup->SetBlocksRaycasts(on);
}

void BoosterHelpTweener::RunCloseCallback() {
  // Emptied before the call, so a callback that calls Show again keeps the new callback it stores,
  // and a second close finds nothing to run.
  auto callback = std::move(_closeCallback);
  _closeCallback = nullptr;
  if (callback) callback();
}

Tween BoosterHelpTweener::Show(std::function<void()> closeCallback) {
  // Showing again before a close has finished drops the earlier callback without running it.
  _closeCallback = std::move(closeCallback);
  _sequence.Kill();
  _sequence = _tweens.CreateSequence();
  _sequence.SetTarget(GetNode().Handle());
  _sequence.AppendInterval(_parts.showDelay);
  // Runs after the delay: until then the bubble takes no taps and the label keeps its old text.
  _sequence.AppendCallback([this] {
    FillTexts();
    SetCatching(true);
  });
  if (_parts.canvasGroup) _sequence.Append(DOFade(_tweens, *_parts.canvasGroup, 1, 0.2f));
  if (_parts.transform) {
    Node* t = _parts.transform;
    // Joined to the fade, so both start together: with a delay of 0.5 the fade ends at 0.7 and the
    // unfolding at 0.8.
    _sequence.Join(_tweens.To<float>([t] { return t->LocalScale().y; },
                                     [t](float y) {
                                       const Vector3 s = t->LocalScale();
                                       t->SetLocalScale({s.x, y, s.z});
                                     },
                                     1.0f, 0.3f));
  }
  return _sequence;
}

Tween BoosterHelpTweener::Close() {
  _sequence.Kill();
  _sequence = _tweens.CreateSequence();
  _sequence.SetTarget(GetNode().Handle());
  // Starts 0.1 late and lasts 0.2, so it ends at 0.3 together with the folding; the callback
  // appended below runs after both.
  if (_parts.canvasGroup) _sequence.Insert(0.1f, DOFade(_tweens, *_parts.canvasGroup, 0, 0.2f));
  if (_parts.transform) {
    Node* t = _parts.transform;
    _sequence.Insert(0, _tweens.To<float>([t] { return t->LocalScale().y; },
                                          [t](float y) {
                                            const Vector3 s = t->LocalScale();
                                            t->SetLocalScale({s.x, y, s.z});
                                          },
                                          0.0f, 0.3f));
  }
  _sequence.AppendCallback([this] {
    SetCatching(false);
    RunCloseCallback();
  });
  return _sequence;
}

void BoosterHelpTweener::ShowFast() {
  _sequence.Kill();
  if (_parts.canvasGroup) _parts.canvasGroup->SetAlpha(1);
  if (_parts.transform) {
    const Vector3 s = _parts.transform->LocalScale();
    _parts.transform->SetLocalScale({s.x, 1, s.z});
  }
  FillTexts();
  SetCatching(true);
}

void BoosterHelpTweener::CloseFast() {
  _sequence.Kill();
  if (_parts.canvasGroup) _parts.canvasGroup->SetAlpha(0);
  if (_parts.transform) {
    const Vector3 s = _parts.transform->LocalScale();
    _parts.transform->SetLocalScale({s.x, 0, s.z});
  }
  SetCatching(false);
  // Runs before CloseFast returns, and last, so the callback already sees the bubble closed.
  RunCloseCallback();
}

bool BoosterHelpTweener::IsShowing() const {
  // False during the show delay, and still true while the bubble folds up, until its height
  // reaches zero.
  return _parts.transform && _parts.transform->LocalScale().y > 0;
}
