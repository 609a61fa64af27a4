#pragma once
// The Achievements tab: every achievement as an item, in the order of the records; a button that
// opens the platform's own achievements screen. The page builds its parts itself under the
// sliding view of the menu template and slides like the other pages. The list snaps between its
// two rest positions (header shown or folded) and the header's look follows the scroll.
#include <memory>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/ScrollView.h"
#include "rewards/achievements/page/AchieveItemView.h"
#include "shell/menu/SlidingPage.h"
#include "shell/windows/DiContainer.h"

class WindowsManager;
class AnalyticsController;
namespace engine {
class ComponentRegistry;
}

class AchievementsPage : public ASlidingPage, public Windows::IInjectable {
 public:
  static constexpr float SnapSpan = 340;
  static constexpr float SnapSeconds = 0.3f;
  static constexpr float SlideSeconds = 0.2f;
  static constexpr const char* TitleKey = "achievements_page_title";
  static constexpr const char* GameCenterType = "achievements";

  explicit AchievementsPage(engine::TweenManager& tweens) : ASlidingPage(tweens) { _view.duration = SlideSeconds; }
  void Inject(const Windows::DiContainer& container) override;
  // Services given directly (tests, and a page made without the scene's container).
  void SetServices(AchievementManager* achievements, const AchieveConfig* config, WindowsManager* windows,
                   AnalyticsController* analytics, const engine::SpriteLibrary* sprites);
  void Start() override;
  void OnDestroy() override;

  engine::Tween Show() override { return Show(Side::Left); }
  engine::Tween Hide() override { return Hide(Side::Left); }
  engine::Tween Show(Side side) override;
  engine::Tween Hide(Side side) override;
  void ShowFast() override;
  void HideFast() override;

  void InitAchieves();
  void DespawnAchieves();
  void UpdateView();
  void ShowGameCenterAchievementsUI();
  void OnScroll();
  void OnBeginDrag();
  void OnEndDrag();
  // The snap and the header's look for the content's current position.
  void ScrollContent();

  // ---- for tests and screenshots ----
  const std::vector<AchieveItemView*>& Items() const;
  engine::Node* Content() const { return _content; }
  engine::ScrollRect* List() const { return _scrollRect; }
  engine::Button* GameCenterButton() const { return _gameCenterButton; }
  engine::Node* TopPanelTitle() const { return _title; }
  engine::Node* TopPanelMask() const { return _mask; }
  bool Snapping() const { return _snapper.Running(); }
  int SnapStarts() const { return _snapStarts; }

 private:
  void Build();
  void OnPreShow();
  AchieveItemView* MakeItem();

  AchievementManager* _achievementManager = nullptr;
  const AchieveConfig* _achieveConfig = nullptr;
  WindowsManager* _windowsManager = nullptr;
  AnalyticsController* _analyticsController = nullptr;
  const engine::SpriteLibrary* _sprites = nullptr;

  engine::Node* _title = nullptr;
  engine::Node* _mask = nullptr;
  engine::Node* _content = nullptr;
  engine::ScrollRect* _scrollRect = nullptr;
  engine::Button* _gameCenterButton = nullptr;
  engine::StateClip _topPanelAnimatior;      // "Title"
  engine::StateClip _topPanelMaskAnimatior;  // "TopPanelAlpha"
  std::unique_ptr<AchieveItemView::Pool> _achieveViewPool;
  bool _dragging = false;
  bool _listDragging = false;  // the scroll view's own state when last seen
  engine::ScrollSnapper _snapper;
  engine::Tween _snapTween;
  int _snapStarts = 0;
  engine::SubscriptionBag _subscriptions;
  engine::Lifetime _lifetime;
  bool _built = false;
};

// "AchievementsPage" ("fullView", "duration") for the menu template.
void RegisterAchievementTemplates(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
