#pragma once
// Typed signals: a signal is a small struct carrying its payload (or nothing).
//
//   struct ApplicationFocus { bool hasFocus; };
//   Subscription s = bus.Subscribe<ApplicationFocus>([](const ApplicationFocus& f) { ... });
//   Subscription p = bus.Subscribe<ApplicationPause>([] { ... });   // parameterless handler
//   bus.Fire(ApplicationFocus{true});
//
// Listeners run synchronously on the firing (main) thread in the order they subscribed; listeners
// may come and go while a signal is fired (Event rules). Firing a signal nobody listens to, or one
// never declared, does nothing. Declare<T>() only records that the signal belongs to the bus.
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/core/Action.h"
#include "engine/core/Event.h"

namespace engine {

class SignalBus {
 public:
  template <typename T>
  void Declare() {
    Channel<T>();
  }
  template <typename T>
  bool IsDeclared() const {
    return _channels.count(std::type_index(typeid(T))) != 0;
  }

  template <typename T, typename F>
  [[nodiscard]] Subscription Subscribe(F&& handler) {
    if constexpr (std::is_invocable_v<F&, const T&>) {
      return Channel<T>().Subscribe(std::function<void(const T&)>(std::forward<F>(handler)));
    } else {
      static_assert(std::is_invocable_v<F&>, "a signal handler takes the signal (const T&) or nothing");
      if (detail::IsNullCallable(handler)) return {};
      return Channel<T>().Subscribe([h = std::forward<F>(handler)](const T&) mutable { h(); });
    }
  }

  template <typename T>
  void Fire(const T& signal = T{}) {
    auto it = _channels.find(std::type_index(typeid(T)));
    if (it == _channels.end()) return;
    static_cast<Holder<T>&>(*it->second).event.Invoke(signal);
  }

  template <typename T>
  size_t ListenerCount() const {
    auto it = _channels.find(std::type_index(typeid(T)));
    return it == _channels.end() ? 0 : static_cast<const Holder<T>&>(*it->second).event.ListenerCount();
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <typename T>
  struct Holder final : HolderBase {
    Event<const T&> event;
  };
  template <typename T>
  Event<const T&>& Channel() {
    auto& slot = _channels[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<Holder<T>>();
    return static_cast<Holder<T>&>(*slot).event;
  }
  std::unordered_map<std::type_index, std::unique_ptr<HolderBase>> _channels;
};

}  // namespace engine
