/*
 * Draws the chest slots from the chest service's entries and turns taps on them into calls on that
 * service or into windows. Start wires the clicks and the service's slot events; each update
 * handler looks the entry up again by slot number and hands the resulting ChestState to that
 * slot's ChestView, so the page keeps no copy of a chest. Those handlers return at once while the
 * canvas is off, which is why Show and ShowFast turn it on before they ask for a full update. View
 * parts may be null and are then skipped.
 */
#include "rewards/chests/ChestsPage.h"

#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizedComponents.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/chests/ChestWindows.h"
#include "shell/launch/ScreenManager.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

namespace {

constexpr float kSecondsTweenDuration = 0.2f;
constexpr Vector2 kLockedChestPosition{0, -50};
constexpr Vector2 kOpeningChestPosition{0, -14};

void SetShown(Node* node, bool active) {
  if (node) node->SetActive(active);
}
void SetShown(Component* part, bool active) {
  if (part) part->GetNode().SetActive(active);
}
void Paint(Graphic* graphic, const Color& color) {
  if (graphic) graphic->SetColor(color);
}

}  // namespace

// ---- one slot ---------------------------------------------------------------------------------

void ChestsPage::ChestView::Initialize(TweenManager& tweens, LifetimeHandle owner) {
  _tweens = &tweens;
  _owner = std::move(owner);
  SetOpeningProgress(0);
}

void ChestsPage::ChestView::AddListener(std::function<void()> action) {
  if (!_parts.button) return;
  _click = _parts.button->OnClick.Subscribe(std::move(action));
}

// Redraws the whole slot for a state, so it can follow any earlier state. The timer text and the
// bar's width are not set here; UpdateChestView fills them in after choosing Opening.
void ChestsPage::ChestView::SetState(ChestState state, const GlowColors& glow, ChestColors color) {
  State = state;
  const bool empty = state == ChestState::Empty;
  SetShown(_parts.emptyView, empty);
  SetShown(_parts.fullGroup, !empty);
  // The parts below all belong to a filled slot, so they keep their last look, and the colour
  // passed along with Empty goes unused.
  if (empty) return;

  const bool unlocked = state == ChestState::Unlocked;
  const bool opening = state == ChestState::Opening;
  const bool locked = state == ChestState::Locked;
  SetShown(_parts.lockedChest, !unlocked);
  SetShown(_parts.unlockedChest, unlocked);
  SetShown(_parts.indicator, opening);
  SetHighBack(!locked, glow);
  SetChestColor(color);
  SetShown(_parts.lockedText, locked);
  SetShown(_parts.lock, locked);
  SetShown(_parts.timerText, opening);
  // One node serves both Locked and Opening, so scale and position are written in either case: a
  // slot that showed an opening chest must get full size and y -50 back when a locked one takes
  // its place.
  if (_parts.lockedChest) {
    const float scale = opening ? OpeningChestScale : 1.0f;
    _parts.lockedChest->SetLocalScale({scale, scale, 1});
    _parts.lockedChest->SetAnchoredPosition(opening ? kOpeningChestPosition : kLockedChestPosition);
  }
  const char* key = locked ? UnlockKey : (opening ? OpenNowKey : OpenKey);
  SetButtonText(Localization::LocalizationManager::TranslateKey(key));
}

void ChestsPage::ChestView::SetHighBack(bool high, const GlowColors& glow) {
  Paint(_parts.backLight, high ? glow.backLightEnabled : glow.backLightDisabled);
  if (_parts.backLightShine)
    _parts.backLightShine->SetColor(high ? glow.backLightShineEnabled : glow.backLightShineDisabled);
  Paint(_parts.back, high ? Color32(255, 231, 146).ToColor() : Color32(234, 241, 248).ToColor());
  Paint(_parts.backShadow, high ? Color32(255, 198, 118).ToColor() : Color32(210, 219, 230).ToColor());
  Paint(_parts.buttonText, high ? Color32(255, 122, 19).ToColor() : Color32(134, 145, 165).ToColor());
}

void ChestsPage::ChestView::SetChestColor(ChestColors color) {
  Color boards, lines, shadow;
  ChestManager::GetChestColors(color, boards, lines, shadow);
  SetColors(boards, lines, shadow);
}

void ChestsPage::ChestView::SetColors(const Color& boards, const Color& lines, const Color& shadow) {
  Paint(_parts.lockedDoski, boards);
  Paint(_parts.unlockedDoski, boards);
  Paint(_parts.lockedLines, lines);
  Paint(_parts.unlockedLines, lines);
  Paint(_parts.lockedShadow, shadow);
}

void ChestsPage::ChestView::SetButtonText(const std::string& text) {
  if (_parts.buttonText) _parts.buttonText->SetText(text);
}

// Sets the bar at once. A glide still running is killed first, or it would go on to pull the bar
// towards its older value.
void ChestsPage::ChestView::SetOpeningProgress(float value) {
  _progressTween.Kill();
  if (!_parts.indicatorMove) return;
  // The width is 21 at progress 0 and 214 at 1; half way gives 21 + 193 * 0.5 = 117.5. The height
  // stays as it is.
  _parts.indicatorMove->SetSizeDelta({GetWidthProgress(value), _parts.indicatorMove->SizeDelta().y});
}

void ChestsPage::ChestView::SetOpeningProgressTween(float value, float duration) {
  // Without a tween manager, that is before Initialize, the bar jumps to the value instead of
  // gliding.
  if (!_parts.indicatorMove || !_tweens) return SetOpeningProgress(value);
  _progressTween.Kill();
  const Vector2 end{GetWidthProgress(value), _parts.indicatorMove->SizeDelta().y};
  _progressTween = DOSizeDelta(*_tweens, *_parts.indicatorMove, end, duration).SetTarget(_owner);
}

void ChestsPage::ChestView::SetTimer(float seconds) {
  if (_parts.timerText) _parts.timerText->SetText(Localization::TimeSpanExtensions::SecondsToTimeText(seconds, ':'));
}

void ChestsPage::ChestView::StartTimer(std::function<float()> getter) {
  // Ends the earlier sequence first, so that two getters never write to the same text. This also
  // means that an empty getter just stops the timer.
  StopTimer();
  if (!getter || !_tweens) return;
  // The sequence below waits a second before its first callback, so the text is written once right
  // away.
  SetTimer(getter());
  _timerTween = _tweens->CreateSequence();
  _timerTween.AppendInterval(1).AppendCallback([this, getter] { SetTimer(getter()); });
  _timerTween.SetLoops(-1).SetTarget(_owner);
}

void ChestsPage::ChestView::StopTimer() {
  _timerTween.Kill();
}

// ---- the page ---------------------------------------------------------------------------------

void ChestsPage::SetSettings(const Settings& settings) {
  _settings = settings;
  for (int i = 0; i < SlotCount; ++i) _chestViews[static_cast<size_t>(i)].SetParts(settings.slots[static_cast<size_t>(i)]);
}

void ChestsPage::Inject(const Windows::DiContainer& container) {
  _chestManager = container.Resolve<ChestManager>();
  _windowsManager = container.Resolve<WindowsManager>();
}

void ChestsPage::Start() {
  for (int i = 0; i < SlotCount; ++i) {
    ChestView& view = View(i);
    view.Initialize(_tweens, GetNode().Handle());
    // The slot number is captured by value, as the loop variable is gone by the time of a click.
    view.AddListener([this, i] { ClickOnChest(i); });
  }
  if (_chestManager) {
    _subscriptions += _chestManager->OnFullUpdateChest.Subscribe([this](int slot) { UpdateChestView(slot); });
    _subscriptions += _chestManager->OnUpdateSeconds.Subscribe([this](int slot) { UpdateChestSeconds(slot); });
    _subscriptions += _chestManager->OnOpenChest.Subscribe([this](int slot) { UpdateChestOpen(slot); });
    // Comes after the subscriptions, so that slot events raised by this call reach the page.
    _chestManager->UpdateAllViews();
  }
  if (_settings.tutorialButton) {
    _subscriptions += _settings.tutorialButton->OnClick.Subscribe([this] {
      if (_windowsManager) _windowsManager->OpenWindow<ChestsTutorialInfoWindow>();
    });
  }
  SetShown(_settings.testGetChestButton, false);
}

void ChestsPage::OnDestroy() {
  // The handlers capture this, so they must not outlive the page.
  _subscriptions.Clear();
}

// The tap is decided from the service's entry, not from the state drawn. Opened is tested before
// Opening throughout, so an entry with both set counts as open. A slot without an entry ignores
// the tap.
void ChestsPage::ClickOnChest(int slot) {
  if (!_chestManager) return;
  ChestManager::ChestViewInfo* entry = _chestManager->GetChestView(slot);
  if (!entry) return;
  if (!entry->Opened && entry->Chest->Opening) {
    if (!_windowsManager) return;
    if (auto* window = _windowsManager->OpenWindow<FastOpenChestWindow>()) window->Initialize(entry->Chest);
    return;
  }
  if (!entry->Opened) {
    _chestManager->TryOpenChest(entry);
    return;
  }
  // The entry goes with the chest: keep the chest itself.
  const std::shared_ptr<ChestInfo> chest = entry->Chest;
  // The chest must be granted and removed before the popup opens, since the popup only shows the
  // rewards. When the service refuses, nothing is redrawn and no popup appears.
  if (!_chestManager->AddRewardAndRemoveChest(chest)) return;
  _chestManager->UpdateAllViews();
  if (_windowsManager) ChestScreens::OpenRewardPopup(*_windowsManager, *chest, nullptr);
}

void ChestsPage::UpdateChestView(int slot) {
  if (!CanvasEnabled() || slot < 0 || slot >= SlotCount) return;
  ChestManager::ChestViewInfo* entry = _chestManager ? _chestManager->GetChestView(slot) : nullptr;
  if (!entry) {
    SetState(slot, ChestState::Empty, ChestColors::Brown);
  } else if (entry->Opened) {
    SetState(slot, ChestState::Unlocked, entry->Chest->Color);
  } else if (entry->Chest->Opening) {
    SetState(slot, ChestState::Opening, entry->Chest->Color);
    // Places the bar directly, as the slot may have shown another chest before. The seconds update
    // that follows writes the timer text and glides to the current progress, which leaves the bar
    // practically still.
    View(slot).SetOpeningProgress(entry->Progress());
    UpdateChestSeconds(slot);
  } else {
    SetState(slot, ChestState::Locked, entry->Chest->Color);
  }
}

void ChestsPage::UpdateChestSeconds(int slot) {
  if (!CanvasEnabled() || slot < 0 || slot >= SlotCount || !_chestManager) return;
  ChestManager::ChestViewInfo* entry = _chestManager->GetChestView(slot);
  // A closed chest shows no timer and no bar.
  if (!entry || !entry->Chest->Opening) return;
  ChestView& view = View(slot);
  view.SetTimer(entry->Left());
  view.SetOpeningProgressTween(entry->Progress(), kSecondsTweenDuration);
}

void ChestsPage::UpdateChestOpen(int slot) {
  if (!CanvasEnabled() || slot < 0 || slot >= SlotCount || !_chestManager) return;
  ChestManager::ChestViewInfo* entry = _chestManager->GetChestView(slot);
  // Only an entry the service already marks as opened is redrawn; otherwise the slot keeps its
  // look until the next full update.
  if (entry && entry->Opened) SetState(slot, ChestState::Unlocked, entry->Chest->Color);
}

void ChestsPage::SetState(int slot, ChestState state, ChestColors color) {
  if (slot < 0 || slot >= SlotCount) return;
  View(slot).SetState(state, _settings.glow, color);
}

Tween ChestsPage::Show(Side side) {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  // This setup runs as a step of the sequence, not when Show is called. The canvas goes on before
  // the full update, because the slot handlers ignore events while it is off.
  s.AppendCallback([this, side] {
    GetNode().SetActive(true);
    SetCanvas(true);
    if (_chestManager) _chestManager->UpdateAllViews();
    if (_view.fullView) _view.fullView->SetAnchoredPosition({ShowFromX(side), _view.fullView->AnchoredPosition().y});
    ScreenManager::CurrentScreen = ScreenManager::ScreenType::Chests;
  });
  if (_view.fullView) s.Join(DOAnchorPosX(_tweens, *_view.fullView, 0, _view.duration).SetEase(Ease::OutCubic));
  return s;
}

Tween ChestsPage::Hide(Side side) {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  if (_view.fullView)
    s.Append(DOAnchorPosX(_tweens, *_view.fullView, OffScreenX(side), _view.duration).SetEase(Ease::OutCubic));
  // The canvas goes off only after the slide, so the page stays visible on its way out. Without a
  // full view there is no slide and this is the only step.
  s.AppendCallback([this] { SetCanvas(false); });
  return s;
}

void ChestsPage::ShowFast() {
  ScreenManager::CurrentScreen = ScreenManager::ScreenType::Chests;
  // Hide leaves the view off screen, so x has to be put back to 0 here, where no slide does it.
  if (_view.fullView) _view.fullView->SetAnchoredPosition({0, _view.fullView->AnchoredPosition().y});
  SetCanvas(true);
  if (_chestManager) _chestManager->UpdateAllViews();
}

void ChestsPage::HideFast() {
  SetCanvas(false);
}
