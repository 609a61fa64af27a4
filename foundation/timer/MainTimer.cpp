#include "foundation/timer/MainTimer.h"

#include <algorithm>
#include <exception>
#include <unordered_set>
#include <utility>

#include "foundation/logging/DDebug.h"

engine::Subscription MainTimer::GuardedEvent::Subscribe(Handler handler) {
  if (!handler) return {};
  return engine::Event<>::Subscribe([handler = std::move(handler)] {
    try {
      handler();
    } catch (...) {
      DDebug::LogException(std::current_exception());
    }
  });
}

MainTimer::MainTimer(UnscaledDeltaSource unscaledDelta) : _unscaledDelta(std::move(unscaledDelta)) {}

void MainTimer::Initialize() {
  // Calls subscribed before the container's start step are kept.
  _timer1 = 1;
}

void MainTimer::Tick() {
  const double dt = _unscaledDelta ? _unscaledDelta() : 0.0;
  const engine::DateTime now = engine::DateTime::Now();

  _timer1 -= dt;
  while (_timer1 < 0) {
    _timer1 += 1;
    try {
      // Handlers subscribed through the base class are not guarded one by one.
      EverySecondTime.Invoke();
    } catch (...) {
      DDebug::LogException(std::current_exception());
    }
  }

  RunDueCalls(now);
}

void MainTimer::RunDueCalls(engine::DateTime now) {
  // Calls may subscribe, replace or remove calls while the walk runs. The walk goes by the order
  // in which entries were added, so it reaches what is appended during it; a key runs at most
  // once per tick, so a call that subscribes itself again for a past time waits for the next tick.
  std::unordered_set<int> ran;
  uint64_t last = 0;
  while (true) {
    auto it = std::upper_bound(_subscribes.begin(), _subscribes.end(), last,
                               [](uint64_t order, const Entry& e) { return order < e.order; });
    if (it == _subscribes.end()) break;
    last = it->order;
    if (!(it->call.CallTime < now) || ran.count(it->call.Id) != 0) continue;

    const int key = it->call.Id;
    std::function<void()> action = std::move(it->call.Call);
    Unsubscribe(key);  // before it runs, so it may subscribe its key again
    ran.insert(key);
    if (!action) continue;
    try {
      action();
    } catch (...) {
      DDebug::LogException(std::current_exception());
    }
  }
}

void MainTimer::Append(int key, std::function<void()> action, engine::DateTime dateTime) {
  _subscribes.push_back(Entry{TimeCall{std::move(action), dateTime, key}, _nextOrder++});
}

void MainTimer::Subscribe(int key, std::function<void()> action, engine::DateTime dateTime) {
  Unsubscribe(key);
  Append(key, std::move(action), dateTime);
}

bool MainTimer::SubscribeNew(int key, std::function<void()> action, engine::DateTime dateTime) {
  if (HasCall(key)) return false;
  Append(key, std::move(action), dateTime);
  return true;
}

bool MainTimer::Unsubscribe(int key) {
  return std::erase_if(_subscribes, [key](const Entry& e) { return e.call.Id == key; }) > 0;
}

bool MainTimer::HasCall(int key) const {
  return std::any_of(_subscribes.begin(), _subscribes.end(),
                     [key](const Entry& e) { return e.call.Id == key; });
}
