/*
 * Shows one shop bonus tile as a countdown, a start button or a collect button. Each Initialize
 * overload goes through SetLook, which ends the previous state's subscriptions and animation and
 * switches the parts, and then adds what its own state needs. The countdown only redraws its text:
 * turning the tile at zero is left to the owner.
 */
#include "shop/bonuses/ShopBonusView.h"

#include <cstdio>

#include "foundation/timer/MainTimer.h"
#include "shop/bonuses/BonusIconAnimation.h"

// Fractions of a second are dropped and hours are not wrapped into days: 93784 seconds gives
// 26:03:04, and 0.9 seconds gives 00:00:00.
std::string ShopBonusView::FormatSpan(engine::TimeSpan span) {
  // A deadline just passed shows zeros until the tile turns, never a negative time.
  const int64_t total = span.Ticks() <= 0 ? 0 : span.Ticks() / engine::TimeSpan::TicksPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
  return text;
}

void ShopBonusView::SetLook(const engine::Sprite* picture, const std::string& title, State state) {
  // As Dispose, but each part is set once to what the new state shows: a part turned off and on
  // again re-registers with the UI.
  _second.Unsubscribe();
  // Without this, a click handler from the previous state would stay connected until a new one
  // replaced it.
  _click.Unsubscribe();
  if (_parts.bonusIconAnimation) _parts.bonusIconAnimation->StopAnimation();
  _state = state;
  auto show = [](engine::Button* b, bool shown) {
    if (b) b->GetNode().SetActive(shown);
  };
  show(_parts.textButton, state == State::Collect);
  show(_parts.timerButton.button, state == State::Countdown);
  show(_parts.timeButton.button, state == State::Start);
  Show(_parts.subtitle, state == State::Countdown);
  if (_parts.iconImage) _parts.iconImage->SetSprite(picture);
  if (_parts.titleText) _parts.titleText->SetText(title);
}

void ShopBonusView::Initialize(const engine::Sprite* picture, const std::string& title,
                               engine::DateTime activateTime, MainTimer& mainTimer) {
  SetLook(picture, title, State::Countdown);
  // The first timer passed is kept for the life of the view, and a different one in a later call
  // is ignored.
  if (!_mainTimer) _mainTimer = &mainTimer;
  _activateTime = activateTime;
  // Draws the text at once, as the first notification may be up to a second away. It needs
  // _activateTime, which is set just above.
  UpdateTimer();
  _second = _mainTimer->EverySecondTime.Subscribe([this] { UpdateTimer(); });
}

void ShopBonusView::Initialize(const engine::Sprite* picture, const std::string& title, std::function<void()> onClick,
                               engine::TimeSpan timer) {
  SetLook(picture, title, State::Start);
  if (_parts.timeButton.button) {
    _click = _parts.timeButton.button->OnClick.Subscribe(std::move(onClick));
  }
  // This is the fixed duration of the crafting, so it is written once and no timer is subscribed.
  if (_parts.timeButton.timer) _parts.timeButton.timer->SetText(FormatSpan(timer));
}

void ShopBonusView::Initialize(const engine::Sprite* picture, const std::string& title,
                               std::function<void()> onClick) {
  SetLook(picture, title, State::Collect);
  if (_parts.textButton) {
    _click = _parts.textButton->OnClick.Subscribe(std::move(onClick));
  }
  if (_parts.bonusIconAnimation)
    _parts.bonusIconAnimation->StartAnimation(BonusIconAnimation::BonusIconAnimationType::Top, 1, true, 0);
}

void ShopBonusView::UpdateTimer() {
  if (_parts.timerButton.timer) _parts.timerButton.timer->SetText(FormatSpan(_activateTime - engine::DateTime::Now()));
}

// Leaves the picture, title and timer pointer in place; a later Initialize brings the tile back.
void ShopBonusView::Dispose() {
  _second.Unsubscribe();
  _click.Unsubscribe();
  if (_parts.bonusIconAnimation) _parts.bonusIconAnimation->StopAnimation();
  for (engine::Button* b : {_parts.textButton, _parts.timerButton.button, _parts.timeButton.button})
    if (b) b->GetNode().SetActive(false);
  Show(_parts.subtitle, false);
  _state = State::None;
}
