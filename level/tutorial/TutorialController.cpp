/*
 * Runs the lesson that belongs to the stored tutorial step for one level. Initialize must come
 * first, since StartTutorial does nothing without the level's hand, touch manager and gameplay.
 * StartTutorial hooks their events; the handlers show texts or a booster's bubble, and at the
 * lesson's end SetStep stores the next step and Hide clears the screen. Clear cuts a lesson short
 * by dropping the hooks and ending the level's Lifetime. The shop subscription outlasts levels and
 * reaches a lesson through _boosterClick.
 */
#include "level/tutorial/TutorialController.h"

#include <algorithm>
#include <memory>

#include "engine/ui/Node.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"
#include "level/tutorial/TutorialManager.h"
#include "puzzle/hand/TileHandPanel.h"
#include "remote/config/RemoteConfigManager.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;
using Localization::LocalizationManager;

namespace {

int Lvl(RemoteKey key) {
  return RemoteConfigManager::GetLocalInt(key);
}

// True for an empty text and for one made of spaces, tabs or line breaks alone; ShowText treats
// both as nothing to show.
bool Blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

TutorialController::TutorialController(const Deps& deps) : _d(deps) {
  if (_d.shopContainer)
    _used = _d.shopContainer->OnCurrencyUsed.Subscribe(
        [this](CurrencyType type, int left) { ShopContainerOnBoosterUsed(type, left); });
}

TutorialController::~TutorialController() {
  _textSequence.Kill();
}

// The three objects are kept as plain pointers, so they must live until the next Clear or
// Initialize.
void TutorialController::Initialize(TileHandPanel& hand, BoardTouchManager& touchManager, AGameplay& gameplay) {
  Clear();
  _tileHandPanel = &hand;
  _touchManager = &touchManager;
  _gameplay = &gameplay;
}

void TutorialController::Clear() {
  _levelHooks.Clear();
  _boosterClick = nullptr;
  // Replacing the Lifetime ends the old one, so handles taken by the previous lesson test false
  // and its closures return early.
  _level = std::make_unique<Lifetime>();
  _tileHandPanel = nullptr;
  _touchManager = nullptr;
  _gameplay = nullptr;
  _textSequence.Kill();
  if (_d.tutorialText) {
    _d.tutorialText->SetText("");
    // A fade killed halfway leaves the label partly transparent, so its alpha is put back to 1.
    _d.tutorialText->SetColor(_d.tutorialText->GetColor().WithAlpha(1));
  }
  if (!_d.boosterViewController) return;
  for (CurrencyType type : {CurrencyType::Back, CurrencyType::Hint, CurrencyType::Switch, CurrencyType::Shuffle})
    _d.boosterViewController->Select(type, false);
  _d.boosterViewController->ClosePopup(true);
}

// The result is above current in each case. With current 5, next 3 and lesson levels 1, 5, 3, 8, 9
// and 7, next is refused and the lowest level above 5 gives 7. With current 10, next 10 and an end
// of 10 no level qualifies, and the last line returns 11.
int TutorialController::NextStepAbove(int current, int next) {
  if (next > current) return next;
  int best = TutorialManager::TUTORIAL_LEVELS;
  for (int step : {1, Lvl(RemoteKey::booster_undo_lvl), Lvl(RemoteKey::booster_hint_lvl),
                   Lvl(RemoteKey::booster_switch_lvl), Lvl(RemoteKey::booster_shuffle_lvl),
                   Lvl(RemoteKey::autoswitch_lvl)})
    if (step > current && step < best) best = step;
  return std::max(best, current + 1);
}

void TutorialController::SetStep(int next) {
  TutorialManager& m = _d.tutorialManager;
  m.TutorialLevel(NextStepAbove(m.TutorialLevel(), next));
}

void TutorialController::StartTutorial() {
  if (!_gameplay || !_touchManager || !_tileHandPanel) return;
  const int step = _d.tutorialManager.TutorialLevel();
  const LifetimeHandle level = _level->Handle();
  if (step == 0) {
    // Both handlers copy the pointer, not the flags, so they share one pair and each text is shown
    // once per level.
    auto shown = std::make_shared<std::pair<bool, bool>>(false, false);  // step 2's text, step 3's
    _levelHooks += _tileHandPanel->OnCellsCollected.Subscribe([this, shown] {
      if (shown->second) return;
      shown->second = true;
      ShowText(LocalizationManager::TranslateKey("tutorial_text_step_3"));
    });
    _levelHooks += _touchManager->OnMouseDown.Subscribe([this, shown](CellItem* item, Vector2) {
      if (!item || shown->first) return;
      shown->first = true;
      ShowText(LocalizationManager::TranslateKey("tutorial_text_step_2"));
    });
    _levelHooks += _gameplay->OnGameCompleted.Subscribe([this] {
      SetStep(1);
      Hide();
    });
    ShowText(LocalizationManager::TranslateKey("tutorial_text_step_1"));
  }
  if (step == 1) {
    _levelHooks += _gameplay->OnGameCompleted.Subscribe([this] {
      SetStep(Lvl(RemoteKey::booster_undo_lvl));
      // From now on these three levels stay as they are on this device.
      for (RemoteKey key : {RemoteKey::booster_undo_lvl, RemoteKey::booster_hint_lvl, RemoteKey::booster_shuffle_lvl})
        RemoteConfigManager::SetLocalInt(key, RemoteConfigManager::GetLocalInt(key));
      Hide();
    });
    ShowText(LocalizationManager::TranslateKey("tutorial_text_step_4"));
  }
  if (step == Lvl(RemoteKey::booster_undo_lvl)) {
    // The undo lesson waits for the first press on a tile, because before that there is no move to
    // take back. That is why BoosterStep below gets atOnce false and no bubble text.
    auto done = std::make_shared<bool>(false);
    _levelHooks += _touchManager->OnMouseDown.Subscribe([this, done, level](CellItem* item, Vector2) {
      if (!item || *done || !level) return;
      *done = true;
      if (_d.boosterViewController) {
        _d.boosterViewController->Select(CurrencyType::Back, true);
        _d.boosterViewController->OpenPopup(CurrencyType::Back, "tutorial_text_hint_undo", false);
      }
    });
    BoosterStep(CurrencyType::Back, Lvl(RemoteKey::booster_hint_lvl), nullptr, false);
  }
  if (step == Lvl(RemoteKey::booster_hint_lvl))
    BoosterStep(CurrencyType::Hint, Lvl(RemoteKey::booster_switch_lvl), "tutorial_text_hint_lamp", true);
  if (step == Lvl(RemoteKey::booster_switch_lvl))
    BoosterStep(CurrencyType::Switch, Lvl(RemoteKey::booster_shuffle_lvl), "tutorial_text_hint_switch", true);
  if (step == Lvl(RemoteKey::booster_shuffle_lvl))
    BoosterStep(CurrencyType::Shuffle, Lvl(RemoteKey::autoswitch_lvl), "tutorial_text_hint_shuffle", true);
  if (step == Lvl(RemoteKey::autoswitch_lvl))
    BoosterStep(CurrencyType::Switch, TutorialManager::TUTORIAL_LEVELS, "tutorial_text_autoswitch", true);
}

// Arms the two ways a booster lesson can end: the booster is spent or the level is won. bubbleKey
// may be null only when atOnce is false, since OpenPopup takes a std::string built from it.
void TutorialController::BoosterStep(CurrencyType booster, int nextStep, const char* bubbleKey, bool atOnce) {
  // Shared by the copies of end in the event and in _boosterClick, so whichever comes second finds
  // it set and the step moves once.
  auto ended = std::make_shared<bool>(false);
  const LifetimeHandle level = _level->Handle();
  auto end = [this, ended, nextStep, level] {
    if (*ended || !level) return;
    *ended = true;
    SetStep(nextStep);
    Hide();
    _boosterClick = nullptr;
  };
  _boosterClick = [booster, end](CurrencyType used) {
    if (used == booster) end();
  };
  _levelHooks += _gameplay->OnGameCompleted.Subscribe(end);
  if (atOnce && _d.boosterViewController) {
    _d.boosterViewController->Select(booster, true);
    _d.boosterViewController->OpenPopup(booster, bubbleKey, false);
  }
}

void TutorialController::ShopContainerOnBoosterUsed(CurrencyType currency, int) {
  if (!_boosterClick) return;
  // Calling the member directly would destroy the function while it is still running.
  auto click = _boosterClick;  // the step's end clears it
  click(currency);
}

void TutorialController::Hide() {
  ShowText("");
  if (!_d.boosterViewController) return;
  for (CurrencyType type : {CurrencyType::Back, CurrencyType::Hint, CurrencyType::Switch, CurrencyType::Shuffle})
    _d.boosterViewController->Select(type, false);
  _d.boosterViewController->ClosePopup(false);
}

void TutorialController::ShowText(const std::string& text) {
  Label* label = _d.tutorialText;
  if (!label || text == label->Text()) return;
  // The previous sequence is finished and dropped first, so two sequences do not fade the same
  // label at once.
  _textSequence.Complete(true);
  _textSequence.Kill();
  _textSequence = _d.tweens.CreateSequence();
  _textSequence.SetTarget(label->GetNode().Handle());
  const float d = _d.duration;
  if (Blank(text)) {
    _textSequence.Append(DOFade(_d.tweens, *label, 0, d));
    _textSequence.AppendCallback([label] { label->SetText(""); });
    return;
  }
  // With nothing on show the fade-out is skipped and the text fades in within one duration.
  // Replacing a visible text takes two, 0.6 s at the default 0.3.
  if (Blank(label->Text())) {
    label->SetColor(label->GetColor().WithAlpha(0));
    label->SetText(text);
  } else {
    _textSequence.Append(DOFade(_d.tweens, *label, 0, d));
    _textSequence.AppendCallback([label, text] { label->SetText(text); });
  }
  _textSequence.Append(DOFade(_d.tweens, *label, 1, d));
}
