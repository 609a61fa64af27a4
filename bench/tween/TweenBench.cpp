// Cost of one frame of the tween manager, and heap allocations per frame in a steady state.
// Global operator new/delete are replaced in this program (CountingAllocator.cpp) to count them.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/tween/CountingAllocator.h"
#include "engine/tween/TweenManager.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

// What the tweens animate: a pool of plain values, sized once.
struct Targets {
  explicit Targets(size_t n) : floats(n), vectors(n), colors(n) {}
  std::vector<float> floats;
  std::vector<Vector2> vectors;
  std::vector<Color> colors;
};

Tween MakeOne(TweenManager& tweens, Targets& t, size_t i, float duration) {
  switch (i % 4) {
    case 0:
    case 1: {
      float* f = &t.floats[i];
      return tweens.To([f] { return *f; }, [f](float v) { *f = v; }, 10.0f, duration).SetEase(Ease::OutCubic);
    }
    case 2: {
      Vector2* v2 = &t.vectors[i];
      return tweens.To([v2] { return *v2; }, [v2](Vector2 v) { *v2 = v; }, Vector2{5, 7}, duration)
          .SetEase(Ease::InOutSine);
    }
    default: {
      Color* c = &t.colors[i];
      return tweens.To([c] { return *c; }, [c](Color v) { *c = v; }, Color{1, 0.5f, 0.2f, 1}, duration)
          .SetEase(Ease::Linear);
    }
  }
}

// n tweens in all: three in five play on their own, the others in pairs inside looping sequences
// of four steps (tween, joined tween, interval, callback).
void Populate(TweenManager& tweens, Targets& t, size_t n, int* counter) {
  size_t i = 0;
  while (i < n) {
    if (i % 5 == 0 && i + 2 <= n) {
      Sequence s = tweens.CreateSequence();
      s.Append(MakeOne(tweens, t, i, 0.4f))
          .Join(MakeOne(tweens, t, i + 1, 0.3f))
          .AppendInterval(0.1f)
          .AppendCallback([counter] { ++*counter; })
          .SetLoops(-1, LoopType::Restart);
      i += 2;
    } else {
      MakeOne(tweens, t, i, 0.5f + 0.001f * static_cast<float>(i % 100)).SetLoops(-1, LoopType::Yoyo);
      ++i;
    }
  }
}

void BM_UpdateActiveTweens(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  TweenManager tweens;
  Targets targets(n);
  int callbacks = 0;
  Populate(tweens, targets, n, &callbacks);
  for (int k = 0; k < 120; ++k) tweens.Update(kFrame, kFrame);  // start everything, grow every buffer
  const long long before = AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    tweens.Update(kFrame, kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
  state.counters["tweens"] = static_cast<double>(n);
  benchmark::DoNotOptimize(targets.floats.data());
}
BENCHMARK(BM_UpdateActiveTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A steady state with turnover: every frame some short tweens finish and as many new ones are
// made (recycled slots), on top of a steady base of looping ones.
void BM_SteadyStateWithTurnover(benchmark::State& state) {
  const size_t base = 1000;
  const size_t perFrame = 20;
  TweenManager tweens;
  Targets targets(base + perFrame);
  int callbacks = 0;
  Populate(tweens, targets, base, &callbacks);
  size_t next = 0;
  auto frame = [&] {
    for (size_t k = 0; k < perFrame; ++k) {
      const size_t i = base + (next++ % perFrame);
      if (k % 4 == 0) {
        Sequence s = tweens.CreateSequence();
        s.Append(MakeOne(tweens, targets, i, 0.1f)).AppendCallback([&callbacks] { ++callbacks; });
      } else {
        MakeOne(tweens, targets, i, 0.1f);
      }
    }
    tweens.Update(kFrame, kFrame);
  };
  for (int k = 0; k < 600; ++k) frame();
  const long long before = AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
  state.counters["live"] = static_cast<double>(tweens.ActiveCount());
}
BENCHMARK(BM_SteadyStateWithTurnover)->Unit(benchmark::kMicrosecond);

}  // namespace
