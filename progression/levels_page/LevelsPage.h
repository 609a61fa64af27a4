/*
 * Declares the page component and the seams through which it is wired: the template builder fills
 * its Parts, while Inject and SetTweenController hand it what it needs from outside. The
 * no-argument Show and Hide pass Side::Left to the sided overloads, so a change to the transition
 * belongs in those.
 */
#pragma once
// The levels tab: a header and the chapter map. Shown, the map is recounted and placed on the
// block of the next level; a second tap on the tab scrolls it back there.
#include <cstdint>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Node.h"
#include "progression/levels_page/ChapterScroller.h"
#include "shell/tabs/ViewAnimator.h"
#include "shell/windows/DiContainer.h"

class TweenController;

class LevelsPage : public AMonoPageAnimator, public Windows::IInjectable {
 public:
  static constexpr float DefaultDuration = 0.3f;

  struct Parts {
    engine::Canvas* _canvas = nullptr;
    engine::Node* _topPanel = nullptr;
    engine::Node* _scrollView = nullptr;
    UI::Levels::ChapterScroller* _chapterScroller = nullptr;
    float _duration = DefaultDuration;
  };
  explicit LevelsPage(engine::TweenManager& tweens);
  // Replaces the whole struct: to change one part, start from a GetParts copy, or the other links
  // are lost.
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;
  void SetTweenController(TweenController* controller) { _tweenController = controller; }

  engine::Tween Show() override { return Show(Side::Left); }
  engine::Tween Hide() override { return Hide(Side::Left); }
  engine::Tween Show(Side side) override;
  engine::Tween Hide(Side side) override;
  void ShowFast() override;
  void HideFast() override;
  void OnPreShow() {}
  void OnPostHide();
  void OnClickRepeatHandler();
  void StartLevel(int32_t level);

 private:
  // 0 until a top panel is linked, so a page without one can still be laid out.
  float HeaderHeight() const { return _parts._topPanel ? _parts._topPanel->RectSize().y : 0; }
  float MapWidth() const { return _parts._scrollView ? _parts._scrollView->RectSize().x : 0; }
  // Does nothing while no canvas is set.
  void SetCanvas(bool on) {
    if (_parts._canvas) _parts._canvas->SetEnabled(on);
  }

  engine::TweenManager& _tweens;
  Parts _parts;
  TweenController* _tweenController = nullptr;
};
