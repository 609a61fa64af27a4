/*
 * Shows a newly unlocked theme and turns one tap into a theme change, an acceptance or a plain
 * close. Initialize fills in the name, requests the preview and wires the buttons, Show plays the
 * entrance and opens the buttons to touches, and Dispose shrinks everything for the next opening.
 * The counter _opening ties a preview request to its opening, so a late picture cannot land in
 * another one. All three button paths end in Skip, which closes the popup with the stored
 * callback.
 */
#include "rewards/themes/ThemeRewardsView.h"

#include "engine/ui/NodeTweens.h"
#include "foundation/logging/DDebug.h"
#include "level/themes/HUDController.h"
#include "progression/chapters/ChapterInfo.h"
#include "rewards/themes/ThemePreviewLoader.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

ThemeRewardsView::ThemeRewardsView(TweenManager& tweens, const BaseParts& base, const Parts& parts)
    : AThemeRewardsView(tweens, base), _parts(parts) {}

ThemeRewardsView::~ThemeRewardsView() = default;

namespace {
// One lookup serves every view of this type, and it is created on first use.
ThemeRewardsView::ChapterLookup& Chapters() {
  static ThemeRewardsView::ChapterLookup chapters;
  return chapters;
}
}  // namespace

void ThemeRewardsView::SetChapters(ChapterLookup chapters) { Chapters() = std::move(chapters); }

std::string ThemeRewardsView::GetThemeName(int id) {
  // Theme i is chapter i's look: it goes by the chapter's own name, where the chapter has one.
  const ChapterLookup& chapters = Chapters();
  const ChapterInfo* info = chapters ? chapters(id) : nullptr;
  if (!info || !info->IsHaveTranslations()) return {};
  return info->GetName();
}

void ThemeRewardsView::Initialize(int themeId, Action onGetReward) {
  _onGetReward = nullptr;
  // Raised before the preview is requested: a picture asked for in opening 1 that arrives after a
  // second Initialize compares 1 with 2 and is dropped.
  ++_opening;
  _tapTaken = false;
  _themeId = themeId;
  ShowRoot();
  if (_parts.themeNameText) _parts.themeNameText->SetText(GetThemeName(themeId));
  // Hidden before the request, so the previous theme's picture does not show meanwhile and a
  // callback that runs at once can still switch the node on.
  if (_parts.iconImage) _parts.iconImage->GetNode().SetActive(false);
  const int opening = _opening;
  HUDController::LoadPreview(themeId, [this, opening, themeId, life = _lifetime.Handle()](const Sprite* picture) {
    // The lifetime is tested first, since reading _opening needs a living view.
    if (!life || opening != _opening) return;  // a later opening or a closed view
    DDebug::Log([themeId] { return "Loaded Preview: " + std::to_string(themeId); });
    if (picture && _parts.iconImage) {
      _parts.iconImage->SetSprite(picture);
      _parts.iconImage->GetNode().SetActive(true);
    }
  });
  _onGetReward = std::move(onGetReward);
  const bool autoSwitch = HUDController::IsAutoSwitch();
  if (_parts.acceptBtn) _parts.acceptBtn->GetNode().SetActive(autoSwitch);
  if (_parts.continueBtn) _parts.continueBtn->GetNode().SetActive(!autoSwitch);
  if (_parts.successBtn) _parts.successBtn->GetNode().SetActive(!autoSwitch);
  // Without this, a second opening would add another set of handlers to the same buttons.
  _clicks.Clear();
  if (_parts.continueBtn)
    _clicks += _parts.continueBtn->OnClick.Subscribe([this] {
      if (TakeTap()) Skip();
    });
  if (_parts.successBtn)
    _clicks += _parts.successBtn->OnClick.Subscribe([this] {
      if (TakeTap()) ChangeTheme(_themeId);
    });
  if (_parts.acceptBtn)
    _clicks += _parts.acceptBtn->OnClick.Subscribe([this] {
      if (TakeTap()) OnAccept();
    });
  // Undoes the lock set by TakeTap; raycasts come back separately, at the end of Show.
  if (_parts.buttonsGroup) _parts.buttonsGroup->SetInteractable(true);
}

// Shared by the three buttons, so a tap on one also shuts out the other two until the next
// Initialize.
bool ThemeRewardsView::TakeTap() {
  if (_tapTaken) return false;
  _tapTaken = true;
  if (_parts.buttonsGroup) {
    _parts.buttonsGroup->SetInteractable(false);
    _parts.buttonsGroup->SetBlocksRaycasts(false);
  }
  return true;
}

void ThemeRewardsView::ChangeTheme(int id) {
  HUDController::SetView(id);
  Skip();
}

void ThemeRewardsView::OnAccept() {
  HUDController::UpdateView();
  Skip();
}

void ThemeRewardsView::Skip() {
  // A copy, so that clearing or replacing _onGetReward while the popup closes does not touch the
  // callback in use.
  Action after = _onGetReward;
  ClosePopup(after);
}

// Light 0.3, wrapper 0.3, buttons 0.4 and a pause of 0.4 add up to 1.4 seconds before taps get
// through. The scaling is visible because Dispose left the wrapper and buttons at zero.
Sequence ThemeRewardsView::Show() {
  _sequence.Kill();
  _sequence = NewSequence();
  if (_base.lightGroup) _sequence.Append(DOFade(_tweens, *_base.lightGroup, 1, 0.3f));
  if (_parts.rewardWrapper) _sequence.Append(DOScale(_tweens, *_parts.rewardWrapper, 1.0f, 0.3f));
  bool first = true;
  for (Button* b : {_parts.successBtn, _parts.continueBtn, _parts.acceptBtn}) {
    if (!b) continue;
    Tween t = DOScale(_tweens, b->GetNode(), 1.0f, 0.4f).SetEase(Ease::OutBack, 1.4f);
    // The first button present opens a new step and the others join it, so a missing one does not
    // break the timing.
    if (first)
      _sequence.Append(t);
    else
      _sequence.Join(t);
    first = false;
  }
  _sequence.AppendInterval(0.4f);
  CanvasGroup* group = _parts.buttonsGroup;
  _sequence.AppendCallback([group] {
    if (group) group->SetBlocksRaycasts(true);
  });
  return _sequence;
}

// Raycasts stay off from here until the next Show has finished its sequence.
void ThemeRewardsView::ButtonDispose() {
  if (_parts.buttonsGroup) _parts.buttonsGroup->SetBlocksRaycasts(false);
  _clicks.Clear();
  for (Button* b : {_parts.successBtn, _parts.continueBtn, _parts.acceptBtn})
    if (b) b->GetNode().SetLocalScale({0, 0, 1});
}

void ThemeRewardsView::Dispose() {
  ARewardView::Dispose();
  ButtonDispose();
  if (_parts.rewardWrapper) _parts.rewardWrapper->SetLocalScale({0, 0, 1});
  ++_opening;  // a preview still loading is dropped
  // Cancelled after _opening has moved on, so an answer caused by the cancelling is ignored too.
  ThemePreviewLoader::Instance().CancelLoadIcon(_themeId);
}
