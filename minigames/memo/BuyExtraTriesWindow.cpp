/*
 * Sells a way on once the memo's tries are gone: coins buy more tries, a memo ticket or coins buy
 * a new board, and going back ends the game. Initialize hooks up the buttons, stores the three
 * callbacks and works out both prices, so it has to run on each opening, before a press. A press
 * checks the wallet, pays, runs its callback and closes through OnBack. _isJustBack ties these
 * together: while it is true, OnBack counts as a cancel.
 */
#include "minigames/memo/BuyExtraTriesWindow.h"

#include <cmath>

#include "foundation/utilities/StringExtensions.h"
#include "engine/core/CompositeFormat.h"
#include "progression/progress/ProgressManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/WindowsManager.h"
#include "shop/offerpack/BuyOfferPackWindow.h"
#include "shop/wallet/CurrencyExtensions.h"
#include "shop/wallet/ShopContainer.h"
#include "shop/window/ShopWindow.h"

using namespace engine;

void BuyExtraTriesWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  // A container without a wallet leaves the one given by SetWallet in place.
  if (auto* wallet = container.Resolve<ShopContainer>()) _shopContainer = wallet;
}

void BuyExtraTriesWindow::Initialize(std::function<void()> onContinue, std::function<void()> onRestart,
                                     std::function<void()> onCancel) {
  // Old subscriptions go first, so a window initialized twice does not answer one press twice.
  _buttons.Clear();
  if (_parts.continueBtn) _buttons += _parts.continueBtn->OnClick.Subscribe([this] { OnContinue(false); });
  if (_parts.restartBtn) _buttons += _parts.restartBtn->OnClick.Subscribe([this] { OnRestart(false); });
  _onContinue = std::move(onContinue);
  _onRestart = std::move(onRestart);
  _onCancel = std::move(onCancel);
  _price = MiniGamePrices{};
  _price.ParsePrices(RemoteConfigManager::GetString(RemoteKey::mgame_memo_price));
  const int32_t delta = RemoteConfigManager::GetInt(RemoteKey::price_delta);
  // The coin price of a new board follows the number of completed levels, taken as 0 without a
  // ProgressManager. It is kept for the whole opening, so the price shown is the one OnRestart
  // takes.
  _ticketPriceCached = MiniGamePrices::CoinPrice(_price.GetPriceForCompletedLevels(ProgressManager::Instance() ? ProgressManager::GetCompletedCount() : 0), delta);
  _triesPrice = MiniGamePrices::CoinPrice(RemoteConfigManager::GetFloat(RemoteKey::mew_memo_tries_price), delta);
  Refresh();
  _isJustBack = true;
}

void BuyExtraTriesWindow::Refresh() {
  if (_parts.continuePriceText) _parts.continuePriceText->SetText(CurrencyExtensions::ToCurrencyString(_triesPrice));
  if (_parts.continueText)
    _parts.continueText->SetText(engine::Format(StringExtensions::Translate("memo_extra_tries_continue"),
                                                RemoteConfigManager::GetInt(RemoteKey::mew_memo_tries_add)));
  // No wallet counts as no tickets. With 1 ticket or more the button shows the ticket count, with
  // 0 the coin price, so the two nodes are not on together.
  const int tickets = _shopContainer ? _shopContainer->GetCurrencyCount(CurrencyType::Memo) : 0;
  if (_parts.playButtonFreePlay) _parts.playButtonFreePlay->SetActive(tickets > 0);
  if (_parts.playButtonTickets) _parts.playButtonTickets->SetActive(tickets <= 0);
  if (tickets > 0 && _parts.freePlayCountText)
    _parts.freePlayCountText->SetText(CurrencyExtensions::ToCurrencyString(tickets));
  if (tickets <= 0 && _parts.ticketsPlayCountText) _parts.ticketsPlayCountText->SetText(std::to_string(_ticketPriceCached));
}

void BuyExtraTriesWindow::DefaultStore(const std::string& placement, std::function<void(bool)> closed) {
  WindowsManager* windows = _windowsManager;
  if (!windows) return;
  auto* pack = windows->GetWindow<BuyOfferPackWindow>();
  if (pack && pack->UpdateProducts()) {
    windows->ShowWindow(pack, false);
    pack->Initialize(placement, [closed](bool bought) {
      if (closed) closed(bought);
    });
    return;
  }
  // The shop reports false even after a purchase, which sends the caller's retry back to the
  // wallet, where coins gained meanwhile are found.
  if (auto* shop = windows->OpenWindow<ShopWindow>()) shop->Initialize(placement, [closed] {
      if (closed) closed(false);
    });
}

void BuyExtraTriesWindow::OnContinue(bool cancelIfShort) {
  _isJustBack = false;
  if (_shopContainer && _shopContainer->CanUseCurrencyCount(CurrencyType::Coin, _triesPrice)) {
    if (!_shopContainer->UseCurrencyCount(CurrencyType::Coin, _triesPrice)) {
      _isJustBack = true;
      return;
    }
    // The callback runs before OnBack, since OnHided clears all three callbacks. _isJustBack is
    // false by now, so OnBack skips the cancel.
    if (_onContinue) _onContinue();
    OnBack();
    return;
  }
  if (cancelIfShort) {
    _isJustBack = true;
    return;
  }
  // A false result checks the wallet again with cancelIfShort set: enough coins by now pay at
  // once, and a wallet still short stops above instead of opening a second store.
  auto retry = [this](bool bought) {
    if (!bought) OnContinue(true);
  };
  if (OpenStore)
    OpenStore("memo_continue", retry);
  else
    DefaultStore("memo_continue", retry);
}

void BuyExtraTriesWindow::OnRestart(bool cancelIfShort) {
  _isJustBack = false;
  // A memo ticket goes first, 1 per board, and coins are the fallback at the cached price. With 2
  // tickets and 500 coins, a restart leaves 1 ticket and 500 coins.
  CurrencyType pay = CurrencyType::Memo;
  int price = 1;
  if (!_shopContainer || !_shopContainer->CanUseCurrencyCount(CurrencyType::Memo, 1)) {
    pay = CurrencyType::Coin;
    price = _ticketPriceCached;
    if (!_shopContainer || !_shopContainer->CanUseCurrencyCount(CurrencyType::Coin, price)) {
      if (cancelIfShort) {
        _isJustBack = true;
        return;
      }
      auto retry = [this](bool bought) {
        if (!bought) OnRestart(true);
      };
      if (OpenStore)
        OpenStore("memo_restart", retry);
      else
        DefaultStore("memo_restart", retry);
      return;
    }
  }
  // Without a wallet the branch above has already returned, so the pointer is not null here.
  if (!_shopContainer->UseCurrencyCount(pay, price)) {
    _isJustBack = true;
    return;
  }
  if (_onRestart) _onRestart();
  OnBack();
}

void BuyExtraTriesWindow::OnBack() {
  if (_isJustBack && _onCancel) {
    // The member is emptied before the call, so a cancel that leads back into OnBack does not run
    // twice, and the local copy keeps the closure alive while it runs.
    auto cancel = _onCancel;
    _onCancel = nullptr;
    cancel();
  }
  _isJustBack = false;
  BaseWindowAnimatedPos::OnBack();
}

void BuyExtraTriesWindow::OnHided() {
  _buttons.Clear();
  _onContinue = nullptr;
  _onRestart = nullptr;
  _onCancel = nullptr;
  _isJustBack = false;
}

void BuyExtraTriesWindow::RegisterTemplateComponent(ComponentRegistry& registry, TweenManager& tweens) {
  ShellTemplates::RegisterWindow<BuyExtraTriesWindow>(
      registry, WindowName, tweens,
      [](BuyExtraTriesWindow& w, Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
        BuyExtraTriesWindow* window = &w;
        auto part = [&]<class T>(const char* key, T* Parts::*field) {
          return ShellTemplates::LinkComponent<T>(n, j, key, b, key, [window, field](T* c) {
            // Each link changes one field in a copy of the parts and writes the whole set back, so
            // links made earlier survive.
            Parts p = window->GetParts();
            p.*field = c;
            window->SetParts(p);
          }, e);
        };
        auto node = [&](const char* key, Node* Parts::*field) {
          return ShellTemplates::LinkNode<Node>(n, j, key, b, [window, field](Node* c) {
            Parts p = window->GetParts();
            p.*field = c;
            window->SetParts(p);
          }, e);
        };
        return ShellTemplates::ReadSlideFields(w, n, j, b, e) &&
               part.operator()<Button>("continueBtn", &Parts::continueBtn) &&
               part.operator()<Label>("continuePriceText", &Parts::continuePriceText) &&
               part.operator()<Label>("continueText", &Parts::continueText) &&
               part.operator()<Button>("restartBtn", &Parts::restartBtn) &&
               node("playButtonTickets", &Parts::playButtonTickets) &&
               part.operator()<Label>("ticketsPlayCountText", &Parts::ticketsPlayCountText) &&
               node("playButtonFreePlay", &Parts::playButtonFreePlay) &&
               part.operator()<Label>("freePlayCountText", &Parts::freePlayCountText);
      });
}
