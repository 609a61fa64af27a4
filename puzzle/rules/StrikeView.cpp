/*
 * Shows the combo popup. Initialize sets the template's label and icon for the star mode,
 * SetStrikeValue changes the label's text, and Show makes a copy that plays its own animation and
 * then destroys itself. A new multiplier must be set before Show, because the copy takes its text
 * at that moment.
 */
#include "puzzle/rules/StrikeView.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizedComponents.h"

using namespace engine;

void StrikeView::Initialize(StarsType starsType) {
  switch (starsType) {
    case StarsType::MatchingWithoutTimer:
      if (_parts.icon) _parts.icon->GetNode().SetActive(true);
      if (_parts.secondsText) {
        Localization::LocalizationText::Remove(_parts.secondsText);
        _parts.secondsText->SetText("x2");
      }
      break;
    case StarsType::MatchingWithTimer:
      if (_parts.icon) _parts.icon->GetNode().SetActive(true);
      if (_parts.secondsText) {
        Localization::LocalizationText::Remove(_parts.secondsText);
        _parts.secondsText->SetText("");
      }
      break;
    case StarsType::SimpleTimer:
      if (_parts.icon) _parts.icon->GetNode().SetActive(false);
      if (_parts.secondsText)
        Localization::LocalizationText::Add(_parts.secondsText,
                                            Localization::Rule::Create("bonus_time_for_combo", StrikeController::SECONDS_REWARD));
      break;
    default:
      break;
  }
}

void StrikeView::SetStrikeValue(int multiplier) {
  if (_parts.secondsText) _parts.secondsText->SetText("x" + std::to_string(multiplier));
}

void StrikeView::Show() {
  if (!_parts.animationTransform) return;
  Node* copy = _parts.animationTransform(GetNode());
  if (!copy) return;
  copy->SetActive(true);
  if (_parts.copyLabel && _parts.secondsText)
    if (Label* label = _parts.copyLabel(*copy)) label->SetText(_parts.secondsText->Text());
  // One CanvasGroup fades the whole copy, icon and label together; it is added when the copy has
  // none.
  CanvasGroup* group = copy->GetComponent<CanvasGroup>();
  if (!group) group = copy->AddComponent<CanvasGroup>();
  group->SetAlpha(0);
  ++_shown;
  auto fade = [this, group, copy](float to, float duration) {
    return _tweens.To<float>([group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, to, duration)
        .SetTarget(copy->Handle());
  };
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(copy->Handle());
  s.Append(fade(1, 0.3f));
  s.AppendInterval(0.5f);
  // The rise starts at 0.8 s, after 0.3 s of fading in and 0.5 s of rest, and ends at 1.3 s. The
  // fade out runs from 1.0 s to 1.3 s, so both finish together just before the copy is destroyed.
  const float start = 0.3f + 0.5f;
  s.Append(DOAnchorPosY(_tweens, *copy, 50, 0.5f).SetRelative().SetEase(Ease::InQuart));
  s.Insert(start + 0.2f, fade(0, 0.3f));
  s.AppendCallback([copy] { copy->Destroy(); });
}
