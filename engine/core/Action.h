#pragma once
// A move-only parameterless callable with room for small captures inline, so that queuing a
// typical callback (a few pointers, a flag, a short string) does not touch the heap. Larger
// callables are boxed on the heap.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
template <typename T>
struct IsStdFunction : std::false_type {};
template <typename R, typename... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

// True for callables that can be "null" (std::function, function pointers).
template <typename F>
bool IsNullCallable(const F& f) {
  using D = std::decay_t<F>;
  if constexpr (IsStdFunction<D>::value || std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
    return !static_cast<bool>(f);
  } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return true;
  } else {
    return false;
  }
}
}  // namespace detail

class Action {
 public:
  static constexpr size_t kInlineSize = 64;

  Action() noexcept = default;
  Action(std::nullptr_t) noexcept {}  // NOLINT: null action

  template <typename F, typename D = std::decay_t<F>,
            typename = std::enable_if_t<!std::is_same_v<D, Action> && !std::is_same_v<D, std::nullptr_t> &&
                                        std::is_invocable_v<D&>>>
  Action(F&& f) {  // NOLINT: implicit like std::function
    if (detail::IsNullCallable(f)) return;
    if constexpr (sizeof(D) <= kInlineSize && alignof(D) <= alignof(std::max_align_t) &&
                  std::is_nothrow_move_constructible_v<D>) {
      ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
      _ops = &InlineOps<D>::kOps;
    } else {
      *reinterpret_cast<D**>(_storage) = new D(std::forward<F>(f));
      _ops = &HeapOps<D>::kOps;
    }
  }

  Action(Action&& other) noexcept { MoveFrom(other); }
  Action& operator=(Action&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;
  ~Action() { Reset(); }

  explicit operator bool() const noexcept { return _ops != nullptr; }
  void operator()() { _ops->invoke(_storage); }
  void Reset() noexcept {
    if (_ops) {
      _ops->destroy(_storage);
      _ops = nullptr;
    }
  }
  // True when the callable lives inline (tests and benchmarks check the no-allocation path).
  bool IsInline() const noexcept { return _ops && _ops->isInline; }

 private:
  struct Ops {
    void (*invoke)(void*);
    void (*move)(void* dst, void* src) noexcept;
    void (*destroy)(void*) noexcept;
    bool isInline;
  };
  template <typename D>
  struct InlineOps {
    static void Invoke(void* p) { (*static_cast<D*>(p))(); }
    static void Move(void* dst, void* src) noexcept {
      ::new (dst) D(std::move(*static_cast<D*>(src)));
      static_cast<D*>(src)->~D();
    }
    static void Destroy(void* p) noexcept { static_cast<D*>(p)->~D(); }
    static constexpr Ops kOps{&Invoke, &Move, &Destroy, true};
  };
  template <typename D>
  struct HeapOps {
    static void Invoke(void* p) { (**static_cast<D**>(p))(); }
    static void Move(void* dst, void* src) noexcept { *static_cast<D**>(dst) = *static_cast<D**>(src); }
    static void Destroy(void* p) noexcept { delete *static_cast<D**>(p); }
    static constexpr Ops kOps{&Invoke, &Move, &Destroy, false};
  };
  void MoveFrom(Action& other) noexcept {
    if (other._ops) {
      other._ops->move(_storage, other._storage);
      _ops = other._ops;
      other._ops = nullptr;
    }
  }

  alignas(std::max_align_t) unsigned char _storage[kInlineSize];
  const Ops* _ops = nullptr;
};

}  // namespace engine
