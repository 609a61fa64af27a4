/*
 * Plays tweens and sequences kept in pooled slots, which handles reach by index and serial. Update
 * walks the top-level list and sends each node that is due through Advance, which starts it,
 * renders finished loops and the remainder, and runs its callbacks; a sequence advances its items
 * the same way. A Pass goes along and is marked aborted once a callback or setter kills, restarts
 * or moves the top-level tween, so code after such a call must check it. Slots are released only
 * when no Busy guard is left. Delay, loops and a sequence's layout can be set only before the
 * start.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/FrameClock.h"
#include "engine/tween/TweenLog.h"

namespace engine {
namespace {

// Marks "no slot": a node without a parent is top-level, and an item without a child is a
// callback.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// Slots come in chunks of 256. Index 300 is chunk 1 (300 >> 8), place 44 (300 & 255).
constexpr uint32_t kChunkShift = 8;
constexpr uint32_t kChunkSize = 1u << kChunkShift;
constexpr double kNever = std::numeric_limits<double>::infinity();
// Times closer than this count as the same moment, so sums of step lengths that round
// differently still meet.
constexpr double kTimeEpsilon = 1e-9;

// --- value arithmetic (Color has no operators of its own) ---
inline float Plus(float a, float b) {
  return a + b;
}
inline Vector2 Plus(Vector2 a, Vector2 b) {
  return a + b;
}
inline Vector3 Plus(Vector3 a, Vector3 b) {
  return a + b;
}
inline Color Plus(const Color& a, const Color& b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline float Minus(float a, float b) {
  return a - b;
}
inline Vector2 Minus(Vector2 a, Vector2 b) {
  return a - b;
}
inline Vector3 Minus(Vector3 a, Vector3 b) {
  return a - b;
}
inline Color Minus(const Color& a, const Color& b) {
  return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
inline float Times(float a, float s) {
  return a * s;
}
inline Vector2 Times(Vector2 a, float s) {
  return a * s;
}
inline Vector3 Times(Vector3 a, float s) {
  return a * s;
}
inline Color Times(const Color& a, float s) {
  return {a.r * s, a.g * s, a.b * s, a.a * s};
}

// Negative, NaN and infinite times count as 0.
inline float Seconds(float value) {
  return (std::isfinite(value) && value > 0) ? value : 0.0f;
}

// A tweener's value side. ReadStart fills start, end and change from `given` at the first start;
// after that they stay fixed, so every later frame, rewind and restart works from the same
// numbers.
template <class T>
struct Property {
  std::function<void(T)> setter;
  T start{};
  T end{};
  T change{};
  T given{};                  // the end as given (an offset when relative, the start when From)
  std::function<T()> getter;  // empty for a value of our own: `start` is then given
};

using PropertyVariant =
    std::variant<std::monostate, Property<float>, Property<Vector2>, Property<Vector3>, Property<Color>>;

enum class Kind : uint8_t { Free, Tweener, Sequence };

// Each bit mirrors one callback slot in Cold, so a node without callbacks is skipped without
// touching its cold memory. SetCallback keeps bit and slot in step; while a callback runs, its bit
// stays set and its slot is empty.
enum CallbackBit : uint8_t {
  kOnStart = 1,
  kOnUpdate = 2,
  kOnStepComplete = 4,
  kOnComplete = 8,
  kOnKill = 16,
};
// Pending items have not been reached in this loop, Active ones hold a child that is under way,
// and Done ones are skipped until the items are rewound or reset.
enum class ItemState : uint8_t { Pending, Active, Done };

// One entry of a sequence's timeline, in seconds from the start of a loop. `end` includes the
// child's delay and all its loops; for a callback it equals `start`.
struct Item {
  double start = 0;
  double end = 0;
  uint32_t child = kNone;  // kNone: a callback
  ItemState state = ItemState::Pending;
  TweenCallback callback;
};

// What a tween needs only now and then; kept apart so that walking the tweens streams less memory.
struct Cold {
  TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
  EaseFunction customEase;
  std::vector<Item> items;
  // Where Join places its tween: the start of the last tween, interval or appended callback.
  double lastStart = 0;
};

// Fields read on every frame come first, so that advancing a tween touches few cache lines.
struct Node {
  uint32_t serial = 1;
  uint32_t parent = kNone;
  Kind kind = Kind::Free;
  bool alive = false;
  bool started = false;  // start values read (sequence: timeline sealed)
  bool entered = false;  // OnStart ran for this play-through
  bool paused = false;
  bool complete = false;
  bool targetDead = false;
  bool hasTarget = false;
  bool unscaled = false;
  bool hasCustomEase = false;
  uint8_t callbacks = 0;  // which callbacks are set (bits of CallbackBit)
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float delay = 0;
  float timeScale = 1;
  float easeParameter = -1;
  int loops = 1;        // -1: forever
  int64_t cycle = 0;    // wide: endless loops of short tweens count for a long time
  double time = 0;      // delay included
  double duration = 0;  // one loop
  uint64_t createdFrame = 0;

  int64_t completedLoops = 0;
  uint32_t epoch = 0;  // bumped by operations that move the tween under a running update
  bool freeQueued = false;
  bool relative = false;
  bool from = false;
  bool autoKill = true;
  LifetimeHandle target;

  Cold* cold = nullptr;  // the slot's own, for the life of the manager
  PropertyVariant property;

  // The delay counts once, not per loop: delay 0.5, duration 1 and 3 loops give 3.5. Endless loops
  // give infinity, which no time reaches, so such a node never counts as being at its end.
  double FullDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(delay) + duration * loops;
  }
  bool TargetGone() const { return hasTarget && !target.IsAlive(); }
};

// An entry may outlive its tween or name one that has since joined a sequence, so every reader
// compares the serial first. Update drops the outdated entries.
struct RootEntry {
  uint32_t index;
  uint32_t serial;
};

// Live managers, so that a handle outliving its manager stays harmless.
struct Registry {
  struct Entry {
    TweenManager* manager;
    uint32_t serial;
  };
  std::vector<Entry> entries;
  uint32_t nextSerial = 1;
};
Registry& Managers() {
  static Registry registry;
  return registry;
}

}  // namespace

struct TweenManager::Impl {
  uint32_t serial = 0;
  std::vector<std::unique_ptr<Node[]>> chunks;
  std::vector<std::unique_ptr<Cold[]>> coldChunks;
  // Slots handed out so far, free ones included; it never goes down, and Resolve uses it as the
  // bound for an index.
  uint32_t count = 0;
  std::vector<uint32_t> freeList;
  std::vector<RootEntry> roots;
  // Dead nodes waiting for the last Busy guard to go.
  std::vector<uint32_t> pendingFree;
  int busy = 0;
  bool updating = false;
  uint64_t frame = 1;
  const FrameClock* clock = nullptr;
  // Kept by hand because `roots` may hold outdated entries: Allocate adds one, and killing a
  // top-level node or moving it into a sequence takes one away.
  size_t liveRoots = 0;

  // One advance of one top-level tween: what it runs for, and whether it was cut short.
  struct Pass {
    uint32_t root;
    uint32_t serial;
    uint32_t epoch;
    // False plays silently: values are set, but no callback runs.
    bool events;
    bool aborted = false;
  };

  // Keeps slots from being recycled while callbacks may still be on the stack.
  struct Busy {
    Impl& impl;
    explicit Busy(Impl& i) : impl(i) { ++impl.busy; }
    ~Busy() {
      if (--impl.busy == 0) impl.FlushFrees();
    }
  };

  // Chunks are allocated once and never moved, so a Node reference stays valid when a callback
  // makes more tweens. It may still name a dead node, which is why callers check again after a
  // callback.
  Node& N(uint32_t index) { return chunks[index >> kChunkShift][index & (kChunkSize - 1)]; }
  const Node& N(uint32_t index) const { return chunks[index >> kChunkShift][index & (kChunkSize - 1)]; }

  uint64_t CurrentFrame() const { return clock ? clock->FrameCount() : frame; }

  // A dead node keeps its serial until it is released, so `alive` is tested as well; a handle thus
  // stops working at the kill, not at the later recycling.
  Node* Resolve(const TweenRef& ref) {
    if (ref.serial == 0 || ref.index >= count) return nullptr;
    Node& n = N(ref.index);
    if (n.serial != ref.serial || !n.alive || n.kind == Kind::Free) return nullptr;
    return &n;
  }

  // Takes the slot freed last, or a new one, adding a chunk when the count reaches a multiple of
  // 256. Every node begins at the top level; AddChild moves it into a sequence afterwards.
  uint32_t Allocate(Kind kind) {
    uint32_t index;
    if (!freeList.empty()) {
      index = freeList.back();
      freeList.pop_back();
    } else {
      if ((count >> kChunkShift) >= chunks.size()) {
        chunks.push_back(std::make_unique<Node[]>(kChunkSize));
        coldChunks.push_back(std::make_unique<Cold[]>(kChunkSize));
        // The link to the cold part is set once per chunk; Release must carry it over when it
        // resets the node.
        for (uint32_t i = 0; i < kChunkSize; ++i) chunks.back()[i].cold = &coldChunks.back()[i];
      }
      index = count++;
    }
    Node& n = N(index);
    n.kind = kind;
    n.alive = true;
    // Update advances only nodes from an earlier frame, which leaves the rest of this one for
    // settings and for joining a sequence.
    n.createdFrame = CurrentFrame();
    n.ease = kind == Kind::Sequence ? Ease::Linear : Ease::OutQuad;
    roots.push_back({index, n.serial});
    ++liveRoots;
    return index;
  }

  TweenRef RefOf(TweenManager* owner, uint32_t index) { return {owner, serial, index, N(index).serial}; }

  // Returns the slot to the pool: callbacks and values let go, serial moves on.
  void Release(uint32_t index) {
    Node& n = N(index);
    Cold& cold = *n.cold;
    // A sequence owns its children, so they go with it. Their OnKill callbacks do not run.
    for (Item& item : cold.items) {
      if (item.child != kNone) Release(item.child);
    }
    // Zero is skipped on wrap-around because a handle with serial 0 names nothing: 0xFFFFFFFF is
    // followed by 1.
    const uint32_t nextSerial = n.serial + 1 == 0 ? 1 : n.serial + 1;
    n = Node{};
    n.serial = nextSerial;
    n.cold = &cold;
    cold.onStart = nullptr;
    cold.onUpdate = nullptr;
    cold.onStepComplete = nullptr;
    cold.onComplete = nullptr;
    cold.onKill = nullptr;
    cold.customEase = nullptr;
    cold.items.clear();  // the capacity stays for the next sequence
    cold.lastStart = 0;
    freeList.push_back(index);
  }

  // Releases at once when no guard is held, otherwise queues the slot. The flag keeps a slot from
  // entering the list twice, which would put it on the free list twice and hand it to two tweens.
  void ScheduleFree(uint32_t index) {
    Node& n = N(index);
    if (n.freeQueued) return;
    n.freeQueued = true;
    if (busy > 0) {
      pendingFree.push_back(index);
    } else {
      Release(index);
    }
  }

  void FlushFrees() {
    // Releasing runs no callbacks, so the list cannot grow while walked.
    for (uint32_t index : pendingFree) Release(index);
    pendingFree.clear();
  }

  // --- killing ---

  // Ends a top-level tween. fireOnKill is false when its target is gone or the manager goes.
  void KillNode(uint32_t index, bool fireOnKill) {
    Node& n = N(index);
    if (!n.alive) return;
    // Dead before OnKill runs: a Kill made from inside the callback finds nothing to do, and
    // handles already answer "not active". The new epoch stops an Advance of this tween that is
    // still on the stack.
    n.alive = false;
    ++n.epoch;
    if (n.parent == kNone && liveRoots > 0) --liveRoots;
    if (fireOnKill && (n.callbacks & kOnKill) && !n.TargetGone()) {
      Busy guard(*this);
      // Moved out first, so the running function does not sit in a slot that the callback could
      // change.
      TweenCallback callback = std::move(n.cold->onKill);
      n.cold->onKill = nullptr;
      callback();
    }
    ScheduleFree(index);
  }

  // The result sticks: once aborted, a pass stays aborted. A changed serial, a dead root or a
  // changed epoch each mean that something else has taken over the tween and this walk must not
  // write to it again.
  bool Stale(Pass& p) {
    if (p.aborted) return true;
    const Node& r = N(p.root);
    if (r.serial != p.serial || !r.alive || r.epoch != p.epoch) p.aborted = true;
    return p.aborted;
  }

  // Checks the targets on the way to a callback or a setter. A dead root target ends the whole
  // tree quietly; a dead target inside a sequence ends only that part.
  bool TargetsAlive(uint32_t index, Pass& p) {
    Node& r = N(p.root);
    if (r.TargetGone()) {
      KillNode(p.root, false);
      p.aborted = true;
      return false;
    }
    Node& n = N(index);
    if (n.TargetGone()) {
      n.targetDead = true;
      return false;
    }
    return true;
  }

  // Runs a node's callback; the callback may replace itself, kill or make tweens.
  void Fire(uint32_t index, TweenCallback Cold::*slot, uint8_t bit, Pass& p) {
    // Afterwards three cases are told apart: slot still empty and bit set puts the old function
    // back; a filled slot means it was replaced; a cleared bit means it was removed. The serial
    // check keeps it out of a slot that belongs to another tween.
    Node& n = N(index);
    // An empty slot with its bit set is a callback running further up the stack: not again.
    if (!(n.callbacks & bit) || !p.events || !(n.cold->*slot)) return;
    if (!TargetsAlive(index, p)) return;
    const uint32_t nodeSerial = n.serial;
    TweenCallback callback = std::move(n.cold->*slot);
    n.cold->*slot = nullptr;
    callback();
    // Put it back unless the callback replaced or cleared it.
    Node& after = N(index);
    if (after.serial == nodeSerial && (after.callbacks & bit) && !(after.cold->*slot))
      after.cold->*slot = std::move(callback);
    Stale(p);
  }

  // Works like Fire for a callback on the timeline. The item is found by its number again after
  // the call, not through a reference kept across it.
  void FireItem(uint32_t index, size_t item, Pass& p) {
    Node& n = N(index);
    if (!n.cold->items[item].callback || !p.events) return;
    if (!TargetsAlive(index, p)) return;
    // The timeline is sealed once started, so the item stays where it is.
    TweenCallback callback = std::move(n.cold->items[item].callback);
    n.cold->items[item].callback = nullptr;
    const uint32_t nodeSerial = n.serial;
    callback();
    Node& after = N(index);
    if (after.serial == nodeSerial && !after.cold->items[item].callback)
      after.cold->items[item].callback = std::move(callback);
    Stale(p);
  }

  // --- values ---

  float Curve(const Node& n, float t) const {
    // A custom curve wins over the enum value, so setting an enum ease has to clear it.
    if (n.hasCustomEase) return n.cold->customEase(t);
    return EvaluateEase(n.ease, t, n.easeParameter);
  }

  // Turns `given` into start, end and change. With a current value of 4 and 10 given: plain runs 4
  // to 10, relative 4 to 14, From 10 to 4, and relative From 14 to 4. The getter is user code, so
  // the pass is checked afterwards.
  void ReadStart(uint32_t index, Pass& p) {
    Node& n = N(index);
    if (!TargetsAlive(index, p)) return;
    std::visit(
        [&](auto& prop) {
          using P = std::decay_t<decltype(prop)>;
          if constexpr (!std::is_same_v<P, std::monostate>) {
            auto current = prop.getter ? prop.getter() : prop.start;
            if (n.from) {
              prop.start = n.relative ? Plus(current, prop.given) : prop.given;
              prop.end = current;
            } else {
              prop.start = current;
              prop.end = n.relative ? Plus(current, prop.given) : prop.given;
            }
            prop.change = Minus(prop.end, prop.start);
          }
        },
        n.property);
    Stale(p);
  }

  // Sets the value of a tweener at `local` seconds into loop `cycle`.
  void ApplyTweener(uint32_t index, int64_t cycle, double local, Pass& p) {
    Node& n = N(index);
    if (!TargetsAlive(index, p)) return;
    // A zero duration counts as finished, which sets the end value and avoids a division by zero.
    double frac = n.duration > 0 ? local / n.duration : 1.0;
    // The flip comes before the curve, so a backward loop retraces the same eased path. With a
    // duration of 2, 0.5 seconds into loop 1 gives 0.25, flipped to 0.75.
    if (n.loopType == LoopType::Yoyo && (cycle % 2) == 1) frac = 1.0 - frac;
    const double offset = IncrementalOffset(index, cycle);
    std::visit(
        [&](auto& prop) {
          using P = std::decay_t<decltype(prop)>;
          if constexpr (!std::is_same_v<P, std::monostate>) {
            // The ends are set exactly, whatever the curve does near them.
            auto value = frac >= 1.0 ? prop.end
                         : frac <= 0.0
                             ? prop.start
                             : Plus(prop.start, Times(prop.change, Curve(n, static_cast<float>(frac))));
            // Whole changes from earlier incremental loops go on top. From 0 to 10, the end of
            // loop 2 is 10 + 10 * 2 = 30.
            if (offset != 0) value = Plus(value, Times(prop.change, static_cast<float>(offset)));
            if (prop.setter) prop.setter(value);
          }
        },
        n.property);
    Stale(p);
  }

  // --- time ---

  // Sends a sequence's items back to their start, latest first, so that a property animated twice
  // ends on the first tween's start value.
  void RewindItems(uint32_t index, Pass& p) {
    const size_t count = N(index).cold->items.size();
    for (size_t i = count; i-- > 0;) {
      // The item is marked Pending before its child is rewound. Children the loop never reached
      // are skipped: they have set no value and may have no start value yet.
      Item& item = N(index).cold->items[i];
      const uint32_t child = item.child;
      const bool touched = item.state != ItemState::Pending;
      item.state = ItemState::Pending;
      if (child != kNone && touched) Rewind(child, p);
      if (p.aborted) return;
    }
  }

  // Back to the state before the first advance; values return to their start.
  void Rewind(uint32_t index, Pass& p) {
    Node& n = N(index);
    n.cycle = 0;  // first: the steps inside return to the offsets of the first loop
    if (n.kind == Kind::Sequence) {
      RewindItems(index, p);
    } else if (n.started && !n.targetDead) {
      ApplyTweener(index, 0, 0.0, p);
    }
    if (p.aborted) return;
    // Time 0 lies before the delay, so the delay runs again unless the caller moves the time on.
    // Clearing `entered` lets OnStart run once more.
    Node& m = N(index);
    m.time = 0;
    m.cycle = 0;
    m.completedLoops = 0;
    m.complete = false;
    m.entered = false;
  }

  // Forgets the play state of a sequence's items (values stay as they are).
  void ResetItems(uint32_t index) {
    Node& n = N(index);
    for (Item& item : n.cold->items) {
      item.state = ItemState::Pending;
      if (item.child != kNone) {
        ResetItems(item.child);
        Node& c = N(item.child);
        c.time = 0;
        c.cycle = 0;
        c.completedLoops = 0;
        c.complete = false;
        c.entered = false;
      }
    }
  }

  // Whole changes a node makes over one full play: what an incremental loop around it adds.
  static double NetPlays(const Node& n) {
    // Three incremental loops move a value by 3 changes. A yoyo ends on its end value after an odd
    // number of loops (3 % 2 = 1) and back at its start after an even one (0). Restart ends one
    // change from its start.
    if (n.loopType == LoopType::Incremental) return n.loops;
    if (n.loopType == LoopType::Yoyo) return n.loops % 2;
    return 1;
  }

  // How many whole changes a tweener is carried on by its own incremental loops in `cycle` and
  // by the finished loops of the incremental sequences around it.
  double IncrementalOffset(uint32_t index, int64_t cycle) const {
    const Node& n = N(index);
    double offset = n.loopType == LoopType::Incremental ? static_cast<double>(cycle) : 0.0;
    double perPlay = NetPlays(n);
    for (uint32_t up = n.parent; up != kNone;) {
      const Node& a = N(up);
      if (a.loopType == LoopType::Incremental) offset += static_cast<double>(a.cycle) * perPlay;
      // Multiplied only after this level's own cycle has been counted, since the product applies
      // to the next level up.
      perPlay *= NetPlays(a);
      up = a.parent;
    }
    return offset;
  }

  // Runs once per node, at the first advance past its delay. A sequence is sealed from here on; a
  // tweener reads its start values, so it picks up whatever earlier items of the timeline have
  // left.
  void StartNode(uint32_t index, Pass& p) {
    Node& n = N(index);
    n.started = true;
    if (n.duration <= 0) {
      // Loops of zero length would all pass in one step.
      if (n.loops < 0) TweenWarning("an endless loop of zero length plays once");
      n.loops = 1;
    }
    if (n.kind == Kind::Tweener) ReadStart(index, p);
  }

  // One step of a sequence: brings every item that has begun by loop time `b` up to that time, in
  // the order they were added. An item from 1 to 3 at b = 2.5 gives its child 1.5 seconds.
  void RenderItemsForward(uint32_t index, double b, Pass& p) {
    const size_t count = N(index).cold->items.size();
    for (size_t i = 0; i < count; ++i) {
      Item& item = N(index).cold->items[i];
      if (item.state == ItemState::Done || item.start > b + kTimeEpsilon) continue;
      if (item.child == kNone) {
        // Done before the call, so the step cannot run it a second time. In a silent pass the item
        // is marked too, and its callback is skipped for this loop.
        item.state = ItemState::Done;
        FireItem(index, i, p);
        if (p.aborted) return;
        continue;
      }
      // Past the end, the child gets its exact full length instead of b - start, which rounding
      // could leave just short of completion.
      const uint32_t child = item.child;
      const double local =
          b + kTimeEpsilon >= item.end ? N(child).FullDuration() : std::max(0.0, b - item.start);
      item.state = ItemState::Active;
      Advance(child, local, p);
      if (p.aborted) return;
      const Node& c = N(child);
      // A child whose target has died is finished as well; the rest of the sequence goes on
      // without it.
      if (c.complete || c.targetDead) N(index).cold->items[i].state = ItemState::Done;
    }
  }

  // The next moment after its current time (its own clock, delay included) at which something
  // happens to a node that has been advanced: the end of its delay, of a loop, or an event inside.
  double NextEvent(uint32_t index) const {
    const Node& n = N(index);
    // Complete and dead nodes report infinity, so they drop out of the minimum taken by the
    // sequence around them.
    if (n.complete || n.targetDead) return kNever;
    if (!n.entered) return n.delay;
    // With delay 0.5, duration 1 and 3 loops, loop 1 starts at 1.5 and the next event is its end
    // at 2.5.
    const double cycleStart = n.delay + static_cast<double>(n.cycle) * n.duration;
    const bool lastLoop = n.loops >= 0 && n.cycle >= n.loops - 1;
    double next = lastLoop ? n.FullDuration() : cycleStart + n.duration;
    // Items are left out in a backward yoyo loop: it is rebuilt silently from the start, so
    // nothing inside it has to be met in order.
    if (n.kind == Kind::Sequence && !(n.loopType == LoopType::Yoyo && (n.cycle % 2) == 1)) {
      next = std::min(next, cycleStart + NextItemEvent(index));
    }
    return next;
  }

  // The same for the items of a sequence's current loop, in loop time.
  double NextItemEvent(uint32_t index) const {
    double best = kNever;
    for (const Item& item : N(index).cold->items) {
      if (item.state == ItemState::Pending) {
        best = std::min(best, item.start);
      } else if (item.state == ItemState::Active) {
        // The child answers on its own clock; adding the item's start turns that into the loop
        // time of this sequence.
        best = std::min(best, item.start + NextEvent(item.child));
      }
    }
    return best;
  }

  // Plays a sequence's current loop forward to `local`, one event at a time (item starts and
  // ends, loops and steps of nested tweens), so that a long frame runs everything in the order of
  // the timeline; what falls on the same moment runs in the order it was added.
  void RenderSequenceForward(uint32_t index, double local, Pass& p) {
    // Below every possible event, so one at time 0 gets a step of its own.
    double previous = -1;
    while (true) {
      double b = local;
      bool last = true;
      const double event = NextItemEvent(index);
      // An event must lie after the previous step. Without that test, an event that stays at the
      // same moment would keep the loop from ending.
      if (event < local - kTimeEpsilon && event > previous) {
        b = event;
        last = false;
      }
      RenderItemsForward(index, b, p);
      if (p.aborted) return;
      previous = b;
      if (last) return;
    }
  }

  // A backward loop of a yoyo sequence: rebuilt from its start without callbacks.
  void RenderSequenceBackward(uint32_t index, double local, Pass& p) {
    // A copy switches callbacks off for this part only; whether it was aborted has to be copied
    // back to the caller's pass.
    Pass quiet = p;
    quiet.events = false;
    RewindItems(index, quiet);
    const double x = N(index).duration - local;
    if (!quiet.aborted && x > 0) RenderSequenceForward(index, x, quiet);
    p.aborted = quiet.aborted;
  }

  // `local` is in seconds since the loop began. For a tweener, ApplyTweener handles the backward
  // loops itself; a sequence needs the separate path.
  void RenderCycle(uint32_t index, double local, Pass& p) {
    Node& n = N(index);
    if (n.kind == Kind::Tweener) {
      ApplyTweener(index, n.cycle, local, p);
    } else if (n.loopType == LoopType::Yoyo && (n.cycle % 2) == 1) {
      RenderSequenceBackward(index, local, p);
    } else {
      RenderSequenceForward(index, local, p);
    }
  }

  // Between two loops of a sequence.
  void WrapSequence(uint32_t index, Pass& p) {
    Node& n = N(index);
    if (n.loopType == LoopType::Restart) {
      Pass quiet = p;
      quiet.events = false;
      // Values go back before the new loop begins, so an item that starts late in the loop shows
      // its start value until then.
      RewindItems(index, quiet);
      p.aborted = quiet.aborted;
      if (p.aborted) return;
      ResetItems(index);
    } else if (n.loopType == LoopType::Incremental) {
      // Values stay where the loop ended; the new loop index carries every tween inside on.
      ResetItems(index);
    } else if ((n.cycle % 2) == 0) {
      // A yoyo's forward loop begins where the backward one left everything: at the start.
      ResetItems(index);
    }
  }

  // Moves a node forward to time t (delay included), running its callbacks when p.events.
  void Advance(uint32_t index, double t, Pass& p) {
    bool atEnd = false;
    {
      Node& n = N(index);
      if (n.targetDead || n.complete) return;
      if (!TargetsAlive(index, p)) return;
      const double full = n.FullDuration();
      // Close to the end counts as the end, so that sums of frame times which fall short by
      // rounding still complete.
      if (t + kTimeEpsilon >= full) {
        t = full;
        atEnd = true;
      }
      // Still waiting: only the clock moves, no value is read and no callback runs.
      if (t + kTimeEpsilon < n.delay) {
        n.time = std::max(n.time, t);
        return;
      }
      if (!n.started) {
        StartNode(index, p);
        if (p.aborted || N(index).targetDead) return;
      }
    }
    if (!N(index).entered) {
      // Set before the callback and also in a silent pass, so a tween that was moved past its
      // delay by Goto does not run OnStart later in the same play.
      N(index).entered = true;
      Fire(index, &Cold::onStart, kOnStart, p);
      if (p.aborted || N(index).targetDead) return;
    }
    while (true) {
      Node& n = N(index);
      const double position = t - n.delay;
      const bool lastLoop = n.loops >= 0 && n.cycle >= n.loops - 1;
      const double cycleEnd = (static_cast<double>(n.cycle) + 1.0) * n.duration;
      // Three ways to finish a loop: its end was reached, it has no length, or the whole tween is
      // at its end, which covers rounding in the last loop.
      if (position + kTimeEpsilon >= cycleEnd || n.duration <= 0 || (lastLoop && atEnd)) {
        RenderCycle(index, n.duration, p);
        if (p.aborted || N(index).targetDead) return;
        Node& m = N(index);
        ++m.completedLoops;
        // State is written before OnStepComplete, so a handle used in that callback sees the loop
        // counted and, after the last one, the tween complete.
        if (lastLoop) {
          m.complete = true;
          m.time = m.FullDuration();
        } else {
          m.time = m.delay + cycleEnd;
        }
        Fire(index, &Cold::onStepComplete, kOnStepComplete, p);
        if (p.aborted || N(index).targetDead) return;
        if (lastLoop) break;
        Node& w = N(index);
        ++w.cycle;
        if (w.kind == Kind::Sequence) {
          WrapSequence(index, p);
          if (p.aborted) return;
        }
        continue;
      }
      // A frame that stops exactly on the boundary of two loops gets here with 0, so it ends on
      // the first value of the new loop.
      RenderCycle(index, position - static_cast<double>(n.cycle) * n.duration, p);
      if (p.aborted || N(index).targetDead) return;
      N(index).time = t;
      break;
    }
    // Once per advance, however many loops it covered, and ahead of OnComplete.
    Fire(index, &Cold::onUpdate, kOnUpdate, p);
    if (p.aborted || N(index).targetDead) return;
    if (N(index).complete) Fire(index, &Cold::onComplete, kOnComplete, p);
  }

  // Copies the current epoch. Operations that raise the epoch must do so before calling this, or
  // their own pass would be stale from the start.
  Pass MakePass(uint32_t root, bool events) {
    Node& r = N(root);
    return Pass{root, r.serial, r.epoch, events};
  }

  // A top-level tween that completed during `p` goes away unless told to stay.
  void AfterPass(uint32_t root, const Pass& p) {
    // An aborted pass decides nothing. That is how a tween restarted from its own OnComplete
    // survives: the restart changes the epoch, and the automatic kill is left out.
    if (p.aborted) return;
    Node& r = N(root);
    if (r.alive && r.complete && r.autoKill) KillNode(root, true);
  }

  // Seconds of the node's own time until it changes what it shows or runs a callback: 0 while a
  // tween inside moves; the rest of a delay or of an interval between steps otherwise.
  double UntilChange(uint32_t index) const {
    const Node& n = N(index);
    if (n.time + kTimeEpsilon < n.delay) return n.delay - n.time;
    if (!n.started || n.kind != Kind::Sequence || !n.cold) return 0;
    // Yoyo sequences are not looked into; 0 simply asks for the next frame.
    if (n.loopType == LoopType::Yoyo || n.duration <= 0) return 0;
    const double local = n.time - n.delay - static_cast<double>(n.cycle) * n.duration;
    double best = n.duration - local;  // the end of this loop
    for (const Item& item : n.cold->items) {
      if (item.state == ItemState::Done) continue;
      // Callbacks and children without length are single moments. They can only shorten the wait,
      // whereas an item with length that covers the current time means movement now.
      const bool point = item.child == kNone || item.end - item.start <= kTimeEpsilon;
      if (point) {
        if (item.start + kTimeEpsilon >= local) best = std::min(best, item.start - local);
        continue;
      }
      if (item.start <= local + kTimeEpsilon && local < item.end - kTimeEpsilon) return 0;
      if (item.start > local) best = std::min(best, item.start - local);
    }
    return std::max(best, 0.0);
  }

  bool IsRootPlaying(const Node& n) const { return n.alive && n.parent == kNone && !n.paused && !n.complete; }

  // A handle that resolves to nothing is refused without a word; only a nested tween earns a
  // warning.
  bool Controllable(Node* n) {
    if (!n) return false;
    if (n->parent != kNone) {
      TweenWarning("a tween inside a sequence is controlled through its sequence");
      return false;
    }
    return true;
  }

  // Endless tweens have no end to jump to, and a complete one has nothing left to run. Called from
  // one of the tween's own callbacks, the new epoch ends the outer pass and this one plays the
  // rest.
  void CompleteRoot(uint32_t index, bool withCallbacks) {
    Node& n = N(index);
    if (n.loops < 0 || n.complete) return;
    Busy guard(*this);
    ++n.epoch;
    n.paused = false;
    Pass p = MakePass(index, withCallbacks);
    Advance(index, n.FullDuration(), p);
    AfterPass(index, p);
  }

  void KillRoot(uint32_t index, bool complete) {
    Busy guard(*this);
    Node& n = N(index);
    if (complete && n.loops >= 0 && !n.complete) {
      ++n.epoch;
      Pass p = MakePass(index, false);
      Advance(index, n.FullDuration(), p);
      // A setter may have killed the tween, or its target may be gone. Testing `alive` is enough
      // here, as the guard keeps the slot from being given to another tween.
      if (!N(index).alive) return;
    }
    KillNode(index, true);
  }

  void GotoRoot(uint32_t index, double position, bool andPlay) {
    Busy guard(*this);
    Node& n = N(index);
    ++n.epoch;
    Pass p = MakePass(index, false);
    // Clamped to the tween's length: delay 1, one loop of 2 and position 5 give min(3, 6) = 3.
    // Negative positions land at the end of the delay.
    const double target = std::min(n.FullDuration(), static_cast<double>(n.delay) + std::max(0.0, position));
    // Advance only goes forward and ignores complete nodes, so going back means starting over and
    // playing silently up to the target.
    if (target < n.time || n.complete) {
      Rewind(index, p);
      if (p.aborted) return;
    }
    Advance(index, target, p);
    if (p.aborted) return;
    Node& m = N(index);
    m.paused = !andPlay;
    // A jump to the end finishes the tween like normal play would: it is removed and OnKill runs,
    // though OnComplete does not.
    if (m.complete && m.autoKill) KillNode(index, true);
  }

  // The rewind is silent, and the tween plays again at the next update. For one that has not
  // started yet, only the clock and the pause are changed.
  void RestartRoot(uint32_t index, bool includeDelay) {
    Busy guard(*this);
    Node& n = N(index);
    ++n.epoch;
    Pass p = MakePass(index, false);
    Rewind(index, p);
    if (p.aborted) return;
    Node& m = N(index);
    m.paused = false;
    if (!includeDelay) m.time = m.delay;
  }

  // --- sequences ---

  Node* OpenSequence(const TweenRef& ref) {
    Node* s = Resolve(ref);
    if (!s || s->kind != Kind::Sequence) return nullptr;
    if (s->started || s->parent != kNone) {
      TweenWarning("a sequence cannot change once it has started or joined another sequence");
      return nullptr;
    }
    return s;
  }

  void AddChild(const TweenRef& seqRef, const TweenRef& childRef, double at) {
    Node* s = OpenSequence(seqRef);
    if (!s) return;
    if (childRef.manager != seqRef.manager || childRef.managerSerial != seqRef.managerSerial) {
      TweenWarning("a sequence takes only tweens of its own manager");
      return;
    }
    Node* c = Resolve(childRef);
    if (!c) return;
    // Because neither side has a parent at this point, a sequence can never end up inside itself,
    // not even through several levels.
    if (c == s || c->parent != kNone || c->started) {
      TweenWarning("a tween joins a sequence only once, before it starts, and not into itself");
      return;
    }
    if (c->loops < 0) {
      TweenWarning("endless loops inside a sequence play once");
      // An endless child would have an infinite end, and nothing could be appended after it.
      c->loops = 1;
    }
    c->parent = seqRef.index;
    c->paused = false;
    // The child's entry in `roots` is left alone; walks skip it because it has a parent, and the
    // next Update removes it.
    if (liveRoots > 0) --liveRoots;
    Item item;
    item.start = at;
    // The length is taken now, which is why delay and loops are locked after joining. Appended at
    // 2, a child with delay 0.5 and 2 loops of 1 second ends at 4.5.
    item.end = at + c->FullDuration();
    item.child = childRef.index;
    s->cold->items.push_back(std::move(item));
    s->duration = std::max(s->duration, at + c->FullDuration());
    s->cold->lastStart = at;
  }

  // A callback takes no time, but the sequence still grows to reach it, so one inserted past the
  // end is played too. `marksJoin` decides whether a following Join lines up with it.
  void AddCallback(const TweenRef& seqRef, double at, TweenCallback callback, bool marksJoin) {
    Node* s = OpenSequence(seqRef);
    if (!s) return;
    Item item;
    item.start = at;
    item.end = at;
    item.callback = std::move(callback);
    s->cold->items.push_back(std::move(item));
    s->duration = std::max(s->duration, at);
    if (marksJoin) s->cold->lastStart = at;
  }

  // --- frame ---

  bool Update(double scaledDelta, double unscaledDelta) {
    // A callback that calls Update gets false and changes nothing; a second walk would compact the
    // list under the first.
    if (updating) {
      TweenWarning("TweenManager::Update is not reentrant");
      return false;
    }
    updating = true;
    bool animating = false;
    {
      Busy guard(*this);
      const uint64_t now = CurrentFrame();
      const size_t n = roots.size();  // tweens made during this pass wait for the next frame
      size_t kept = 0;                // the list is compacted in the same walk
      for (size_t i = 0; i < n; ++i) {
        // Copied, because callbacks can add to the list and move its storage.
        const RootEntry e = roots[i];
        Node& r = N(e.index);
        if (r.serial != e.serial || !r.alive || r.parent != kNone) continue;
        // Paused, complete and newly made tweens keep their place in the list but are not
        // advanced.
        if (r.createdFrame < now && !r.paused && !r.complete) {
          if (r.TargetGone()) {
            KillNode(e.index, false);
            continue;
          }
          double dt = (r.unscaled ? unscaledDelta : scaledDelta) * r.timeScale;
          // Written so that NaN also becomes 0, as do negative steps. The tween is still advanced
          // and runs OnUpdate, but stands still.
          if (!(dt >= 0)) dt = 0;
          Pass p = MakePass(e.index, true);
          Advance(e.index, r.time + dt, p);
          AfterPass(e.index, p);
          // Checked again because the advance may have killed the tween, or a callback may have
          // put it into a sequence.
          if (r.serial != e.serial || !r.alive || r.parent != kNone) continue;
        }
        if (IsRootPlaying(r)) animating = true;
        // `kept` never passes `i`, so no unread entry is overwritten.
        roots[kept++] = e;
      }
      // Without a clock, each update is a frame. Tweens made in the walk carry the old number and
      // are therefore due next time.
      if (!clock) ++frame;
      // Entries added by callbacks are moved down behind the kept ones. They count as animating,
      // so the caller knows that another frame is needed.
      for (size_t i = n; i < roots.size(); ++i) {
        const RootEntry e = roots[i];
        const Node& r = N(e.index);
        if (r.serial != e.serial || !r.alive || r.parent != kNone) continue;
        if (IsRootPlaying(r)) animating = true;
        roots[kept++] = e;
      }
      roots.resize(kept);
    }
    updating = false;
    return animating;
  }

  template <class Fn>
  int ForEachRootWithTarget(const LifetimeHandle& target, Fn&& fn) {
    // An empty handle matches nothing, rather than every tween that has no target.
    if (target.IsEmpty()) return 0;
    Busy guard(*this);
    int touched = 0;
    // The count is fixed beforehand, so tweens made by an OnKill callback on the way are not
    // visited.
    const size_t n = roots.size();
    for (size_t i = 0; i < n; ++i) {
      const RootEntry e = roots[i];
      Node& r = N(e.index);
      if (r.serial != e.serial || !r.alive || r.parent != kNone || !r.hasTarget) continue;
      if (!r.target.SameOwner(target)) continue;
      ++touched;
      fn(e.index);
    }
    return touched;
  }
};

// ---------------------------------------------------------------------------------------------
// TweenManager

TweenManager::TweenManager() : _impl(std::make_unique<Impl>()) {
  Registry& registry = Managers();
  // A new manager may get the address of a destroyed one; the serial is what tells their handles
  // apart. Zero is skipped on wrap-around.
  _impl->serial = registry.nextSerial++;
  if (registry.nextSerial == 0) registry.nextSerial = 1;
  registry.entries.push_back({this, _impl->serial});
}

TweenManager::~TweenManager() {
  Registry& registry = Managers();
  std::erase_if(registry.entries, [this](const Registry::Entry& e) { return e.manager == this; });
  // Nothing is called back: the objects the callbacks know may be gone already.
}

TweenManager* TweenManager::Instance() {
  const Registry& registry = Managers();
  // The manager that has lived longest, or null when there is none.
  return registry.entries.empty() ? nullptr : registry.entries.front().manager;
}

namespace {

template <class T>
Tween MakeTweener(TweenManager* owner, TweenManager::Impl& impl, std::function<T()> getter,
                  std::function<void(T)> setter, T end, float duration, bool fixedStart, T start) {
  const uint32_t index = impl.Allocate(Kind::Tweener);
  Node& n = impl.N(index);
  n.duration = Seconds(duration);
  Property<T> prop;
  prop.getter = std::move(getter);
  prop.setter = std::move(setter);
  // Only stored here. The getter is first called when the tween starts, so the value may still
  // change until then.
  prop.given = end;
  if (fixedStart) prop.start = start;
  n.property = std::move(prop);
  return Tween(impl.RefOf(owner, index));
}

}  // namespace

Tween TweenManager::MakeProperty(std::function<float()> getter, std::function<void(float)> setter, float end,
                                 float duration) {
  return MakeTweener<float>(this, *_impl, std::move(getter), std::move(setter), end, duration, false, 0.0f);
}
Tween TweenManager::MakeProperty(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                                 Vector2 end, float duration) {
  return MakeTweener<Vector2>(this, *_impl, std::move(getter), std::move(setter), end, duration, false, {});
}
Tween TweenManager::MakeProperty(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                                 Vector3 end, float duration) {
  return MakeTweener<Vector3>(this, *_impl, std::move(getter), std::move(setter), end, duration, false, {});
}
Tween TweenManager::MakeProperty(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                                 float duration) {
  return MakeTweener<Color>(this, *_impl, std::move(getter), std::move(setter), end, duration, false, {});
}

Tween TweenManager::Float(float from, float to, float duration, std::function<void(float)> onValue) {
  return MakeTweener<float>(this, *_impl, nullptr, std::move(onValue), to, duration, true, from);
}

Tween TweenManager::DelayedCall(float delay, TweenCallback callback, bool unscaledTime) {
  // An empty sequence has no length, so it completes on the update in which its delay ends, and
  // OnComplete is the call. Killing the returned tween cancels it.
  Sequence s = CreateSequence();
  s.SetDelay(delay).SetUpdate(unscaledTime).OnComplete(std::move(callback));
  return s;
}

Sequence TweenManager::CreateSequence() {
  const uint32_t index = _impl->Allocate(Kind::Sequence);
  return Sequence(_impl->RefOf(this, index));
}

bool TweenManager::Update(double scaledDelta, double unscaledDelta) {
  return _impl->Update(scaledDelta, unscaledDelta);
}

bool TweenManager::IsAnimating() const {
  for (const RootEntry& e : _impl->roots) {
    const Node& r = _impl->N(e.index);
    if (r.serial == e.serial && _impl->IsRootPlaying(r)) return true;
  }
  return false;
}

double TweenManager::SecondsUntilChange() const {
  double best = std::numeric_limits<double>::infinity();
  for (const RootEntry& e : _impl->roots) {
    const Node& r = _impl->N(e.index);
    if (r.serial != e.serial || !_impl->IsRootPlaying(r)) continue;
    if (!(r.timeScale > 0)) continue;  // a stopped clock changes nothing
    // Turns the tween's own time into time of the clock it runs on: 2 seconds left at scale 4 are
    // 0.5.
    best = std::min(best, _impl->UntilChange(e.index) / r.timeScale);
    if (best <= 0) return 0;
  }
  return best;
}

int TweenManager::KillTarget(const LifetimeHandle& target, bool complete) {
  return _impl->ForEachRootWithTarget(target, [&](uint32_t index) { _impl->KillRoot(index, complete); });
}

int TweenManager::PauseTarget(const LifetimeHandle& target) {
  return _impl->ForEachRootWithTarget(target, [&](uint32_t index) { _impl->N(index).paused = true; });
}

int TweenManager::PlayTarget(const LifetimeHandle& target) {
  return _impl->ForEachRootWithTarget(target, [&](uint32_t index) { _impl->N(index).paused = false; });
}

int TweenManager::KillAll(bool complete) {
  // One guard around the whole walk keeps slots of killed tweens from being reused before it is
  // over.
  Impl::Busy guard(*_impl);
  int killed = 0;
  const size_t n = _impl->roots.size();
  for (size_t i = 0; i < n; ++i) {
    const RootEntry e = _impl->roots[i];
    Node& r = _impl->N(e.index);
    if (r.serial != e.serial || !r.alive || r.parent != kNone) continue;
    ++killed;
    if (r.TargetGone()) {
      _impl->KillNode(e.index, false);
    } else {
      _impl->KillRoot(e.index, complete);
    }
  }
  return killed;
}

size_t TweenManager::ActiveCount() const {
  return _impl->liveRoots;
}

size_t TweenManager::Capacity() const {
  return _impl->count;
}

void TweenManager::SetFrameClock(const FrameClock* clock) {
  // Frame numbers change meaning: whatever waits for its first frame may run at the next update.
  _impl->clock = clock;
  for (const RootEntry& e : _impl->roots) {
    Node& r = _impl->N(e.index);
    if (r.serial == e.serial) r.createdFrame = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Handles

struct TweenAccess {
  static TweenManager::Impl* Of(TweenManager* manager) { return manager->_impl.get(); }
};

namespace {

// The pointer in a handle may dangle, so it is only compared with the registered managers and used
// after a match.
TweenManager::Impl* ImplOf(const TweenRef& ref) {
  if (!ref.manager || ref.serial == 0) return nullptr;
  for (const Registry::Entry& e : Managers().entries) {
    if (e.manager == ref.manager && e.serial == ref.managerSerial) return TweenAccess::Of(ref.manager);
  }
  return nullptr;
}

Node* NodeOf(const TweenRef& ref) {
  TweenManager::Impl* impl = ImplOf(ref);
  return impl ? impl->Resolve(ref) : nullptr;
}

// Timing may change only before the tween starts and while it is its own.
Node* SettableTiming(const TweenRef& ref, const char* what) {
  Node* n = NodeOf(ref);
  if (!n) return nullptr;
  // A parent has already computed its item times from these settings, and a started tween its
  // values; a late change would not reach either.
  if (n->started || n->parent != kNone) {
    std::string message = what;
    message += " is ignored once a tween has started or joined a sequence";
    TweenWarning(message);
    return nullptr;
  }
  return n;
}

// May be called from inside the callback it replaces. Fire then sees the filled slot or the
// cleared bit and does not put the old function back.
void SetCallback(Node& n, TweenCallback Cold::*slot, uint8_t bit, TweenCallback callback) {
  if (callback) {
    n.callbacks |= bit;
  } else {
    n.callbacks &= static_cast<uint8_t>(~bit);
  }
  n.cold->*slot = std::move(callback);
}

}  // namespace

template <class Self>
Self& BasicTween<Self>::SetEase(Ease ease, float parameter) {
  if (Node* n = NodeOf(_ref)) {
    if (n->kind == Kind::Sequence) {
      TweenWarning("a sequence runs on linear time; ease its tweens instead");
      return This();
    }
    n->ease = ease;
    n->easeParameter = parameter;
    n->cold->customEase = nullptr;
    n->hasCustomEase = false;
  }
  return This();
}

template <class Self>
Self& BasicTween<Self>::SetEase(std::string_view easeName) {
  // The handle is tested first, so a bad name on a finished tween gives no warning.
  if (NodeOf(_ref)) SetEase(EaseFromName(easeName));
  return This();
}

template <class Self>
Self& BasicTween<Self>::SetEase(EaseFunction curve) {
  if (Node* n = NodeOf(_ref)) {
    if (n->kind == Kind::Sequence) {
      TweenWarning("a sequence runs on linear time; ease its tweens instead");
      return This();
    }
    // Read before the move, which leaves the function in an unspecified state. An empty function
    // returns the tween to its enum ease.
    n->hasCustomEase = static_cast<bool>(curve);
    n->cold->customEase = std::move(curve);
  }
  return This();
}

template <class Self>
Self& BasicTween<Self>::SetDelay(float seconds) {
  if (Node* n = SettableTiming(_ref, "SetDelay")) n->delay = Seconds(seconds);
  return This();
}

template <class Self>
Self& BasicTween<Self>::SetLoops(int loops, LoopType type) {
  if (Node* n = SettableTiming(_ref, "SetLoops")) {
    // 0 becomes 1, and every negative count becomes -1.
    n->loops = loops < 0 ? -1 : std::max(1, loops);
    n->loopType = type;
  }
  return This();
}

template <class Self>
Self& BasicTween<Self>::SetUpdate(bool unscaledTime) {
  if (Node* n = NodeOf(_ref)) n->unscaled = unscaledTime;
  return This();
}

template <class Self>
Self& BasicTween<Self>::SetTimeScale(float scale) {
  // Zero, negative and non-finite scales all stop the tween's clock without pausing it.
  if (Node* n = NodeOf(_ref)) n->timeScale = (std::isfinite(scale) && scale > 0) ? scale : 0.0f;
  return This();
}

template <class Self>
Self& BasicTween<Self>::SetTarget(const LifetimeHandle& target) {
  if (Node* n = NodeOf(_ref)) {
    n->target = target;
    // Giving an empty handle removes the tie, so the tween no longer depends on a target.
    n->hasTarget = !target.IsEmpty();
  }
  return This();
}

template <class Self>
Self& BasicTween<Self>::SetRelative(bool relative) {
  if (Node* n = SettableTiming(_ref, "SetRelative")) n->relative = relative;
  return This();
}

template <class Self>
Self& BasicTween<Self>::From() {
  if (Node* n = SettableTiming(_ref, "From")) n->from = true;
  return This();
}

template <class Self>
Self& BasicTween<Self>::SetAutoKill(bool autoKill) {
  if (Node* n = NodeOf(_ref)) n->autoKill = autoKill;
  return This();
}

template <class Self>
Self& BasicTween<Self>::OnStart(TweenCallback callback) {
  if (Node* n = NodeOf(_ref)) SetCallback(*n, &Cold::onStart, kOnStart, std::move(callback));
  return This();
}
template <class Self>
Self& BasicTween<Self>::OnUpdate(TweenCallback callback) {
  if (Node* n = NodeOf(_ref)) SetCallback(*n, &Cold::onUpdate, kOnUpdate, std::move(callback));
  return This();
}
template <class Self>
Self& BasicTween<Self>::OnStepComplete(TweenCallback callback) {
  if (Node* n = NodeOf(_ref)) SetCallback(*n, &Cold::onStepComplete, kOnStepComplete, std::move(callback));
  return This();
}
template <class Self>
Self& BasicTween<Self>::OnComplete(TweenCallback callback) {
  if (Node* n = NodeOf(_ref)) SetCallback(*n, &Cold::onComplete, kOnComplete, std::move(callback));
  return This();
}
template <class Self>
Self& BasicTween<Self>::OnKill(TweenCallback callback) {
  if (Node* n = NodeOf(_ref)) SetCallback(*n, &Cold::onKill, kOnKill, std::move(callback));
  return This();
}

template <class Self>
void BasicTween<Self>::Kill(bool complete) {
  TweenManager::Impl* impl = ImplOf(_ref);
  // A valid result here also proves that the index in the handle belongs to this tween, which
  // KillRoot relies on.
  if (!impl || !impl->Controllable(impl->Resolve(_ref))) return;
  impl->KillRoot(_ref.index, complete);
}

template <class Self>
void BasicTween<Self>::Complete(bool withCallbacks) {
  TweenManager::Impl* impl = ImplOf(_ref);
  if (!impl || !impl->Controllable(impl->Resolve(_ref))) return;
  impl->CompleteRoot(_ref.index, withCallbacks);
}

template <class Self>
void BasicTween<Self>::Pause() {
  TweenManager::Impl* impl = ImplOf(_ref);
  if (!impl) return;
  Node* n = impl->Resolve(_ref);
  if (impl->Controllable(n)) n->paused = true;
}

template <class Self>
void BasicTween<Self>::Play() {
  TweenManager::Impl* impl = ImplOf(_ref);
  if (!impl) return;
  Node* n = impl->Resolve(_ref);
  // Clears only the pause; a complete tween stays complete and needs Restart to run again.
  if (impl->Controllable(n)) n->paused = false;
}

template <class Self>
void BasicTween<Self>::TogglePause() {
  TweenManager::Impl* impl = ImplOf(_ref);
  if (!impl) return;
  Node* n = impl->Resolve(_ref);
  if (impl->Controllable(n)) n->paused = !n->paused;
}

template <class Self>
void BasicTween<Self>::Restart(bool includeDelay) {
  TweenManager::Impl* impl = ImplOf(_ref);
  if (!impl || !impl->Controllable(impl->Resolve(_ref))) return;
  impl->RestartRoot(_ref.index, includeDelay);
}

template <class Self>
void BasicTween<Self>::Goto(float position, bool andPlay) {
  TweenManager::Impl* impl = ImplOf(_ref);
  if (!impl || !impl->Controllable(impl->Resolve(_ref))) return;
  // NaN and both infinities go to position 0, so infinity is not a way to reach the end.
  impl->GotoRoot(_ref.index, std::isfinite(position) ? position : 0.0, andPlay);
}

template <class Self>
bool BasicTween<Self>::IsActive() const {
  return NodeOf(_ref) != nullptr;
}

template <class Self>
bool BasicTween<Self>::IsPlaying() const {
  const Node* n = NodeOf(_ref);
  return n && !n->paused && !n->complete;
}

template <class Self>
bool BasicTween<Self>::IsComplete() const {
  const Node* n = NodeOf(_ref);
  return n && n->complete;
}

template <class Self>
float BasicTween<Self>::Elapsed(bool includeLoops) const {
  const Node* n = NodeOf(_ref);
  if (!n) return 0;
  // Negative while the delay runs, hence the 0.
  const double position = std::max(0.0, n->time - n->delay);
  if (includeLoops) return static_cast<float>(position);
  if (n->complete) return static_cast<float>(n->duration);
  // At position 2.25 with loops of 1 second, cycle 2 leaves 0.25.
  return static_cast<float>(std::max(0.0, position - static_cast<double>(n->cycle) * n->duration));
}

template <class Self>
float BasicTween<Self>::Duration(bool includeLoops) const {
  const Node* n = NodeOf(_ref);
  if (!n) return 0;
  if (!includeLoops) return static_cast<float>(n->duration);
  if (n->loops < 0) return std::numeric_limits<float>::infinity();
  return static_cast<float>(n->duration * n->loops);
}

template <class Self>
int BasicTween<Self>::CompletedLoops() const {
  const Node* n = NodeOf(_ref);
  if (!n) return 0;
  // The counter is wider than the return type, so it is capped instead of wrapping.
  return static_cast<int>(std::min<int64_t>(n->completedLoops, std::numeric_limits<int>::max()));
}

template <class Self>
bool BasicTween<Self>::IsNested() const {
  const Node* n = NodeOf(_ref);
  return n && n->parent != kNone;
}

// The header declares these two as extern templates, so their members are generated here alone;
// another handle type would need a line of its own.
template class BasicTween<Tween>;
template class BasicTween<Sequence>;

// ---------------------------------------------------------------------------------------------
// Sequence building

Sequence& Sequence::Append(const Tween& tween) {
  if (TweenManager::Impl* impl = ImplOf(_ref)) {
    // The node is looked up only for its current length; AddChild does the checks.
    if (Node* s = impl->Resolve(_ref)) impl->AddChild(_ref, tween.Ref(), s->duration);
  }
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (TweenManager::Impl* impl = ImplOf(_ref)) {
    // After appending A (1 second) at 2, joining B (3 seconds) also starts it at 2, and the
    // sequence ends at 5. In an empty sequence the tween starts at 0.
    if (Node* s = impl->Resolve(_ref)) impl->AddChild(_ref, tween.Ref(), s->cold->lastStart);
  }
  return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
  if (TweenManager::Impl* impl = ImplOf(_ref)) impl->AddChild(_ref, tween.Ref(), Seconds(time));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenManager::Impl* impl = ImplOf(_ref)) {
    if (Node* s = impl->OpenSequence(_ref)) {
      // The interval is no item, just added length. A Join after it starts together with the
      // interval: with 2 seconds built and 1 added, at 2, not 3.
      s->cold->lastStart = s->duration;
      s->duration += Seconds(seconds);
    }
  }
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (TweenManager::Impl* impl = ImplOf(_ref)) {
    if (Node* s = impl->OpenSequence(_ref)) {
      const double shift = Seconds(seconds);
      // Items, join point and length shift together, so later calls to Join and Append still fit
      // the timeline.
      for (Item& item : s->cold->items) {
        item.start += shift;
        item.end += shift;
      }
      s->cold->lastStart += shift;
      s->duration += shift;
    }
  }
  return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
  if (TweenManager::Impl* impl = ImplOf(_ref)) {
    if (Node* s = impl->Resolve(_ref)) impl->AddCallback(_ref, s->duration, std::move(callback), true);
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float time, TweenCallback callback) {
  // Passes false, so a Join that follows still lines up with the item before this callback.
  if (TweenManager::Impl* impl = ImplOf(_ref))
    impl->AddCallback(_ref, Seconds(time), std::move(callback), false);
  return *this;
}

}  // namespace engine
