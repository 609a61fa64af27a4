#pragma once
// Tabs that show a page: the highlight follows the active flag, and the page (when there is one)
// is shown or hidden at once when the tab system starts. TabPage tints its graphic and swaps its
// icon for the highlight and has a badge it can show.
#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"
#include "shell/tabs/TabSystem.h"
#include "shell/tabs/ViewAnimator.h"

namespace TabSystemCore {

class AViewTab : public engine::Component, public IHighlightableTab, public ITab {
 public:
  // The page's animations, or an empty sequence without a page.
  engine::Tween Show();
  engine::Tween Hide();
  engine::Tween Show(Side side);
  engine::Tween Hide(Side side);

  void Initialize(bool active) override;
  void SetActive(bool active) override;
  void OnRepeat() override {}
  bool IsActiveTab() const { return _active; }
  IPageAnimator* PageAnimator() const { return _pageAnimator; }

 protected:
  explicit AViewTab(engine::TweenManager& tweens) : _tweens(tweens) {}
  engine::TweenManager& _tweens;
  IPageAnimator* _pageAnimator = nullptr;
  bool _active = false;
};

class TabPage : public AViewTab {
 public:
  static constexpr engine::Color _activeColor{250 / 255.0f, 100 / 255.0f, 0, 1};
  static constexpr engine::Color _deactiveColor{130 / 255.0f, 146 / 255.0f, 159 / 255.0f, 1};

  struct Parts {
    engine::Graphic* colorGraphic = nullptr;
    engine::Image* icon = nullptr;
    const engine::Sprite* activeIcon = nullptr;
    const engine::Sprite* deactiveIcon = nullptr;
    engine::Node* badge = nullptr;
    AMonoPageAnimator* monoPageAnimator = nullptr;
  };
  explicit TabPage(engine::TweenManager& tweens) : AViewTab(tweens) {}
  TabPage(engine::TweenManager& tweens, const Parts& parts) : AViewTab(tweens) { SetParts(parts); }
  // The page animator becomes the tab's page.
  void SetParts(const Parts& parts);
  const Parts& GetParts() const { return _parts; }

  void SetActiveBadge(bool active);
  void Highlight(bool highlight) override;

 private:
  Parts _parts;
};

}  // namespace TabSystemCore
