#pragma once
// Runs the hint search off the main thread. The board copy and the blocker clone are taken on
// the calling (main) thread when the search is asked for, so the worker never sees the live
// board; a result that is no longer the latest request is dropped on the main thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "puzzle/blocks/IFieldBlocksController.h"
#include "puzzle/model/Field.h"

// Where the two steps of a search run: the search on a worker thread, then the action it returns
// on the main thread. The job owns everything it touches, so a worker may outlive the search that
// queued it. EngineHintWorker runs on the game's pool; ThreadHintWorker is self-contained.
class IHintWorker {
 public:
  using MainThreadStep = std::function<void()>;
  using WorkerStep = std::function<MainThreadStep()>;

  virtual ~IHintWorker() = default;
  // Drops queued work that has not started (a newer search replaces it).
  virtual void ClearPending() = 0;
  virtual void Run(WorkerStep search) = 0;
};

class HintSearch {
 public:
  // The found tile is a tile of the copy with its space set back to Field, so it equals its
  // counterpart on the real board (FindEqualCell). Null when there is no move.
  using ResultHandler = std::function<void(std::unique_ptr<Cell> found)>;

  explicit HintSearch(IHintWorker& worker);
  ~HintSearch();
  HintSearch(const HintSearch&) = delete;
  HintSearch& operator=(const HintSearch&) = delete;

  // Main thread. Copies the board and clones the blocker map now, then searches on the worker.
  void Request(const Field& field, const IFieldBlocksController& blocks, int foundMatches,
               ResultHandler onResult);
  // Main thread. Any result still on its way is dropped.
  void Forget();
  int64_t LatestRequest() const { return _state->latest; }

 private:
  struct State {
    int64_t latest = 0;  // main thread only
  };
  IHintWorker& _worker;
  std::shared_ptr<State> _state;
};

// One worker thread with a queue, and a main-thread queue that the owner drains each frame.
class ThreadHintWorker final : public IHintWorker {
 public:
  ThreadHintWorker();
  ~ThreadHintWorker() override;

  void ClearPending() override;
  void Run(WorkerStep search) override;

  // Main thread: runs the actions handed over so far; returns how many ran.
  size_t DrainMainThread();
  // Main thread, tests and tools: waits until the worker is idle with nothing queued.
  void WaitIdle();

 private:
  void Loop();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<std::function<void()>> _work;
  std::deque<std::function<void()>> _main;
  bool _busy = false;
  bool _stop = false;
  std::thread _thread;
};
