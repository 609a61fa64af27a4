#pragma once
// The generic tab toolkit: a tab system over any kind of tab (T implements ITab). It starts with
// the tab at its awake index active and the others not; a change makes the new tab active before
// the old one goes inactive, and a change to the current tab runs its repeat action instead. The
// subclasses raise OnIndexChange after a click. The main menu bar has its own TabSystem outside
// this namespace.
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Component.h"

namespace TabSystemCore {

class ITab {
 public:
  virtual ~ITab() = default;
  virtual void Initialize(bool active) = 0;
  virtual void SetActive(bool active) = 0;
  virtual void OnRepeat() = 0;
};

class IHighlightableTab {
 public:
  virtual ~IHighlightableTab() = default;
  virtual void Highlight(bool highlight) = 0;
};

template <class T>
class TabSystem : public engine::Component {
  static_assert(std::is_base_of_v<ITab, T>, "a tab system holds tabs");

 public:
  void SetTabs(std::vector<T*> tabs) { _tabs = std::move(tabs); }
  const std::vector<T*>& Tabs() const { return _tabs; }
  T* NowTab() const { return _nowTab; }
  // The tab that is current at start; only before the component first runs.
  void SetAwakeTabIndex(int index) { _nowTabIndex = index; }
  int AwakeTabIndex() const { return _nowTabIndex; }

  engine::Event<int> OnIndexChange;

  void Start() override { StartStep(); }

  virtual void ChangeTab(T& tab) {
    if (&tab == _nowTab) {
      tab.OnRepeat();
      return;
    }
    T* old = _nowTab;
    _nowTab = &tab;
    tab.SetActive(true);
    if (old) old->SetActive(false);
  }

  void CallOnIndexChange(int index) {
    if (OnIndexChange.HasListeners()) OnIndexChange(index);
  }

 protected:
  virtual void StartStep() {
    for (size_t i = 0; i < _tabs.size(); ++i) {
      const bool active = static_cast<int>(i) == _nowTabIndex;
      if (active) _nowTab = _tabs[i];
      if (_tabs[i]) _tabs[i]->Initialize(active);
    }
  }
  // A click on one of this system's tabs: it becomes current (or repeats), then its index is
  // reported. Tabs of other systems are ignored.
  void Clicked(T& tab) {
    const int index = IndexOf(&tab);
    if (index < 0) return;
    ChangeTab(tab);
    CallOnIndexChange(index);
  }
  // -1 for a tab that is not one of this system's.
  int IndexOf(const T* tab) const {
    for (size_t i = 0; i < _tabs.size(); ++i)
      if (_tabs[i] == tab) return static_cast<int>(i);
    return -1;
  }

  std::vector<T*> _tabs;
  T* _nowTab = nullptr;
  int _nowTabIndex = 0;
};

}  // namespace TabSystemCore
