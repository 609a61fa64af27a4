#pragma once
// The chests' buttons outside the Chests tab: the tab's badge (how many chests are open), the
// level and star milestone chests of the home page, and the stars that fly into the star chest.
#include <functional>

#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Graphic.h"
#include "shell/kit/FadeBlinkingAnimation.h"
#include "shell/menu/HomeRowViews.h"
#include "shell/tabs/Badge.h"
#include "shell/windows/DiContainer.h"

class ChestManager;
class WindowsManager;
class AnalyticsController;
class ShopContainer;
namespace Chests {
class ChestLevel;
class ChestStars;
}  // namespace Chests

class ChestBadge final : public UI::ABadge, public Windows::IInjectable {
 public:
  void Inject(const Windows::DiContainer& container) override;
  void Start() override;
  void OnDestroy() override { _subscriptions.Clear(); }
  // The number of open chests.
  int GetCount() override;

 private:
  ChestManager* _chestManager = nullptr;
  engine::SubscriptionBag _subscriptions;
};

// What the two milestone buttons are made of.
struct MilestoneButtonParts {
  engine::Node* active = nullptr;    // shown while the chest can be opened
  engine::Node* unactive = nullptr;  // shown while it cannot
  engine::Button* clickButton = nullptr;
};

class ChestLevelView final : public engine::Component, public IRefreshableView, public Windows::IInjectable {
 public:
  static constexpr const char* LevelTextKey = "coolbox_level";
  struct Parts : MilestoneButtonParts {
    engine::Label* levelText = nullptr;
  };
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void Awake();
  void Start() override;
  void OnDestroy() override { _subscriptions.Clear(); }

  // For the highest completed level now.
  void UpdateView() override;
  void UpdateView(int lastFinishedLevelIndex);
  void UpdateTextView(int level);
  void OnClick();

 private:
  Parts _parts;
  WindowsManager* _windowsManager = nullptr;
  Chests::ChestLevel* _chestLevel = nullptr;
  AnalyticsController* _analytics = nullptr;
  ShopContainer* _wallet = nullptr;
  engine::SubscriptionBag _subscriptions;
};

class ChestStarsView final : public engine::Component, public IRefreshableView, public Windows::IInjectable {
 public:
  struct Parts : MilestoneButtonParts {
    engine::Label* starCountText = nullptr;
    // Its right anchor gives the filled share.
    engine::Node* progressBar = nullptr;
    FadeBlinkingAnimation* fadeBlinkingAnimation = nullptr;
  };
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void Start() override;
  // Becoming visible: the first redraw does not blink.
  void OnEnable() override;
  void OnDestroy() override { _subscriptions.Clear(); }

  // For the stars collected now.
  void UpdateView() override;
  void UpdateView(int allStarCount);
  void UpdateTextView(int count, int needCount);
  int StarsNeed();
  void OnClick();
  bool SkipRed() const { return _skipRed; }

 private:
  Parts _parts;
  WindowsManager* _windowsManager = nullptr;
  Chests::ChestStars* _chestStars = nullptr;
  AnalyticsController* _analytics = nullptr;
  ShopContainer* _wallet = nullptr;
  bool _skipRed = true;
  bool _started = false;
  engine::SubscriptionBag _subscriptions;
};

// Stars that fly from a start point to the star chest, one every 0.05 s.
class ChestStarsWinScreen final : public engine::Component {
 public:
  struct Parts {
    engine::Label* text = nullptr;
    engine::Node* startPoint = nullptr;
    engine::Node* endPoint = nullptr;
    // The star picture each flying star copies (sprite, colour, size).
    engine::Image* starTemplate = nullptr;
  };
  explicit ChestStarsWinScreen(engine::TweenManager& tweens) : _tweens(tweens) {}
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  // Durations of the flights: uniform in 0.4 .. 0.6 s unless a test scripts them.
  void SetRandom(std::function<float()> unit) { _unitRandom = std::move(unit); }

  void Initialize(int starCount);
  // Flies min(needStarCount, the count) stars; onStarMoved(1) as each arrives.
  engine::Sequence MoveStarsTo(std::function<void(int)> onStarMoved, int needStarCount);
  int StarCount() const { return _starCount; }

 private:
  engine::TweenManager& _tweens;
  Parts _parts;
  std::function<float()> _unitRandom;
  int _starCount = 0;
};
