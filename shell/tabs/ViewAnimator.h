#pragma once
// What shows and hides on screen. Every animated form returns its sequence (it plays by itself
// unless the caller appends it to a sequence of its own) and has a "Fast" twin that sets the end
// state at once. Pages of the main menu add a repeat action and side-aware forms.
#include <functional>

#include "engine/tween/Tween.h"
#include "engine/ui/Component.h"

enum class Side : int { Left = 0, Right = 1, Top = 2, Bottom = 3 };

class IViewAnimator {
 public:
  virtual ~IViewAnimator() = default;
  virtual void HideFast() = 0;
  virtual void ShowFast() = 0;
  virtual engine::Sequence Hide() = 0;
  virtual engine::Sequence Show() = 0;
};

class IPageAnimator : public IViewAnimator {
 public:
  // What a second click on the page's current tab runs; may be empty.
  virtual const std::function<void()>& OnClickRepeat() const = 0;
  virtual void InitializeOnRepeatAction(std::function<void()> action) = 0;
  // Entering from, or leaving to, the given side.
  virtual engine::Sequence Show(Side side) = 0;
  virtual engine::Sequence Hide(Side side) = 0;
  using IViewAnimator::Hide;
  using IViewAnimator::Show;
};

// Base of the menu pages: keeps the repeat action; the side forms ignore the side unless a page
// overrides them.
class AMonoPageAnimator : public engine::Component, public IPageAnimator {
 public:
  const std::function<void()>& OnClickRepeat() const override { return _onClickRepeat; }
  void InitializeOnRepeatAction(std::function<void()> action) override { _onClickRepeat = std::move(action); }
  engine::Sequence Show(Side) override { return Show(); }
  engine::Sequence Hide(Side) override { return Hide(); }
  using IPageAnimator::Hide;
  using IPageAnimator::Show;

 protected:
  AMonoPageAnimator() = default;

 private:
  std::function<void()> _onClickRepeat;
};
