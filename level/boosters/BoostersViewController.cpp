/*
 * Runs the bar of four booster buttons and, in BoosterObserver, a label that follows the count of
 * one booster. Start draws the buttons from the wallet and registers for its changes; UpdateView
 * then redraws the changed type through SetValue, which decides between locked, count and ad
 * badge. A tap either opens a toast or goes on to the game manager. UpdateAllInteractions sets the
 * idle deadline that Update checks against its own clock before the buttons jump. Both classes
 * register themselves with the wallet by pointer, so they must leave it before they are destroyed.
 */
#include "level/boosters/BoostersViewController.h"

#include <stdexcept>

#include "engine/core/CompositeFormat.h"
#include "engine/ui/Node.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/TemplateFields.h"
#include "foundation/localization/LocalizationManager.h"
#include "level/tutorial/TutorialManager.h"
#include "puzzle/rules/AGameplay.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;
using Localization::LocalizationManager;

namespace {

// Also the order in which the buttons jump, one after the other.
constexpr CurrencyType kOrder[] = {CurrencyType::Switch, CurrencyType::Back, CurrencyType::Hint,
                                   CurrencyType::Shuffle};

void SetGroup(CanvasGroup* group, bool on) {
  if (!group) return;
  group->SetAlpha(on ? 1.0f : 0.0f);
  group->SetInteractable(on);
  group->SetBlocksRaycasts(on);
}

}  // namespace

BoostersViewController::BoostersViewController(const Deps& deps, const Parts& parts) : _d(deps), _parts(parts) {}

BoosterView& BoostersViewController::ViewOf(CurrencyType type) {
  return const_cast<BoosterView&>(static_cast<const BoostersViewController&>(*this).ViewOf(type));
}

const BoosterView& BoostersViewController::ViewOf(CurrencyType type) const {
  switch (type) {
    case CurrencyType::Back:
      return _parts.back;
    case CurrencyType::Hint:
      return _parts.hint;
    case CurrencyType::Shuffle:
      return _parts.shuffle;
    case CurrencyType::Switch:
      return _parts.magnifier;
    default:
      // SetValue filters other types out before it gets here, but Select and OpenPopup do not, so
      // their callers must pass one of the four boosters.
      throw std::out_of_range("type");
  }
}

int BoostersViewController::UnlockLevel(CurrencyType type) {
  switch (type) {
    case CurrencyType::Back:
      return RemoteConfigManager::GetLocalInt(RemoteKey::booster_undo_lvl);
    case CurrencyType::Hint:
      return RemoteConfigManager::GetLocalInt(RemoteKey::booster_hint_lvl);
    case CurrencyType::Shuffle:
      return RemoteConfigManager::GetLocalInt(RemoteKey::booster_shuffle_lvl);
    // Serves Switch, and would answer for other types too instead of throwing as ViewOf does.
    default:
      return RemoteConfigManager::GetLocalInt(RemoteKey::booster_switch_lvl);
  }
}

void BoostersViewController::Start() {
  for (CurrencyType type : kOrder)
    SetValue(type, _d.shopContainer ? _d.shopContainer->GetCurrencyCount(type) : 0);
  Wire(_parts.magnifier, &BoostersViewController::OnClickMagnifier);
  Wire(_parts.back, &BoostersViewController::OnClickUndo);
  Wire(_parts.hint, &BoostersViewController::OnClickHint);
  Wire(_parts.shuffle, &BoostersViewController::OnClickShuffle);
  // The flag keeps a repeated Start from registering the observer twice and tells Detach whether
  // there is anything to remove.
  if (_d.shopContainer && !_observing) {
    _d.shopContainer->AddObserver(this);
    _observing = true;
  }
}

void BoostersViewController::OnDestroy() {
  Detach();
  _jumpAnimation.Kill();
  // A slide nested in another sequence belongs to that sequence, so only a free-standing one is
  // killed here.
  if (!_slide.IsNested()) _slide.Kill();
}

// Afterwards counts read as 0 and taps no longer arrive. Clearing the pointer makes a second call,
// such as the one from OnDestroy, harmless to the wallet.
void BoostersViewController::Detach() {
  if (_d.shopContainer && _observing) _d.shopContainer->RemoveObserver(this);
  _observing = false;
  _d.shopContainer = nullptr;
  _clicks.Clear();
}

void BoostersViewController::Wire(BoosterView& view, void (BoostersViewController::*click)()) {
  // The lambda captures this; collecting the subscriptions in _clicks lets Detach drop them
  // together.
  if (view.button) _clicks += view.button->OnClick.Subscribe([this, click] { (this->*click)(); });
}

void BoostersViewController::UpdateView(CurrencyType type) {
  if (type != CurrencyType::Back && type != CurrencyType::Hint && type != CurrencyType::Shuffle &&
      type != CurrencyType::Switch)
    return;
  SetValue(type, _d.shopContainer ? _d.shopContainer->GetCurrencyCount(type) : 0);
}

void BoostersViewController::SetValue(CurrencyType type, int value) {
  if (type != CurrencyType::Back && type != CurrencyType::Hint && type != CurrencyType::Shuffle &&
      type != CurrencyType::Switch)
    return;
  BoosterView& view = ViewOf(type);
  const int unlock = UnlockLevel(type);
  // A negative unlock level removes the Switch button altogether and leaves the rest of its view
  // untouched. The other three boosters have no such hidden state.
  if (type == CurrencyType::Switch) {
    if (view.gameObject) view.gameObject->SetActive(unlock >= 0);
    if (unlock < 0) return;
  }
  const int step = _d.tutorialManager ? _d.tutorialManager->TutorialLevel() : TutorialManager::TUTORIAL_LEVELS;
  // With unlock at 5, step 6 is unlocked, step 4 is locked, and step 5 is unlocked only while the
  // current level is 5 itself. Without a tutorial manager the step is TUTORIAL_LEVELS.
  const bool unlocked = step > unlock || (step == unlock && unlock == _d.gameManager.CurrentLevel());
  view.locked = !unlocked;
  if (view.locked) {
    // A locked booster shows its main badge with the block over it and no number; the wallet's
    // count plays no part.
    SetGroup(view.mainBadge, true);
    SetGroup(view.adBadge, false);
    if (view.block) view.block->SetActive(true);
    if (view.countText) view.countText->GetNode().SetActive(false);
    return;
  }
  const bool ads = RemoteConfigManager::GetInt(RemoteKey::booster_ads) == 1;
  // A count of 3 shows the main badge. At 0 the ad badge replaces it if ads are on; otherwise the
  // main badge stays. The label reads "+" at 0 in both cases.
  SetGroup(view.mainBadge, value > 0 || !ads);
  SetGroup(view.adBadge, ads && value == 0);
  if (view.block) view.block->SetActive(false);
  if (view.countText) {
    view.countText->GetNode().SetActive(true);
    view.countText->SetText(value == 0 ? std::string("+") : std::to_string(value));
  }
}

// The gameplay pointer is kept for later taps on undo and hint, so it must stay valid until the
// next call replaces it; null is accepted. Locked buttons are made interactable too, because a tap
// on one has to open its toast.
void BoostersViewController::UpdateAllInteractions(AGameplay* gameplay) {
  _gameplay = gameplay;
  for (CurrencyType type : kOrder)
    if (Button* b = ViewOf(type).button) b->SetInteractable(true);
  const bool anyLocked = IsBackLocked() || IsHintLocked() || IsShuffleLocked() || IsMagnifierLocked();
  // The idle time counts from this call. -1 means that no jump is planned, which is also the case
  // while one of the boosters is locked.
  _timeToJump = !_isJumped && _d.gameManager.IsActiveGame() && !anyLocked
                    ? GameTime() + TIME_USER_INACTIVE_TO_JUMP
                    : -1;
}

void BoostersViewController::SetActiveInteractions(bool active) {
  if (!_parts.canvasGroup) return;
  _parts.canvasGroup->SetInteractable(active);
  _parts.canvasGroup->SetBlocksRaycasts(active);
}

void BoostersViewController::ResetJump() {
  CancelJump();
}

// Completing before killing leaves the buttons at their final scale of 1; killing alone could
// freeze one in mid-jump, up to 1.23 or beyond. No new jump follows until UpdateAllInteractions
// sets another deadline.
void BoostersViewController::CancelJump() {
  _timeToJump = -1;
  _isJumped = false;
  if (_jumpAnimation.IsActive()) {
    _jumpAnimation.Complete(false);
    _jumpAnimation.Kill();
  }
}

// Returns -1 when no jump is planned or it has already started, and 0 when it is due but held
// back, for example by a shuffle.
double BoostersViewController::SecondsUntilJump() const {
  if (_isJumped || _timeToJump < 0) return -1;
  return std::max(0.0, _timeToJump - GameTime());
}

void BoostersViewController::Update(float deltaTime) {
  // The clock runs on even while the game is inactive or shuffling, so a deadline passed in that
  // time makes the buttons jump on the first update that is free to do so.
  _gameTime += deltaTime;
  if (_isJumped || _timeToJump < 0 || !_d.gameManager.IsActiveGame() || _d.gameManager.IsShuffling()) return;
  if (GameTime() < _timeToJump) return;
  // Stays set after the animation ends, so the buttons jump once and not again until CancelJump
  // clears it.
  _isJumped = true;
  StartJump();
}

void BoostersViewController::StartJump() {
  _jumpAnimation.Kill();
  _jumpAnimation = _d.tweens.CreateSequence();
  _jumpAnimation.SetTarget(GetNode().Handle());
  // Each button takes 0.25 + 0.4 + 0.25 = 0.9 seconds, so four take 3.6. Hidden or disabled
  // buttons are skipped and leave no gap.
  for (CurrencyType type : kOrder) {
    const BoosterView& view = ViewOf(type);
    if (!view.button || !view.button->IsInteractable() || !view.gameObject || !view.gameObject->ActiveSelf()) continue;
    Node& n = view.button->GetNode();
    _jumpAnimation.Append(DOScale(_d.tweens, n, 1.23f, 0.25f).SetEase(Ease::OutBack));
    _jumpAnimation.AppendInterval(0.4f);
    _jumpAnimation.Append(DOScale(_d.tweens, n, 1.0f, 0.25f).SetEase(Ease::OutBack));
  }
}

// ---- taps ----

void BoostersViewController::OpenLocked(int unlockLevel) {
  // The level is shown one higher than it is stored: an unlock level of 4 reads as 5. Without a
  // windows manager or a window the tap does nothing.
  if (!_d.windowsManager) return;
  auto* window = _d.windowsManager->OpenWindow<ToastInfoAnimatedPosWindow>();
  if (!window) return;
  // The shipped title names the level too ("... at level {0}").
  window->Initialize(Format(LocalizationManager::TranslateKey("popup_boosters_locked"), unlockLevel + 1),
                     Format(LocalizationManager::TranslateKey("popup_challenge_complete_levels"), unlockLevel + 1),
                     LocalizationManager::TranslateKey("popup_challenge_button_ok"), nullptr);
}

void BoostersViewController::OpenUnavailable(const char* textKey) {
  if (!_d.windowsManager) return;
  auto* window = _d.windowsManager->OpenWindow<ToastInfoAnimatedPosWindow>();
  if (!window) return;
  // Shares its title with the locked toast; only the body text tells the player why the booster
  // cannot be used now.
  window->Initialize(LocalizationManager::TranslateKey("popup_boosters_locked"),
                     LocalizationManager::TranslateKey(textKey), "Ok", nullptr);
}

void BoostersViewController::OnClickUndo() {
  if (_parts.back.locked) return OpenLocked(UnlockLevel(CurrencyType::Back));
  // With no undo left, or no wallet, the tap goes to the game manager whatever the board allows.
  // The unavailable toast is thus kept for a player who owns an undo that has nothing to act on,
  // or when no gameplay is set.
  const bool none = !_d.shopContainer || !_d.shopContainer->CanUseCurrencyCount(CurrencyType::Back, 1);
  if ((_gameplay && _gameplay->CanBack()) || none) {
    CancelJump();
    _d.gameManager.BackTile();
    return;
  }
  OpenUnavailable("booster_undo_unavailable");
}

void BoostersViewController::OnClickHint() {
  if (_parts.hint.locked) return OpenLocked(UnlockLevel(CurrencyType::Hint));
  // Same rule as for undo: an empty stock passes the tap on, and CanHint only matters while there
  // is a hint to spend.
  const bool none = !_d.shopContainer || !_d.shopContainer->CanUseCurrencyCount(CurrencyType::Hint, 1);
  if ((_gameplay && _gameplay->CanHint()) || none) {
    CancelJump();
    _d.gameManager.HintTile();
    return;
  }
  OpenUnavailable("booster_hint_unavailable");
}

void BoostersViewController::OnClickShuffle() {
  if (_parts.shuffle.locked) return OpenLocked(UnlockLevel(CurrencyType::Shuffle));
  // Neither the count nor the board is checked here, so ShuffleTiles is also called at a count of
  // zero and has to deal with it.
  CancelJump();
  _d.gameManager.ShuffleTiles();
}

void BoostersViewController::OnClickMagnifier() {
  if (_parts.magnifier.locked) return OpenLocked(UnlockLevel(CurrencyType::Switch));
  CancelJump();
  _d.gameManager.SwitchTiles();
}

// ---- the tutorial's helpers ----

void BoostersViewController::Select(CurrencyType type, bool active) {
  BoosterView& view = ViewOf(type);
  // On deselecting, the view's own active colour wins over the one shared by the bar.
  if (view.image) view.image->SetColor(active ? _parts.tutorialColor : view.activeColor.value_or(_parts.activeColor));
}

void BoostersViewController::OpenPopup(CurrencyType type, const std::string& descriptionKey, bool isFast) {
  BoosterView& view = ViewOf(type);
  BoosterHelpTweener* bubble = _parts.boosterHelpTweener;
  if (!bubble) return;
  const Sprite* icon = _d.shopConfig ? _d.shopConfig->GetSprite(type, ShopConfig::SpriteType::DARK) : nullptr;
  const float x = view.button ? view.button->GetNode().Position().x : 0.0f;
  // A missing icon is passed as null and clears the previous one. The nullopt title keeps whatever
  // title key the bubble already has, so the bubble shows a title if one was set earlier.
  bubble->Initialize(descriptionKey, icon, x, std::nullopt);
  if (isFast)
    bubble->ShowFast();
  else
    bubble->Show(nullptr);
}

void BoostersViewController::ClosePopup(bool isFast) {
  BoosterHelpTweener* bubble = _parts.boosterHelpTweener;
  if (!bubble) return;
  if (isFast)
    bubble->CloseFast();
  else
    bubble->Close();
}

// ---- the slide ----

namespace {
float HiddenY(const Node* safeArea) {
  const float inset = safeArea ? safeArea->OffsetMin().y : 0.0f;
  // Lies below the screen edge by the bar's height setting, the safe area's bottom inset and a
  // fixed margin: were BOOSTER_Y 100 and the inset 40, the result would be -490.
  return -BoostersViewController::BOOSTER_Y - inset - 350;
}
}  // namespace

void BoostersViewController::HideFast() {
  if (!_slide.IsNested()) _slide.Kill();
  // Also puts x back to 0, whereas the animated Hide and Show change only y.
  GetNode().SetAnchoredPosition({0, HiddenY(_parts.safeArea)});
}

void BoostersViewController::ShowFast() {
  if (!_slide.IsNested()) _slide.Kill();
  GetNode().SetAnchoredPosition({0, BOOSTER_Y});
}

// The slide is handed to the caller, which usually joins it into the panels' sequence; a slide
// still running on its own is stopped first.
Tween BoostersViewController::Hide() {
  if (!_slide.IsNested()) _slide.Kill();
  _slide = _d.tweens.CreateSequence();
  _slide.Append(DOAnchorPosY(_d.tweens, GetNode(), HiddenY(_parts.safeArea), _parts.duration).SetEase(Ease::InCubic));
  return _slide;
}

Tween BoostersViewController::Show() {
  if (!_slide.IsNested()) _slide.Kill();
  _slide = _d.tweens.CreateSequence();
  _slide.Append(DOAnchorPosY(_d.tweens, GetNode(), BOOSTER_Y, _parts.duration).SetEase(Ease::OutCubic));
  // The member keeps a handle to the same sequence, so the next call can tell whether the caller
  // has nested it.
  return _slide;
}

// ---- the count label ----

void BoosterObserver::Inject(const Windows::DiContainer& container) {
  // The first wallet found is kept and later injections are ignored, so the observer never has to
  // move from one wallet to another.
  if (_shopContainer) return;
  _shopContainer = container.Resolve<ShopContainer>();
  // Injected after it started (a window built while already active): join the wallet now.
  if (_shopContainer && _started) Start();
}

void BoosterObserver::Start() {
  // Set before the wallet is tested, so that a later Inject knows it must finish the start.
  _started = true;
  if (!_shopContainer) return;
  if (!_observing) {
    _shopContainer->AddObserver(this);
    _observing = true;
  }
  Show();
}

void BoosterObserver::Show() {
  // Without a wallet the label keeps its text, which lets SetBoosterType be called before
  // injection; Start then shows the count of the type chosen.
  if (_shopContainer) _text.SetText(std::to_string(_shopContainer->GetCurrencyCount(_boosterType)));
}

void BoosterObserver::SetBoosterType(CurrencyType type) {
  _boosterType = type;
  Show();
}

void BoosterObserver::UpdateView(CurrencyType type) {
  if (type == _boosterType) Show();
}

void BoosterObserver::OnDestroy() {
  // Uses the stored pointer, so the wallet must still exist when an observer that joined it is
  // destroyed.
  if (_observing && _shopContainer) _shopContainer->RemoveObserver(this);
  _observing = false;
}

void BoosterObserver::RegisterTemplateComponent(engine::ComponentRegistry& registry) {
  using json = nlohmann::json;
  registry.Register("BoosterObserver", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    static const std::pair<const char*, CurrencyType> kBoosters[] = {{"Back", CurrencyType::Back},
                                                                    {"Hint", CurrencyType::Hint},
                                                                    {"Shuffle", CurrencyType::Shuffle},
                                                                    {"Switch", CurrencyType::Switch}};
    std::string booster;
    if (!TemplateFields::ReadString(j, "booster", booster, e)) return false;
    std::optional<CurrencyType> type;
    // Names must match exactly: "back" in lower case is refused with the message below.
    for (const auto& [name, value] : kBoosters)
      if (booster == name) type = value;
    if (!type) {
      e = "'booster' must be Back, Hint, Shuffle or Switch, not '" + booster + "'";
      return false;
    }
    // The label must already be on the node when this runs, since the observer writes to it and
    // does not create one.
    Label* label = n.GetComponent<Label>();
    if (!label) {
      e = "BoosterObserver needs a label on its node";
      return false;
    }
    n.AddComponent<BoosterObserver>(*type, *label);
    return true;
  });
}
