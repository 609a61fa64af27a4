/*
 * Turns a pointer's press, drag and release into a tab click for the tab system, and animates the
 * look of a tab as it is pressed, selected or locked. The pointer handlers keep two flags, one for
 * a press in progress and one for the finger being over the tab, and the release reads the second
 * to decide on the click. The tab system answers through Activate and Deactivate, which settle the
 * look.
 */
#include "shell/menu/MenuTabs.h"

#include "engine/ui/NodeTweens.h"
#include "foundation/logging/DDebug.h"
#include "shell/menu/TabSystem.h"

using namespace engine;

void SimpleTab::SetParts(Button* button, AMonoPageAnimator* page) {
  _button = button;
  _pageAnimator = page;
  _page = page;
  // Dropped even when the new button is null, so a replaced button no longer reaches this tab.
  _click.Unsubscribe();
  if (_button)
    _click = _button->OnClick.Subscribe([this] {
      if (_tabSystem) _tabSystem->OnClickTab(this);
    });
  if (_page) _page->HideFast();
}

// ---- clickable tabs ----------------------------------------------------------------------------

void AClickableTab::Activate() {
  _active = true;
  SetActiveTab(true);
}

void AClickableTab::Deactivate() {
  _active = false;
  SetActiveTab(false);
}

void AClickableTab::SetLocked(bool locked) {
  // Cleared first in both cases: TabSystem unlocks its tabs again on each show, and handlers added
  // twice would click twice.
  if (_eventTrigger) _eventTrigger->RemoveAll();
  _offClick.Unsubscribe();
  const std::string& name = GetNode().Name();
  if (locked) {
    DDebug::Log([&] { return "unsubscribed: " + name; });
    if (_offButton)
      _offClick = _offButton->OnClick.Subscribe([this] {
        if (_tabSystem) _tabSystem->OnClickTabDisabled(this);
      });
    return;
  }
  DDebug::Log([&] { return "subscribed: " + name; });
  if (!_eventTrigger) return;
  _eventTrigger->Add(EventTriggerType::PointerDown, [this](PointerEventData&) { OnDown(); });
  _eventTrigger->Add(EventTriggerType::EndDrag, [this](PointerEventData&) { OnUp(); });
  _eventTrigger->Add(EventTriggerType::PointerUp, [this](PointerEventData&) { OnUp(); });
  _eventTrigger->Add(EventTriggerType::PointerEnter, [this](PointerEventData&) { OnEnter(); });
  _eventTrigger->Add(EventTriggerType::PointerExit, [this](PointerEventData&) { OnExit(); });
}

void AClickableTab::OnDown() {
  _clicked = true;
  _enter = true;
  if (!_active) SetActiveView(true);
}

void AClickableTab::OnUp() {
  _clicked = false;
  if (!_active) SetActiveView(false);
  // The look was reset first, so a click the tab system refuses during a slide leaves an inactive
  // tab unpressed.
  if (_enter && _tabSystem) _tabSystem->OnClickTab(this);
}

void AClickableTab::OnEnter() {
  // A pointer that merely hovers, with no press begun on this tab, changes nothing.
  if (!_clicked) return;
  _enter = true;
  if (!_active) SetActiveView(true);
}

void AClickableTab::OnExit() {
  if (!_clicked) return;
  _enter = false;
  if (!_active) SetActiveView(false);
}

// ---- the bottom bar's tab --------------------------------------------------------------------------

void MenuTab::SetParts(const Parts& parts) {
  _parts = parts;
  _page = parts.pageAnimator;
}

void MenuTab::SetActiveBadge(bool active) {
  if (_parts.badge) _parts.badge->SetActive(active);
}

void MenuTab::SetLocked(bool locked) {
  AClickableTab::SetLocked(locked);
  if (_parts.canvasGroup) _parts.canvasGroup->SetAlpha(locked ? 0.5f : 1.0f);
}

void MenuTab::SetActiveView(bool active) {
  Image* back = _parts.backRect;
  Image* activeBack = _parts.activeBackRect;
  // Tweens still running from the opposite look are stopped, or both would pull on the same node.
  for (Node* n :
       {back ? back->NodePtr() : nullptr, activeBack ? activeBack->NodePtr() : nullptr, _parts.iconRect})
    if (n) _tweens.KillTarget(n->Handle());
  if (_parts.textGraphic) DOFade(_tweens, *_parts.textGraphic, active ? 1.0f : 0.0f, LookSeconds);
  if (back) DOAnchorPosY(_tweens, back->GetNode(), active ? ActiveBackY : NormalBackY, LookSeconds);
  Image* leaving = active ? back : activeBack;
  Image* coming = active ? activeBack : back;
  // With 0.2 s, the leaving background stays for 0.1 s and fades in the next 0.1 s, while the
  // coming one appears over the full 0.2 s, so the two overlap.
  if (leaving) DOFade(_tweens, *leaving, 0, LookSeconds / 2).SetDelay(LookSeconds / 2);
  if (coming) DOFade(_tweens, *coming, 1, LookSeconds);
  if (_parts.iconRect) DOScale(_tweens, *_parts.iconRect, active ? ActiveIconScale : 1.0f, LookSeconds);
}
