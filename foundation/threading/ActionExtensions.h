#pragma once
// Hands a callback that arrives on another thread (SDK callbacks, cloud requests, link handlers)
// to the main thread. Callable from any thread; the action runs at the main-thread dispatcher's
// next drain (the start of the container's tick), in the order queued.
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Action.h"
#include "engine/core/MainThreadDispatcher.h"
#include "foundation/logging/DDebug.h"

class ActionExtensions {
 public:
  // InvokeInMainThread(action) and the forms with one to four arguments: the argument values are
  // copied now, and the queued call passes them to the action later. A null action queues nothing.
  template <typename F, typename... P>
  static void InvokeInMainThread(F&& action, P&&... pars) {
    static_assert(sizeof...(P) <= 4, "InvokeInMainThread takes at most four arguments");
    static_assert(std::is_invocable_v<std::decay_t<F>&, std::decay_t<P>&...>,
                  "the action cannot be called with these arguments");
    if (engine::detail::IsNullCallable(action)) return;
    const bool queued = engine::MainThreadDispatcher::InvokeOnInstance(
        [a = std::decay_t<F>(std::forward<F>(action)),
         ... p = std::decay_t<P>(std::forward<P>(pars))]() mutable { a(p...); });
    if (!queued) DDebug::LogWarning("InvokeInMainThread: no main-thread dispatcher, the action was dropped");
  }

  // The callback to hand to a worker-side request: each call re-posts `callback` with its
  // arguments to the main thread. A null callback gives a null callback.
  template <typename... A>
  static std::function<void(A...)> BindToMainThread(std::function<void(A...)> callback) {
    if (!callback) return {};
    return [callback = std::move(callback)](A... args) { InvokeInMainThread(callback, std::move(args)...); };
  }
};
