#pragma once
// The app-wide clock service: one event every second of real (unscaled) time, with catch-up
// after long frames, and keyed one-shot calls at a local date and time.
//
// A handler or call that throws is logged and skipped; the rest of the tick goes on, so one
// broken countdown view cannot stop the others or the keyed calls.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"

class MainTimer {
 public:
  static constexpr int CHALLENGE_KEY = 1;        // the running week's end
  static constexpr int NEXT_CHALLENGE_KEY = 2;   // the start of the next challenge
  static constexpr int SHOP_DAILY_BONUS = 3;     // the shop's daily bonus becoming available
  static constexpr int SHOP_CRAFTING_BONUS = 4;  // the shop's crafting bonus deadline

  struct TimeCall {
    std::function<void()> Call;
    engine::DateTime CallTime;  // local; due once strictly earlier than now
    int Id = 0;
  };

  // An engine::Event<> whose handlers are guarded: a handler that throws is logged and the
  // handlers after it still run.
  class GuardedEvent : public engine::Event<> {
   public:
    [[nodiscard]] engine::Subscription Subscribe(Handler handler);
  };

  // Real seconds since the previous frame, independent of the game's time scale.
  using UnscaledDeltaSource = std::function<double()>;

  explicit MainTimer(UnscaledDeltaSource unscaledDelta);
  MainTimer(const MainTimer&) = delete;
  MainTimer& operator=(const MainTimer&) = delete;

  GuardedEvent EverySecondTime;

  void Initialize();
  void Tick();
  void Dispose() {}

  // Replaces any call with this key.
  void Subscribe(int key, std::function<void()> action, engine::DateTime dateTime);
  // False, and nothing changes, when a call with this key exists.
  bool SubscribeNew(int key, std::function<void()> action, engine::DateTime dateTime);
  // True when a call was removed.
  bool Unsubscribe(int key);

  bool HasCall(int key) const;
  size_t CallCount() const { return _subscribes.size(); }
  // Seconds of unscaled time left until the next raise of EverySecondTime.
  double SecondsToNextRaise() const { return _timer1; }

 private:
  struct Entry {
    TimeCall call;
    uint64_t order;  // increasing in the order added; lets the walk survive edits by the calls
  };
  void Append(int key, std::function<void()> action, engine::DateTime dateTime);
  void RunDueCalls(engine::DateTime now);

  UnscaledDeltaSource _unscaledDelta;
  double _timer1 = 1;
  std::vector<Entry> _subscribes;
  uint64_t _nextOrder = 1;
};
