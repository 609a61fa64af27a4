#pragma once
// Handles to tweens and sequences. The TweenManager owns every tween; users hold these small
// handles (index + serial), so a handle to a finished, killed or recycled tween is harmless:
// every operation on it does nothing and every query answers "not active".
//
// Settings (ease, delay, loops, target, callbacks, ...) are meant to be given right after the
// tween is made; the tween starts at the next frame. Callbacks run on the main thread from the
// manager's per-frame update (or from Complete(true)); they may kill or create tweens, their own
// included.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Lifetime.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenManager;

enum class LoopType : uint8_t {
  Restart,      // every loop plays from the start
  Yoyo,         // every other loop plays backward
  Incremental,  // every loop continues from where the last one ended
};

using TweenCallback = std::function<void()>;

// What a handle names: the manager (checked by serial, so a handle that outlives its manager is
// harmless too), a slot and the slot's serial at the time the tween was made.
struct TweenRef {
  TweenManager* manager = nullptr;
  uint32_t managerSerial = 0;
  uint32_t index = 0;
  uint32_t serial = 0;  // 0: names nothing
  friend bool operator==(const TweenRef&, const TweenRef&) = default;
};

template <class Self>
class BasicTween {
 public:
  // --- settings ---
  // The default ease is OutQuad for tweens; sequences always run on linear time.
  // `parameter` < 0 keeps the curve's default (see DefaultEaseParameter).
  Self& SetEase(Ease ease, float parameter = -1.0f);
  // By name, as data writes it ("OutCubic"); an unknown name gives Linear and a warning.
  Self& SetEase(std::string_view easeName);
  Self& SetEase(EaseFunction curve);
  // Seconds to wait before the first loop (not repeated by loops). Inside a sequence the delay
  // is part of the tween's slot.
  Self& SetDelay(float seconds);
  // loops: 1 plays once, -1 forever. Inside a sequence endless loops become 1.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: runs on real (unscaled) time, e.g. under a paused game.
  Self& SetUpdate(bool unscaledTime);
  // Multiplies the time a top-level tween receives (ignored inside a sequence).
  Self& SetTimeScale(float scale);
  // Ties the tween to its target's lifetime: once that ends, the tween dies without running any
  // callback and never touches its setter again. KillTarget / PauseTarget find it by this handle.
  Self& SetTarget(const LifetimeHandle& target);
  // The end value is an offset added to the value read at the start.
  Self& SetRelative(bool relative = true);
  // Plays from the given end value back to the value read at the start.
  Self& From();
  // false: a completed top-level tween stays (complete, restartable) until killed.
  Self& SetAutoKill(bool autoKill);

  // --- callbacks ---
  Self& OnStart(TweenCallback callback);         // first advance after the delay (again after Restart)
  Self& OnUpdate(TweenCallback callback);        // every advance, after the value is set
  Self& OnStepComplete(TweenCallback callback);  // every finished loop
  Self& OnComplete(TweenCallback callback);      // all loops finished (per-frame advance or Complete(true))
  Self& OnKill(TweenCallback callback);          // removed by Kill, KillAll or after completing

  // --- control (top-level tweens; on a tween inside a sequence these do nothing) ---
  // complete = true sets the end state first (without callbacks). OnKill still runs.
  void Kill(bool complete = false);
  // Jumps to the end. withCallbacks = true runs every callback the rest of the play would have
  // run, in order; false runs none. Does nothing to endless loops.
  void Complete(bool withCallbacks = false);
  void Pause();
  void Play();
  void TogglePause();
  // Back to the start values (read once, at the first start) and plays again.
  void Restart(bool includeDelay = true);
  // Jumps, without callbacks, to a position in seconds after the delay (loops included).
  void Goto(float position, bool andPlay = false);

  // --- queries ---
  bool IsActive() const;    // alive (not killed, not recycled)
  bool IsPlaying() const;   // active, not paused and not complete
  bool IsComplete() const;  // all loops finished (only seen with SetAutoKill(false))
  // Seconds played after the delay; with includeLoops false, within the current loop.
  float Elapsed(bool includeLoops = true) const;
  // One loop's length, or all loops' (infinity for endless loops); the delay is not counted.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  bool IsNested() const;  // owned by a sequence

  const TweenRef& Ref() const { return _ref; }
  explicit operator bool() const { return IsActive(); }
  friend bool operator==(const BasicTween& a, const BasicTween& b) { return a._ref == b._ref; }

 protected:
  BasicTween() = default;
  explicit BasicTween(const TweenRef& ref) : _ref(ref) {}
  Self& This() { return static_cast<Self&>(*this); }
  TweenRef _ref;
};

class Tween : public BasicTween<Tween> {
 public:
  Tween() = default;
  explicit Tween(const TweenRef& ref) : BasicTween(ref) {}
};

// A timeline of tweens, intervals and callbacks. It can be built until it starts (the next
// frame); a tween added to it must not have started and leaves the manager's top level.
class Sequence : public BasicTween<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(const TweenRef& ref) : BasicTween(ref) {}
  operator Tween() const { return Tween(_ref); }

  // At the current end.
  Sequence& Append(const Tween& tween);
  // At the start of the item appended, joined or inserted last; the group ends with its longest member.
  Sequence& Join(const Tween& tween);
  // At `time` seconds from the start; the sequence grows to hold it.
  Sequence& Insert(float time, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  // Moves everything later by `seconds`.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(TweenCallback callback);
  Sequence& InsertCallback(float time, TweenCallback callback);
};

extern template class BasicTween<Tween>;
extern template class BasicTween<Sequence>;

}  // namespace engine
