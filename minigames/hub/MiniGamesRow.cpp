/*
 * Draws a row of mini-game buttons from remote level numbers, player progress and stored ticket
 * keys, and turns taps into opened games. The row view sorts each tap into one of two events, and
 * the starter listens to both: one opens the game, the other shows a toast. Click handlers, unlock
 * order, locks and badges all derive from the view's button list, which is replaced only through
 * SetButtons. The template builders at the end create the components and fill in their linked
 * parts through callbacks. Until the starter's Initialize has run with a row set, taps reach no
 * starter.
 */
#include "minigames/hub/MiniGamesRow.h"

#include <algorithm>

#include "engine/core/CompositeFormat.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/utilities/StringExtensions.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/TemplateFields.h"
#include "progression/progress/ProgressManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/flow/TweenController.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"
#include "minigames/hub/MiniGameTypeExtension.h"
#include "minigames/hub/MiniGamesManager.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;

namespace {

// The games a template may name in its "buttons" list; another name fails the build.
constexpr MiniGameType kRowGames[] = {MiniGameType::Lottery, MiniGameType::Memo, MiniGameType::Slot,
                                      MiniGameType::Fortune};

}  // namespace

RemoteKey MiniGamesButtonsView::ShowKey(MiniGameType game) {
  return MiniGameTypeExtension::GetRemoteKey(game);
}

MiniGamesButtonsView::~MiniGamesButtonsView() = default;

std::string MiniGamesButtonsView::CounterText(int count) {
  return count >= 100 ? "99+" : std::to_string(count);
}

// Replaces the whole list, so the old click handlers go first; otherwise one tap would fire twice.
// It may be called repeatedly while parts are still being linked, hence the null check on each
// button.
void MiniGamesButtonsView::SetButtons(std::vector<GameButton> buttons) {
  _buttons = std::move(buttons);
  _clicks.Clear();
  for (const GameButton& b : _buttons)
    if (b.button) {
      const MiniGameType type = b.type;
      _clicks += b.button->OnClick.Subscribe([this, type] {
        // Checked at the tap, not at subscription, so a game unlocked since then opens without
        // rebuilding the handlers.
        if (IsUnlocked(type))
          Clicked.Invoke(type);
        else
          LockedClicked.Invoke(type);
      });
    }
  Sort();
}

// Drops the handlers on the previous wallet before taking the new one. Null just detaches, after
// which ticket counts read 0. The view is not refreshed here; that waits for the next wallet event
// or UpdateView call.
void MiniGamesButtonsView::SetWallet(ShopContainer* wallet) {
  _walletEvents.Clear();
  _wallet = wallet;
  if (!_wallet) return;
  _walletEvents += _wallet->OnCurrencyAdded.Subscribe([this](CurrencyType, int) { UpdateView(); });
  _walletEvents += _wallet->OnCurrencyUsed.Subscribe([this](CurrencyType, int) { UpdateView(); });
}

// A service the container cannot resolve leaves the one set earlier in place.
void MiniGamesButtonsView::Inject(const Windows::DiContainer& container) {
  if (auto* progress = container.Resolve<ProgressManager>()) _progress = progress;
  if (auto* wallet = container.Resolve<ShopContainer>()) SetWallet(wallet);
  Sort();
}

bool MiniGamesButtonsView::Completed(int oneBasedLevel) const {
  // A level of 0 or less asks for nothing.
  if (oneBasedLevel < 1) return true;
  // Without progress no level counts as completed, so a row or game that asks for level 1 or more
  // stays closed.
  if (!_progress) return false;
  // Remote levels count from 1 and GetLevelInfo from 0: level 5 is looked up as 4.
  return _progress->GetLevelInfo(oneBasedLevel - 1, true).Completed;
}

bool MiniGamesButtonsView::IsUnlocked(MiniGameType game) const {
  if (Completed(RemoteConfigManager::GetLocalInt(ShowKey(game)))) return true;
  // A weekday ticket of the game unlocks it before its level.
  const std::optional<CurrencyType> ticket = MiniGameTypeExtension::Ticket(game);
  // Only the key's presence counts, not its value. A game without a ticket type can be unlocked by
  // level alone.
  return ticket && PlayerPrefs::HasKey(MiniGamesManager::UnlockedKey(*ticket));
}

// Rebuilds the unlock order that PlayAnimation walks, and moves the button nodes to match. It must
// run again after the button list changes.
void MiniGamesButtonsView::Sort() {
  std::vector<std::pair<int, MiniGameType>> levels;
  for (const GameButton& b : _buttons) levels.emplace_back(RemoteConfigManager::GetLocalInt(ShowKey(b.type)), b.type);
  // Stable, so games with equal levels keep their order in the list.
  std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  _sorted.clear();
  for (const auto& [level, type] : levels) {
    _sorted.push_back(type);
    for (const GameButton& b : _buttons)
      if (b.type == type && b.button) {
        Node& n = b.button->GetNode();
        // The level itself serves as sibling index, clamped to the parent's children. With four
        // children and levels 10, 20, 30 and 40, each clamps to 3 and is moved to the end in turn,
        // which leaves them in ascending order.
        if (n.Parent()) n.SetSiblingIndex(static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(level, 0)), n.Parent()->ChildCount() - 1)));
      }
  }
}

void MiniGamesButtonsView::UpdateView() {
  const RemoteKey key = _homeScreen ? RemoteKey::mgame_icons_homescreen : RemoteKey::mgame_icons;
  _shown = Completed(RemoteConfigManager::GetLocalInt(key));
  GetNode().SetActive(_shown);
  // The group is optional here, but when present it must be restored, since CloseFast leaves it
  // transparent and deaf to taps.
  if (CanvasGroup* group = GetNode().GetComponent<CanvasGroup>()) {
    group->SetAlpha(_shown ? 1.0f : 0.0f);
    group->SetInteractable(_shown);
    group->SetBlocksRaycasts(_shown);
  }
  // A hidden row keeps its old locks and counts; they are brought up to date by the next call that
  // shows it.
  if (!_shown) return;
  for (const GameButton& b : _buttons) {
    const bool unlocked = IsUnlocked(b.type);
    if (b.lock) b.lock->SetActive(!unlocked);
    if (b.title) b.title->SetColor(unlocked ? b.activeTitleColor : b.deactiveTitleColor);
    if (b.counter) {
      const std::optional<CurrencyType> ticket = MiniGameTypeExtension::Ticket(b.type);
      const int count = _wallet && ticket ? _wallet->GetCurrencyCount(*ticket) : 0;
      // The badge is the counter's parent, or the label itself when it has none. It appears only
      // for an unlocked game with at least one ticket.
      Node* badge = b.counter->GetNode().Parent() ? b.counter->GetNode().Parent() : &b.counter->GetNode();
      badge->SetActive(count > 0 && unlocked);
      b.counter->SetText(CounterText(count));
    }
  }
}

// Adds the group if the node has none. The node's active state and _shown stay as they were, so
// IsShown does not reflect this call; UpdateView makes a completed row visible again.
void MiniGamesButtonsView::CloseFast() {
  CanvasGroup* group = GetNode().GetComponent<CanvasGroup>();
  if (!group) group = GetNode().AddComponent<CanvasGroup>();
  group->SetAlpha(0);
  group->SetInteractable(false);
  group->SetBlocksRaycasts(false);
}

Tween MiniGamesButtonsView::PlayAnimation() {
  int interval = RemoteConfigManager::GetInt(RemoteKey::mg_animation_interval);
  // Intervals of 1, 0 or below all mean every level, which also keeps the remainder below from
  // dividing by zero.
  if (interval < 2) interval = 1;
  // With interval 3, a last finished level of 5 gives 6 and pulses, while 6 gives 7 and does not.
  // Without a ProgressManager the result is 0, which passes for every interval.
  const int64_t finished = static_cast<int64_t>(ProgressManager::Instance() ? ProgressManager::GetLastFinishedLevel() : -1) + 1;
  if (finished % interval != 0) return _tweens.CreateSequence();
  const int target = RemoteConfigManager::GetInt(RemoteKey::mg_animation_for);
  if (target >= 1 && target <= 4) {
    const auto game = static_cast<MiniGameType>(target);
    // A configured game that is still locked gives no pulse at all; the search below is not used
    // as a substitute.
    if (!IsUnlocked(game)) return _tweens.CreateSequence();
    return PlayAnimation(game);
  }
  // The next unlocked game after the last pulsed one, in unlock order, round the row.
  const int last = PlayerPrefs::GetInt(LastAnimatedKey, 1);
  // Stays -1 when the last pulsed game is not in the row, so the search starts at index 0.
  int i = -1;
  for (size_t k = 0; k < _sorted.size(); ++k)
    if (static_cast<int>(_sorted[k]) == last) i = static_cast<int>(k);
  const int n = static_cast<int>(_sorted.size());
  // With four games and the last pulsed at index 2, the order tried is 3, 0, 1, 2: the same game
  // comes again only if no other is unlocked. An empty row skips the loop, and with it the
  // remainder by zero.
  for (int step = 1; step <= std::min(4, n); ++step) {
    const MiniGameType candidate = _sorted[static_cast<size_t>((i + step) % n)];
    if (IsUnlocked(candidate)) return PlayAnimation(candidate);
  }
  return _tweens.CreateSequence();
}

Tween MiniGamesButtonsView::PlayAnimation(MiniGameType game) {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  for (const GameButton& b : _buttons)
    if (b.type == game && (b.icon || b.button)) {
      Node& n = b.icon ? *b.icon : b.button->GetNode();
      s.Append(DOScale(_tweens, n, 1.5f, 0.2f));
      s.Append(DOScale(_tweens, n, 1.3f, 0.2f));
      s.Append(DOScale(_tweens, n, 1.5f, 0.2f));
      s.Append(DOScale(_tweens, n, 1.0f, 0.3f));
      break;
    }
  // Stored at the end of the sequence, so a pulse cut short before then does not advance the
  // rotation.
  s.AppendCallback([game] { PlayerPrefs::SetInt(LastAnimatedKey, static_cast<int>(game)); });
  return s;
}

// Fills in only what is not already set, so an opener or toast given beforehand wins. The screen
// name is copied here; SetScreen has to come first, as a later change does not reach this opener.
void MiniGamesStarter::Inject(const Windows::DiContainer& container) {
  if (!_open)
    if (TweenController* flow = container.Resolve<TweenController>()) {
      const std::string screen = _screen;
      _open = [flow, screen](MiniGameType game, GameType type) {
        if (screen == "win")
          flow->LoadMiniGameFromWinScreen(game, type, false);
        else
          flow->LoadMiniGameFromMenu(game, true, screen == "reward");
      };
    }
  if (!ShowToast)
    if (WindowsManager* windows = container.Resolve<WindowsManager>())
      ShowToast = [windows](const std::string& title, const std::string& message, const std::string& button) {
        if (auto* toast = windows->OpenWindow<ToastInfoAnimatedPosWindow>()) toast->Initialize(title, message, button, nullptr);
      };
}

void MiniGamesStarter::Initialize(std::function<void()> onClick, GameType gameType) {
  _onClick = std::move(onClick);
  _gameType = gameType;
  // Overrides the "home" value the row got from its template.
  if (_row) _row->SetHomeScreen(_screen == "menu");
  if (_screen != "menu" && !_keysStored) {
    // The win and reward screens keep the unlock levels they first saw.
    for (RemoteKey key : {RemoteKey::mgame_icons, RemoteKey::mgame_loto_show, RemoteKey::mgame_memo_show,
                          RemoteKey::mgame_slot_show, RemoteKey::mgame_wheel_show})
      RemoteConfigManager::SaveIfNotSaved(key);
    _keysStored = true;
  }
  // Initialize can run on every showing; dropping the old handlers keeps one tap from opening a
  // game twice.
  _click.Unsubscribe();
  _lockedClick.Unsubscribe();
  if (!_row) return;
  _click = _row->Clicked.Subscribe([this](MiniGameType game) {
    if (_onClick) _onClick();
    if (_open) _open(game, _gameType);
  });
  _lockedClick = _row->LockedClicked.Subscribe([this](MiniGameType game) {
    if (!ShowToast) return;
    const int level = RemoteConfigManager::GetLocalInt(MiniGamesButtonsView::ShowKey(game));
    ShowToast(StringExtensions::Translate("mg_popup_locked"),
              engine::Format(StringExtensions::Translate("mg_popup_complete_levels"), level),
              StringExtensions::Translate("mg_popup_button_ok"));
  });
}

namespace MiniGamesRowTemplates {

void Register(ComponentRegistry& registry, TweenManager& tweens) {
  registry.Register("MiniGamesButtonsView", [t = &tweens](Node& n, const nlohmann::json& j, TemplateBuild& b,
                                                          std::string& e) {
    auto* row = n.AddComponent<MiniGamesButtonsView>(*t);
    bool home = false;
    if (!TemplateFields::ReadBool(j, "home", home, e)) return false;
    row->SetHomeScreen(home);
    if (!j.contains("buttons")) return true;
    if (!j["buttons"].is_array()) {
      e = "'buttons' must be a list";
      return false;
    }
    // Shared with the link callbacks, which keep the list alive after this builder returns.
    auto buttons = std::make_shared<std::vector<MiniGamesButtonsView::GameButton>>();
    for (const auto& entry : j["buttons"]) {
      std::string game;
      if (!entry.is_object() || !TemplateFields::ReadString(entry, "game", game, e)) return false;
      MiniGameType type = MiniGameType::Empty;
      for (MiniGameType g : kRowGames)
        if (ToString(g) == game) type = g;
      if (type == MiniGameType::Empty) {
        e = "'" + game + "' is no mini game of the row";
        return false;
      }
      const size_t index = buttons->size();
      MiniGamesButtonsView::GameButton button;
      button.type = type;
      if (!TemplateFields::ReadColor(entry, "activeTitleColor", button.activeTitleColor, e) ||
          !TemplateFields::ReadColor(entry, "deactiveTitleColor", button.deactiveTitleColor, e))
        return false;
      buttons->push_back(button);
      // Finds its entry by index because the list may reallocate as entries are added. Each linked
      // part passes the whole list to SetButtons again, so the row is usable with whatever parts
      // it has so far.
      auto apply = [row, buttons, index](auto set) {
        set((*buttons)[index]);
        row->SetButtons(*buttons);
      };
      if (!ShellTemplates::LinkComponent<Button>(n, entry, "button", b, "button", [apply](Button* c) {
            apply([c](MiniGamesButtonsView::GameButton& g) { g.button = c; });
          }, e) ||
          !ShellTemplates::LinkNode<Node>(n, entry, "lock", b, [apply](Node* c) {
            apply([c](MiniGamesButtonsView::GameButton& g) { g.lock = c; });
          }, e) ||
          !ShellTemplates::LinkNode<Node>(n, entry, "icon", b, [apply](Node* c) {
            apply([c](MiniGamesButtonsView::GameButton& g) { g.icon = c; });
          }, e) ||
          !ShellTemplates::LinkComponent<Label>(n, entry, "title", b, "label", [apply](Label* c) {
            apply([c](MiniGamesButtonsView::GameButton& g) { g.title = c; });
          }, e) ||
          !ShellTemplates::LinkComponent<Label>(n, entry, "counter", b, "label", [apply](Label* c) {
            apply([c](MiniGamesButtonsView::GameButton& g) { g.counter = c; });
          }, e))
        return false;
    }
    return true;
  });
  registry.Register("MiniGamesStarter", [](Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
    auto* starter = n.AddComponent<MiniGamesStarter>();
    std::string screen = "menu";
    if (!TemplateFields::ReadString(j, "screen", screen, e)) return false;
    starter->SetScreen(screen);
    return ShellTemplates::LinkComponent<MiniGamesButtonsView>(
        n, j, "row", b, "mini-game row", [starter](MiniGamesButtonsView* row) { starter->SetRow(row); }, e);
  });
  registry.Register("MiniGamesHelpTweener", [t = &tweens](Node& n, const nlohmann::json& j, TemplateBuild& b,
                                                          std::string& e) {
    float delay = 0.5f;
    if (!TemplateFields::ReadNumber(j, "delay", delay, e)) return false;
    // The group has to exist before the help component, whose constructor takes it.
    CanvasGroup* group = n.GetComponent<CanvasGroup>();
    if (!group) group = n.AddComponent<CanvasGroup>();
    auto* help = n.AddComponent<MiniGamesHelpTweener>(*t, group, delay);
    std::string title, description;
    if (!TemplateFields::ReadString(j, "titleKey", title, e) ||
        !TemplateFields::ReadString(j, "descriptionKey", description, e))
      return false;
    help->Initialize(title, description);
    return ShellTemplates::LinkComponent<Label>(n, j, "infoText", b, "label",
                                                [help](Label* l) { help->SetInfoText(l); }, e) &&
           ShellTemplates::LinkComponent<Button>(n, j, "closeButton", b, "button",
                                                 [help](Button* c) { help->SetCloseButton(c); }, e);
  });
}

}  // namespace MiniGamesRowTemplates
