/*
 * Turns a tap on one of three buttons into an analytics action, then a payment or an ad, and then
 * one of the level's callbacks. Inject comes first, as it resolves the services and fixes the
 * price; Initialize then stores the level's numbers and callbacks, clears any waiting state and
 * starts the buttons' entrance. While a rewarded video is pending, _waiting blocks all three
 * buttons, but OnBack still works and ends the wait. Callbacks handed to the ads manager carry a
 * handle of _life and return at once when the window is gone.
 */
#include "level/end/GameOverWindow.h"

#include "engine/core/CompositeFormat.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "level/game/GameAds.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/flow/TweenController.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"
#include "shop/offers/IAPPanel.h"
#include "shop/wallet/ShopContainer.h"
#include "shop/window/ShopWindow.h"

using engine::Node;
using Localization::LocalizationManager;

namespace {

void SetActive(Node* node, bool active) {
  if (node) node->SetActive(active);
}

void SetScale(engine::Button* button, float scale) {
  if (button) button->GetNode().SetLocalScale({scale, scale, 1});
}

}  // namespace

GameOverWindow::~GameOverWindow() {
  _showButtonsTween.Kill();
  // Invalidates the handles held by ad callbacks that are still pending, so that they do not touch
  // a destroyed window.
  _life.End();
}

void GameOverWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  _tweenController = container.Resolve<TweenController>();
  _adsManager = container.Resolve<IGameAds>();
  _shopContainer = container.Resolve<ShopContainer>();
  _analyticsController = container.Resolve<AnalyticsController>();
  if (_parts.promoPanel) _parts.promoPanel->Inject(container);
  // Parts must be set before the first Inject, because a price set later is not read.
  if (!_priceMultiplied) {
    // Once per window, so per scene: a second Initialize keeps the multiplied price.
    _priceMultiplied = true;
    // The template price counts as at least 1: a price of 0 with a delta of 3 gives 3, and a price
    // of 5 gives 15.
    _price = std::max(1, _parts.price) * RemoteConfigManager::GetInt(RemoteKey::price_delta);
  }
  // The handlers look up _callbacks at the time of the tap, so one subscription serves every later
  // Initialize.
  if (_clicks.Size() == 0) {
    if (_parts.continueButton) _clicks += _parts.continueButton->OnClick.Subscribe([this] { OnContinueClicked(); });
    if (_parts.restartButton) _clicks += _parts.restartButton->OnClick.Subscribe([this] { OnRestartClicked(); });
    if (_parts.homeButton) _clicks += _parts.homeButton->OnClick.Subscribe([this] { OnHomeClicked(); });
  }
}

void GameOverWindow::Initialize(int level, int levelId, int tryNum, int showCount, int continueCount,
                                bool isTimeout, Callbacks callbacks) {
  _level = level;
  _levelId = levelId;
  _try = tryNum;
  _showCount = showCount;
  _continueCount = continueCount;
  _isTimeout = isTimeout;
  _callbacks = std::move(callbacks);
  // Comes after the fields are stored: it also refreshes the view, and the title and subtitle
  // depend on _isTimeout.
  StopWaiting();
  if (_parts.continueButton) _parts.continueButton->SetInteractable(true);
  ShowButtons();
  if (_parts.promoPanel) _parts.promoPanel->InitializeFromRemote(RemoteKey::second_chance_promo);
  if (_analyticsController) _analyticsController->SendSecondChanceShown(_level, _levelId, _try, _showCount);
}

void GameOverWindow::UpdateView() {
  // The decision is cached so that a tap on continue follows the mark the player sees, even if the
  // ad state or the remote setting has changed since. Without an ads manager, with rewards off or
  // with the setting off, the button costs coins.
  _isRewardButtonsCached =
      _adsManager && _adsManager->IsRewardEnabled() && RemoteConfigManager::GetBool(RemoteKey::ads_on_rewarded_buttons);
  SetActive(_parts.adIcon, _isRewardButtonsCached);
  SetActive(_parts.ticketIcon, !_isRewardButtonsCached);
  if (_parts.priceText) _parts.priceText->SetText(std::to_string(_price));
  const std::string title = LocalizationManager::TranslateKey(_isTimeout ? "time_is_over_title" : "second_chance_title");
  // Only the timeout subtitle has a number put into it, the remote extra time; the other one is
  // shown as translated.
  const std::string subtitle =
      _isTimeout ? engine::Format(LocalizationManager::TranslateKey("time_is_over_subtitle"),
                                  RemoteConfigManager::GetInt(RemoteKey::alt_stars_extra_time))
                 : LocalizationManager::TranslateKey("second_chance_subtitle");
  if (_parts.titleText) _parts.titleText->SetText(title);
  if (_parts.subtitleText) _parts.subtitleText->SetText(subtitle);
}

void GameOverWindow::ShowButtons() {
  // A sequence left from an earlier showing would go on scaling the same buttons against the new
  // one.
  _showButtonsTween.Kill();
  // All three start at zero at once, so none is seen at full size while it waits for its turn.
  SetScale(_parts.continueButton, 0);
  SetScale(_parts.homeButton, 0);
  SetScale(_parts.restartButton, 0);
  // Continue grows from 0 to 0.4 s, then 2 s pass, and home and restart grow together from 2.4 to
  // 2.8 s.
  _showButtonsTween = NewSequence();
  if (_parts.continueButton)
    _showButtonsTween.Append(
        DOScale(_tweens, _parts.continueButton->GetNode(), 1.0f, ButtonGrowSeconds).SetEase(engine::Ease::OutBack, 1.4f));
  _showButtonsTween.AppendInterval(ButtonsDelaySeconds);
  if (_parts.homeButton)
    _showButtonsTween.Append(
        DOScale(_tweens, _parts.homeButton->GetNode(), 1.0f, ButtonGrowSeconds).SetEase(engine::Ease::OutBack, 1.4f));
  // Join starts this with the home button's tween; Append would place it after that one.
  if (_parts.restartButton)
    _showButtonsTween.Join(
        DOScale(_tweens, _parts.restartButton->GetNode(), 1.0f, ButtonGrowSeconds).SetEase(engine::Ease::OutBack, 1.4f));
}

void GameOverWindow::StopWaiting() {
  _waiting = false;
  if (_parts.rewardWaitAnimation) {
    _parts.rewardWaitAnimation->Stop();
    _parts.rewardWaitAnimation->GetNode().SetActive(false);
  }
  // Brings back the mark that was hidden for the wait and decides again between video and coins,
  // so the button may change its kind after a video attempt.
  UpdateView();
}

void GameOverWindow::OnShowed() { Run(_callbacks.onShowed); }

void GameOverWindow::OnHided() {
  // Initialize sets the panel up again at the next showing.
  if (_parts.promoPanel) _parts.promoPanel->Dispose();
}

void GameOverWindow::Run(const std::function<void()>& callback) {
  if (!callback) return;
  // The callback may call Initialize, which overwrites _callbacks; without the copy the running
  // function would be destroyed under itself.
  const std::function<void()> copy = callback;
  copy();
}

void GameOverWindow::SendAction(const char* action, int continueCount) const {
  if (_analyticsController)
    _analyticsController->SendSecondChanceAction(action, _level, _levelId, _try, _showCount, continueCount);
}

void GameOverWindow::OnContinueClicked() {
  if (_waiting) return;
  // Counts the continue being asked for, so with one taken so far it sends 2. It is sent at the
  // tap, before payment, and thus also when the coins are too few or the video fails.
  // _continueCount itself is not changed here.
  SendAction("continue", _continueCount + 1);
  if (_isRewardButtonsCached && _adsManager) {
    _waiting = true;
    // Both marks are hidden to give way to the waiting animation; StopWaiting shows the right one
    // again.
    SetActive(_parts.adIcon, false);
    SetActive(_parts.ticketIcon, false);
    if (_parts.rewardWaitAnimation) {
      _parts.rewardWaitAnimation->GetNode().SetActive(true);
      _parts.rewardWaitAnimation->Play();
    }
    if (_parts.continueButton) _parts.continueButton->SetInteractable(false);
    const engine::LifetimeHandle life = _life.Handle();
    // The first callback ends the wait whatever the result, and the second continues the level.
    // The window passes itself as the waiter so that a cancel function can be set through
    // SetCancelRewardWaiting, for OnBack to call.
    _adsManager->WatchVideo(
        [this, life](AdsManager::RewardResult result) {
          if (!life) return;
          // The request has been answered, so a later OnBack must not cancel it.
          _cancelRewardWaiting = nullptr;
          StopWaiting();
          if (_parts.continueButton) _parts.continueButton->SetInteractable(true);
          // Only these two results get a message; after any other the player simply has the
          // buttons back.
          if (result != AdsManager::RewardResult::NoInternet && result != AdsManager::RewardResult::DisabledVideo)
            return;
          if (!_windowsManager) return;
          if (auto* toast = _windowsManager->OpenWindow<ToastInfoWindow>())
            toast->Initialize(LocalizationManager::TranslateKey("error_ads_video_title"),
                              LocalizationManager::TranslateKey("error_ads_video_subscription"),
                              LocalizationManager::TranslateKey("error_ads_video_button"), nullptr);
        },
        [this, life] {
          if (!life) return;
          Run(_callbacks.onContinue);
          AudioManager::PlayLastGameMusic();
        },
        Placement::get_extra_life, this);
    return;
  }
  // A missing wallet is treated like too few coins. The callbacks stay stored, so after a purchase
  // the same button can be tapped again.
  if (!_shopContainer || !_shopContainer->CanUseCurrencyCount(CurrencyType::Coin, _price)) {
    // Too few coins: the shop opens over the window, which stays for a later continue.
    if (!_windowsManager) return;
    if (auto* shop = _windowsManager->OpenWindow<ShopWindow>())
      shop->Initialize(ShopPlacement, nullptr);
    else
      DDebug::LogError("[GameOver] no shop window");
    return;
  }
  // The level goes on only once the coins were really taken.
  if (!_shopContainer->UseCurrencyCount(CurrencyType::Coin, _price)) return;
  Run(_callbacks.onContinue);
  AudioManager::PlayLastGameMusic();
}

void GameOverWindow::OnRestartClicked() {
  if (_waiting) return;
  // No continue is taken here, so the count goes out unchanged, unlike in OnContinueClicked.
  SendAction("restart", _continueCount);
  // May run only after the interstitial, hence the lifetime check. Closing the window is left to
  // onRestart.
  auto restart = [this, life = _life.Handle()] {
    if (!life) return;
    Run(_callbacks.onRestart);
    AudioManager::PlayLastGameMusic();
  };
  if (_adsManager)
    _adsManager->ShowInterstitial(Placement::extra_lifes, restart, false);
  else
    restart();
}

void GameOverWindow::OnHomeClicked() {
  if (_waiting) return;
  SendAction("exit", _continueCount);
  // Goes through OnBack, so the home button shares the exit callback and the cleanup with the back
  // key and adds only the analytics and the interstitial.
  auto home = [this, life = _life.Handle()] {
    if (life) OnBack();
  };
  if (_adsManager)
    _adsManager->ShowInterstitial(Placement::extra_lifes, home, false);
  else
    home();
}

void GameOverWindow::OnBack() {
  // Runs before the cleanup, and also while a video is pending, since _waiting is not checked
  // here.
  Run(_callbacks.onExit);
  if (_cancelRewardWaiting) {
    // Moved out and cleared before the call: cancelling may lead into the video's result callback,
    // which resets this same member.
    auto cancel = std::move(_cancelRewardWaiting);
    _cancelRewardWaiting = nullptr;
    cancel();
  }
  StopWaiting();
  if (_parts.continueButton) _parts.continueButton->SetInteractable(true);
  // Completing the sequence puts the buttons at full scale, so the zero scales must be set after
  // it.
  _showButtonsTween.Kill(true);
  SetScale(_parts.continueButton, 0);
  SetScale(_parts.homeButton, 0);
  SetScale(_parts.restartButton, 0);
  // The screen flow closes the windows on its way to the menu.
  if (_tweenController)
    _tweenController->FromGameToMenu(false);
  else if (_windowsManager)
    _windowsManager->CloseAll(true);
}

// ---- template --------------------------------------------------------------------------------------

void GameOverWindow::RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens) {
  using engine::TemplateBuild;
  using json = nlohmann::json;
  using ShellTemplates::LinkComponent;
  using ShellTemplates::LinkNode;
  ShellTemplates::RegisterWindow<GameOverWindow>(
      registry, WindowName, tweens, [](GameOverWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        if (!ShellTemplates::ReadSlideFields(w, n, j, b, e)) return false;
        GameOverWindow* window = &w;
        // Each link changes its own field in the current Parts, so the links do not overwrite one
        // another.
        auto with = [window](auto change) {
          Parts p = window->GetParts();
          change(p);
          window->SetParts(p);
        };
        // The member pointer names the field to fill, so one helper serves the three buttons; the
        // label and node helpers work the same way.
        auto button = [&](const char* key, engine::Button* Parts::*field) {
          return LinkComponent<engine::Button>(
              n, j, key, b, "button", [with, field](engine::Button* c) { with([c, field](Parts& p) { p.*field = c; }); },
              e);
        };
        auto label = [&](const char* key, engine::Label* Parts::*field) {
          return LinkComponent<engine::Label>(
              n, j, key, b, "label", [with, field](engine::Label* c) { with([c, field](Parts& p) { p.*field = c; }); },
              e);
        };
        auto node = [&](const char* key, Node* Parts::*field) {
          return LinkNode<Node>(n, j, key, b, [with, field](Node* c) { with([c, field](Parts& p) { p.*field = c; }); },
                                e);
        };
        Parts parts = w.GetParts();
        if (!engine::TemplateFields::ReadNumber(j, "price", parts.price, e)) return false;
        // Written back before the links are made: this copy holds none of them, and storing it
        // later could erase fields already linked.
        w.SetParts(parts);
        // The chain stops at the first link that fails, and the template is then refused.
        return button("restartButton", &Parts::restartButton) && button("continueButton", &Parts::continueButton) &&
               button("homeButton", &Parts::homeButton) && node("adIcon", &Parts::adIcon) &&
               node("ticketIcon", &Parts::ticketIcon) && label("priceText", &Parts::priceText) &&
               label("titleText", &Parts::titleText) && label("subtitleText", &Parts::subtitleText) &&
               LinkComponent<LoadingAnimation>(
                   n, j, "rewardWaitAnimation", b, "loading animation",
                   [with](LoadingAnimation* c) { with([c](Parts& p) { p.rewardWaitAnimation = c; }); }, e) &&
               LinkComponent<IAPPanel>(n, j, "promoPanel", b, "IAPPanel",
                                       [with](IAPPanel* c) { with([c](Parts& p) { p.promoPanel = c; }); }, e);
      });
}
