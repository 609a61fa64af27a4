#pragma once
// An application-not-responding watchdog on a thread of its own. The watched thread (the game's
// main frame loop) calls Heartbeat() at least once per interval; when a whole interval passes
// without one, the listener is called once from the watchdog's thread, and again only after the
// watched thread has come back and hung anew.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class AnrWatchDog {
 public:
  using Listener = std::function<void()>;
  // Waits one interval on the watchdog's thread; returns false when told to stop. Tests step it.
  using Waiter = std::function<bool(std::chrono::milliseconds interval)>;

  explicit AnrWatchDog(int timeoutMilliseconds);
  ~AnrWatchDog();  // stops and joins
  AnrWatchDog(const AnrWatchDog&) = delete;
  AnrWatchDog& operator=(const AnrWatchDog&) = delete;

  void SetAnrListener(Listener listener);  // before Start
  void SetWaiter(Waiter waiter);           // before Start; real time by default
  void Start();
  void Stop();

  // Any thread; cheap (one atomic add).
  void Heartbeat() { _beats.fetch_add(1, std::memory_order_relaxed); }

  int TimeoutMilliseconds() const { return _timeout; }
  uint64_t ChecksDone() const { return _checks.load(); }
  uint64_t Reports() const { return _reports.load(); }
  bool IsRunning() const { return _thread.joinable(); }

 private:
  void Run(uint64_t lastBeats);
  bool WaitRealTime(std::chrono::milliseconds interval);

  const int _timeout;
  Listener _listener;
  Waiter _waiter;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _stopSignal;
  bool _stop = false;  // guarded by _mutex
  std::atomic<uint64_t> _beats{0};
  std::atomic<uint64_t> _checks{0};
  std::atomic<uint64_t> _reports{0};
};
