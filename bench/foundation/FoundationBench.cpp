// Costs on the hot paths of the foundation helpers: logging while it is off (the shipped level),
// the timer's per-frame step, and the parsers run on every remote configuration update.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/logging/DDebug.h"
#include "foundation/timer/MainTimer.h"
#include "foundation/utilities/StringExtensions.h"

namespace {

// Hands Log a lambda instead of a text, so the strings are joined only if Log calls it. The gap to
// BM_DisabledLogWithBuiltText is the price of building the message.
void BM_DisabledLogWithBuilder(benchmark::State& state) {
  DDebug::SetLogLevelType(DDebug::LogLevel::None);
  int id = 7;
  for (auto _ : state) {
    DDebug::Log(
        [&] { return "[Chest] opened " + std::to_string(id) + " at slot " + std::to_string(id * 3); });
    // Makes the compiler assume id may have changed, so it cannot work the message out once and
    // reuse it.
    benchmark::DoNotOptimize(id);
  }
}
BENCHMARK(BM_DisabledLogWithBuilder);

// The argument is joined before Log is entered, so this cost is paid even at level None.
void BM_DisabledLogWithBuiltText(benchmark::State& state) {
  DDebug::SetLogLevelType(DDebug::LogLevel::None);
  int id = 7;
  for (auto _ : state) {
    DDebug::Log("[Chest] opened " + std::to_string(id) + " at slot " + std::to_string(id * 3));
    benchmark::DoNotOptimize(id);
  }
}
BENCHMARK(BM_DisabledLogWithBuiltText);

void BM_SplitLongLog(benchmark::State& state) {
  const std::string message(120000, 'a');
  for (auto _ : state) benchmark::DoNotOptimize(DDebug::GetSplitLongLog(message));
}
BENCHMARK(BM_SplitLongLog);

// All four keys are due a day ahead, so no callback of theirs comes due in a normal run and the
// loop measures the check alone.
void BM_MainTimerTickNothingDue(benchmark::State& state) {
  MainTimer timer([] { return 1.0 / 60.0; });
  timer.Initialize();
  int raises = 0;
  auto sub = timer.EverySecondTime.Subscribe([&] { ++raises; });
  const engine::DateTime later = engine::DateTime::Now().AddDays(1);
  for (int key = 1; key <= 4; ++key)
    timer.Subscribe(
        key, [] {}, later);
  for (auto _ : state) timer.Tick();
  benchmark::DoNotOptimize(raises);
}
BENCHMARK(BM_MainTimerTickNothingDue);

void BM_ToListCurrenciesMemoDefault(benchmark::State& state) {
  const std::string text = "0-1,0-2,1-1,1-2,2-1,2-2,3-0.25,3-0.50,3-1,4-1,5-1,6-1,9-1,10-1";
  for (auto _ : state) benchmark::DoNotOptimize(StringExtensions::ToListCurrencies(text));
}
BENCHMARK(BM_ToListCurrenciesMemoDefault);

}  // namespace
