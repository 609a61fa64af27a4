/*
 * Carries a button's click through the tab's stored callback to its tab system, which switches
 * tabs or, for a locked tab, shows the lock. StartStep installs the callbacks, so tabs handed over
 * after it has run get none.
 */
#include "shell/tabs/ClickableTabs.h"

#include "engine/ui/Button.h"
#include "foundation/logging/DDebug.h"

namespace TabSystemCore {

void AClickableTab::SetInteractive(engine::Component* interactive) {
  // Dropping the old subscription first keeps a replaced button from still driving this tab.
  _click.Unsubscribe();
  _interactive = interactive;
  if (!interactive) return;
  if (auto* button = dynamic_cast<engine::Button*>(interactive)) {
    _click = button->OnClick.Subscribe([this] {
      if (OnClick) OnClick(*this);
    });
    return;
  }
  DDebug::LogWarning("Not implemented _interactive is EventTrigger _trigger");
}

void TabSystemClickable::StartStep() {
  TabSystem::StartStep();
  for (AClickableTab* tab : _tabs)
    if (tab) tab->InitializeOnClick([this](AClickableTab& clicked) { OnClickTab(clicked); });
}

void TabSystemClickable::OnClickTab(AClickableTab& tab) {
  Clicked(tab);
}

void TabSystemClickableLocks::StartStep() {
  TabSystem::StartStep();
  for (AClickableLockTab* tab : _tabs)
    if (tab)
      tab->InitializeOnClick([this](AClickableTab& clicked) {
        if (auto* lockTab = dynamic_cast<AClickableLockTab*>(&clicked)) OnClickTab(*lockTab);
      });
}

void TabSystemClickableLocks::OnClickTab(AClickableLockTab& tab) {
  // A foreign tab is dropped before the lock check, so it cannot show its lock info through this
  // system.
  if (IndexOf(&tab) < 0) return;
  if (tab.Locked()) {
    tab.ShowLockedInfo();
    return;
  }
  Clicked(tab);
}

}  // namespace TabSystemCore
