/*
 * Opens and drives the windows that show one card, and registers the templates of the collections
 * UI. CollectionWindows turns a tap on a tile or a wish of the collection service into an opened
 * window, then calls its Initialize, which fills in the card for that opening. A share or a
 * request goes on to CollectionManager, and its answer returns through End, which closes the
 * window. The tile is kept between openings, while the card, the acted flag and the lifetime
 * belong to one opening; a null card means closed. Inject must run before Initialize, because the
 * tile is built with the services it resolves.
 */
#include "rewards/collections/page/CardWindows.h"

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/TemplateFields.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/StringExtensions.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/collections/page/CollectionsPage.h"
#include "rewards/popup/RewardWindow.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"

namespace Collections {

namespace {

// Leaves config unset: both Inject methods below point it at their own window's settings and clear
// actions.
TileServices ResolveTiles(const Windows::DiContainer& container) {
  TileServices tiles;
  tiles.collections = container.Resolve<CollectionManager>();
  tiles.sprites = container.Resolve<engine::SpriteLibrary>();
  tiles.actions = container.Resolve<ICardTileActions>();
  return tiles;
}

CardItemView* MakeTile(engine::Node* holder, const TileServices& tiles, CardItemView::WhereUsing where) {
  // Without a holder there is no tile, so the windows keep a null pointer and test it before
  // SetView and Dispose. Setup hands over the services before the tile gets its first card.
  if (!holder) return nullptr;
  engine::Node* node = holder->CreateChild("CardItemView");
  node->Stretch();
  auto* tile = node->AddComponent<CardItemView>(where);
  tile->Setup(tiles);
  return tile;
}

// A part that was not linked is null and is passed over, here and in Loading.
void Interactable(engine::Button* button, bool on) {
  if (button) button->SetInteractable(on);
}
void Loading(engine::Node* loading, bool on) {
  if (loading) loading->SetActive(on);
}

}  // namespace

// --- the detail window ---

void CardDetailWindow::Inject(const Windows::DiContainer& container) {
  BaseWindow::Inject(container);
  _collectionManager = container.Resolve<CollectionManager>();
  _analyticsController = container.Resolve<AnalyticsController>();
  _tiles = ResolveTiles(container);
  // The tile's services point at this window's own _config, so nothing that outlives the window
  // may keep a copy of _tiles.
  _tiles.config = &_config;
  _tiles.actions = nullptr;  // the tile inside the window opens nothing
}

void CardDetailWindow::Initialize(const std::shared_ptr<CardInfo>& cardInfo, std::function<void()> customShare) {
  _cardInfo = cardInfo;
  _customShare = std::move(customShare);
  _acted = false;
  // Replacing the lifetime ends the previous one, so an answer still under way from an earlier
  // opening finds its handle dead and does not touch the card now shown.
  _opening = std::make_unique<engine::Lifetime>();
  // The tile is made at the first opening and reused afterwards; only its card changes.
  if (!_cardItemView) _cardItemView = MakeTile(_parts.cardHolder, _tiles, CardItemView::WhereUsing::CardDetailWindow);
  // A gift needs a spare copy: Count 1 shows oneCard, Count 2 shows manyCards. A null card counts
  // as not many.
  const bool many = cardInfo && cardInfo->Count > 1;
  if (_parts.manyCards) _parts.manyCards->SetActive(many);
  if (_parts.oneCard) _parts.oneCard->SetActive(!many);
  if (_cardItemView && cardInfo) _cardItemView->SetView(cardInfo);
  SetBusy(false);
}

void CardDetailWindow::OnStartShow() {
  // A window shown a second time would otherwise hold two subscriptions for each button, and one
  // tap would run the handler twice.
  _buttons.Clear();
  if (_parts.shareButton) _buttons += _parts.shareButton->OnClick.Subscribe([this] { OnShare(); });
  if (_parts.cancelButton) _buttons += _parts.cancelButton->OnClick.Subscribe([this] { OnCancel(); });
}

void CardDetailWindow::SetBusy(bool busy) {
  Interactable(_parts.shareButton, !busy);
  Interactable(_backButton, !busy);
  Interactable(_parts.cancelButton, !busy);
  Loading(_parts.loading, busy);
}

void CardDetailWindow::OnShare() {
  // The first share of an opening wins: a double tap finds _acted set, and a tap after closing
  // finds no card.
  if (_acted || !_cardInfo) return;
  _acted = true;
  if (_customShare) {
    // The callback may lead to this window being closed, and OnBack empties _customShare, so a
    // copy is run instead of a member that could be destroyed during its own call. This path has
    // no answer to wait for, so the window closes straight after it.
    auto share = _customShare;
    share();
    OnBack();
    return;
  }
  SetBusy(true);
  // If the answer comes before ShareCard returns, End has already cleared _cardInfo; this copy
  // keeps the card alive for the analytics call below.
  const std::shared_ptr<CardInfo> card = _cardInfo;
  if (_collectionManager) {
    _collectionManager->ShareCard(card->Key, [this, alive = _opening->Handle()](bool success) {
      if (alive) End(success);
    });
  }
  if (_analyticsController)
    _analyticsController->SendOnCardDuplicateTapped(card->Collection ? card->Collection->Key : "", card->Key, "share");
}

void CardDetailWindow::End(bool success) {
  SetBusy(false);
  if (success) {
    _acted = false;  // OnBack may run once more for this opening
    OnBack();
    return;
  }
  // The error toast opens over this window: it leaves the stack now, so nothing invisible is left
  // on top to swallow the next tap on a card.
  if (_windowsManager) _windowsManager->CloseLastFast();
  if (_cardItemView) _cardItemView->Dispose();
  _cardInfo.reset();
  _customShare = nullptr;
}

void CardDetailWindow::OnCancel() {
  // _acted is only read here. OnBack clears the card, and the missing card is what stops a second
  // cancel; the event is sent first because it still needs that card.
  if (_acted || !_cardInfo) return;
  if (_analyticsController)
    _analyticsController->SendOnCardDuplicateTapped(_cardInfo->Collection ? _cardInfo->Collection->Key : "",
                                                    _cardInfo->Key, "cancel");
  OnBack();
}

void CardDetailWindow::OnBack() {
  if (!_cardInfo) return;  // closed already for this opening
  BaseWindow::OnBack();
  if (_cardItemView) _cardItemView->Dispose();
  _cardInfo.reset();
  _customShare = nullptr;
  // With the lifetime gone, an answer that arrives after closing no longer reaches End.
  _opening.reset();
}

// --- the request window ---

void AskCardWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  _collectionManager = container.Resolve<CollectionManager>();
  _tiles = ResolveTiles(container);
  _tiles.config = &_config;
  _tiles.actions = nullptr;
}

bool AskCardWindow::CanAsk() const {
  if (!_cardInfo) return false;
  // The limit is strict: with a timeout of 3600 and a request begun at 12:00:00, 13:00:00 still
  // refuses and 13:00:01 allows. The timeout is read on each call, so a changed config value
  // counts at once.
  const int timeout = RemoteConfigManager::GetInt(RemoteKey::collections_ask_timeout);
  return !_cardInfo->IsWaitingAsk || timeout == 0 ||
         _cardInfo->StartWaitingAsk.AddSeconds(timeout) < engine::DateTime::UtcNow();
}

void AskCardWindow::Initialize(const std::shared_ptr<CardInfo>& cardInfo) {
  _cardInfo = cardInfo;
  _acted = false;
  _opening = std::make_unique<engine::Lifetime>();
  // The tile mode is the detail window's, so both windows present the card in the same way.
  if (!_cardItemView) _cardItemView = MakeTile(_parts.cardHolder, _tiles, CardItemView::WhereUsing::CardDetailWindow);
  if (_cardItemView && cardInfo) _cardItemView->SetView(cardInfo);
  if (_parts.title && cardInfo) _parts.title->SetText(cardInfo->GetTitle());
  Interactable(_backButton, true);
  // A card whose request is still waiting opens the window all the same, with only the share
  // button off.
  Interactable(_parts.shareButton, CanAsk());
  Loading(_parts.loading, false);
}

void AskCardWindow::OnStartShow() {
  _buttons.Clear();
  if (_parts.shareButton) _buttons += _parts.shareButton->OnClick.Subscribe([this] { OnShare(); });
}

void AskCardWindow::OnShare() {
  // CanAsk is checked again because the button was set at opening, and the card's wait may have
  // changed since then.
  if (_acted || !_cardInfo || !CanAsk()) return;
  _acted = true;
  Interactable(_parts.shareButton, false);
  Interactable(_backButton, false);
  Loading(_parts.loading, true);
  if (_collectionManager) {
    _collectionManager->AskCard(_cardInfo, [this, alive = _opening->Handle()](bool success) {
      if (alive) End(success);
    });
  }
}

void AskCardWindow::End(bool success) {
  // The button follows CanAsk instead of simply coming back on, since the request just made may
  // have started the card's wait.
  Interactable(_parts.shareButton, CanAsk());
  Interactable(_backButton, true);
  Loading(_parts.loading, false);
  if (success) {
    OnBack();
    return;
  }
  if (_windowsManager) _windowsManager->CloseLastFast();
  // This branch does not go through this class's OnBack, so it does the same clearing itself.
  if (_cardItemView) _cardItemView->Dispose();
  _cardInfo.reset();
  _opening.reset();
}

void AskCardWindow::OnBack() {
  if (!_cardInfo) return;
  BaseWindowAnimatedPos::OnBack();
  if (_cardItemView) _cardItemView->Dispose();
  _cardInfo.reset();
  _opening.reset();
}

// --- info windows ---

void CollectionEmptyInfoWindow::OnStartShow() {
  // Without a container or an analytics service the event is dropped and the window still shows.
  if (auto* analytics = _diContainer ? _diContainer->Resolve<AnalyticsController>() : nullptr)
    analytics->TutorialPopupShow("collection");
}

void CollectionTutorialInfoWindow::OnStartShow() {
  if (auto* analytics = _diContainer ? _diContainer->Resolve<AnalyticsController>() : nullptr)
    analytics->TutorialPopupShow("collections_page");
}

// --- the windows layer ---

bool CollectionWindows::IsReady() const { return WindowsManager::IsInited(); }

engine::Subscription CollectionWindows::WhenReady(std::function<void()> action) {
  return WindowsManager::OnInited(std::move(action));
}

void CollectionWindows::ShowToast(const std::string& descriptionKey, bool literalOk) {
  auto* toast = _windows.OpenWindow<ToastInfoWindow>();
  if (!toast) {
    DDebug::LogWarning("[Collections] no toast window for " + descriptionKey);
    return;
  }
  toast->Initialize(StringExtensions::Translate(CollectionManager::LOCKIT_ERROR_TITLE),
                    StringExtensions::Translate(descriptionKey),
                    literalOk ? std::string("Ok") : StringExtensions::Translate(CollectionManager::LOCKIT_OK), nullptr);
}

void CollectionWindows::ShowCardPopup(const std::shared_ptr<CardInfo>& card, std::function<void()> onClosed) {
  auto* popup = card ? _windows.OpenWindow<RewardWindow>() : nullptr;
  if (!popup) {
    // onClosed runs even when there is no card or no popup window, so a caller that continues from
    // it is not left waiting.
    if (onClosed) onClosed();
    return;
  }
  popup->Initialize(*card, std::move(onClosed), false, CollectionManager::NewCardTitleKey);
}

void CollectionWindows::OpenCardDetail(const std::shared_ptr<CardInfo>& card, std::function<void()> customShare) {
  if (auto* window = _windows.OpenWindow<CardDetailWindow>()) window->Initialize(card, std::move(customShare));
}

void CollectionWindows::OpenCard(const std::shared_ptr<CardInfo>& card) {
  if (!card) return;
  // The count picks the window: 0 or less opens the request, 1 or more the detail window without a
  // custom share, so its share goes through CollectionManager. The tap is reported even if no
  // window could be opened.
  if (card->Count <= 0) {
    if (auto* window = _windows.OpenWindow<AskCardWindow>()) window->Initialize(card);
  } else if (auto* window = _windows.OpenWindow<CardDetailWindow>()) {
    window->Initialize(card, nullptr);
  }
  if (_analytics) _analytics->SendOnCardTapped(card->Collection ? card->Collection->Key : "", card->Key);
}

// --- templates ---

namespace {

using engine::Node;
using engine::TemplateBuild;
using json = nlohmann::json;

template <class W>
bool ReadCardParts(W& window, Node& n, const json& j, TemplateBuild& b, std::string& e) {
  W* w = &window;
  const auto set = [w](auto change) {
    // SetParts replaces the whole struct, so each link reads the current parts, changes one
    // pointer and writes them back. Starting from an empty struct would wipe the parts linked
    // before it.
    CardWindowParts p = w->GetParts();
    change(p);
    w->SetParts(p);
  };
  using ShellTemplates::LinkComponent;
  using ShellTemplates::LinkNode;
  // The chain stops at the first link that returns false, and the reader then returns false with
  // the text that link left in e.
  return LinkComponent<engine::Button>(
             n, j, "shareButton", b, "button",
             [set](engine::Button* x) { set([x](CardWindowParts& p) { p.shareButton = x; }); }, e) &&
         LinkComponent<engine::Button>(
             n, j, "cancelButton", b, "button",
             [set](engine::Button* x) { set([x](CardWindowParts& p) { p.cancelButton = x; }); }, e) &&
         LinkComponent<engine::Label>(
             n, j, "title", b, "label", [set](engine::Label* x) { set([x](CardWindowParts& p) { p.title = x; }); }, e) &&
         LinkNode<Node>(n, j, "loading", b, [set](Node* x) { set([x](CardWindowParts& p) { p.loading = x; }); }, e) &&
         LinkNode<Node>(n, j, "cardHolder", b, [set](Node* x) { set([x](CardWindowParts& p) { p.cardHolder = x; }); },
                        e) &&
         LinkNode<Node>(n, j, "manyCards", b, [set](Node* x) { set([x](CardWindowParts& p) { p.manyCards = x; }); },
                        e) &&
         LinkNode<Node>(n, j, "oneCard", b, [set](Node* x) { set([x](CardWindowParts& p) { p.oneCard = x; }); }, e);
}

}  // namespace

void RegisterCollectionTemplates(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  // The page's factory keeps this pointer, so the tween manager must stay alive for as long as the
  // registry can build a page.
  engine::TweenManager* t = &tweens;
  r.Register("CollectionsPage", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* page = n.AddComponent<CollectionsPage>(*t);
    ASlidingPage::View view = page->GetView();
    if (!engine::TemplateFields::ReadNumber(j, "duration", view.duration, e)) return false;
    view.canvas = n.GetComponent<engine::Canvas>();
    page->SetView(view);
    return ShellTemplates::LinkNode<Node>(
        n, j, "fullView", b,
        [page](Node* f) {
          // The view is read afresh when the link is made, so the canvas and duration stored above
          // survive and only fullView changes.
          ASlidingPage::View v = page->GetView();
          v.fullView = f;
          page->SetView(v);
        },
        e);
  });
  r.Register("CollectionBadge", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* badge = n.AddComponent<CollectionBadge>();
    return ShellTemplates::LinkNode<Node>(n, j, "badge", b, [badge](Node* x) { badge->SetBadgeNode(x); }, e) &&
           ShellTemplates::LinkComponent<engine::Label>(
               n, j, "count", b, "label", [badge](engine::Label* x) { badge->SetCountLabel(x); }, e);
  });
  ShellTemplates::RegisterWindow<CardDetailWindow>(r, "CardDetailWindow", tweens, ReadCardParts<CardDetailWindow>);
  ShellTemplates::RegisterWindow<AskCardWindow>(
      r, "AskCardWindow", tweens, [](AskCardWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        // The slide fields are read first, and a failure there skips the card parts.
        // CardDetailWindow is not a sliding window, so it registers ReadCardParts alone.
        return ShellTemplates::ReadSlideFields(w, n, j, b, e) && ReadCardParts(w, n, j, b, e);
      });
  ShellTemplates::RegisterWindow<CollectionEmptyInfoWindow>(
      r, "CollectionEmptyInfoWindow", tweens,
      [](CollectionEmptyInfoWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        return ShellTemplates::ReadSlideFields(w, n, j, b, e);
      });
  ShellTemplates::RegisterWindow<CollectionTutorialInfoWindow>(
      r, "CollectionTutorialInfoWindow", tweens,
      [](CollectionTutorialInfoWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        return ShellTemplates::ReadSlideFields(w, n, j, b, e);
      });
}

}  // namespace Collections
