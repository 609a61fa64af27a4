#pragma once
// A multicast event whose listeners may be added and removed from any thread, also while the
// event is being raised on another one. A raise calls the listeners present when it began, in the
// order they subscribed, each kept alive by the raise until it returns; a listener removed before
// its turn comes is skipped. One that is already running when another thread removes it finishes
// that call (nothing waits for it), and no call of it starts after the removal returned.
//
// The raise itself takes the lock only to copy the list, so a listener may subscribe or
// unsubscribe (itself included) without deadlock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

template <typename... Args>
class ConcurrentEvent {
 public:
  using Handler = std::function<void(Args...)>;

  ConcurrentEvent() : _state(std::make_shared<State>()) {}
  ConcurrentEvent(const ConcurrentEvent&) = delete;
  ConcurrentEvent& operator=(const ConcurrentEvent&) = delete;
  ~ConcurrentEvent() { Clear(); }

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    if (!handler) return {};
    auto slot = std::make_shared<Slot>(std::move(handler));
    {
      std::lock_guard lock(_state->mutex);
      _state->slots.push_back(slot);
    }
    std::weak_ptr<State> weakState = _state;
    std::weak_ptr<Slot> weakSlot = slot;
    return Subscription([weakState, weakSlot] {
      auto state = weakState.lock();
      auto live = weakSlot.lock();
      if (state && live) state->Remove(live);
    });
  }

  void Invoke(Args... args) const {
    std::vector<std::shared_ptr<Slot>> snapshot;
    {
      std::lock_guard lock(_state->mutex);
      snapshot = _state->slots;
    }
    for (const auto& slot : snapshot) {
      if (slot->connected.load(std::memory_order_acquire)) slot->handler(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

  size_t ListenerCount() const {
    std::lock_guard lock(_state->mutex);
    return _state->slots.size();
  }
  bool HasListeners() const { return ListenerCount() > 0; }

  // Drops every listener; their subscriptions become no-ops.
  void Clear() {
    std::vector<std::shared_ptr<Slot>> dropped;
    {
      std::lock_guard lock(_state->mutex);
      dropped.swap(_state->slots);
    }
    for (const auto& slot : dropped) slot->connected.store(false, std::memory_order_release);
  }

 private:
  struct Slot {
    explicit Slot(Handler h) : handler(std::move(h)) {}
    Handler handler;
    std::atomic<bool> connected{true};
  };
  struct State {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Slot>> slots;
    void Remove(const std::shared_ptr<Slot>& slot) {
      slot->connected.store(false, std::memory_order_release);
      std::shared_ptr<Slot> keep;  // the handler may own the last reference to this event's owner
      {
        std::lock_guard lock(mutex);
        for (auto it = slots.begin(); it != slots.end(); ++it) {
          if (*it == slot) {
            keep = std::move(*it);
            slots.erase(it);
            break;
          }
        }
      }
    }
  };
  std::shared_ptr<State> _state;
};

}  // namespace engine
