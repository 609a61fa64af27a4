/*
 * Builds the achievements tab in code, fills its list from the manager's records and ties the
 * header's look to how far the list is scrolled. Services are set first, because Build reads the
 * sprites and items get the page's services when they are made. Build runs once, from whichever of
 * Start, InitAchieves or OnPreShow comes first. Records go to pooled item views, which are
 * returned and spawned again on a change or a showing. Scroll changes lead to ScrollContent, which
 * tracks the drag, starts the snap and samples the header clips.
 */
#include "rewards/achievements/page/AchievementsPage.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/Template.h"
#include "foundation/utilities/StringExtensions.h"
#include "remote/analytics/AnalyticsController.h"
#include "shell/launch/ScreenManager.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/windows/WindowsManager.h"
#include "shop/connectivity/NetworkConnectionChecker.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "social/sharing/SocialManager.h"

namespace {

using engine::Color;
using engine::Node;
using engine::Vector2;

// The header ends and the list begins at the same depth, 260 + 150 = 410 below the view's top, so
// both must use this sum.
constexpr float TopPanelHeight = 260;
constexpr float TopBarHeight = 150;  // the menu's coin counter and settings button stand above the page
constexpr float ItemGap = 30;
constexpr float SideMargin = 40;

Node* Part(Node& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
  Node* n = parent.CreateChild(name);
  n->SetAnchors(anchorMin, anchorMax);
  n->SetOffsetMin(offsetMin);
  n->SetOffsetMax(offsetMax);
  return n;
}

}  // namespace

void AchievementsPage::Inject(const Windows::DiContainer& container) {
  SetServices(container.Resolve<AchievementManager>(), container.Resolve<AchieveConfig>(),
              container.Resolve<WindowsManager>(), container.Resolve<AnalyticsController>(),
              container.Resolve<engine::SpriteLibrary>());
}

// Stores plain pointers that the page does not own. Null is accepted: without the manager the list
// stays empty, without sprites the shapes are made with no picture, and without analytics or
// windows those steps are skipped.
void AchievementsPage::SetServices(AchievementManager* achievements, const AchieveConfig* config,
                                   WindowsManager* windows, AnalyticsController* analytics,
                                   const engine::SpriteLibrary* sprites) {
  _achievementManager = achievements;
  _achieveConfig = config;
  _windowsManager = windows;
  _analyticsController = analytics;
  _sprites = sprites;
}

void AchievementsPage::Build() {
  // The flag goes up before any part is made, so later calls return at once and keep the first
  // tree; a fullView set after that does not move the parts.
  if (_built) return;
  _built = true;
  Node& view = _view.fullView ? *_view.fullView : GetNode();

  Node* topPanel = Part(view, "TopPanel", {0, 1}, {1, 1}, {0, -TopPanelHeight - TopBarHeight}, {0, -TopBarHeight});
  _mask = Part(*topPanel, "Mask", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  _mask->AddComponent<engine::Image>(_sprites ? _sprites->Find("panel") : nullptr, Color(0.16f, 0.22f, 0.52f, 0.85f))
      ->SetType(engine::Image::Type::Sliced);
  _mask->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
  _title = Part(*topPanel, "Title", {0, 0}, {1, 1}, {160, 0}, {-160, 0});
  _title->AddComponent<engine::CanvasGroup>();
  auto* title = _title->AddComponent<engine::Label>(StringExtensions::Translate(TitleKey), 84, Color::White());
  title->SetAlignment(engine::TextAnchor::MiddleCenter);
  title->SetBold(true);
  title->SetWrap(false);
  title->SetShadow(Color(0.1f, 0.16f, 0.42f, 0.4f), {0, -3});
  // The title shrinks and the panel behind it fades in as the list folds the header.
  _topPanelAnimatior.Add({_title, 1.0f, 0.75f, 1.0f, 1.0f});
  _topPanelMaskAnimatior.Add({_mask, 1.0f, 1.0f, 0.0f, 1.0f});

  Node* button = Part(*topPanel, "GameCenter", {1, 0.5f}, {1, 0.5f}, {-150, -60}, {-30, 60});
  auto* image = button->AddComponent<engine::Image>(_sprites ? _sprites->Find("circle") : nullptr, Color(1, 1, 1, 0.9f));
  _gameCenterButton = button->AddComponent<engine::Button>();
  _gameCenterButton->SetTargetGraphic(image);
  Node* caption = Part(*button, "Caption", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* trophy = caption->AddComponent<engine::Label>("\U0001F3C6", 64, Color::White());
  trophy->SetAlignment(engine::TextAnchor::MiddleCenter);

  Node* list = Part(view, "List", {0, 0}, {1, 1}, {0, 0}, {0, -TopPanelHeight - TopBarHeight});
  list->AddComponent<engine::RectMask>();
  list->AddComponent<engine::HitArea>();
  _content = Part(*list, "Content", {0, 1}, {1, 1}, {0, -100}, {0, 0});
  // With the pivot at the top, the content grows downwards and y = 0 is the list's top; y rises as
  // the list scrolls on, which ScrollContent relies on.
  _content->SetPivot({0.5f, 1});
  auto* layout = _content->AddComponent<engine::VerticalLayoutGroup>();
  // The bottom padding equals SnapSpan, so rows that just fill the viewport still leave 340 to
  // scroll and the folded header can be reached.
  layout->padding = {static_cast<int>(SideMargin), static_cast<int>(SideMargin), 0, static_cast<int>(SnapSpan)};
  layout->spacing = ItemGap;
  layout->childControlWidth = true;
  layout->childForceExpandWidth = true;
  layout->childControlHeight = true;  // the rows take their preferred heights
  auto* fitter = _content->AddComponent<engine::ContentSizeFitter>();
  fitter->verticalFit = engine::ContentSizeFitter::Fit::PreferredSize;
  // The content's first two children are the page's own: a space under the header and a rule.
  Node* space = _content->CreateChild("Space");
  // These two must be made before any item, since the pool counts its sibling indices from 2.
  space->AddComponent<engine::LayoutElement>()->preferredHeight = 10;
  Node* rule = _content->CreateChild("Rule");
  rule->AddComponent<engine::LayoutElement>()->preferredHeight = 4;
  rule->AddComponent<engine::Image>(_sprites ? _sprites->Find("pill") : nullptr, Color(1, 1, 1, 0.35f))
      ->SetRaycastTarget(false);

  _scrollRect = list->AddComponent<engine::ScrollRect>();
  _scrollRect->content = _content;
  _scrollRect->viewport = list;
  _achieveViewPool = std::make_unique<AchieveItemView::Pool>([this] { return MakeItem(); });
}

AchieveItemView* AchievementsPage::MakeItem() {
  Node* node = _content->CreateChild("AchieveItemView");
  node->AddComponent<engine::LayoutElement>()->preferredHeight = AchieveItemView::Height;
  node->SetSizeDelta({0, AchieveItemView::Height});
  auto* item = node->AddComponent<AchieveItemView>();
  item->Setup({_achievementManager, _achieveConfig, _sprites});
  return item;
}

// Build has to come first: the button and scroll view are used below without a null check. The
// closing ScrollContent gives the header its look before any scroll change arrives.
void AchievementsPage::Start() {
  Build();
  InitAchieves();
  // A manager set after Start is not listened to; the list then refreshes on the next showing.
  if (_achievementManager)
    _subscriptions += _achievementManager->OnAchievesChanged.Subscribe([this] { InitAchieves(); });
  _subscriptions += _gameCenterButton->OnClick.Subscribe([this] { ShowGameCenterAchievementsUI(); });
  _subscriptions += _scrollRect->OnValueChanged.Subscribe([this](Vector2) { OnScroll(); });
  ScrollContent();
}

void AchievementsPage::OnDestroy() {
  // Ended first, so that a slide-out callback or a sign-in answer arriving later leaves the page
  // alone.
  _lifetime.End();
  _subscriptions.Clear();
  if (_snapTween) _snapTween.Kill();
  // The items went with their nodes (children go first); each cancelled its own load.
  _achieveViewPool.reset();
}

const std::vector<AchieveItemView*>& AchievementsPage::Items() const {
  static const std::vector<AchieveItemView*> none;
  return _achieveViewPool ? _achieveViewPool->List() : none;
}

void AchievementsPage::InitAchieves() {
  Build();
  // Every item goes back before any is spawned, so repeated calls leave one item per record, and
  // missing content leaves an empty list.
  DespawnAchieves();
  if (!_achievementManager || !_achievementManager->Content()) return;
  for (const auto& record : _achievementManager->Content()->Achieves()) _achieveViewPool->Spawn()->SetView(record);
}

void AchievementsPage::DespawnAchieves() {
  if (!_achieveViewPool) return;
  // Copied because List() refers to the pool's own vector, which must not change under the loop
  // while Despawn works.
  const std::vector<AchieveItemView*> items = _achieveViewPool->List();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    (*it)->Dispose();
    _achieveViewPool->Despawn(*it);
  }
}

void AchievementsPage::UpdateView() {
  for (AchieveItemView* item : Items()) item->UpdateView();
}

// Refills the list because Hide returned its items to the pool. After HideFast they are still
// spawned, and InitAchieves clears them first.
void AchievementsPage::OnPreShow() {
  if (!GetNode().ActiveSelf()) GetNode().SetActive(true);
  Build();
  InitAchieves();
  UpdateView();
}

engine::Tween AchievementsPage::Show(Side side) {
  OnPreShow();
  return SlideIn(side, [] { ScreenManager::CurrentScreen = ScreenManager::ScreenType::Home; });
}

engine::Tween AchievementsPage::Hide(Side side) {
  engine::Sequence s = SlideOut(side);
  // Items stay in place until the slide is over. The tween may outlive the page, so the handle is
  // tested before the page is used.
  s.AppendCallback([this, life = _lifetime.Handle()] {
    if (life) DespawnAchieves();
  });
  return s;
}

void AchievementsPage::ShowFast() {
  ScreenManager::CurrentScreen = ScreenManager::ScreenType::Home;
  PlaceShown();
  OnPreShow();
}

void AchievementsPage::HideFast() { SetCanvas(false); }

void AchievementsPage::ShowGameCenterAchievementsUI() {
  // Holds no page pointer, only the analytics one. The event is sent right before the screen
  // opens, so a failed sign-in sends none.
  const auto show = [analytics = _analyticsController] {
    if (analytics) analytics->SendGameCenterOpen(GameCenterType);
    Corvanta::SocialManager::ShowAchievementsUI();
  };
  if (Corvanta::SocialManager::IsLogged()) {
    show();
    return;
  }
  if (NetworkConnectionChecker::IsConnected()) {
    // A failed sign-in shows nothing; the page may be gone when the answer comes.
    Corvanta::SocialManager::Authenticate(
        [show, life = _lifetime.Handle()](bool success) {
          if (life && success) show();
        },
        false);
    return;
  }
  if (_windowsManager) NoConnectionWindow::Open(*_windowsManager);
}

void AchievementsPage::OnScroll() { ScrollContent(); }

void AchievementsPage::OnBeginDrag() {
  if (_snapTween) _snapTween.Kill();
  _snapper.Stopped();
  _dragging = true;
}

void AchievementsPage::OnEndDrag() {
  if (_snapTween) _snapTween.Kill();
  _snapper.Stopped();
  _dragging = false;
  ScrollContent();
}

void AchievementsPage::ScrollContent() {
  if (!_content) return;
  // The list's drag start and end reach the page through its scroll changes.
  if (_scrollRect && _scrollRect->IsDragging() != _listDragging) {
    // Stored before the call, since OnEndDrag runs ScrollContent again and would otherwise land in
    // this branch without end.
    _listDragging = _scrollRect->IsDragging();
    _listDragging ? OnBeginDrag() : OnEndDrag();
    return;
  }
  const float y = _content->AnchoredPosition().y;
  // At y = 170 t is 0.5, at 340 it is 1; beyond that it is not clamped here.
  const float t = y / SnapSpan;
  // Only as far as the list can scroll: a short list rests at its top, where the view holds it.
  const float reach = _scrollRect && _scrollRect->viewport
                          ? _content->RectSize().y - _scrollRect->viewport->RectSize().y
                          : SnapSpan;
  std::optional<float> target = engine::SnapTarget(y, SnapSpan);
  // Content of 1000 in a viewport of 900 leaves a reach of 100, so a target of 340 becomes 100.
  // Content shorter than the viewport gives 0, and the reach test below then prevents a snap.
  if (target) target = std::min(*target, std::max(0.0f, reach));
  // No snap starts during a drag, or within half a unit of the target: 339.7 for 340 counts as
  // arrived.
  if (!_dragging && reach > 0 && target && std::fabs(*target - y) > 0.5f && _snapper.ShouldStart(*target)) {
    if (_snapTween) _snapTween.Kill();
    // Ends leftover scrolling speed that would pull against the tween.
    if (_scrollRect) _scrollRect->StopMovement();
    ++_snapStarts;
    _snapTween = engine::DOAnchorPosY(_tweens, *_content, *target, SnapSeconds)
                     .SetEase(engine::Ease::OutQuad)
                     .OnKill([this] { _snapper.Stopped(); });
  }
  _topPanelAnimatior.Sample(t);
  _topPanelMaskAnimatior.Sample(t);
}

void RegisterAchievementTemplates(engine::ComponentRegistry& registry, engine::TweenManager& tweens) {
  // The registered function keeps this pointer, so the manager must outlive the registry's use of
  // it.
  engine::TweenManager* t = &tweens;
  registry.Register("AchievementsPage", [t](Node& n, const nlohmann::json& j, engine::TemplateBuild& b,
                                            std::string& e) {
    auto* page = n.AddComponent<AchievementsPage>(*t);
    ASlidingPage::View view = page->GetView();
    if (!engine::TemplateFields::ReadNumber(j, "duration", view.duration, e)) return false;
    view.canvas = n.GetComponent<engine::Canvas>();
    page->SetView(view);
    // The callback reads the view afresh, which keeps the duration and canvas set above.
    return ShellTemplates::LinkNode<Node>(
        n, j, "fullView", b,
        [page](Node* f) {
          ASlidingPage::View v = page->GetView();
          v.fullView = f;
          page->SetView(v);
        },
        e);
  });
}
