#pragma once
// Observer base of services that notify their views (the wallet notifies booster and shop views).
// IObserver<T> / AObservable<T> carry a value; IObserver<> / AObservable<> carry none.
//
// Observers may add or remove observers (themselves included) while being notified: a pass
// walks the observers present when it began, skips any removed before its turn, and leaves
// observers added during the pass for the next one.
#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

template <typename... T>
class IObserver;

template <typename T>
class IObserver<T> {
 public:
  virtual ~IObserver() = default;
  virtual void UpdateView(T type) = 0;
};

template <>
class IObserver<> {
 public:
  virtual ~IObserver() = default;
  virtual void UpdateView() = 0;
};

namespace observer_detail {

// The list and the walk shared by both forms.
template <typename Observer>
class ObserverList {
 public:
  void Add(Observer* observer) { _entries.push_back(Entry{observer, ++_nextId}); }

  void Remove(Observer* observer) {
    auto it = std::find_if(_entries.begin(), _entries.end(),
                           [&](const Entry& e) { return e.observer == observer; });
    if (it == _entries.end()) return;
    if (_walking > 0) _removed.insert(it->id);
    _entries.erase(it);
  }

  size_t Count() const { return _entries.size(); }

  template <typename Notify>
  void ForEach(Notify&& notify) {
    const std::vector<Entry> snapshot = _entries;
    ++_walking;
    struct Guard {
      ObserverList& list;
      ~Guard() {
        if (--list._walking == 0) list._removed.clear();
      }
    } guard{*this};
    for (const Entry& entry : snapshot) {
      if (entry.observer == nullptr || _removed.count(entry.id) != 0) continue;
      notify(*entry.observer);
    }
  }

 private:
  struct Entry {
    Observer* observer;
    uint64_t id;  // tells apart duplicates of one observer
  };
  std::vector<Entry> _entries;
  std::unordered_set<uint64_t> _removed;  // removed during the current pass
  int _walking = 0;
  uint64_t _nextId = 0;
};

}  // namespace observer_detail

template <typename... T>
class AObservable;

template <typename T>
class AObservable<T> {
 public:
  virtual ~AObservable() = default;

  // Notifies every observer, in the order added (duplicates as often as added).
  virtual void UpdateObservers(T value) {
    _observers.ForEach([&](IObserver<T>& observer) { observer.UpdateView(value); });
  }
  // The container's start step of derived services. The list exists from construction, so
  // observers that registered earlier are kept.
  virtual void Initialize() {}

  void AddObserver(IObserver<T>* observer) { _observers.Add(observer); }
  // Removes the first occurrence.
  void RemoveObserver(IObserver<T>* observer) { _observers.Remove(observer); }
  size_t ObserverCount() const { return _observers.Count(); }

 private:
  observer_detail::ObserverList<IObserver<T>> _observers;
};

template <>
class AObservable<> {
 public:
  virtual ~AObservable() = default;
  virtual void Initialize() {}

  void AddObserver(IObserver<>* observer) { _observers.Add(observer); }
  void RemoveObserver(IObserver<>* observer) { _observers.Remove(observer); }
  size_t ObserverCount() const { return _observers.Count(); }

 protected:
  virtual void UpdateObservers() {
    _observers.ForEach([](IObserver<>& observer) { observer.UpdateView(); });
  }

 private:
  observer_detail::ObserverList<IObserver<>> _observers;
};
