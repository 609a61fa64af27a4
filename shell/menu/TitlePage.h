#pragma once
// A page of the main menu that shows only its title so far (the chests, cards, levels,
// achievements and challenge pages, until they are built): it slides like the others and names
// the screen it stands for.
#include "engine/ui/Label.h"
#include "shell/launch/ScreenManager.h"
#include "shell/menu/SlidingPage.h"

class TitlePage : public ASlidingPage {
 public:
  explicit TitlePage(engine::TweenManager& tweens) : ASlidingPage(tweens) {}
  void SetScreen(ScreenManager::ScreenType screen) { _screen = screen; }
  ScreenManager::ScreenType Screen() const { return _screen; }

  engine::Tween Show() override { return Show(Side::Left); }
  engine::Tween Hide() override { return Hide(Side::Left); }
  engine::Tween Show(Side side) override {
    return SlideIn(side, [this] { ScreenManager::CurrentScreen = _screen; });
  }
  engine::Tween Hide(Side side) override { return SlideOut(side); }
  void ShowFast() override {
    ScreenManager::CurrentScreen = _screen;
    PlaceShown();
  }
  void HideFast() override { PlaceHidden(); }

 private:
  ScreenManager::ScreenType _screen = ScreenManager::ScreenType::Home;
};
