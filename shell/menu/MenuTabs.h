#pragma once
// The tabs of the main bar. ATab is what the tab system knows of a tab: its analytics key, its
// page, its active state, badge and lock. SimpleTab is a plain button. AClickableTab is pressed
// through pointer events: a press shows the pressed look, a release over the tab clicks it, and
// a finger that leaves the tab cancels the click until it comes back. MenuTab is the bottom bar's
// tab: a caption, a normal and a highlighted background, an icon and a badge.
#include <functional>
#include <string>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "shell/tabs/ViewAnimator.h"

class TabSystem;

class ATab : public engine::Component {
 public:
  // The tab's name in analytics ("tab" of "app_tab_opened").
  std::string Key;

  virtual const std::function<void()>& OnClickRepeat() const { return _onClickRepeat; }
  virtual void InitializeOnRepeatAction(std::function<void()> action) { _onClickRepeat = std::move(action); }
  virtual void Active(bool active) {
    if (active) {
      Activate();
    } else {
      Deactivate();
    }
  }
  virtual IPageAnimator* PageAnimator() const = 0;
  virtual void SetPageAnimator(IPageAnimator* page) = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  virtual void SetActiveBadge(bool active) = 0;
  virtual void Initialize(TabSystem& tabSystem) = 0;
  virtual void SetLocked(bool locked) = 0;

 protected:
  ATab() = default;

 private:
  std::function<void()> _onClickRepeat;
};

class SimpleTab : public ATab {
 public:
  // What the tab is made of: its button's click reaches the tab system, and its page is hidden.
  void SetParts(engine::Button* button, AMonoPageAnimator* page);
  IPageAnimator* PageAnimator() const override { return _page; }
  void SetPageAnimator(IPageAnimator* page) override { _page = page; }
  void Activate() override {}
  void Deactivate() override {}
  void SetActiveBadge(bool) override {}
  void Initialize(TabSystem& tabSystem) override { _tabSystem = &tabSystem; }
  void SetLocked(bool) override {}

 private:
  engine::Button* _button = nullptr;
  AMonoPageAnimator* _pageAnimator = nullptr;
  IPageAnimator* _page = nullptr;
  TabSystem* _tabSystem = nullptr;
  engine::Subscription _click;
};

class AClickableTab : public ATab {
 public:
  void SetInput(engine::EventTrigger* eventTrigger, engine::Button* offButton) {
    _eventTrigger = eventTrigger;
    _offButton = offButton;
  }
  void Activate() override;
  void Deactivate() override;
  void Initialize(TabSystem& tabSystem) override { _tabSystem = &tabSystem; }
  // Locked: the pointer handlers go and the off button reports the click of a locked tab;
  // unlocked: the handlers come back (down, end of drag, up, enter, exit).
  void SetLocked(bool locked) override;
  // The pressed or selected look, and the selected state of the tab's view.
  virtual void SetActiveView(bool active) = 0;
  virtual void SetActiveTab(bool active) = 0;

  bool IsPressed() const { return _clicked; }
  bool IsActiveTab() const { return _active; }

 protected:
  AClickableTab() = default;

 private:
  void OnDown();
  void OnUp();
  void OnEnter();
  void OnExit();

  engine::EventTrigger* _eventTrigger = nullptr;
  engine::Button* _offButton = nullptr;
  TabSystem* _tabSystem = nullptr;
  bool _clicked = false;
  bool _enter = false;
  bool _active = false;
  engine::Subscription _offClick;
};

class MenuTab : public AClickableTab {
 public:
  static constexpr float LookSeconds = 0.2f;
  static constexpr float ActiveBackY = 69;
  static constexpr float NormalBackY = 36;
  static constexpr float ActiveIconScale = 1.1f;

  struct Parts {
    engine::Graphic* textGraphic = nullptr;
    engine::Image* backRect = nullptr;
    engine::Image* activeBackRect = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::Node* badge = nullptr;
    engine::Node* iconRect = nullptr;
    AMonoPageAnimator* pageAnimator = nullptr;
  };
  explicit MenuTab(engine::TweenManager& tweens) : _tweens(tweens) {}
  // The page comes from the parts.
  void SetParts(const Parts& parts);
  const Parts& GetParts() const { return _parts; }

  IPageAnimator* PageAnimator() const override { return _page; }
  void SetPageAnimator(IPageAnimator* page) override { _page = page; }
  void SetActiveBadge(bool active) override;
  void SetLocked(bool locked) override;
  void SetActiveView(bool active) override;
  void SetActiveTab(bool active) override { SetActiveView(active); }

 private:
  engine::TweenManager& _tweens;
  Parts _parts;
  IPageAnimator* _page = nullptr;
};
