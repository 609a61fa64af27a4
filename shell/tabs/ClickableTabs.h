#pragma once
// Tabs that are clicked: a plain clickable tab system, and one whose tabs can be locked (a tap on
// a locked tab only shows why it is locked; the theme picker is built on it).
#include <functional>

#include "engine/core/Event.h"
#include "shell/tabs/TabSystem.h"

namespace TabSystemCore {

class AClickableTab : public engine::Component, public ITab {
 public:
  // The tab's input element. A button's clicks reach OnClick; any other kind of element is not
  // supported and is only reported.
  void SetInteractive(engine::Component* interactive);
  engine::Component* Interactive() const { return _interactive; }
  void InitializeOnClick(std::function<void(AClickableTab&)> action) { OnClick = std::move(action); }

  void Initialize(bool active) override { SetActive(active); }
  void SetActive(bool active) override { _active = active; }
  void OnRepeat() override {}
  bool IsActiveTab() const { return _active; }

  // Set by the tab system.
  std::function<void(AClickableTab&)> OnClick;

 protected:
  AClickableTab() = default;
  engine::Component* _interactive = nullptr;
  bool _active = false;

 private:
  engine::Subscription _click;
};

class AClickableLockTab : public AClickableTab {
 public:
  bool Locked() const { return _locked; }
  void SetLocked(bool locked) {
    _locked = locked;
    SetLockedView(locked);
  }
  virtual void SetLockedView(bool locked) = 0;
  virtual void ShowLockedInfo() = 0;

 protected:
  bool _locked = false;
};

class TabSystemClickable : public TabSystem<AClickableTab> {
 public:
  // A tab of this system becomes current (or repeats), then OnIndexChange reports its index.
  virtual void OnClickTab(AClickableTab& tab);

 protected:
  void StartStep() override;
};

class TabSystemClickableLocks : public TabSystem<AClickableLockTab> {
 public:
  // A locked tab only shows its lock; an open one is handled as by the clickable system.
  virtual void OnClickTab(AClickableLockTab& tab);

 protected:
  void StartStep() override;
};

}  // namespace TabSystemCore
