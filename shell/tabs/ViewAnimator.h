#pragma once
// Pages of the main menu: the view animator (shown and hidden, animated or at once; declared with
// the board's views, which implement it too) plus a repeat action and side-aware forms.
#include <functional>

#include "engine/tween/Tween.h"
#include "engine/ui/Component.h"
#include "puzzle/view/IViewAnimator.h"

enum class Side : int { Left = 0, Right = 1, Top = 2, Bottom = 3 };

class IPageAnimator : public IViewAnimator {
 public:
  // What a second click on the page's current tab runs; may be empty.
  virtual const std::function<void()>& OnClickRepeat() const = 0;
  virtual void InitializeOnRepeatAction(std::function<void()> action) = 0;
  // Entering from, or leaving to, the given side.
  virtual engine::Tween Show(Side side) = 0;
  virtual engine::Tween Hide(Side side) = 0;
  using IViewAnimator::Hide;
  using IViewAnimator::Show;
};

// Base of the menu pages: keeps the repeat action; the side forms ignore the side unless a page
// overrides them.
class AMonoPageAnimator : public engine::Component, public IPageAnimator {
 public:
  const std::function<void()>& OnClickRepeat() const override { return _onClickRepeat; }
  void InitializeOnRepeatAction(std::function<void()> action) override { _onClickRepeat = std::move(action); }
  engine::Tween Show(Side) override { return Show(); }
  engine::Tween Hide(Side) override { return Hide(); }
  using IPageAnimator::Hide;
  using IPageAnimator::Show;

 protected:
  AMonoPageAnimator() = default;

 private:
  std::function<void()> _onClickRepeat;
};
