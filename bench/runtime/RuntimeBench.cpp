// Costs of the runtime core: the main-thread hand-off under load, routine resumes, dispatcher
// drains, heap allocations per frame in a steady state, and one level's worth of work per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/runtime/CountingNew.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenFrameLoop.h"
#include "engine/tween/TweenManager.h"
#include "foundation/threading/ActionExtensions.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;
bool Smoke() {
  return std::getenv("ZENDALO_BENCH_SMOKE") != nullptr;
}

// 8 threads post 100k actions each through InvokeInMainThread while the main thread drains once
// per "frame"; every action must arrive exactly once and in its thread's order.
void BM_InvokeInMainThreadEightThreads(benchmark::State& state) {
  constexpr int kThreads = 8;
  const int perThread = Smoke() ? 2000 : 100000;
  MainThreadDispatcher dispatcher;
  long long frames = 0;
  bool allGood = true;
  for (auto _ : state) {
    std::vector<int> next(kThreads, 0);  // main thread only
    std::atomic<int> errors{0};
    int* nextData = next.data();
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < perThread; ++i) {
          ActionExtensions::InvokeInMainThread(
              [nextData, &errors](int thread, int index) {
                if (nextData[thread] != index) errors.fetch_add(1, std::memory_order_relaxed);
                nextData[thread] = index + 1;
              },
              t, i);
        }
        done.fetch_add(1);
      });
    }
    while (done.load() < kThreads) {
      dispatcher.Drain();
      ++frames;
    }
    for (std::thread& t : threads) t.join();
    dispatcher.Drain();
    ++frames;
    for (int t = 0; t < kThreads; ++t) allGood = allGood && next[t] == perThread;
    allGood = allGood && errors.load() == 0;
  }
  if (!allGood) state.SkipWithError("actions lost, duplicated or out of order");
  state.SetItemsProcessed(state.iterations() * kThreads * perThread);
  state.counters["drains_per_run"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InvokeInMainThreadEightThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

Routine EveryFrame(long long* steps) {
  for (;;) {
    ++*steps;
    co_await NextFrame();
  }
}
Routine Sleeper() {
  for (;;) co_await WaitSeconds(3600);
}

// One frame of a host whose 1,000 routines all resume (each waits for the next frame).
void BM_RoutineResumeAllPerFrame(benchmark::State& state) {
  ManualClockSource clock;
  FrameLoop loop(clock);
  RoutineHost host(loop);
  long long steps = 0;
  for (int i = 0; i < state.range(0); ++i) host.Start(EveryFrame(&steps));
  loop.RunFrame();
  for (auto _ : state) {
    clock.Advance(kFrame);
    loop.RunFrame();
  }
  state.counters["routines"] = static_cast<double>(state.range(0));
  benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_RoutineResumeAllPerFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One frame of a host whose 1,000 routines wait on timers that are not due.
void BM_RoutineWaitingPerFrame(benchmark::State& state) {
  ManualClockSource clock;
  FrameLoop loop(clock);
  RoutineHost host(loop);
  for (int i = 0; i < state.range(0); ++i) host.Start(Sleeper());
  for (auto _ : state) {
    clock.Advance(kFrame);
    loop.RunFrame();
  }
}
BENCHMARK(BM_RoutineWaitingPerFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Draining a queue of N small actions (filling it is not timed).
void BM_DispatcherDrain(benchmark::State& state) {
  MainThreadDispatcher dispatcher;
  long long sum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < state.range(0); ++i) dispatcher.Invoke([&sum, i] { sum += i; });
    state.ResumeTiming();
    dispatcher.Drain();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_DispatcherDrain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Heap allocations per frame once routines and the dispatcher are warm: 1,000 routines (every
// frame, timers re-armed, predicates) and 200 actions queued and drained per frame.
void BM_SteadyStateAllocationsPerFrame(benchmark::State& state) {
  auto clockOwner = std::make_unique<ManualClockSource>();
  ManualClockSource& clock = *clockOwner;
  Runtime runtime(std::move(clockOwner));
  long long steps = 0;
  long long drained = 0;
  for (int i = 0; i < 600; ++i) runtime.Routines().Start(EveryFrame(&steps));
  auto timer = [](const FrameLoop* loop) -> Routine {
    for (;;) {
      co_await WaitSeconds(0.05);
      co_await WaitSecondsRealtime(0.02);
      co_await WaitUntil([loop] { return loop->Clock().FrameCount() % 3 == 0; });
    }
  };
  for (int i = 0; i < 400; ++i) runtime.Routines().Start(timer(&runtime.Loop()));
  auto post = runtime.Loop().AddPhaseHandler(FramePhase::Update, [&](const FrameClock&) {
    for (int i = 0; i < 200; ++i) runtime.Dispatcher().Invoke([&drained] { ++drained; });
  });
  for (int k = 0; k < 120; ++k) {  // warm up: every buffer at its working size
    clock.Advance(kFrame);
    runtime.Loop().RunFrame();
  }
  const long long before = RuntimeBenchAllocations();
  long long frames = 0;
  for (auto _ : state) {
    clock.Advance(kFrame);
    runtime.Loop().RunFrame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(RuntimeBenchAllocations() - before) / static_cast<double>(frames);
  benchmark::DoNotOptimize(steps);
  benchmark::DoNotOptimize(drained);
}
BENCHMARK(BM_SteadyStateAllocationsPerFrame)->Unit(benchmark::kMicrosecond);

// A level's frame: 200 tweens, 50 routines and a full dispatcher queue (500 actions) per frame,
// through the whole frame loop. Goal: under 0.2 ms.
void BM_LevelFrame(benchmark::State& state) {
  auto clockOwner = std::make_unique<ManualClockSource>();
  ManualClockSource& clock = *clockOwner;
  Runtime runtime(std::move(clockOwner));
  TweenManager tweens;
  TweenFrameLoopLink link(tweens, runtime.Loop());
  std::vector<float> values(200, 0.0f);
  for (size_t i = 0; i < values.size(); ++i) {
    float* v = &values[i];
    tweens.Float(0.0f, 1.0f, 0.3f + 0.002f * static_cast<float>(i), [v](float x) { *v = x; })
        .SetLoops(-1, LoopType::Yoyo);
  }
  long long steps = 0;
  for (int i = 0; i < 25; ++i) runtime.Routines().Start(EveryFrame(&steps));
  auto waiter = []() -> Routine {
    for (;;) co_await WaitSeconds(0.25);
  };
  for (int i = 0; i < 25; ++i) runtime.Routines().Start(waiter());
  long long drained = 0;
  auto post = runtime.Loop().AddPhaseHandler(FramePhase::Update, [&](const FrameClock&) {
    for (int i = 0; i < 500; ++i) runtime.Dispatcher().Invoke([&drained] { ++drained; });
  });
  for (int k = 0; k < 60; ++k) {
    clock.Advance(kFrame);
    runtime.Loop().RunFrame();
  }
  const long long before = RuntimeBenchAllocations();
  long long frames = 0;
  for (auto _ : state) {
    clock.Advance(kFrame);
    runtime.Loop().RunFrame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(RuntimeBenchAllocations() - before) / static_cast<double>(frames);
  benchmark::DoNotOptimize(values.data());
  benchmark::DoNotOptimize(drained);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
