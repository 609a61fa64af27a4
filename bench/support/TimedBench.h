#pragma once
// Helpers of the benchmarks that time each iteration on its own, so that the median and the
// 99th percentile come out as counters (microseconds), and that work on the real disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The short run of ctest (every benchmark once, briefly).
inline bool Smoke() {
  return std::getenv("ZENDALO_BENCH_SMOKE") != nullptr;
}

// On the real disk (not a memory file system), so that the flushes cost what they cost.
inline std::filesystem::path BenchFolder(const char* name) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path root = xdg ? std::filesystem::path(xdg) : std::filesystem::path("/var/tmp");
  std::filesystem::path dir = root / ("zendalo-bench-" + std::to_string(::getpid())) / name;
  std::filesystem::create_directories(dir);
  return dir;
}

// Removes what BenchFolder made (the folder and its siblings of this run).
inline void Remove(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir.parent_path(), ec);
}

// Times body() alone in each iteration; between() (optional) runs after it, untimed.
template <class F, class G = void (*)()>
void Timed(
    benchmark::State& state, F&& body, G&& between = [] {}) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> samples;
  samples.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    auto t0 = Clock::now();
    body();
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    between();
  }
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) {
    return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))];
  };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
}

}  // namespace bench
