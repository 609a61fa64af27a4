/*
 * Slides the chapter map and its top panel in and out, and passes level starts on to the tween
 * controller. Show and Hide return sequences for the caller, while ShowFast and HideFast set the
 * end positions at once. Both ways of showing refresh the chapter scroller before the canvas is
 * turned on, so the map appears already placed at the player's next level.
 */
#include "progression/levels_page/LevelsPage.h"

#include "engine/ui/NodeTweens.h"
#include "shell/flow/TweenController.h"
#include "shell/launch/ScreenManager.h"

using engine::Ease;

LevelsPage::LevelsPage(engine::TweenManager& tweens) : _tweens(tweens) {
  InitializeOnRepeatAction([this] { OnClickRepeatHandler(); });
}

void LevelsPage::Inject(const Windows::DiContainer& container) {
  // A controller set earlier is kept when the container has none.
  if (auto* controller = container.Resolve<TweenController>()) _tweenController = controller;
}

// OnPreShow and the activation happen during the call; the refresh, the canvas and the current
// screen wait until the sequence runs its callback.
engine::Tween LevelsPage::Show(Side side) {
  engine::Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  OnPreShow();
  if (!GetNode().ActiveSelf()) GetNode().SetActive(true);
  s.AppendCallback([this, side] {
    if (_parts._chapterScroller) _parts._chapterScroller->UpdateView();
    SetCanvas(true);
    if (_parts._scrollView) {
      const engine::Vector2 p = _parts._scrollView->AnchoredPosition();
      // The map starts one width away on the given side and slides to 0, so it does not matter on
      // which side it was left. The top panel gets no such start: it moves from where Hide or
      // HideFast put it.
      _parts._scrollView->SetAnchoredPosition({side == Side::Left ? -MapWidth() : MapWidth(), p.y});
    }
    ScreenManager::CurrentScreen = ScreenManager::ScreenType::Levels;
  });
  if (_parts._topPanel)
    s.Append(engine::DOAnchorPosY(_tweens, *_parts._topPanel, 0, _parts._duration).SetEase(Ease::OutCubic));
  // Joined, not appended, so the map moves together with the panel.
  if (_parts._scrollView)
    s.Join(engine::DOAnchorPosX(_tweens, *_parts._scrollView, 0, _parts._duration).SetEase(Ease::OutCubic));
  return s;
}

engine::Tween LevelsPage::Hide(Side side) {
  engine::Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  if (_parts._topPanel)
    s.Append(engine::DOAnchorPosY(_tweens, *_parts._topPanel, HeaderHeight(), _parts._duration).SetEase(Ease::InCubic));
  if (_parts._scrollView)
    s.Join(engine::DOAnchorPosX(_tweens, *_parts._scrollView, side == Side::Left ? -MapWidth() : MapWidth(),
                                _parts._duration)
               .SetEase(Ease::InCubic));
  // Placed after the slides, because turning the canvas off earlier would hide the page while it
  // still moves. OnPostHide comes last, once nothing is shown.
  s.AppendCallback([this] { SetCanvas(false); });
  s.AppendCallback([this] { OnPostHide(); });
  return s;
}

void LevelsPage::ShowFast() {
  ScreenManager::CurrentScreen = ScreenManager::ScreenType::Levels;
  if (!GetNode().ActiveSelf()) GetNode().SetActive(true);
  if (_parts._chapterScroller) _parts._chapterScroller->UpdateView();
  SetCanvas(true);
  if (_parts._topPanel) _parts._topPanel->SetAnchoredPosition({0, 0});
  if (_parts._scrollView) _parts._scrollView->SetAnchoredPosition({0, _parts._scrollView->AnchoredPosition().y});
}

// Leaves the panel raised by its height and the map one width to the right, the same places Hide
// reaches for any side but Left.
void LevelsPage::HideFast() {
  SetCanvas(false);
  if (_parts._topPanel) _parts._topPanel->SetAnchoredPosition({0, HeaderHeight()});
  if (_parts._scrollView) _parts._scrollView->SetAnchoredPosition({MapWidth(), _parts._scrollView->AnchoredPosition().y});
}

void LevelsPage::OnPostHide() {
  if (_parts._chapterScroller) _parts._chapterScroller->Dispose();
}

void LevelsPage::OnClickRepeatHandler() {
  // Repeated clicks are harmless, since the scroller ignores them while a return is running.
  if (_parts._chapterScroller) _parts._chapterScroller->ReturnToStartPos();
}

// The 0-based level from the card is passed on unchanged; without a controller nothing happens.
void LevelsPage::StartLevel(int32_t level) {
  if (_tweenController)
    _tweenController->LoadLevelFromMenu(level, Placement::game_start, Placement::levels, false, GameMode::Simple, true);
}
