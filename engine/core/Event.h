#pragma once
// Multicast events with RAII subscriptions.
//
// A listener may subscribe or unsubscribe any listener (itself included) while the event is being
// raised: listeners removed during a raise are not called afterwards, listeners added during a
// raise are first called by the next raise. A Subscription that outlives its event is harmless.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Subscription {
 public:
  Subscription() = default;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept : _cancel(std::move(other._cancel)) { other._cancel = nullptr; }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Unsubscribe();
      _cancel = std::move(other._cancel);
      other._cancel = nullptr;
    }
    return *this;
  }
  ~Subscription() { Unsubscribe(); }

  void Unsubscribe() {
    if (_cancel) {
      auto cancel = std::move(_cancel);
      _cancel = nullptr;
      cancel();
    }
  }
  // Keeps the listener for the life of the event; the handle no longer controls it.
  void Detach() { _cancel = nullptr; }
  bool IsActive() const { return static_cast<bool>(_cancel); }

 private:
  template <typename...>
  friend class Event;
  template <typename...>
  friend class ConcurrentEvent;
  explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
  std::function<void()> _cancel;
};

// Owns several subscriptions; unsubscribes all of them when cleared or destroyed.
class SubscriptionBag {
 public:
  void Add(Subscription subscription) { _items.push_back(std::move(subscription)); }
  SubscriptionBag& operator+=(Subscription subscription) {
    Add(std::move(subscription));
    return *this;
  }
  void Clear() { _items.clear(); }
  size_t Size() const { return _items.size(); }

 private:
  std::vector<Subscription> _items;
};

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : _state(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  // Listeners still waiting in a raise that destroyed the event are not called.
  ~Event() { _state->slots.clear(); }

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    if (!handler) return {};
    const uint64_t id = ++_state->nextId;
    _state->slots.push_back(Slot{id, std::make_shared<Handler>(std::move(handler))});
    std::weak_ptr<State> weak = _state;
    return Subscription([weak, id] {
      if (auto state = weak.lock()) state->Remove(id);
    });
  }

  // Calls every listener present when the raise began, in the order they subscribed.
  void Invoke(Args... args) const {
    std::shared_ptr<State> state = _state;  // the event may be destroyed by a listener
    const size_t count = state->slots.size();
    ++state->raising;
    struct Guard {
      State& s;
      ~Guard() {
        if (--s.raising == 0 && s.dirty) s.Compact();
      }
    } guard{*state};
    for (size_t i = 0; i < count && i < state->slots.size(); ++i) {
      std::shared_ptr<Handler> handler = state->slots[i].handler;  // keep it alive while it runs
      if (handler) (*handler)(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

  bool HasListeners() const { return ListenerCount() > 0; }
  size_t ListenerCount() const {
    size_t n = 0;
    for (const Slot& slot : _state->slots) n += slot.handler ? 1 : 0;
    return n;
  }
  // Drops every listener; their subscriptions become no-ops.
  void Clear() {
    for (Slot& slot : _state->slots) slot.handler.reset();
    _state->dirty = true;
    if (_state->raising == 0) _state->Compact();
  }

 private:
  struct Slot {
    uint64_t id;
    std::shared_ptr<Handler> handler;
  };
  struct State {
    std::vector<Slot> slots;
    uint64_t nextId = 0;
    int raising = 0;
    bool dirty = false;
    void Remove(uint64_t id) {
      for (Slot& slot : slots) {
        if (slot.id == id) {
          slot.handler.reset();
          dirty = true;
          break;
        }
      }
      if (raising == 0) Compact();
    }
    void Compact() {
      dirty = false;
      std::erase_if(slots, [](const Slot& s) { return !s.handler; });
    }
  };
  std::shared_ptr<State> _state;
};

}  // namespace engine
