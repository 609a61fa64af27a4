/*
 * Builds the collections page in code and switches it between two views: the scrolling list of
 * collections, and the cards of one collection with its reward. A tap on a collection tile leads
 * to OpenCardsPage, which also grants the reward of a full collection not yet rewarded; the grant
 * is saved and announced, so the list and the badge refresh. Both kinds of tile are pooled and
 * reused. Services must be set before Build, which runs once from whichever entry point comes
 * first. Scroll events and drag changes meet in ScrollContent, which drives the top panel and the
 * snapping of the list.
 */
#include "rewards/collections/page/CollectionsPage.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/StringExtensions.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/collections/page/CardWindows.h"
#include "rewards/popup/RewardWindow.h"
#include "shell/launch/ScreenManager.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/wallet/CurrencyConsumeResult.h"
#include "shop/wallet/CurrencyExtensions.h"
#include "shop/wallet/ShopContainer.h"

namespace Collections {

namespace {

using engine::Color;
using engine::Node;
using engine::Vector2;

constexpr float TopPanelHeight = 260;
constexpr float TopBarHeight = 150;  // the menu's coin counter and settings button stand above the page
// Two columns of these tiles with one gap make a row 960 wide (2 * 460 + 40); three card tiles
// make one of 952 (3 * 300 + 2 * 26).
constexpr Vector2 CollectionTileSize{460, 560};
constexpr float CollectionTileGap = 40;
constexpr Vector2 CardTileSize{300, 390};
constexpr float CardTileGap = 26;

// Equal anchors make the offsets a fixed box around that point; spread anchors make them insets
// from the parent's edges, so the part stretches with it.
Node* Part(Node& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
           Vector2 offsetMax) {
  Node* n = parent.CreateChild(name);
  n->SetAnchors(anchorMin, anchorMax);
  n->SetOffsetMin(offsetMin);
  n->SetOffsetMax(offsetMax);
  return n;
}

engine::Label* Text(Node& node, float size, const std::string& text) {
  auto* label = node.AddComponent<engine::Label>(text, size, Color::White());
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  label->SetBold(true);
  label->SetWrap(false);
  label->SetShadow(Color(0.1f, 0.16f, 0.42f, 0.4f), {0, -3});
  return label;
}

engine::Button* RoundButton(Node& parent, const engine::SpriteLibrary* sprites, const char* name, Vector2 anchor,
                            Vector2 center, const std::string& caption) {
  // The button is a 120 by 120 box around center, measured from the anchor. With the anchor on the
  // right edge and center.x -90 it spans from 150 to 30 units inside that edge.
  Node* node = Part(parent, name, anchor, anchor, {center.x - 60, center.y - 60}, {center.x + 60, center.y + 60});
  auto* image = node->AddComponent<engine::Image>(sprites ? sprites->Find("circle") : nullptr,
                                                  Color(1, 1, 1, 0.9f));
  auto* button = node->AddComponent<engine::Button>();
  button->SetTargetGraphic(image);
  Node* label = Part(*node, "Caption", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* text = label->AddComponent<engine::Label>(caption, 60, Color(0.27f, 0.36f, 0.75f, 1));
  text->SetAlignment(engine::TextAnchor::MiddleCenter);
  text->SetBold(true);
  return button;
}

// Tile i of a grid of `columns` centred at the top of its parent.
Vector2 GridPosition(size_t i, int columns, Vector2 size, float gap) {
  // For tile 3 of the collections grid (2 columns, 460 by 560, gap 40), col and row are both 1 and
  // width is 960, so x is -480 + 230 + 500 = 250 and y is -(280 + 600) = -880. Tile 0 sits at
  // (-250, -280). The results are tile centres, and y runs downwards as negative values.
  const int col = static_cast<int>(i % static_cast<size_t>(columns));
  const int row = static_cast<int>(i / static_cast<size_t>(columns));
  const float width = columns * size.x + (columns - 1) * gap;
  return {-width / 2 + size.x / 2 + col * (size.x + gap), -(size.y / 2 + row * (size.y + gap))};
}

}  // namespace

// --- reward elements ---

void CollectionsPage::RewardElement::SetReward(const engine::Sprite* sprite, int count, CurrencyType currencyType) {
  _shownType = currencyType;
  if (_icon) _icon->SetSprite(sprite);
  // Coins go through the currency formatter; other types show the bare number.
  if (_lable)
    _lable->SetText(currencyType == CurrencyType::Coin ? CurrencyExtensions::ToCurrencyString(count)
                                                       : std::to_string(count));
  if (_go) _go->SetActive(true);
}

// Only hides the element; icon and text stay until the next SetReward overwrites them.
void CollectionsPage::RewardElement::Dispose() {
  if (_go) _go->SetActive(false);
}

// --- the page ---

void CollectionsPage::Inject(const Windows::DiContainer& container) {
  TileServices tiles;
  tiles.collections = container.Resolve<CollectionManager>();
  tiles.sprites = container.Resolve<engine::SpriteLibrary>();
  tiles.actions = container.Resolve<ICardTileActions>();
  SetServices(tiles.collections, container.Resolve<WindowsManager>(), container.Resolve<ShopContainer>(),
              container.Resolve<ShopConfig>(), container.Resolve<AnalyticsController>(), tiles);
}

void CollectionsPage::SetServices(CollectionManager* collections, WindowsManager* windows, ShopContainer* wallet,
                                  const ShopConfig* shopConfig, AnalyticsController* analytics,
                                  const TileServices& tiles) {
  _collectionManager = collections;
  _windowsManager = windows;
  _shopContainer = wallet;
  _shopConfig = shopConfig;
  _analyticsController = analytics;
  _tiles = tiles;
  // Whatever config the caller passed is replaced by the page's own, so the page must outlive its
  // tiles' use of it.
  _tiles.config = &_config;
}

void CollectionsPage::Build() {
  // Start, the show methods and the view switches all call Build, because any of them may be the
  // first to need the nodes. Later calls return here, so nodes and the scroll subscription are not
  // doubled.
  if (_built) return;
  _built = true;
  // Without a linked fullView the page builds straight into its own node.
  Node& view = _view.fullView ? *_view.fullView : GetNode();
  const engine::SpriteLibrary* sprites = _tiles.sprites;

  // The panel is a strip 260 high that starts 150 below the top edge, so its offsets run from -410
  // to -150. The collection list below starts at the same -410.
  _topPanel = Part(view, "TopPanel", {0, 1}, {1, 1}, {0, -TopPanelHeight - TopBarHeight}, {0, -TopBarHeight});
  Node* title = Part(*_topPanel, "Title", {0, 0}, {1, 1}, {140, 0}, {-140, 0});
  title->AddComponent<engine::CanvasGroup>();
  Text(*title, 84, StringExtensions::Translate(TitleKey));
  _faqButton = RoundButton(*_topPanel, sprites, "Faq", {1, 0.5f}, {-90, 0}, "?");
  _topPanelClip.Add({title, 1.0f, 0.7f, 1.0f, 0.0f});

  _collectionsPage = Part(view, "Collections", {0, 0}, {1, 1}, {0, 0}, {0, -TopPanelHeight - TopBarHeight});
  Node* viewport = Part(*_collectionsPage, "Viewport", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  viewport->AddComponent<engine::RectMask>();
  viewport->AddComponent<engine::HitArea>();
  _content = Part(*viewport, "Content", {0, 1}, {1, 1}, {0, -100}, {0, 0});
  // With pivot and anchors at the top, a taller content grows downwards and its y stays 0 at rest,
  // which is what ScrollContent measures from.
  _content->SetPivot({0.5f, 1});
  _collectionsScrollRect = viewport->AddComponent<engine::ScrollRect>();
  _collectionsScrollRect->content = _content;
  _collectionsScrollRect->viewport = viewport;
  _subscriptions += _collectionsScrollRect->OnValueChanged.Subscribe([this](Vector2) { OnScroll(); });

  _cardsPage = Part(view, "Cards", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Node* header = Part(*_cardsPage, "Header", {0, 1}, {1, 1}, {0, -TopPanelHeight - TopBarHeight}, {0, -TopBarHeight});
  Node* cardsTitle = Part(*header, "Title", {0, 0}, {1, 1}, {160, 0}, {-160, 0});
  _cardsPageTitle = Text(*cardsTitle, 72, "");
  _backButton = RoundButton(*header, sprites, "Back", {0, 0.5f}, {90, 0}, "<");
  // The grid is a point without size at the top centre, under the header, because GridPosition
  // counts from the middle of a row.
  _cardsGrid = Part(*_cardsPage, "Grid", {0.5f, 1}, {0.5f, 1}, {0, -TopPanelHeight - TopBarHeight},
                    {0, -TopPanelHeight - TopBarHeight});
  _rewardPanel = Part(*_cardsPage, "RewardPanel", {0, 0}, {1, 0}, {60, 150}, {-60, 330});
  _rewardPanel->AddComponent<engine::Image>(sprites ? sprites->Find("panel") : nullptr, Color(1, 1, 1, 0.92f))
      ->SetType(engine::Image::Type::Sliced);
  for (int i = 0; i < 3; ++i) {
    // The three places are centred at -300, 0 and 300. Each is 260 wide, which leaves 40 between
    // neighbours.
    const float x = -300.0f + 300.0f * static_cast<float>(i);
    Node* element = Part(*_rewardPanel, "Reward", {0.5f, 0.5f}, {0.5f, 0.5f}, {x - 130, -70}, {x + 130, 70});
    Node* icon = Part(*element, "Icon", {0, 0}, {0, 1}, {0, 10}, {120, -10});
    auto* image = icon->AddComponent<engine::Image>();
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    Node* count = Part(*element, "Count", {0, 0}, {1, 1}, {124, 0}, {0, 0});
    auto* label = count->AddComponent<engine::Label>("", 54, Color(0.27f, 0.3f, 0.45f, 1));
    label->SetAlignment(engine::TextAnchor::MiddleLeft);
    label->SetBold(true);
    label->SetWrap(false);
    element->SetActive(false);
    _rewardElements.push_back({element, image, label});
  }
  // The page starts on the list; OpenCardsPage and OnBackToCollections swap the two views from
  // then on.
  _cardsPage->SetActive(false);
  _rewardPanel->SetActive(false);
}

void CollectionsPage::Start() {
  // Build has to come first: the two button subscriptions below use their pointers without a null
  // check.
  Build();
  InitCollections();
  if (_collectionManager) _subscriptions += _collectionManager->OnCollectionsChanged().Subscribe([this] { InitCollections(); });
  _subscriptions += _backButton->OnClick.Subscribe([this] { OnBackToCollections(); });
  _subscriptions += _faqButton->OnClick.Subscribe([this] { OpenTutorial(); });
  // Brings the top panel in line with the starting scroll position before any scroll event
  // arrives.
  ScrollContent();
}

void CollectionsPage::OnDestroy() {
  // The handlers capture this page, so they are dropped before it goes, and so is a snap tween
  // still moving the content.
  _subscriptions.Clear();
  if (_snapTween) _snapTween.Kill();
}

CollectionItemView* CollectionsPage::SpawnCollectionTile() {
  CollectionItemView* tile = nullptr;
  if (!_freeCollectionTiles.empty()) {
    tile = _freeCollectionTiles.back();
    _freeCollectionTiles.pop_back();
  } else {
    Node* node = _content->CreateChild("CollectionItemView");
    node->SetAnchors({0.5f, 1}, {0.5f, 1});
    node->SetSizeDelta(CollectionTileSize);
    tile = node->AddComponent<CollectionItemView>(CollectionItemView::WhereUsing::CollectionPage);
    tile->Setup(_tiles);
  }
  tile->GetNode().SetActive(true);
  // The tile is not in the list yet, so the list's size is its own index: the third tile gets
  // index 2 and opens the second row.
  tile->GetNode().SetAnchoredPosition(GridPosition(_collectionTiles.size(), 2, CollectionTileSize, CollectionTileGap));
  _collectionTiles.push_back(tile);
  return tile;
}

CardItemView* CollectionsPage::SpawnCardTile() {
  CardItemView* tile = nullptr;
  if (!_freeCardTiles.empty()) {
    tile = _freeCardTiles.back();
    _freeCardTiles.pop_back();
  } else {
    Node* node = _cardsGrid->CreateChild("CardItemView");
    node->SetSizeDelta(CardTileSize);
    tile = node->AddComponent<CardItemView>(CardItemView::WhereUsing::CardPage);
    tile->Setup(_tiles);
  }
  tile->GetNode().SetActive(true);
  // As with the collection tiles, the position is taken before the tile joins the list. It is set
  // again on each spawn because a pooled tile may have stood elsewhere.
  tile->GetNode().SetAnchoredPosition(GridPosition(_cardTiles.size(), 3, CardTileSize, CardTileGap));
  _cardTiles.push_back(tile);
  return tile;
}

void CollectionsPage::DespawnCollections() {
  // Going backwards keeps the order across a refill: tiles A, B, C enter an empty pool as C, B, A,
  // and the next spawn takes A from its back. Each tile so returns to its former place.
  for (auto it = _collectionTiles.rbegin(); it != _collectionTiles.rend(); ++it) {
    (*it)->Dispose();
    _freeCollectionTiles.push_back(*it);
  }
  _collectionTiles.clear();
}

void CollectionsPage::DespawnCards() {
  for (auto it = _cardTiles.rbegin(); it != _cardTiles.rend(); ++it) {
    (*it)->Dispose();
    _freeCardTiles.push_back(*it);
  }
  _cardTiles.clear();
}

void CollectionsPage::InitCollections() {
  Build();
  // The old tiles are returned before the container is checked, so a page without data ends up
  // empty instead of showing stale tiles.
  DespawnCollections();
  if (!_collectionManager || !_collectionManager->GetCollectionsContainer()) return;
  for (const auto& collection : _collectionManager->GetCollectionsContainer()->Collections) {
    std::shared_ptr<CollectionInfo> c = collection;
    SpawnCollectionTile()->SetView(c, [this, c] { OpenCardsPage(c); }, [this] { OpenEmptyInfo(); });
  }
  // Rounds up for an odd count: 5 collections give 3 rows, so 3 * 600 units of height, and
  // SnapSpan adds further room to scroll.
  const size_t rows = (_collectionTiles.size() + 1) / 2;
  _content->SetSizeDelta({0, rows * (CollectionTileSize.y + CollectionTileGap) + SnapSpan});
}

void CollectionsPage::UpdateView() {
  for (CollectionItemView* tile : _collectionTiles) tile->UpdateView();
}

void CollectionsPage::OpenCardsPage(const std::shared_ptr<CollectionInfo>& collection) {
  if (!collection) return;
  Build();
  // Clears the rewards of the collection opened before, so one without rewards leaves the optional
  // empty, and both the panel and OnGetReward can tell.
  _rewards.reset();
  if (collection->HasRewards) {
    _rewards.emplace();
    const int delta = RemoteConfigManager::GetInt(RemoteKey::reward_delta_other);
    for (const auto& [slot, reward] : collection->Rewards) {
      CollectionInfo::Reward shown = reward;
      if (reward.Type() == CurrencyType::Coin) {
        // The product is taken in 64 bits, where two 32-bit factors cannot overflow, and then cut
        // to the 32-bit range. A count of 100 with a delta of 5 gives 500; 2000000000 with a delta
        // of 2 is held at 2147483647. Only the page's copy changes, not the collection's own
        // Rewards.
        const int64_t coins = int64_t{reward.Count} * delta;
        shown.Count = static_cast<int32_t>(std::clamp<int64_t>(coins, INT32_MIN, INT32_MAX));
      }
      (*_rewards)[slot] = shown;
    }
  }
  _cardsPageTitle->SetText(collection->GetTitle());
  _topPanel->SetActive(false);
  _collectionsPage->SetActive(false);
  _rewardPanel->SetActive(true);
  _cardsPage->SetActive(true);
  // The grid has to be empty before the loop, since SpawnCardTile takes each position from the
  // number of tiles already out.
  DespawnCards();
  for (const auto& card : collection->Cards) SpawnCardTile()->SetView(card);
  // All places are hidden first, so a collection with fewer rewards does not show leftovers of the
  // last one.
  for (RewardElement& element : _rewardElements) element.Dispose();
  if (!_rewards) {
    DDebug::LogWarning("[Collections] Collection \"" + collection->Key + "\" haven't rewards!");
    _rewardPanel->SetActive(false);
  } else {
    // The page has as many reward places as its template; a longer reward is still granted whole.
    size_t k = 0;
    for (const auto& [slot, reward] : *_rewards) {
      if (k >= _rewardElements.size()) break;
      CurrencyType type = reward.Type();
      int count = reward.Count;
      // This swap is for display only: the place shows one hint, while _rewards keeps the card
      // entry, and that entry is what OnGetReward passes on to the wallet.
      if (type == CurrencyType::Card && _collectionManager && !_collectionManager->HasCard()) {
        type = CurrencyType::Hint;
        count = 1;
      }
      const engine::Sprite* icon = _shopConfig ? _shopConfig->GetSprite(type, ShopConfig::SpriteType::COLOR) : nullptr;
      _rewardElements[k++].SetReward(icon, count, type);
    }
    // Opening the cards of a full collection is what claims its reward; there is no separate
    // button. Once it is claimed, later visits show the cards without the panel.
    if (collection->IsFull()) {
      if (collection->Rewarded) {
        _rewardPanel->SetActive(false);
      } else {
        OnGetReward(*collection);
      }
    }
  }
  if (_analyticsController) _analyticsController->SendOnCollectionTapped(collection->Key);
}

void CollectionsPage::OnGetReward(CollectionInfo& collection) {
  if (!_rewards) {
    DDebug::LogWarning("[Collections] Collection \"" + collection.Key + "\" haven't rewards!");
    return;
  }
  // Set before the save and the event below, so the stored state and the badge's count both see
  // the collection as rewarded.
  collection.Rewarded = true;
  // The popup reads the lines while it shows them: they stay with the page.
  _shownRewardLines.push_back(std::make_unique<std::vector<RewardWindow::RewardInfo>>());
  // Each vector has its own allocation, so this reference and the popup's view of the lines hold
  // even when _shownRewardLines grows and moves its pointers.
  std::vector<RewardWindow::RewardInfo>& lines = *_shownRewardLines.back();
  if (_shopContainer) {
    // Grants from the page's copy, so the coins given are the multiplied ones. The loop covers
    // every entry, also those beyond the places on the panel.
    for (const auto& [slot, reward] : *_rewards) {
      lines.push_back(_shopContainer->AddCurrencyCount(reward.Type(), reward.Count, true).ToRewardInfo());
    }
  }
  if (_windowsManager) {
    if (auto* popup = _windowsManager->OpenWindow<RewardWindow>()) {
      popup->Initialize(StringExtensions::Translate(RewardTitleKey), StringExtensions::Translate(RewardDescriptionKey),
                        lines, nullptr, false, true, true);
    }
  }
  _rewardPanel->SetActive(false);
  if (_collectionManager) {
    // The save comes before the event, so the grant is handed over for storing before any
    // subscriber runs. This page is one of the subscribers and rebuilds its list in answer.
    _collectionManager->Save();
    _collectionManager->OnCollectionsChanged().Invoke();  // the badge counts one less
  }
  if (_analyticsController) {
    AnalyticsController::RewardList stored;
    // Analytics gets the collection's own counts, without the coin factor, added up by type: two
    // slots of 50 and 100 coins become one entry of 150. The linear search keeps the types in the
    // order they first appear.
    for (const auto& [slot, reward] : collection.Rewards) {
      auto same = std::find_if(stored.begin(), stored.end(), [&](const auto& r) { return r.first == reward.Type(); });
      if (same == stored.end()) {
        stored.emplace_back(reward.Type(), reward.Count);
      } else {
        same->second += reward.Count;
      }
    }
    _analyticsController->SendOnCollectionCompleted(collection.Key, stored);
  }
}

void CollectionsPage::OnBackToCollections() {
  Build();
  _topPanel->SetActive(true);
  _cardsPage->SetActive(false);
  for (RewardElement& element : _rewardElements) element.Dispose();
  DespawnCards();
  _collectionsPage->SetActive(true);
  // The tiles were filled before the cards page opened, so they are refreshed now that the list is
  // on view again.
  UpdateView();
  ScrollContent();
}

void CollectionsPage::OnScroll() { ScrollContent(); }

void CollectionsPage::OnBeginDrag() {
  if (_snapTween) _snapTween.Kill();
  _snapper.Stopped();
  _dragging = true;
}

void CollectionsPage::OnEndDrag() {
  if (_snapTween) _snapTween.Kill();
  _snapper.Stopped();
  // The flag must change before ScrollContent runs. Otherwise that call would see the same
  // mismatch with the scroll rect again, and the two methods would call each other without end.
  _dragging = false;
  ScrollContent();
}

void CollectionsPage::ScrollContent() {
  if (!_content) return;
  // Drag start and end are found by comparing the scroll rect's state with the one last seen. The
  // return avoids doing the work twice, because OnEndDrag has already called this method again.
  if (_collectionsScrollRect && _collectionsScrollRect->IsDragging() != _dragging) {
    _collectionsScrollRect->IsDragging() ? OnBeginDrag() : OnEndDrag();
    return;
  }
  const float y = _content->AnchoredPosition().y;
  // 0 is the top of the list and 1 is one SnapSpan scrolled; the top panel is sampled with this
  // value.
  const float t = y / SnapSpan;
  // Only as far as the list can scroll: a short list rests at its top, where the view holds it.
  const float reach = _collectionsScrollRect && _collectionsScrollRect->viewport
                          ? _content->RectSize().y - _collectionsScrollRect->viewport->RectSize().y
                          : SnapSpan;
  std::optional<float> target = engine::SnapTarget(y, SnapSpan);
  // With content 1700 high in a viewport of 1600 the reach is 100, so no target goes past 100.
  // Content shorter than the viewport gives a negative reach, which becomes 0 here and rules out
  // snapping below.
  if (target) target = std::min(*target, std::max(0.0f, reach));
  if (!_dragging && reach > 0) {
    // A gap of half a unit or less counts as arrived. The snap itself moves the content and so can
    // lead back here, and ShouldStart decides whether a target needs a new tween.
    if (target && std::fabs(*target - y) > 0.5f && _snapper.ShouldStart(*target)) {
      if (_snapTween) _snapTween.Kill();
      // Leftover scroll movement would pull against the tween, so it is stopped first.
      if (_collectionsScrollRect) _collectionsScrollRect->StopMovement();
      ++_snapStarts;
      _snapTween = engine::DOAnchorPosY(_tweens, *_content, *target, SnapSeconds)
                       .SetEase(engine::Ease::OutQuad)
                       .OnKill([this] { _snapper.Stopped(); });
    }
  }
  // Runs during drags and snaps too, so the panel follows the list at each step and not just at
  // rest.
  _topPanelClip.Sample(t);
}

engine::Tween CollectionsPage::Show(Side side) {
  GetNode().SetActive(true);
  Build();
  return SlideIn(side, [this] {
    InitCollections();
    UpdateView();
    ScreenManager::CurrentScreen = ScreenManager::ScreenType::Home;
  });
}

engine::Tween CollectionsPage::Hide(Side side) {
  engine::Sequence s = SlideOut(side);
  // Appended after the slide, so the page keeps its content while it moves out. Going back to the
  // list comes first, as it refreshes the collection tiles that are then pooled; the next show
  // spawns them again.
  s.AppendCallback([this] {
    OnBackToCollections();
    DespawnCollections();
  });
  return s;
}

void CollectionsPage::ShowFast() {
  ScreenManager::CurrentScreen = ScreenManager::ScreenType::Home;
  Build();
  InitCollections();
  UpdateView();
  // Placed last, once the list is filled, since there is no slide to cover the rebuild.
  PlaceShown();
}

// Only the canvas goes off: tiles and an open cards page stay as they are, unlike after Hide.
void CollectionsPage::HideFast() { SetCanvas(false); }

void CollectionsPage::OpenEmptyInfo() {
  if (_windowsManager) _windowsManager->OpenWindow<CollectionEmptyInfoWindow>();
}

void CollectionsPage::OpenTutorial() {
  if (_windowsManager) _windowsManager->OpenWindow<CollectionTutorialInfoWindow>();
}

// --- badge ---

void CollectionBadge::Start() {
  // The subscription is made before the base class starts, so a change raised from then on is
  // already heard.
  if (_collectionManager) _changed = _collectionManager->OnCollectionsChanged().Subscribe([this] { UpdateView(); });
  ABadge::Start();
}

int CollectionBadge::GetCount() {
  if (!_collectionManager || !_collectionManager->GetCollectionsContainer()) return 0;
  int count = 0;
  for (const auto& collection : _collectionManager->GetCollectionsContainer()->Collections) {
    // Counts rewards still to be claimed: with three full collections, one of them rewarded, the
    // result is 2. Opening one of the others brings it to 1 through OnGetReward's event.
    if (collection->IsFull() && !collection->Rewarded) ++count;
  }
  return count;
}

}  // namespace Collections
