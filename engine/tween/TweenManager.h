#pragma once
// The owner of every tween. One manager serves the game; its Update runs once per frame in the
// Tweens phase (AttachToFrameLoop in TweenFrameLoop.h).
//
// Rules it keeps:
// - a tween made during frame N is first advanced in frame N + 1, and reads its start value then;
// - a long frame plays a sequence's steps one after another, with their callbacks in order;
// - a finished tween parks exactly on its end value;
// - completion callbacks run only from Update or Complete(true), never from Kill or Pause;
// - a tween whose target's lifetime has ended dies quietly: no callback, no setter call;
// - callbacks may kill or make tweens; tweens made during Update start next frame.
// Tweens live in pooled slots, so a steady state allocates nothing per frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Lifetime.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {

class FrameClock;

template <class T>
inline constexpr bool kIsTweenValue = std::is_same_v<T, float> || std::is_same_v<T, Vector2> ||
                                      std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager made first among those alive (the game's); null when there is none.
  static TweenManager* Instance();

  // A property tween from the getter's value (read at the start) to `end`.
  // T is float, Vector2, Vector3 or Color.
  template <class T, class Getter, class Setter>
  Tween To(Getter&& getter, Setter&& setter, T end, float duration) {
    static_assert(kIsTweenValue<T>, "tweens animate float, Vector2, Vector3 or Color");
    return MakeProperty(std::function<T()>(std::forward<Getter>(getter)),
                        std::function<void(T)>(std::forward<Setter>(setter)), end, duration);
  }
  // A value of our own from `from` to `to`, handed to `onValue` on every advance.
  Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
  // Runs `callback` after `delay` seconds (an empty sequence with that delay).
  Tween DelayedCall(float delay, TweenCallback callback, bool unscaledTime = false);
  Sequence CreateSequence();

  // Advances every playing top-level tween; returns IsAnimating().
  bool Update(double scaledDelta, double unscaledDelta);
  // Something is playing or about to start (the window must keep drawing frames).
  bool IsAnimating() const;
  // Real seconds until a playing tween next changes what it shows or runs a callback: 0 while
  // one moves (or is about to start), the rest of a delay or of a sequence's interval otherwise,
  // infinity when nothing plays. Lets the game sleep between the steps of a long sequence.
  double SecondsUntilChange() const;

  // Top-level tweens whose target is `target`. Return how many were touched.
  int KillTarget(const LifetimeHandle& target, bool complete = false);
  int PauseTarget(const LifetimeHandle& target);
  int PlayTarget(const LifetimeHandle& target);
  int KillAll(bool complete = false);

  // Live top-level tweens and sequences.
  size_t ActiveCount() const;
  // Slots made so far (live and pooled).
  size_t Capacity() const;

  // Takes frame numbers from the frame loop's clock, so a tween made after this frame's Update
  // (layout, render) still starts next frame. Without one, every Update ends a frame. Tweens
  // still waiting for their first frame when the source changes run at the next Update.
  void SetFrameClock(const FrameClock* clock);

  struct Impl;

 private:
  friend struct TweenAccess;
  Tween MakeProperty(std::function<float()> getter, std::function<void(float)> setter, float end,
                     float duration);
  Tween MakeProperty(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                     float duration);
  Tween MakeProperty(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                     float duration);
  Tween MakeProperty(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                     float duration);

  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
