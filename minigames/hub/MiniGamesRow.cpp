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

using namespace engine;

namespace {

constexpr MiniGameType kRowGames[] = {MiniGameType::Lottery, MiniGameType::Memo, MiniGameType::Slot,
                                      MiniGameType::Fortune};

}  // namespace

RemoteKey MiniGamesButtonsView::ShowKey(MiniGameType game) {
  switch (game) {
    case MiniGameType::Memo:
      return RemoteKey::mgame_memo_show;
    case MiniGameType::Slot:
      return RemoteKey::mgame_slot_show;
    case MiniGameType::Fortune:
      return RemoteKey::mgame_wheel_show;
    default:
      return RemoteKey::mgame_loto_show;
  }
}

void MiniGamesButtonsView::SetButtons(std::vector<GameButton> buttons) {
  _buttons = std::move(buttons);
  _clicks.Clear();
  for (const GameButton& b : _buttons)
    if (b.button) {
      const MiniGameType type = b.type;
      _clicks += b.button->OnClick.Subscribe([this, type] {
        if (IsUnlocked(type)) Clicked.Invoke(type);
      });
    }
}

void MiniGamesButtonsView::Inject(const Windows::DiContainer& container) {
  if (auto* progress = container.Resolve<ProgressManager>()) _progress = progress;
}

bool MiniGamesButtonsView::Completed(int oneBasedLevel) const {
  if (!_progress || oneBasedLevel < 1) return false;
  return _progress->GetLevelInfo(oneBasedLevel - 1, true).Completed;
}

bool MiniGamesButtonsView::IsUnlocked(MiniGameType game) const {
  return Completed(RemoteConfigManager::GetLocalInt(ShowKey(game)));
}

void MiniGamesButtonsView::UpdateView() {
  const RemoteKey key = _homeScreen ? RemoteKey::mgame_icons_homescreen : RemoteKey::mgame_icons;
  _shown = Completed(RemoteConfigManager::GetLocalInt(key));
  GetNode().SetActive(_shown);
  for (const GameButton& b : _buttons)
    if (b.lock) b.lock->SetActive(!IsUnlocked(b.type));
}

Tween MiniGamesButtonsView::PlayAnimation() {
  const int interval = RemoteConfigManager::GetInt(RemoteKey::mg_animation_interval);
  const int finished = ProgressManager::GetLevelsCountCompleted();
  if (!_shown || interval < 1 || finished <= 0 || finished % interval != 0) return _tweens.CreateSequence();
  MiniGameType pick = static_cast<MiniGameType>(RemoteConfigManager::GetInt(RemoteKey::mg_animation_for));
  if (std::find(std::begin(kRowGames), std::end(kRowGames), pick) == std::end(kRowGames) || !IsUnlocked(pick)) {
    // The unlocked game after the last pulsed one, round the row.
    const int last = PlayerPrefs::GetInt(LastAnimatedKey, 0);
    pick = MiniGameType::Empty;
    for (int step = 1; step <= 4 && pick == MiniGameType::Empty; ++step) {
      const auto candidate = static_cast<MiniGameType>((last + step - 1) % 4 + 1);
      if (IsUnlocked(candidate)) pick = candidate;
    }
  }
  if (pick == MiniGameType::Empty) return _tweens.CreateSequence();
  return PlayAnimation(pick);
}

Tween MiniGamesButtonsView::PlayAnimation(MiniGameType game) {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  for (const GameButton& b : _buttons)
    if (b.type == game && b.button) {
      PlayerPrefs::SetInt(LastAnimatedKey, static_cast<int>(game));
      Node& n = b.button->GetNode();
      s.Append(DOScale(_tweens, n, 1.15f, 0.15f).SetEase(Ease::OutQuad));
      s.Append(DOScale(_tweens, n, 1.0f, 0.15f).SetEase(Ease::InQuad));
      break;
    }
  return s;
}

void MiniGamesStarter::Inject(const Windows::DiContainer& container) {
  if (_open) return;
  if (TweenController* flow = container.Resolve<TweenController>()) {
    const bool win = _screen != "menu";
    _open = [flow, win](MiniGameType game, GameType type) {
      if (win)
        flow->LoadMiniGameFromWinScreen(game, type == GameType::Force ? GameType::Force : GameType::FromWin, false);
      else
        flow->LoadMiniGameFromMenu(game, false, false);
    };
  }
}

void MiniGamesStarter::Initialize(std::function<void()> onClick, GameType gameType) {
  _onClick = std::move(onClick);
  _gameType = gameType;
  if (_row) _row->SetHomeScreen(_screen == "menu");
  if (_screen != "menu" && !_keysStored) {
    // The win and reward screens keep the unlock levels they first saw.
    for (RemoteKey key : {RemoteKey::mgame_icons, RemoteKey::mgame_loto_show, RemoteKey::mgame_memo_show,
                          RemoteKey::mgame_slot_show, RemoteKey::mgame_wheel_show})
      RemoteConfigManager::SaveIfNotSaved(key);
    _keysStored = true;
  }
  _click.Unsubscribe();
  if (_row)
    _click = _row->Clicked.Subscribe([this](MiniGameType game) {
      if (_onClick) _onClick();
      if (_open) _open(game, _gameType);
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
      buttons->push_back({type, nullptr, nullptr});
      if (!ShellTemplates::LinkComponent<Button>(
              n, entry, "button", b, "button", [row, buttons, index](Button* button) {
                (*buttons)[index].button = button;
                row->SetButtons(*buttons);
              }, e) ||
          !ShellTemplates::LinkNode<Node>(n, entry, "lock", b, [row, buttons, index](Node* lock) {
            (*buttons)[index].lock = lock;
            row->SetButtons(*buttons);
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
