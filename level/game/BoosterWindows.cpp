/*
 * Gives the player boosters or an extra cell in exchange for coins or a watched video. The
 * single-unit windows choose between video and coins in UpdateView, and the click follows that
 * stored choice; the pack window charges coins for the pack at the tapped button's index. A
 * success sets _isBought or _isWatched before OnBack, which then closes without the interstitial
 * or the next window that a refusal leads to. Advertisement callbacks test a lifetime handle
 * first, since they can outlast their window. The template functions at the end link nodes and
 * components into each window's Parts.
 */
#include "level/game/BoosterWindows.h"

#include "level/boosters/BoostersViewController.h"


#include "engine/core/CompositeFormat.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "level/game/GameAds.h"
#include "level/game/GameManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "shop/offers/IAPPanel.h"
#include "shop/wallet/ShopContainer.h"
#include "shop/window/ItemShopView.h"
#include "shop/window/ShopWindow.h"

using engine::Node;

namespace {

// Tells a video that cannot be had from the other results. Only these two results open a message
// window; after the others the waiting state is just undone.
bool NoVideoAtAll(AdsManager::RewardResult result) {
  return result == AdsManager::RewardResult::NoInternet || result == AdsManager::RewardResult::DisabledVideo;
}

void OpenShop(WindowsManager* windows, const std::string& placement) {
  if (!windows) return;
  if (auto* shop = windows->OpenWindow<ShopWindow>())
    shop->Initialize(placement, nullptr);
  else
    DDebug::LogError("[Boosters] no shop window");
}

// Accepts null, so the windows can switch parts that their template did not link.
void SetActive(Node* node, bool active) {
  if (node) node->SetActive(active);
}

}  // namespace

// ---- get windows ---------------------------------------------------------------------------------

AGetBoosterWindow::~AGetBoosterWindow() { _life.End(); }

// The click is subscribed once, however often the window is injected; a second subscription would
// charge or start a video twice for one tap.
void AGetBoosterWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  _shopContainer = container.Resolve<ShopContainer>();
  _ads = container.Resolve<IGameAds>();
  _analytics = container.Resolve<AnalyticsController>();
  container.InjectHierarchy<BoosterObserver>(GetNode());  // the owned count follows the window's wallet
  if (_parts.getButton && !_click.IsActive()) _click = _parts.getButton->OnClick.Subscribe([this] { OnGetClicked(); });
}

// Switch is served by GetMagnifierWindow. A currency that is not one of these four boosters gives
// null, so the caller has to check the result before using it.
AGetBoosterWindow* AGetBoosterWindow::Get(WindowsManager& windows, CurrencyType type) {
  switch (type) {
    case CurrencyType::Back:
      return windows.GetWindow<GetBackWindow>();
    case CurrencyType::Hint:
      return windows.GetWindow<GetHintWindow>();
    case CurrencyType::Shuffle:
      return windows.GetWindow<GetShuffleWindow>();
    case CurrencyType::Switch:
      return windows.GetWindow<GetMagnifierWindow>();
    default:
      return nullptr;
  }
}

// Resets what the last showing left behind. A leftover _isBought would let a refusal close as if
// it were a purchase, with neither the "cancel" event nor the interstitial.
void AGetBoosterWindow::Initialize(const EventParameters& boosterDataEvent) {
  _boosterDataEvent = boosterDataEvent;
  _isBought = false;
  _closing = false;
  if (_parts.getButton) _parts.getButton->SetInteractable(true);
  UpdateView();
}

void AGetBoosterWindow::UpdateView() {
  // The choice is stored so that a click does what the visible icon promises, even if the
  // configuration or the advertisement state changes in between. Both conditions must hold for the
  // video; otherwise the ticket icon and the coin price are shown.
  _isRewardButtonsCached = _ads && _ads->IsRewardEnabled() && RemoteConfigManager::GetBool(RemoteKey::ads_on_rewarded_buttons);
  SetActive(_parts.adIcon, _isRewardButtonsCached);
  SetActive(_parts.ticketIcon, !_isRewardButtonsCached);
  if (_parts.priceText) {
    _parts.priceText->GetNode().SetActive(!_isRewardButtonsCached);
    _parts.priceText->SetText(std::to_string(RemoteConfigManager::GetInt(RemoteKey::price_delta)));
  }
}

// Ends with UpdateView because OnGetClicked hid both icons for the wait. The refresh also makes
// the choice between video and coins anew, so the next click may take the other path.
void AGetBoosterWindow::StopWaiting() {
  _waiting = false;
  if (_parts.rewardWaitAnimation) _parts.rewardWaitAnimation->Stop();
  if (_parts.rewardWaitAnimation) _parts.rewardWaitAnimation->GetNode().SetActive(false);
  UpdateView();
}

void AGetBoosterWindow::OnGetClicked() {
  if (_closing) return;
  const int price = RemoteConfigManager::GetInt(RemoteKey::price_delta);
  if (_isRewardButtonsCached) {
    if (!_ads) return;
    // The button is disabled until the result arrives, so that a second tap cannot ask for another
    // video during the wait. Both the result callback and OnBack enable it again.
    if (_parts.getButton) _parts.getButton->SetInteractable(false);
    SetActive(_parts.adIcon, false);
    SetActive(_parts.ticketIcon, false);
    if (_parts.rewardWaitAnimation) {
      _parts.rewardWaitAnimation->GetNode().SetActive(true);
      _parts.rewardWaitAnimation->Play();
    }
    _waiting = true;
    const engine::LifetimeHandle life = _life.Handle();
    _ads->WatchVideo(
        [this, life](AdsManager::RewardResult result) {
          if (!life) return;
          _cancelRewardWaiting = nullptr;
          if (_parts.getButton) _parts.getButton->SetInteractable(true);
          StopWaiting();
          if (NoVideoAtAll(result) && _windowsManager) NoConnectionWindow::Open(*_windowsManager);
        },
        [this, life] {
          if (!life) return;
          if (_shopContainer) _shopContainer->AddCurrencyCount(BoosterType(), 1, false);
          // Has to be set before OnBack, which would otherwise report "cancel" and show an
          // interstitial to someone who has just earned the unit.
          _isBought = true;
          OnBack();
          SendAction("get_extra_hint");
        },
        Placement::get_extra_hint, this);
    return;
  }
  // Too few coins, or no wallet, leads to the shop and leaves this window's state as it was. With
  // a price of 100 and 80 coins nothing is taken and no event is sent.
  if (!_shopContainer || !_shopContainer->CanUseCurrencyCount(CurrencyType::Coin, price)) {
    OpenShop(_windowsManager, ShopPlacement());
    return;
  }
  // The unit comes only once the coins were really taken.
  if (!_shopContainer->UseCurrencyCount(CurrencyType::Coin, price)) return;
  _shopContainer->AddCurrencyCount(BoosterType(), 1, false);
  _isBought = true;
  OnBack();
  SendAction("buy_extra_hint");
}

// The waiting state is cleared before the _closing test, so even a repeated back restores the
// button and icons. A purchase closes directly; a refusal reports "cancel" and closes once the
// interstitial has called back. Without an advertisement service there is nothing to wait for, so
// it closes at once.
void AGetBoosterWindow::OnBack() {
  if (_cancelRewardWaiting) {
    auto cancel = std::move(_cancelRewardWaiting);
    _cancelRewardWaiting = nullptr;
    cancel();
  }
  StopWaiting();
  if (_parts.getButton) _parts.getButton->SetInteractable(true);
  if (_closing) return;
  if (_isBought) {
    Close();
    return;
  }
  SendAction("cancel");
  // Blocks further clicks and backs while the interstitial is pending, so "cancel" is reported
  // once and one interstitial is requested.
  _closing = true;
  if (!_ads) {
    Close();
    return;
  }
  const engine::LifetimeHandle life = _life.Handle();
  _ads->ShowInterstitial(
      Placement::extra_hints,
      [this, life] {
        if (life) Close();
      },
      false);
}

// Calls the base class's OnBack explicitly: the window's own override would start the refusal
// steps again instead of closing.
void AGetBoosterWindow::Close() {
  _closing = false;
  BaseWindowAnimatedPos::OnBack();
}

void AGetBoosterWindow::SendAction(const char* action) {
  if (!_analytics) return;
  // Works on a copy, so the stored event keeps the opener's parameters and the action of one
  // report does not carry over into the next.
  EventParameters data = _boosterDataEvent;
  data.Set("action", std::string(action));
  _analytics->LogEvent("app_game_booster_action", std::move(data), Analytics::All);
}

// ---- packs ---------------------------------------------------------------------------------------

BuyExtraHintsWindow::~BuyExtraHintsWindow() = default;

void BuyExtraHintsWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  // Only the address is kept, for the coin counter that Initialize injects later, so the container
  // must still exist at that time.
  _container = &container;
  _shopContainer = container.Resolve<ShopContainer>();
  _analytics = container.Resolve<AnalyticsController>();
  _gameManager = container.Resolve<GameManager>();
  if (_parts.promoPanel) _parts.promoPanel->Inject(container);
  container.InjectHierarchy<BoosterObserver>(GetNode());
  // Each handler captures its index and not a pack, because the packs arrive later and change with
  // each Initialize; OnBuyPack looks the pack up at the time of the tap.
  if (_clicks.empty())
    for (size_t i = 0; i < _parts.buttons.size(); ++i)
      if (engine::Button* b = _parts.buttons[i].Button)
        _clicks.push_back(b->OnClick.Subscribe([this, i] { OnBuyPack(static_cast<int>(i)); }));
}

// Packs and currency are stored before UpdateView, which reads both. The coin counter is injected
// on the first call that finds it linked, and _isInjected keeps later showings from repeating
// that. The next window is held as a plain pointer, so it must stay alive until this one is left.
void BuyExtraHintsWindow::Initialize(CurrencyType currencyType, std::vector<PackInfo> packInfos,
                                     BaseWindow* nextWindow) {
  if (!_isInjected && _parts.ticketBoard && _container) {
    _parts.ticketBoard->Inject(*_container);
    _isInjected = true;
  }
  _packs = std::move(packInfos);
  _currencyType = currencyType;
  _nextWindow = nextWindow;
  _isBought = false;
  if (_parts.owned) _parts.owned->SetBoosterType(currencyType);
  UpdateView();
  if (_parts.ticketBoard)
    _parts.ticketBoard->GetNode().SetActive(RemoteConfigManager::GetBool(RemoteKey::buy_extra_hints_counter));
  if (_parts.promoPanel) _parts.promoPanel->InitializeFromRemote(RemoteKey::booster_promo);
  if (_analytics && _gameManager) _analytics->SendBuyExtraHintsShow(_gameManager->CurrentLevel(), _gameManager->CurrentLevelID());
}

void BuyExtraHintsWindow::UpdateView() {
  const bool saleShow = RemoteConfigManager::GetBool(RemoteKey::booster_sale_show);
  const bool oldPriceShow = RemoteConfigManager::GetBool(RemoteKey::booster_oldprice_show);
  for (size_t i = 0; i < _parts.buttons.size(); ++i) {
    ButtonInfo& b = _parts.buttons[i];
    // Buttons and packs are matched by position. With three buttons and two packs the third button
    // is hidden; packs beyond the last button are not shown.
    if (i >= _packs.size()) {
      SetActive(b.MainTransform, false);
      continue;
    }
    const PackInfo& pack = _packs[i];
    SetActive(b.MainTransform, true);
    if (b.Icon) {
      // A booster with no entry in the icon map gets a null sprite, so the icon of the booster
      // shown before does not stay on the button.
      auto icon = _parts.icons.find(_currencyType);
      b.Icon->SetSprite(icon == _parts.icons.end() ? nullptr : icon->second);
    }
    if (b.BoosterCountText) b.BoosterCountText->SetText(engine::Format("x {0}", pack.Count));
    if (b.PriceText) b.PriceText->SetText(std::to_string(pack.Price));
    // A list whose old price is not above the price would show a negative saving: no sale then.
    const bool sale = HasSale(pack);
    if (sale) {
      if (b.OldPriceText) b.OldPriceText->SetText(std::to_string(pack.OldPrice));
      if (b.SaleText) b.SaleText->SetText(engine::Format("-{0}%", SalePercent(pack)));
    }
    // The old price and the sale badge have separate switches, but both also need a real saving. A
    // pack priced 100 with old price 150 can show "150" and "-33%"; with old price 0 it shows
    // neither, whatever the switches say.
    const bool oldShown = oldPriceShow && sale;
    SetActive(b.OldPriceGo, oldShown);
    SetActive(b.SaleGo, saleShow && sale);
    if (b.ButtonTransform) {
      engine::Vector2 at = b.ButtonTransform->AnchoredPosition();
      // The button's height follows the old price alone, since only that line needs the extra
      // room. The x coordinate is read back first so that it stays as the template placed it.
      at.y = oldShown ? _parts.yButtonWithOldPricePos : _parts.yButtonWithoutOldPricePos;
      b.ButtonTransform->SetAnchoredPosition(at);
    }
  }
}

// The index is tested for negative values before the cast to size_t, which would turn -1 into a
// huge number. An index without a pack changes nothing but the log.
void BuyExtraHintsWindow::OnBuyPack(int index) {
  const std::string type = ShopContainer::TypeName(_currencyType);
  if (index < 0 || static_cast<size_t>(index) >= _packs.size()) {
    DDebug::LogWarning(engine::Format("Cant buy {0}, no info", type));
    return;
  }
  const PackInfo pack = _packs[static_cast<size_t>(index)];
  // UseCurrencyCount both checks and takes the coins, so its result decides everything: boosters
  // are added only after true, and false opens the shop with this window's purchase state
  // unchanged.
  if (!_shopContainer || !_shopContainer->UseCurrencyCount(CurrencyType::Coin, pack.Price)) {
    DDebug::LogWarning(engine::Format("Cant buy {0}, not enough coins. Show shop", type));
    OpenShop(_windowsManager, "buy_extra_hints");
    return;
  }
  _shopContainer->AddCurrencyCount(_currencyType, pack.Count, false);
  _isBought = true;
  SendAction("buy", pack.Count);
  OnBack();
}

// After a purchase the next window is dropped and play can go on. After a refusal it takes this
// window's place, if one was given, and "close_store" is reported with count 0. That report reads
// members after the close call, so the window must still exist then.
void BuyExtraHintsWindow::OnBack() {
  if (!_windowsManager) return;
  if (_isBought) {
    _windowsManager->CloseLast();
    return;
  }
  if (_nextWindow)
    _windowsManager->CloseLastAndOpenNext(_nextWindow);
  else
    _windowsManager->CloseLast();
  SendAction("close_store", 0);
}

void BuyExtraHintsWindow::OnHided() {
  if (_parts.promoPanel) _parts.promoPanel->Dispose();
}

void BuyExtraHintsWindow::SendAction(std::string_view action, int count) {
  if (_analytics && _gameManager)
    _analytics->SendBuyExtraHintsAction(_gameManager->CurrentLevel(), _gameManager->CurrentLevelID(), action, count,
                                        _currencyType);
}

// ---- the eighth cell -----------------------------------------------------------------------------

AdditionalCellWindow::~AdditionalCellWindow() { _life.End(); }

void AdditionalCellWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  _ads = container.Resolve<IGameAds>();
  _analytics = container.Resolve<AnalyticsController>();
  _gameManager = container.Resolve<GameManager>();
  if (_parts.getButton && !_click.IsActive()) _click = _parts.getButton->OnClick.Subscribe([this] { OnGetClicked(); });
}

// The callback belongs to one showing: OnBack discards it when the player leaves, and a watched
// video uses it up.
void AdditionalCellWindow::Initialize(std::function<void()> onCompleted) {
  _onCompleted = std::move(onCompleted);
  _closing = false;
  if (_analytics && _gameManager) _analytics->SendAdditionalCellClick(_gameManager->CurrentLevel(), _gameManager->CurrentLevelID());
}

void AdditionalCellWindow::StopWaiting() {
  if (_parts.rewardWaitAnimation) {
    _parts.rewardWaitAnimation->Stop();
    _parts.rewardWaitAnimation->GetNode().SetActive(false);
  }
}

// A tap does nothing without an advertisement service, as this window has no coin price to fall
// back on. Also ignored are taps made while the closing interstitial is pending.
void AdditionalCellWindow::OnGetClicked() {
  if (!_ads || _closing) return;
  SetActive(_parts.adIcon, false);
  if (_parts.rewardWaitAnimation) {
    _parts.rewardWaitAnimation->GetNode().SetActive(true);
    _parts.rewardWaitAnimation->Play();
  }
  const engine::LifetimeHandle life = _life.Handle();
  _ads->WatchVideo(
      [this, life](AdsManager::RewardResult result) {
        if (!life) return;
        _cancelRewardWaiting = nullptr;
        StopWaiting();
        // StopWaiting here handles only the animation, unlike the booster windows' version, so the
        // icon hidden at the click has to be shown again separately.
        SetActive(_parts.adIcon, true);
        if (!NoVideoAtAll(result) || !_windowsManager) return;
        if (auto* toast = _windowsManager->OpenWindow<ToastInfoWindow>()) {
          using Localization::LocalizationManager;
          toast->Initialize(LocalizationManager::TranslateKey("error_ads_video_title"),
                            LocalizationManager::TranslateKey("error_ads_video_subscription"),
                            LocalizationManager::TranslateKey("error_ads_video_button"), nullptr);
        }
      },
      [this, life] {
        if (!life) return;
        _isWatched = true;
        if (_onCompleted) {
          // Moved out before the call, so it runs at most once even if it leads back into this
          // window. It must also run before OnBack below, which clears _onCompleted and would lose
          // the reward.
          auto done = std::move(_onCompleted);
          _onCompleted = nullptr;
          done();
        }
        if (_analytics && _gameManager)
          _analytics->SendAdditionalCellOpen(_gameManager->CurrentLevel(), _gameManager->CurrentLevelID());
        OnBack();
      },
      Placement::get_extra_cell, this);
}

// Cleanup comes first and runs on every call, even while a close is pending. Clearing _onCompleted
// means that a reward arriving after the player left finds no callback to run. A watched video, or
// a missing advertisement service, skips the interstitial.
void AdditionalCellWindow::OnBack() {
  SetActive(_parts.adIcon, true);
  if (_cancelRewardWaiting) {
    auto cancel = std::move(_cancelRewardWaiting);
    _cancelRewardWaiting = nullptr;
    cancel();
  }
  StopWaiting();
  _onCompleted = nullptr;
  if (_closing) return;
  if (_isWatched || !_ads) {
    Close();
    return;
  }
  // Set before the request, so an interstitial that calls back immediately finds the flag up and
  // Close can lower it.
  _closing = true;
  const engine::LifetimeHandle life = _life.Handle();
  _ads->ShowInterstitial(
      Placement::extra_cell,
      [this, life] {
        if (life) Close();
      },
      false);
}

void AdditionalCellWindow::Close() {
  _closing = false;
  BaseWindowAnimatedPos::OnBack();
}

// ---- templates -----------------------------------------------------------------------------------

namespace BoosterWindowTemplates {

namespace {

using engine::TemplateBuild;
using json = nlohmann::json;
using ShellTemplates::LinkComponent;
using ShellTemplates::LinkNode;

// Serves both the booster windows and the extra cell window, so W::Parts must have getButton,
// adIcon and rewardWaitAnimation. The helper rereads the parts for each link and changes one
// field, so the links do not overwrite one another.
template <class W>
bool ReadGetFields(W& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
  if (!ShellTemplates::ReadSlideFields(w, n, j, b, e)) return false;
  W* window = &w;
  auto parts = [window](auto change) {
    typename W::Parts p = window->GetParts();
    change(p);
    window->SetParts(p);
  };
  return LinkComponent<engine::Button>(
             n, j, "getButton", b, "button",
             [parts](engine::Button* c) { parts([c](auto& p) { p.getButton = c; }); }, e) &&
         LinkNode<Node>(n, j, "adIcon", b, [parts](Node* c) { parts([c](auto& p) { p.adIcon = c; }); }, e) &&
         LinkComponent<LoadingAnimation>(
             n, j, "rewardWaitAnimation", b, "loading animation",
             [parts](LoadingAnimation* c) { parts([c](auto& p) { p.rewardWaitAnimation = c; }); }, e);
}

// Kept apart from ReadGetFields because the extra cell window shows no owned count, while the pack
// window needs this link without the other fields.
template <class W>
bool LinkOwned(W& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
  W* window = &w;
  return LinkComponent<BoosterObserver>(n, j, "owned", b, "booster count", [window](BoosterObserver* c) {
    auto p = window->GetParts();
    p.owned = c;
    window->SetParts(std::move(p));
  }, e);
}

// The four booster windows share this reader and differ only in class and registered name. A
// failed step returns false with its message left in e.
template <class W>
void RegisterGetWindow(engine::ComponentRegistry& r, const char* name, engine::TweenManager& tweens) {
  ShellTemplates::RegisterWindow<W>(r, name, tweens, [](W& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
    if (!ReadGetFields(w, n, j, b, e) || !LinkOwned(w, n, j, b, e)) return false;
    W* window = &w;
    return LinkNode<Node>(
               n, j, "ticketIcon", b,
               [window](Node* c) {
                 auto p = window->GetParts();
                 p.ticketIcon = c;
                 window->SetParts(p);
               },
               e) &&
           LinkComponent<engine::Label>(
               n, j, "priceText", b, "label",
               [window](engine::Label* c) {
                 auto p = window->GetParts();
                 p.priceText = c;
                 window->SetParts(p);
               },
               e);
  });
}

// One pack button: its paths relative to the window.
bool ReadPackButton(BuyExtraHintsWindow& w, size_t index, Node& n, const json& j, TemplateBuild& b, std::string& e) {
  BuyExtraHintsWindow* window = &w;
  // The change is applied to the entry at this index of the window's current parts, so the buttons
  // list must have been resized and stored in the window beforehand.
  auto with = [window, index](auto change) {
    BuyExtraHintsWindow::Parts p = window->GetParts();
    change(p.buttons[index]);
    window->SetParts(std::move(p));
  };
  using Info = BuyExtraHintsWindow::ButtonInfo;
  // Takes a pointer to the member to fill, so one lambda serves all the labels. The setter handed
  // on captures by value and does not depend on this function's locals still existing when it
  // runs.
  auto label = [&](const char* key, engine::Label* Info::*field) {
    return LinkComponent<engine::Label>(
        n, j, key, b, "label", [with, field](engine::Label* c) { with([c, field](Info& i) { i.*field = c; }); }, e);
  };
  auto node = [&](const char* key, Node* Info::*field) {
    return LinkNode<Node>(n, j, key, b, [with, field](Node* c) { with([c, field](Info& i) { i.*field = c; }); }, e);
  };
  // The "button" key is read twice: as a node, which UpdateView moves up or down, and as the
  // button component that receives clicks.
  return node("main", &Info::MainTransform) && node("button", &Info::ButtonTransform) &&
         LinkComponent<engine::Button>(
             n, j, "button", b, "button",
             [with](engine::Button* c) { with([c](Info& i) { i.Button = c; }); }, e) &&
         LinkComponent<engine::Image>(
             n, j, "icon", b, "image", [with](engine::Image* c) { with([c](Info& i) { i.Icon = c; }); }, e) &&
         label("count", &Info::BoosterCountText) && label("price", &Info::PriceText) &&
         label("sale", &Info::SaleText) && label("oldPrice", &Info::OldPriceText) && node("saleGo", &Info::SaleGo) &&
         node("oldPriceGo", &Info::OldPriceGo);
}

// Keys accepted in the template's "icons" object; names outside this table are ignored there.
const std::pair<const char*, CurrencyType> kBoosterNames[] = {{"Back", CurrencyType::Back},
                                                              {"Hint", CurrencyType::Hint},
                                                              {"Shuffle", CurrencyType::Shuffle},
                                                              {"Switch", CurrencyType::Switch}};

}  // namespace

void Register(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  BoosterObserver::RegisterTemplateComponent(r);
  RegisterGetWindow<GetBackWindow>(r, GetBackWindow::WindowName, tweens);
  RegisterGetWindow<GetHintWindow>(r, GetHintWindow::WindowName, tweens);
  RegisterGetWindow<GetShuffleWindow>(r, GetShuffleWindow::WindowName, tweens);
  RegisterGetWindow<GetMagnifierWindow>(r, GetMagnifierWindow::WindowName, tweens);
  ShellTemplates::RegisterWindow<AdditionalCellWindow>(
      r, AdditionalCellWindow::WindowName, tweens,
      [](AdditionalCellWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        return ReadGetFields(w, n, j, b, e);
      });
  ShellTemplates::RegisterWindow<BuyExtraHintsWindow>(
      r, BuyExtraHintsWindow::WindowName, tweens,
      [](BuyExtraHintsWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        if (!ShellTemplates::ReadSlideFields(w, n, j, b, e) || !LinkOwned(w, n, j, b, e)) return false;
        // Copied after LinkOwned, so that storing the copy below does not undo a link already
        // made.
        BuyExtraHintsWindow::Parts parts = w.GetParts();
        if (!engine::TemplateFields::ReadNumber(j, "yWithOldPrice", parts.yButtonWithOldPricePos, e) ||
            !engine::TemplateFields::ReadNumber(j, "yWithoutOldPrice", parts.yButtonWithoutOldPricePos, e))
          return false;
        if (j.contains("icons")) {
          if (!j["icons"].is_object()) {
            e = "'icons' must be an object";
            return false;
          }
          for (const auto& [name, type] : kBoosterNames)
            if (j["icons"].contains(name) && j["icons"][name].is_string() && b.Sprites())
              parts.icons[type] = b.Sprites()->Find(j["icons"][name].get<std::string>());
        }
        const json* buttons = j.contains("buttons") ? &j["buttons"] : nullptr;
        if (buttons && !buttons->is_array()) {
          e = "'buttons' must be a list";
          return false;
        }
        // The list gets its full size, and SetParts stores it, before any button is read, because
        // each button's setter indexes into the stored list. A template with three entries makes
        // three slots; without "buttons" the list keeps its size.
        if (buttons) parts.buttons.resize(buttons->size());
        w.SetParts(parts);
        if (buttons)
          for (size_t i = 0; i < buttons->size(); ++i)
            if (!ReadPackButton(w, i, n, (*buttons)[i], b, e)) return false;
        BuyExtraHintsWindow* window = &w;
        return LinkComponent<ItemShopView>(
            n, j, "ticketBoard", b, "coin counter",
            [window](ItemShopView* c) {
              auto p = window->GetParts();
              p.ticketBoard = c;
              window->SetParts(std::move(p));
            },
            e) &&
               LinkComponent<IAPPanel>(
                   n, j, "promoPanel", b, "IAPPanel",
                   [window](IAPPanel* c) {
                     auto p = window->GetParts();
                     p.promoPanel = c;
                     window->SetParts(std::move(p));
                   },
                   e);
      });
}

}  // namespace BoosterWindowTemplates
