/*
 * Decides when the premium offer is shown, shows it and grants what was bought. UpdateView takes
 * the terms from the remote configuration and loads the matching design; launch and new-session
 * events then start a delayed routine that checks the conditions and calls Show. Two sets of terms
 * are kept: the offer in force, which the configuration may replace, and a copy of the offer last
 * shown, on which purchases and the success window rely. The show counters and bought records live
 * in the player preferences, so they outlast a restart.
 */
#include "shop/premium/CustomOfferManager.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/device/DeviceProfile.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/IFileManager.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/logging/DDebug.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/consent/GDPRWindow.h"
#include "shell/launch/ScreenManager.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/offers/CustomOfferWindow.h"
#include "shop/wallet/ShopContainer.h"
#include "shop/window/InAppSuccessPack.h"

namespace PremiumOffer {

using Windows::Custom::CustomOfferWindow;
using engine::PlayerPrefs;

// Conditions not supplied by the caller get the game's own sources, so the later checks can call
// them without testing for empty ones.
CustomOfferManager::CustomOfferManager(Deps deps) : _d(std::move(deps)) {
  if (!_d.consentGiven) _d.consentGiven = [] { return GDPRWindow::IsAllAccepted(); };
  if (!_d.onHomeScreen) _d.onHomeScreen = [] { return ScreenManager::CurrentScreen == ScreenManager::ScreenType::Home; };
  if (!_d.sessionNumber) _d.sessionNumber = [] { return AnalyticsController::SessionNumber(); };
}

CustomOfferManager::~CustomOfferManager() {
  Dispose();
  // The window's close callback is not covered by Dispose. Ending the life handle makes it do
  // nothing once the manager is gone.
  _life.End();
}

void CustomOfferManager::Initialize() {
  // Run before the subscriptions, so the terms and the design are in place when the launch signal
  // asks for the offer.
  UpdateView();
  _remoteSaved = RemoteConfigManager::SaveDefaultConfig.Subscribe([this] { UpdateView(); });
  _launched = _d.signals.Subscribe<AppLaunchedSignal>([this] { TryShowCustom(false); });
  if (_d.analytics) _newSession = _d.analytics->OnNewSession().Subscribe([this] { TryShowCustom(false); });
}

void CustomOfferManager::Dispose() {
  _showRoutine.Stop();
  _remoteSaved.Unsubscribe();
  _launched.Unsubscribe();
  _newSession.Unsubscribe();
}

void CustomOfferManager::SetWindowsManager(WindowsManager* windows) {
  if (windows == _windows) return;
  // A window built by the previous manager went with its scene.
  _window = nullptr;
  // Cleared together with the pointer, because WindowInstance trusts the pointer only while the
  // handle is alive.
  _windowLife = {};
  _windows = windows;
  // Without a manager there is nowhere to show the offer, so a routine still waiting is stopped.
  if (!windows) _showRoutine.Stop();
}

int CustomOfferManager::LastSessionShown() { return PlayerPrefs::GetInt(LastSessionShownKey, 0); }
int CustomOfferManager::ShownCount() { return PlayerPrefs::GetInt(ShownCountKey, 0); }
std::string CustomOfferManager::LastCustomOfferDesign() { return PlayerPrefs::GetString(LastDesignKey, ""); }

void CustomOfferManager::UpdateView() {
  std::optional<CustomOfferInfo> parsed = RemoteConfigManager::GetClass<CustomOfferInfo>(RemoteKey::custom_offer);
  // When the configuration gives no usable offer, the one already held stays in force.
  if (!parsed) return;
  // Prices and rewards alone take effect at the next launch.
  if (_customOfferInfo && _customOfferInfo->Equals(*parsed)) return;
  if (parsed->SessionRepeat == 0) DDebug::LogWarning("[CustomOffer] session_repeat 0 counts as 1");
  _customOfferInfo = std::move(parsed);
  // Compared with the stored design, not with the offer in memory, so a restart keeps the
  // counters. Only a new design id resets them; a changed product or limit under the same design
  // goes on counting.
  if (LastCustomOfferDesign() != _customOfferInfo->DesignId) {
    PlayerPrefs::SetInt(ShownCountKey, 0);
    PlayerPrefs::SetInt(LastSessionShownKey, 0);
    PlayerPrefs::SetString(LastDesignKey, _customOfferInfo->DesignId);
  }
  CacheAssetBundle();
}

// Accepts either one template for all devices or a record with "Phone" and "Tablet" templates.
// Returns nothing on failure, with the reason in `error`.
std::optional<engine::TemplateData> CustomOfferManager::ParseDesign(const std::string& designId,
                                                                    const std::string& text, bool tablet,
                                                                    std::string& error) {
  const std::string source = designId + ".asset";
  if (text.empty() || text.size() > MaxDesignBytes) {
    error = source + ": empty or larger than 256 KiB";
    return std::nullopt;
  }
  std::optional<engine::TemplateData> data = engine::ParseTemplate(text, WindowKey, source, error);
  if (!data) return std::nullopt;
  const char* device = tablet ? "Tablet" : "Phone";
  if (data->root.contains("Phone") || data->root.contains("Tablet")) {
    // Once either device key is present, the current device's template is required; the other
    // device's is not used in its place.
    if (!data->root.contains(device) || !data->root[device].is_object()) {
      error = source + ": no " + device + " template";
      return std::nullopt;
    }
    // Moved into a local first, because the chosen template is a part of the root it replaces.
    nlohmann::json chosen = std::move(data->root[device]);
    data->root = std::move(chosen);
  }
  return data;
}

void CustomOfferManager::DestroyWindow() {
  // The node may already have gone with its scene; the handle tells, the bare pointer would not.
  if (_window && _windowLife) _window->GetNode().Destroy();
  _window = nullptr;
  _windowLife = {};
}

void CustomOfferManager::CacheAssetBundle() {
  if (!_customOfferInfo) return;
  // The open window was built from the current design, so the change waits until AfterCloseWindow
  // calls this again.
  if (_windows && _windows->IsOpened<CustomOfferWindow>()) {
    _isNeedRecacheDesignAfterCloseWindow = true;
    return;
  }
  const std::string& designId = _customOfferInfo->DesignId;
  if (designId == _loadedDesign) return;
  DestroyWindow();
  _design.reset();
  // Recorded before reading, so a design that is missing or unreadable is not tried again while
  // the id stays the same. In that case `_design` is empty and FirstChecks refuses to show the
  // offer.
  _loadedDesign = designId;
  std::optional<std::vector<uint8_t>> bytes = _d.files.GetPremiumOfferDesign(designId);
  if (!bytes) {
    DDebug::LogWarning("[CustomOffer] no design " + designId);
    return;
  }
  std::string error;
  _design = ParseDesign(designId, std::string(bytes->begin(), bytes->end()), engine::DeviceProfile::Current().IsTablet(),
                        error);
  if (!_design) DDebug::LogError("[CustomOffer] the design " + designId + " cannot be read: " + error);
}

bool CustomOfferManager::IsBought() const {
  // The record is kept under the alias, not the product id, so offers that share an alias share
  // their bought state.
  return _customOfferInfo && PlayerPrefs::GetInt(BoughtPrefix + _customOfferInfo->InnAppAlias, 0) == 1;
}

bool CustomOfferManager::IsNeedToShow() const {
  if (!_customOfferInfo || IsBought()) return false;
  const CustomOfferInfo& o = *_customOfferInfo;
  const int session = _d.sessionNumber();
  if (session < o.SessionStart) return false;
  // A repeat of 0 would divide by zero: it counts as 1 (every session).
  const long long repeat = o.SessionRepeat == 0 ? 1 : std::llabs(static_cast<long long>(o.SessionRepeat));
  // Widened so that the subtraction cannot overflow an int.
  const long long distance = static_cast<long long>(session) - LastSessionShown();
  // Shows fall on multiples of the repeat, counted from the last show. With start 2, repeat 3 and
  // nothing shown yet, session 2 fails and session 3 passes; after a show in session 4, sessions 7
  // and 10 pass.
  if (distance % repeat != 0) return false;
  // The limit itself is included: with 2, stored counts 0, 1 and 2 pass and 3 does not. A limit of
  // -1 is below any count from 0 up, so it blocks the offer.
  return o.ShownCount >= ShownCount();
}

// The conditions for starting the delay. `force` skips only the last one, the bought, session and
// count rules; consent, a free home screen and a loaded design are required either way.
bool CustomOfferManager::FirstChecks(bool force) const {
  if (!_d.consentGiven()) {
    DDebug::LogWarning("TryShowCustom failed - no gdpr");
    return false;
  }
  if (!_windows || _windows->IsOpenedAny()) {
    DDebug::LogWarning("TryShowCustom failed - no windowManager or any opened windows");
    DDebug::Log(std::string("[CustomOffer] ") +
                (!_windows ? "no window manager yet"
                           : "open: " + (_windows->Front() ? _windows->Front()->WindowKey() : std::string("?"))));
    return false;
  }
  if (!_d.onHomeScreen()) {
    DDebug::LogWarning("TryShowCustom failed - not on Home page");
    return false;
  }
  if (!_design) {
    DDebug::LogWarning("TryShowCustom failed - not custom prefab loaded");
    return false;
  }
  if (!IsNeedToShow() && !force) {
    DDebug::LogWarning("TryShowCustom failed - no need to show");
    return false;
  }
  return true;
}

void CustomOfferManager::TryShowCustom(bool force) {
  // A new request replaces one still waiting: the delay starts again and the new `force` value
  // applies.
  _showRoutine.Stop();
  _showRoutine = _d.routines.Start(ShowRoutine(force));
}

engine::Routine CustomOfferManager::ShowRoutine(bool force) {
  if (!FirstChecks(force)) co_return;
  co_await engine::WaitSeconds(ShowDelaySeconds);
  // A window may have opened or the screen changed during the wait, so these two conditions are
  // tested again. Show itself tests the offer and the design once more.
  if (!_windows || _windows->IsOpenedAny()) {
    DDebug::LogWarning("TryShowCustom failed - any opened windows");
    co_return;
  }
  if (!_d.onHomeScreen()) {
    DDebug::LogWarning("TryShowCustom failed - not on Home page");
    co_return;
  }
  Show();
}

void CustomOfferManager::Show() {
  if (!_customOfferInfo || !_design || !_windows) return;
  DDebug::Log("Showing custom offer");
  // Both counters are written before the window is made, so an attempt counts even if the design
  // turns out to hold no offer window.
  PlayerPrefs::SetInt(LastSessionShownKey, _d.sessionNumber());
  // The cap keeps the sum within int: the count stops at 2147483647.
  PlayerPrefs::SetInt(ShownCountKey, std::min(ShownCount(), 2147483646) + 1);
  // Fixes the terms the player sees. A configuration that arrives while the window is open may
  // replace the offer in force, but not what this purchase grants.
  _buyingOfferInfo = _customOfferInfo->Clone();
  // A living window is used again; otherwise it is built from the parsed design and its node's
  // handle is kept with the pointer.
  if (!WindowInstance()) {
    _window = _windows->InstantiateWindow<CustomOfferWindow>(*_design, WindowKey);
    _windowLife = _window ? _window->GetNode().Handle() : engine::LifetimeHandle{};
  }
  if (!_window) {
    DDebug::LogError("[CustomOffer] the design " + _loadedDesign + " holds no offer window");
    return;
  }
  // The window can outlive the manager, so the callback tests the life handle before it touches
  // `this`.
  _window->Initialize(*_buyingOfferInfo, [this, life = _life.Handle()] {
    if (life) AfterCloseWindow();
  });
  _windows->ShowWindow(_window, false);
}

CustomOfferWindow* CustomOfferManager::WindowInstance() const { return _windowLife ? _window : nullptr; }

// Runs when the offer window closes, bought or not. It first catches up on a design change put off
// while the window was open, then shows the success window if the offer shown is recorded as
// bought.
void CustomOfferManager::AfterCloseWindow() {
  if (_isNeedRecacheDesignAfterCloseWindow) {
    _isNeedRecacheDesignAfterCloseWindow = false;
    CacheAssetBundle();
  }
  // Asks about the offer that was shown, since the one in force may have changed in the meantime.
  if (!_buyingOfferInfo || PlayerPrefs::GetInt(BoughtPrefix + _buyingOfferInfo->InnAppAlias, 0) != 1) return;
  if (!_windows) return;
  const CustomOfferInfo& o = *_buyingOfferInfo;
  std::vector<Shop::ProductReward> rewards;
  const std::pair<CurrencyType, int> items[] = {
      {CurrencyType::Back, o.RewardUndo}, {CurrencyType::Hint, o.RewardHint}, {CurrencyType::Shuffle, o.RewardShuffle}};
  // Coins are passed separately below; only boosters with a count above 0 enter this list.
  for (auto [type, count] : items)
    if (count > 0) rewards.push_back({type, count});
  if (auto* success = _windows->GetWindow<InAppSuccessPack>()) {
    success->Initialize(_config, _config ? _config->GetIapSprite(ShopConfig::IapIconType::STARTER) : nullptr,
                        o.Coins(RemoteConfigManager::GetInt(RemoteKey::reward_delta_other)), rewards, nullptr);
    _windows->ShowWindow(success, false);
  }
}

std::string CustomOfferManager::InAppId() const {
  return _customOfferInfo ? _customOfferInfo->InnAppId : std::string();
}

// The 0.99 serves only while no offer is held; a held offer's price is returned as it is, even 0.
double CustomOfferManager::DefaultPrice() const { return _customOfferInfo ? _customOfferInfo->DefaultPrice : 0.99; }

bool CustomOfferManager::IsCustomOfferProduct(const std::string& productId) const {
  // Without this test an offer with no product id would match an empty id.
  if (productId.empty()) return false;
  // Both offers are asked, so the product of the window last shown is still recognised after the
  // configuration has moved on to another.
  return (_customOfferInfo && productId == _customOfferInfo->InnAppId) ||
         (_buyingOfferInfo && productId == _buyingOfferInfo->InnAppId);
}

bool CustomOfferManager::GrantPurchase(const std::string& productId) {
  // The offer shown; after a restart (a purchase the store brings back) the offer in force, when
  // it is the one bought; else the purchase waits.
  const CustomOfferInfo* offer = nullptr;
  if (_buyingOfferInfo && _buyingOfferInfo->InnAppId == productId) offer = &*_buyingOfferInfo;
  else if (_customOfferInfo && _customOfferInfo->InnAppId == productId) offer = &*_customOfferInfo;
  // Returns before the wallet or the bought record is touched, so a refused purchase leaves no
  // trace.
  if (!offer) return false;
  // A copy, so the amounts and the alias stay fixed while the wallet calls run.
  const CustomOfferInfo o = *offer;
  // Counts below 1 grant nothing (the wallet refuses negative ones anyway).
  if (o.RewardUndo > 0) _d.wallet.AddCurrencyCount(CurrencyType::Back, o.RewardUndo, false);
  if (o.RewardHint > 0) _d.wallet.AddCurrencyCount(CurrencyType::Hint, o.RewardHint, false);
  if (o.RewardShuffle > 0) _d.wallet.AddCurrencyCount(CurrencyType::Shuffle, o.RewardShuffle, false);
  // The factor is read at the time of granting: 100 catalogue units at a factor of 3 give 300
  // coins.
  const int coins = o.Coins(RemoteConfigManager::GetInt(RemoteKey::reward_delta_other));
  if (coins > 0) _d.wallet.AddCurrencyCount(CurrencyType::Coin, coins, false);
  PlayerPrefs::SetInt(BoughtPrefix + o.InnAppAlias, 1);
  PlayerPrefs::Save();  // stored before the store acknowledges the purchase
  // After a restart no offer has been shown yet, so the granted terms take that place and the
  // product stays recognised if the configuration changes. Terms already held from a show are not
  // replaced.
  if (!_buyingOfferInfo) _buyingOfferInfo = o;
  return true;
}

}  // namespace PremiumOffer
