/*
 * Opens and closes the help bubble by tweening its group's alpha and its node's vertical scale.
 * Show and Close build sequences targeted at the node's handle, and CloseFast kills the tweens of
 * that target before it sets the closed state at once. Openness is read from the node and group,
 * with no flag of its own.
 */
#include "minigames/hub/MiniGamesHelpTweener.h"

#include "engine/core/CompositeFormat.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/utilities/StringExtensions.h"

using namespace engine;

Tween MiniGamesHelpTweener::Show() {
  Sequence s = _tweens.CreateSequence();
  Node& n = GetNode();
  s.SetTarget(n.Handle());
  s.AppendInterval(_delay);
  // Runs after the delay, so keys given to Initialize in the meantime still reach the label.
  s.AppendCallback([this] {
    UpdateTexts();
    GetNode().SetActive(true);
    if (_group) _group->SetBlocksRaycasts(true);
  });
  if (_group) s.Append(DOFade(_tweens, *_group, 1, 0.2f));
  // Only the height is animated. The width is read again at each step, so a change made to it
  // elsewhere is kept.
  s.Join(_tweens.To<float>([&n] { return n.LocalScale().y; },
                           [&n](float v) { n.SetLocalScale({n.LocalScale().x, v, 1}); }, 1.0f, 0.3f)
             .SetTarget(n.Handle()));
  return s;
}

void MiniGamesHelpTweener::Initialize(const std::string& titleKey, const std::string& descriptionKey) {
  if (!titleKey.empty()) _titleKey = titleKey;
  if (!descriptionKey.empty()) _descriptionKey = descriptionKey;
}

void MiniGamesHelpTweener::SetCloseButton(Button* button) {
  // The former button is let go first, so it no longer closes the bubble. Null leaves no button
  // attached.
  _close.Unsubscribe();
  if (button) _close = button->OnClick.Subscribe([this] { Close(); });
}

void MiniGamesHelpTweener::UpdateTexts() {
  if (_infoText)
    _infoText->SetText(engine::Format(TEMPLATE, StringExtensions::Translate(_titleKey),
                                      StringExtensions::Translate(_descriptionKey)));
}

Tween MiniGamesHelpTweener::Close() {
  Sequence s = _tweens.CreateSequence();
  Node& n = GetNode();
  s.SetTarget(n.Handle());
  // The 0.1 s delay and 0.2 s fade end together with the 0.3 s flattening.
  if (_group) s.Append(DOFade(_tweens, *_group, 0, 0.2f).SetDelay(0.1f));
  s.Join(_tweens.To<float>([&n] { return n.LocalScale().y; },
                           [&n](float v) { n.SetLocalScale({n.LocalScale().x, v, 1}); }, 0.0f, 0.3f)
             .SetTarget(n.Handle()));
  s.AppendCallback([this] {
    if (_group) _group->SetBlocksRaycasts(false);
  });
  return s;
}

void MiniGamesHelpTweener::CloseFast() {
  // A tween still running would write over the values set below.
  _tweens.KillTarget(GetNode().Handle());
  if (_group) {
    _group->SetAlpha(0);
    _group->SetBlocksRaycasts(false);
  }
  GetNode().SetLocalScale({GetNode().LocalScale().x, 0, 1});
}

bool MiniGamesHelpTweener::IsOpen() const {
  return GetNode().ActiveSelf() && GetNode().LocalScale().y > 0 && (!_group || _group->Alpha() > 0);
}

