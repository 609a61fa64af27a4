/*
 * Runs the mini-games window around one current game: SetGames and Setup come first, SetMiniGame
 * chooses the game and caches its coin price, and OnPlayPressed takes the payment before StartGame
 * starts the play behind an interstitial. UpdateView shows on the play button how the next play
 * would be paid, from the same wallet, cached price and free-play flag. Apart from this, pausing
 * stores a date in the prefs, and resuming grants the weekday rewards whose hour passed since that
 * date.
 */
#include "minigames/hub/MiniGamesManager.h"

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/EnumExtensions.h"
#include "foundation/utilities/StringExtensions.h"
#include "minigames/hub/MiniGameTypeExtension.h"
#include "minigames/hub/MiniGamesRow.h"
#include "progression/progress/ProgressManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/kit/BouncingAnimation.h"
#include "shell/launch/StartScreenManager.h"
#include "shell/windows/WindowsManager.h"
#include "shop/ads/AdsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/offerpack/BuyOfferPackWindow.h"
#include "shop/wallet/CurrencyExtensions.h"
#include "shop/wallet/ShopContainer.h"
#include "shop/window/ShopWindow.h"

using namespace engine;

namespace {

// Secret is left out because it has no price key, so Prices returns null for it.
constexpr MiniGameType kPricedGames[] = {MiniGameType::Memo, MiniGameType::Lottery, MiniGameType::Fortune,
                                         MiniGameType::Slot};

// The window's parts are optional; this helper and the next skip one that is not set.
void SetActive(Node* node, bool active) {
  if (node) node->SetActive(active);
}

void SetText(Label* label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

std::string MiniGamesManager::NotificationReward::ToString() const {
  return "NotificationReward " + ShopContainer::TypeName(CurrencyType) + ":" + std::to_string(Amount);
}

MiniGamesManager::~MiniGamesManager() = default;

// Starts from a copy of the present services and replaces one only when the container resolves it,
// so a service set earlier survives a container that lacks it.
void MiniGamesManager::Inject(const Windows::DiContainer& container) {
  Services s = _services;
  if (auto* v = container.Resolve<ShopContainer>()) s.wallet = v;
  if (auto* v = container.Resolve<SignalBus>()) s.signals = v;
  if (auto* v = container.Resolve<AnalyticsController>()) s.analytics = v;
  if (auto* v = container.Resolve<WindowsManager>()) s.windows = v;
  if (auto* v = container.Resolve<StartScreenManager>()) s.startScreen = v;
  if (auto* v = container.Resolve<AdsManager>()) s.ads = v;
  if (auto* v = container.Resolve<ShopConfig>()) s.shopConfig = v;
  _services = s;
}

// The games are held as plain pointers and each gets a pointer back to this manager, so neither
// side may be used after the other is gone.
void MiniGamesManager::SetGames(std::vector<AMiniGame*> games) {
  _allMiniGames = std::move(games);
  for (AMiniGame* g : _allMiniGames) g->SetMiniGamesManager(this);
}

// A second call does nothing, which keeps the signals and buttons from being subscribed twice.
void MiniGamesManager::Setup() {
  if (_setUp) return;
  _setUp = true;
  PrepareMiniGamesPrices();
  _subscriptions += RemoteConfigManager::SaveDefaultConfig.Subscribe([this] { PrepareMiniGamesPrices(); });
  HideFast();
  if (_services.signals) {
    _subscriptions += _services.signals->Subscribe<ApplicationUnpause>([this] { OnAppUnpause(); });
    _subscriptions += _services.signals->Subscribe<ApplicationPause>([this] { OnAppPaused(); });
  }
  // The start counts as a resume and then as a pause point.
  OnAppUnpause();
  // Must follow the resume: that one reads the pause date left by the previous run, and storing
  // the present time first would leave no span to reward. On the very first run there is no stored
  // date, so the resume grants nothing.
  OnAppPaused();
  for (AMiniGame* g : _allMiniGames) g->HideFast();
  if (_parts.menuButton) _subscriptions += _parts.menuButton->OnClick.Subscribe([this] { CloseGame(); });
  if (_parts.playButton) _subscriptions += _parts.playButton->OnClick.Subscribe([this] { OnPlayPressed(); });
  // Added currency can change how the next play is paid, so an open game's button is drawn again.
  if (_services.wallet)
    _subscriptions += _services.wallet->OnCurrencyAdded.Subscribe([this](CurrencyType, int) {
      if (_miniGame) _miniGame->UpdateView();
    });
}

// Runs in Setup and again when the remote defaults are saved. It renews the tables only: the open
// game keeps the price that SetMiniGame cached.
void MiniGamesManager::PrepareMiniGamesPrices() {
  for (MiniGameType type : kPricedGames) {
    MiniGamePrices& prices = _miniGamePrices[type];
    // ParsePrices adds to the map, so a level absent from the new text would otherwise stay from
    // the old one.
    prices.Prices.clear();
    prices.ParsePrices(RemoteConfigManager::GetString(*MiniGameTypeExtension::PriceKey(type)));
  }
  UpdateView();
}

const MiniGamePrices* MiniGamesManager::Prices(MiniGameType type) const {
  auto it = _miniGamePrices.find(type);
  return it == _miniGamePrices.end() ? nullptr : &it->second;
}

void MiniGamesManager::SetMiniGameValue(AMiniGame* game) {
  _miniGame = game;
  DDebug::Log([&] {
    return std::string("Set MiniGame = ") + std::string(ToString(game ? game->GameType() : MiniGameType::Empty));
  });
}

// The order counts: the price is cached and the game set before AddFreeGame and UpdateView, which
// read both. The old session subscription is dropped before a new one is made, so reopening leaves
// just one.
void MiniGamesManager::SetMiniGame(MiniGameType miniGameType, const std::string& placementStart, ::GameType gameType) {
  _gameType = gameType;
  _openType = miniGameType;
  _newSession.Unsubscribe();
  if (_services.analytics) _newSession = _services.analytics->OnNewSession().Subscribe([this] { OnNewSession(); });
  // With 9 completed levels the player is on level 10; the default table "1-0.5" then gives 0.5,
  // and a price_delta of 100 would make the price 50 coins.
  if (const MiniGamePrices* prices = Prices(miniGameType))
    _ticketPriceCached = MiniGamePrices::CoinPrice(prices->GetPriceForCompletedLevels(ProgressManager::Instance() ? ProgressManager::GetCompletedCount() : 0),
                                                   RemoteConfigManager::GetInt(RemoteKey::price_delta));
  AMiniGame* found = nullptr;
  for (AMiniGame* g : _allMiniGames)
    if (g->GameType() == miniGameType) {
      found = g;
      break;
    }
  SetMiniGameValue(found);
  // The current game is null from here on, and CloseGame then closes the window by itself.
  if (!found) {
    DDebug::LogError([&] { return "[MiniGame] no game " + std::string(ToString(miniGameType)) + " in the window"; });
    return;
  }
  AddFreeGame();
  found->PrepareGame();
  if (_services.analytics) _services.analytics->SendMiniGameOpen(static_cast<int>(miniGameType), placementStart);
  DDebug::Log([&] { return "[MiniGame] SetMiniGame: " + std::string(ToString(miniGameType)); });
  SetScreen(miniGameType);
  UpdateView();
}

void MiniGamesManager::AddFreeGame() {
  if (_gameType != ::GameType::Force || !_miniGame || !_services.wallet) return;
  // Both ways to pay must be out of reach. With no ticket, 30 coins and a price of 50, a forced
  // game is free; with one ticket or 50 coins it is not.
  if (!_services.wallet->CanUseCurrencyCount(_miniGame->CurrencyType(), 1) &&
      !_services.wallet->CanUseCurrencyCount(CurrencyType::Coin, _ticketPriceCached))
    _isFreeGame = true;
}

void MiniGamesManager::SetScreen(MiniGameType miniGameType) {
  const ScreenManager::ScreenType screen = MiniGameTypeExtension::Screen(miniGameType);
  if (screen != ScreenManager::ScreenType::None) ScreenManager::CurrentScreen = screen;
}

// Tries the free play, then one ticket, then coins. The payment is taken before the interstitial,
// so by the time StartGame runs the play is already paid for.
void MiniGamesManager::OnPlayPressed() {
  if (!_miniGame) return;
  if (_miniGame->GameState() == ::GameState::IsPlaying) return;
  if (_isFreeGame) {
    StartGame();
    return;
  }
  ShopContainer* wallet = _services.wallet;
  const CurrencyType ticket = _miniGame->CurrencyType();
  if (wallet && wallet->CanUseCurrencyCount(ticket, 1)) {
    // The wallet has the last word: if it refuses in spite of the check, the press ends here and
    // nothing starts.
    if (!wallet->UseCurrencyCount(ticket, 1)) return;
    StartGame();
    return;
  }
  if (wallet && wallet->CanUseCurrencyCount(CurrencyType::Coin, _ticketPriceCached)) {
    if (!wallet->UseCurrencyCount(CurrencyType::Coin, _ticketPriceCached)) return;
    StartGame();
    return;
  }
  // A forced game never leads to the store. Once its free play is used up and nothing can pay, the
  // button reads as "continue" and this press closes the game.
  if (_gameType == ::GameType::Force) {
    CloseGame();
    return;
  }
  const std::string placement = std::string(EnumExtensions::ToAnalyticsString(ticket)) + "_button";
  if (OpenStore)
    OpenStore(placement);
  else
    DefaultStore(placement);
}

// The offer pack goes first, but only when UpdateProducts returns true; otherwise the shop opens.
// Whichever window is shown gets the placement.
void MiniGamesManager::DefaultStore(const std::string& placement) {
  WindowsManager* windows = _services.windows;
  if (!windows) return;
  auto* pack = windows->GetWindow<BuyOfferPackWindow>();
  if (pack && pack->UpdateProducts()) {
    windows->ShowWindow(pack, false);
    pack->Initialize(placement, nullptr);
    return;
  }
  if (auto* shop = windows->OpenWindow<ShopWindow>()) shop->Initialize(placement, nullptr);
}

void MiniGamesManager::StartGame() {
  if (!_miniGame) return;
  const LifetimeHandle alive = _lifetime.Handle();
  AMiniGame* game = _miniGame;
  auto completion = [this, alive, game] {
    // The ad may finish after this manager is gone or another game is set. The handle is tested
    // first because reading _miniGame already needs a living manager.
    if (!alive || _miniGame != game) return;
    // The free play counts as used only here, when the game really starts, and not at the press.
    _isFreeGame = false;
    if (_parts.miniGamesHelpTweener) _parts.miniGamesHelpTweener->Close();
    game->StartGame();
  };
  const Placement placement = game->InterPlacementOnGameStart();
  // A ShowInterstitial callback takes the place of the ads manager when set. With neither, the
  // game starts at once; otherwise it waits until the ad side calls completion.
  if (ShowInterstitial)
    ShowInterstitial(placement, completion);
  else if (_services.ads)
    _services.ads->ShowInterstitial(placement, completion, false);
  else
    completion();
}

void MiniGamesManager::CloseGame() {
  const LifetimeHandle alive = _lifetime.Handle();
  // Unlike in StartGame, the game is not captured: the one current when the ad ends is asked to
  // exit.
  auto completion = [this, alive] {
    if (!alive) return;
    _isFreeGame = false;
    if (_miniGame)
      _miniGame->TryExit();
    else if (_services.windows)
      _services.windows->CloseLast();  // a window without its game still closes
  };
  const Placement placement = _miniGame ? _miniGame->InterPlacementOnClose() : Placement::main;
  if (!_miniGame)
    completion();
  else if (ShowInterstitial)
    ShowInterstitial(placement, completion);
  else if (_services.ads)
    _services.ads->ShowInterstitial(placement, completion, false);
  else
    completion();
}

void MiniGamesManager::UpdateView() {
  if (!_miniGame) return;
  SetText(_parts.playButtonText, StringExtensions::Translate(_miniGame->StartButtonLockitKey()));
  if (_parts.playButton) {
    // Only these two states change the button; in any other it keeps its last setting.
    if (_miniGame->GameState() == ::GameState::ReadyToPlay) _parts.playButton->SetInteractable(true);
    if (_miniGame->GameState() == ::GameState::IsPlaying) _parts.playButton->SetInteractable(false);
    _parts.playButton->GetNode().SetActive(_miniGame->GameType() != MiniGameType::Secret);
  }
  ShopContainer* wallet = _services.wallet;
  const int tickets = wallet ? wallet->GetCurrencyCount(_miniGame->CurrencyType()) : 0;
  if (_parts.freePlayIcon && _services.shopConfig)
    if (const Sprite* icon = _services.shopConfig->GetSprite(_miniGame->CurrencyType()))
      _parts.freePlayIcon->SetSprite(icon);
  // Suppose the price is 50. Two tickets show the count 2. With no tickets, an unforced game shows
  // 50 even to a player with 30 coins, since the press then opens the store. A forced game with 30
  // coins shows a free play of "1" while _isFreeGame holds, and "continue" once it is cleared.
  if (tickets >= 1) {
    SetActive(_parts.playButtonFreePlay, true);
    SetText(_parts.freePlayCountText, CurrencyExtensions::ToCurrencyString(tickets));
    SetActive(_parts.playButtonTickets, false);
  } else if (_gameType != ::GameType::Force || (wallet && wallet->CanUseCurrencyCount(CurrencyType::Coin, _ticketPriceCached))) {
    SetActive(_parts.playButtonTickets, true);
    SetText(_parts.ticketsPlayCountText, std::to_string(_ticketPriceCached));
    SetActive(_parts.playButtonFreePlay, false);
  } else if (_isFreeGame) {
    SetActive(_parts.playButtonFreePlay, true);
    SetText(_parts.freePlayCountText, "1");
    SetActive(_parts.playButtonTickets, false);
  } else {
    // Replaces the game's own button text set at the top, so this must come later.
    SetText(_parts.playButtonText, StringExtensions::Translate("mg_button_continue"));
    SetActive(_parts.playButtonFreePlay, false);
    SetActive(_parts.playButtonTickets, false);
  }
}

void MiniGamesManager::SetInteractableButtons(bool interactable) {
  if (_parts.uiMainButtons) _parts.uiMainButtons->SetInteractable(interactable);
  if (_parts.uiTicketBoard) {
    _parts.uiTicketBoard->SetInteractable(interactable);
    _parts.uiTicketBoard->SetAlpha(interactable ? 1.0f : 0.5f);
  }
}

// Subscribed from SetMiniGame until Dispose, so a session that begins while a game is open sets
// the start screen to Home.
void MiniGamesManager::OnNewSession() {
  if (_services.startScreen) _services.startScreen->SetStartScreen(ScreenManager::ScreenType::Home, 0);
}

// Lets go of the current game only. The price tables, the game list and Setup's subscriptions
// stay, so SetMiniGame can open the next game without another Setup.
void MiniGamesManager::Dispose() {
  SetMiniGameValue(nullptr);
  _openType = MiniGameType::Empty;
  _newSession.Unsubscribe();
}

// Setup calls this before a game is chosen, hence the check for one; it then hides the listed
// games itself.
void MiniGamesManager::HideFast() {
  if (_parts.canvas) _parts.canvas->SetEnabled(false);
  if (_parts.canvasGroup) _parts.canvasGroup->SetBlocksRaycasts(false);
  if (_miniGame) _miniGame->HideFast();
  if (_parts.shopBouncingAnimation) _parts.shopBouncingAnimation->StopAnimation();
  if (_parts.miniGamesHelpTweener) _parts.miniGamesHelpTweener->CloseFast();
}

void MiniGamesManager::ShowFast() {
  if (_parts.canvas) _parts.canvas->SetEnabled(true);
  if (_parts.canvasGroup) _parts.canvasGroup->SetBlocksRaycasts(true);
  if (_miniGame) _miniGame->ShowFast();
  if (_parts.shopBouncingAnimation) _parts.shopBouncingAnimation->StopAnimation();
}

// The buttons are turned off at once, while the rest waits in the sequence, so nothing can be
// pressed during the opening. The last callback turns them on again, even when there is no game to
// show.
Tween MiniGamesManager::Show() {
  SetInteractableButtons(false);
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  // The canvas has to be on before the game's own opening tween, or that tween would run unseen.
  s.AppendCallback([this] {
    if (_parts.canvas) _parts.canvas->SetEnabled(true);
    if (_parts.canvasGroup) _parts.canvasGroup->SetBlocksRaycasts(true);
  });
  if (_miniGame) {
    s.Append(_miniGame->Show());
    s.AppendCallback([] { AudioManager::Play(SoundClipMiniGames::Start); });
  } else {
    s.AppendCallback([] { DDebug::LogError("[MiniGame] MiniGame is NULL. Can't show! Value = \"null\""); });
  }
  s.AppendCallback([this] {
    if (_parts.shopBouncingAnimation) _parts.shopBouncingAnimation->StartAnimation(2, 1.5f, 0.3f, 2.0f, false, 0);
    SetInteractableButtons(true);
  });
  return s;
}

Tween MiniGamesManager::Hide() {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  if (_miniGame) s.Append(_miniGame->Hide());
  // Placed after the game's closing tween for the same reason: switching the canvas off earlier
  // would cut the animation from view.
  s.AppendCallback([this] {
    if (_parts.canvas) _parts.canvas->SetEnabled(false);
    if (_parts.canvasGroup) _parts.canvasGroup->SetBlocksRaycasts(false);
    if (_parts.miniGamesHelpTweener) _parts.miniGamesHelpTweener->CloseFast();
  });
  return s;
}

// A game that is not forced gets an empty sequence, so the caller can use the result without a
// check.
Tween MiniGamesManager::ShowHelpTweener() {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  if (_gameType != ::GameType::Force || !_parts.miniGamesHelpTweener) return s;
  if (_miniGame) {
    const std::string_view help = MiniGameTypeExtension::HelpId(_miniGame->GameType());
    // Only the title differs by game; the description key stays the shared one. Memo gives
    // "mg_help_title_memo".
    if (!help.empty()) _parts.miniGamesHelpTweener->Initialize("mg_help_title_" + std::string(help), "");
  }
  s.Append(_parts.miniGamesHelpTweener->Show());
  return s;
}

// ---- weekday rewards ----

void MiniGamesManager::OnAppPaused() {
  // Local time, because OnAppUnpause compares it with the local RewardTime. The last-taken date is
  // kept in UTC and compared only with UTC.
  Tools::PlayerPrefsExtensions::SetDate(NOTIFICATION_START_PLANING_KEY, DateTime::Now());
}

void MiniGamesManager::OnAppUnpause() {
  using Tools::PlayerPrefsExtensions;
  const DateTime last = PlayerPrefsExtensions::GetDate(NOTIFICATION_LAST_TAKEN_KEY, DateTime::MinValue());
  const DateTime utcNow = DateTime::UtcNow();
  if (last > utcNow) return;  // the clock was set back
  if (!PlayerPrefs::HasKey(NOTIFICATION_START_PLANING_KEY)) return;
  const WeekdayTable table =
      ParseNotificationRewards(RemoteConfigManager::GetString(RemoteKey::mini_games_notification_rewards));
  // Stored even when no reward follows, and before any is given.
  PlayerPrefsExtensions::SetDate(NOTIFICATION_LAST_TAKEN_KEY, utcNow);
  const DateTime t = RewardTime();
  // Should the default be used, start equals t and WeekdayGrants returns nothing.
  const DateTime start = PlayerPrefsExtensions::GetDate(NOTIFICATION_START_PLANING_KEY, t);
  for (const NotificationReward& reward : WeekdayGrants(table, t, start)) {
    DDebug::Log([&] {
      return "[MiniGame] Get reward " + ShopContainer::TypeName(reward.CurrencyType) + " amount " +
             std::to_string(reward.Amount);
    });
    const std::string key = UnlockedKey(reward.CurrencyType);
    // The key is written only if absent, so a value already stored is left as it is.
    if (!PlayerPrefs::HasKey(key)) PlayerPrefsExtensions::SetBool(key, true);
    if (_services.wallet) _services.wallet->AddCurrencyCount(reward.CurrencyType, reward.Amount, false);
  }
}

// The text is a key in the player's prefs, so changing its form would lose the unlocks saved under
// the old one.
std::string MiniGamesManager::UnlockedKey(::CurrencyType ticket) {
  return "unlocked_mg_" + ShopContainer::TypeName(ticket);
}

// An entry such as {"game_id": "memo", "amount": 2, "text_id": 1} gives two Memo tickets for the
// day its key names. A bad entry is logged and skipped without harm to the others, while a text
// that is no object gives an empty table.
MiniGamesManager::WeekdayTable MiniGamesManager::ParseNotificationRewards(std::string_view jsonText) {
  WeekdayTable table;
  if (jsonText.size() > MaxRewardsTextLength) {
    DDebug::LogWarning("[MiniGame] Parse reward invalid config: the text is too long");
    return table;
  }
  // In the object's own order: the first valid entry of a day wins.
  const nlohmann::ordered_json root = nlohmann::ordered_json::parse(jsonText, nullptr, false);
  if (!root.is_object()) {
    DDebug::LogWarning("[MiniGame] Parse reward invalid config: not an object");
    return table;
  }
  // A missing number reads as -1 and still returns true; a wrong type or a value outside int
  // returns false. Both end in the entry being dropped below, so text_id must be present and 0 or
  // more though it is not stored.
  auto readInt = [](const nlohmann::ordered_json& o, const char* key, int& out) {
    auto it = o.find(key);
    if (it == o.end()) {
      out = -1;
      return true;
    }
    if (!it->is_number_integer()) return false;
    const int64_t v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
  };
  for (auto it = root.begin(); it != root.end(); ++it) {
    const std::string& key = it.key();
    if (!it->is_object()) {
      DDebug::LogWarning([&] { return "[MiniGame] Parse reward invalid config: " + key; });
      continue;
    }
    std::optional<::CurrencyType> currency;
    if (auto g = it->find("game_id"); g != it->end() && g->is_string())
      currency = GetMiniGameByNotificationId(g->get_ref<const std::string&>());
    int amount = -1;
    int textId = -1;
    const bool numbers = readInt(*it, "amount", amount) && readInt(*it, "text_id", textId);
    const std::optional<DayOfWeek> day = StringExtensions::TryParseDayOfWeek(key);
    if (!numbers || !currency || !day || amount < 0 || textId < 0 || table.count(static_cast<int>(*day))) {
      DDebug::LogWarning([&] { return "[MiniGame] Parse reward invalid values: " + key; });
      continue;
    }
    table[static_cast<int>(*day)] = NotificationReward{*currency, amount};
  }
  return table;
}

// Walks back one day at a time from rewardTime while the moment is later than start, newest first.
// With rewardTime Wednesday 19:00 and start Monday 20:00, Wednesday and Tuesday count and Monday
// 19:00 ends the walk. A start at exactly the reward hour does not earn that day, and
// MaxRewardDays bounds a long absence.
std::vector<MiniGamesManager::NotificationReward> MiniGamesManager::WeekdayGrants(const WeekdayTable& table,
                                                                                  DateTime rewardTime, DateTime start) {
  std::vector<NotificationReward> grants;
  DateTime t = rewardTime;
  for (int day = 0; day < MaxRewardDays && t > start; ++day) {
    if (auto it = table.find(t.DayOfWeek()); it != table.end()) grants.push_back(it->second);
    t = t.AddDays(-1);
  }
  return grants;
}

DateTime MiniGamesManager::RewardTime(DateTime startTime) {
  return startTime.Date().AddHours(19);
}

// The latest reward hour already passed, in local time. Wednesday 19:30 gives Wednesday 19:00,
// while 18:30, or 19:00 exactly, gives Tuesday 19:00.
DateTime MiniGamesManager::RewardTime() {
  const DateTime now = DateTime::Now();
  const DateTime today = RewardTime(now);
  return now > today ? today : today.AddDays(-1);
}

// These ids are not those of HelpId: "wheel" and "slot" here are "fortune" and "slots" there.
std::optional<CurrencyType> MiniGamesManager::GetMiniGameByNotificationId(std::string_view id) {
  if (id == "memo") return CurrencyType::Memo;
  if (id == "lotto") return CurrencyType::Loto;
  if (id == "wheel") return CurrencyType::Wheel;
  if (id == "slot") return CurrencyType::Slot;
  return std::nullopt;
}

// The inverse of GetMiniGameByNotificationId, so the two must change together. A currency that is
// no game's ticket gives an empty text.
std::string MiniGamesManager::GetMiniGameIdNotification(CurrencyType currency) {
  switch (currency) {
    case CurrencyType::Wheel: return "wheel";
    case CurrencyType::Loto: return "lotto";
    case CurrencyType::Slot: return "slot";
    case CurrencyType::Memo: return "memo";
    default: return "";
  }
}
