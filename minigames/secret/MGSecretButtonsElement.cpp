/*
 * Shows one entry on a card and keeps it current with two sequences, one for the countdown and one
 * for the size change. InitData sets the whole card at once and ends in TimerUpdate, which
 * schedules its own next run for as long as the entry is active. A press of the size button flips
 * the flag in the entry, reports it through the callback and lets SetSize animate the card from
 * its old look to the new one. Both paths share _isMaximized, which decides who writes the title
 * and description: ApplyTexts on a large card, TimerUpdate on a small one.
 */
#include "minigames/secret/MGSecretButtonsElement.h"

#include <string>
#include <utility>

#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"
#include "minigames/secret/MGSecretButtonsView.h"

using namespace engine;
using Localization::LocalizationManager;

// The callbacks of both sequences capture this, so neither may outlive the card.
MGSecretButtonsElement::~MGSecretButtonsElement() { Stop(); }

void MGSecretButtonsElement::OnDestroy() { Stop(); }

void MGSecretButtonsElement::Stop() {
  if (_timerTween.IsActive()) _timerTween.Kill();
  if (_sizingTween.IsActive()) _sizingTween.Kill();
  _nextStep = 0;
}

void MGSecretButtonsElement::SetParts(const Parts& parts) {
  _parts = parts;
  // Assigning the new subscription drops the one before, so a second SetParts leaves no handler on
  // the old button.
  _openClick = _parts.openButton ? _parts.openButton->OnClick.Subscribe([this] { OnOpenButtonClicked.Invoke(*this); })
                                 : Subscription();
  _sizeClick = _parts.sizeButton ? _parts.sizeButton->OnClick.Subscribe([this] { OnSizeButton(); }) : Subscription();
}

void MGSecretButtonsElement::SetWidth(float width) {
  // A card without a separate transform is sized through its own node; the height stays as it is.
  Node* card = _parts.mainTransform ? _parts.mainTransform : &GetNode();
  card->SetSizeDelta({width, card->SizeDelta().y});
}

void MGSecretButtonsElement::ApplyTexts() {
  // A card without an entry gets the friend's texts.
  const bool mine = _chestData && _chestData->IsMine();
  if (_parts.title)
    _parts.title->SetText(LocalizationManager::TranslateKey(mine ? TITLE_MAXIMIZED_MY : TITLE_MAXIMIZED_FRIEND));
  if (_parts.description)
    _parts.description->SetText(
        LocalizationManager::TranslateKey(mine ? DESCRIPTION_MAXIMIZED_MY : DESCRIPTION_MAXIMIZED_FRIEND));
}

namespace {

// One line that shrinks until it fits its width, down to a third of its size.
void FitLine(Label* label, float size) {
  if (!label) return;
  // Starting from the full size lets a line that was shrunk for a narrow card grow again on a wide
  // one.
  label->SetFontSize(size);
  const float width = label->GetNode().RectSize().x;
  // From 60 the size falls by 2 to no less than 22, since the next step would reach a third, 20;
  // from 33 it stops at 13. A width of zero leaves the full size.
  for (float s = size; width > 0 && s - 2 > size / 3 && label->PreferredSize().x > width; s -= 2)
    label->SetFontSize(s - 2);
}

}  // namespace

// A large card's texts size themselves to their line; a small one shows a number and a unit at
// the fixed sizes.
void MGSecretButtonsElement::ApplyFonts() {
  for (Label* label : {_parts.title, _parts.description})
    if (label) label->SetWrap(false);
  if (_isMaximized) {
    FitLine(_parts.title, TITLE_FONT_SIZE);
    FitLine(_parts.description, DESCRIPTION_FONT_SIZE);
    return;
  }
  if (_parts.title) _parts.title->SetFontSize(TITLE_FONT_SIZE);
  if (_parts.description) _parts.description->SetFontSize(DESCRIPTION_FONT_SIZE);
}

void MGSecretButtonsElement::InitData(MGSecretButtonsView* view, std::shared_ptr<MGSecretManager::IItemInfo> chestData,
                                      std::function<void()> onSizeChangeCallback, std::function<void()> onTimeout) {
  _mgSecretButtonsView = view;
  _chestData = std::move(chestData);
  _onSizeChaged = std::move(onSizeChangeCallback);
  _onTimeout = std::move(onTimeout);
  // A size change still running is brought to its end before the card is set up, or it would go on
  // moving the width set below. The new entry is already stored, so callbacks run here read the
  // new data.
  if (_sizingTween.IsActive()) _sizingTween.Complete(true);
  _isMaximized = _chestData && _chestData->IsMaximized();
  GetNode().SetActive(true);
  // Without a picture of its own the card keeps the template's.
  if (_parts.icon && _chestData)
    if (const Sprite* icon = _chestData->GetIcon()) _parts.icon->SetSprite(icon);
  // The width and the large card's texts come before ApplyFonts, because FitLine compares the one
  // with the other.
  SetWidth(_isMaximized ? MAXIMIZED_SIZE : MINIMIZED_SIZE);
  if (_parts.sizeButtonIcon && view) _parts.sizeButtonIcon->SetSprite(_isMaximized ? view->CloseIcon() : view->OpenIcon());
  if (_parts.sizeButton) _parts.sizeButton->SetInteractable(true);
  if (_isMaximized) ApplyTexts();
  if (_parts.timeContainer) _parts.timeContainer->SetAlpha(_isMaximized ? 1.0f : 0.0f);
  ApplyFonts();
  if (_parts.title) _parts.title->SetColor(_isMaximized ? TITLE_COLOR_MAXIMIZED : TITLE_COLOR_MINIMIZED);
  if (_parts.description) _parts.description->SetColor(DESCRIPTION_COLOR);
  // Last, because an expired entry hides the card and calls the time-out, which may bind the card
  // again from inside this call.
  TimerUpdate();
}

void MGSecretButtonsElement::TimerUpdate() {
  // InitData and the size animation also call this, so the pending step is dropped first and one
  // timer runs at a time.
  if (_timerTween.IsActive()) _timerTween.Kill();
  _nextStep = 0;
  if (!_chestData || !_chestData->IsActive()) {
    // Hidden before the callback: the view's rebuild that follows may bind this card again.
    GetNode().SetActive(false);
    if (_onTimeout) {
      // The callback may lead back to InitData, which replaces _onTimeout; the copy stays valid
      // while it runs.
      auto timeout = _onTimeout;
      timeout();
    }
    return;
  }
  const MGSecretManager::CardTime time = MGSecretManager::GetCardTime(*_chestData);
  if (_parts.timeText) _parts.timeText->SetText(time.text);
  if (_parts.progress) _parts.progress->SetFillAmount(time.fill);
  // With 5 hours 20 minutes left, a small card shows "5" as its title and the word for hours
  // below, while timeText gets "5h".
  if (!_isMaximized) {
    if (_parts.title) _parts.title->SetText(std::to_string(time.count));
    if (_parts.description)
      _parts.description->SetText(
          LocalizationManager::TranslateKey(time.hours ? TRANSLATE_KEY_HOURS : TRANSLATE_KEY_MINUTES));
  }
  _nextStep = time.nextStepSeconds;
  // An interval asks for no frame until it is due.
  _timerTween = _tweens.CreateSequence();
  _timerTween.SetTarget(GetNode().Handle());
  _timerTween.AppendInterval(static_cast<float>(time.nextStepSeconds));
  _timerTween.AppendCallback([this] { TimerUpdate(); });
}

void MGSecretButtonsElement::OnSizeButton() {
  // A press during the animation is dropped before the entry's flag is touched.
  if (!_chestData || IsSizing()) return;
  _chestData->SetIsMaximized(!_chestData->IsMaximized());
  // Called after the flag has changed, so a handler that saves writes the new size.
  if (_onSizeChaged) _onSizeChaged();
  SetSize(_chestData->IsMaximized());
}

// Changes the card only: through Maximize or Minimize the entry keeps its own flag, and the next
// InitData goes back to that.
void MGSecretButtonsElement::SetSize(bool maximize) {
  if (_isMaximized == maximize) return;
  _isMaximized = maximize;
  if (_sizingTween.IsActive()) _sizingTween.Complete(true);
  Node* card = _parts.mainTransform ? _parts.mainTransform : &GetNode();
  MGSecretButtonsView* view = _mgSecretButtonsView;
  _sizingTween = _tweens.CreateSequence();
  _sizingTween.SetTarget(GetNode().Handle());
  _sizingTween.OnStart([this, view, maximize] {
    if (_parts.sizeButton) _parts.sizeButton->SetInteractable(false);
    if (_parts.sizeButtonIcon && view) _parts.sizeButtonIcon->SetSprite(maximize ? view->CloseIcon() : view->OpenIcon());
  });
  // The button takes no second press until the change is over.
  if (_parts.sizeButton) _parts.sizeButton->SetInteractable(false);
  // The width runs for the full 0.3 s. Beside it the texts fade out until 0.1 s, are replaced
  // while invisible, and return from 0.2 s to 0.3 s.
  _sizingTween.Append(DOSizeDelta(_tweens, *card, {maximize ? MAXIMIZED_SIZE : MINIMIZED_SIZE, card->SizeDelta().y},
                                  SIZE_TIME));
  if (maximize) {
    if (Node* content = view ? view->Content() : nullptr) {
      // An earlier slide of the strip would pull the same x position towards another target.
      _tweens.KillTarget(content->Handle());
      // Slides the strip until the grown card stands at the left padding: with padding 40 and the
      // card at 840, the content goes to -800.
      const float x = view->Paddings() - card->AnchoredPosition().x;
      _sizingTween.Insert(0, DOAnchorPosX(_tweens, *content, x, SIZE_TIME).SetTarget(content->Handle()));
    }
    if (_parts.timeContainer)
      _sizingTween.Insert(TIME_SHOW_DELAY, DOFade(_tweens, *_parts.timeContainer, 1, TEXT_FADE_TIME));
  } else if (_parts.timeContainer) {
    _sizingTween.Insert(0, DOFade(_tweens, *_parts.timeContainer, 0, TEXT_FADE_TIME));
  }
  for (Label* label : {_parts.title, _parts.description})
    if (label) _sizingTween.Insert(0, DOFade(_tweens, *label, 0, TEXT_FADE_TIME));
  _sizingTween.InsertCallback(TEXT_FADE_TIME, [this, maximize] {
    // A small card's texts come from TimerUpdate below, which also renews the time now that
    // _isMaximized has changed.
    if (maximize) ApplyTexts();
    ApplyFonts();
    TimerUpdate();
  });
  // Both colours have an alpha of 1, so moving to them also brings the faded labels back.
  const Color titleColor = maximize ? TITLE_COLOR_MAXIMIZED : TITLE_COLOR_MINIMIZED;
  if (_parts.title)
    _sizingTween.Insert(2 * TEXT_FADE_TIME, DOColor(_tweens, *_parts.title, titleColor, TEXT_FADE_TIME));
  if (_parts.description)
    _sizingTween.Insert(2 * TEXT_FADE_TIME, DOColor(_tweens, *_parts.description, DESCRIPTION_COLOR, TEXT_FADE_TIME));
  // The fit made at 0.1 s measured a card that was still growing, so a large card is fitted once
  // more.
  _sizingTween.OnComplete([this] {
    if (_parts.sizeButton) _parts.sizeButton->SetInteractable(true);
    // The texts fit the card's final width.
    if (_isMaximized) ApplyFonts();
  });
}
