// The cost of reporting: one level-start event through the four adapters, the cut of a long text,
// and the flush of a full queue at the first session.
#include <benchmark/benchmark.h>

#include "engine/core/FrameClock.h"
#include "engine/core/SignalBus.h"
#include "engine/prefs/PrefsStore.h"
#include "remote/analytics/AnalyticsController.h"

namespace {

// Services that take the call and keep nothing, so only our side is measured.
struct NullSocial final : sdk::ISocialAppEvents {
  bool IsInitialized() const override { return true; }
  // Calls back before Init returns, so no start-up step is left waiting on this service.
  void Init(std::function<void()> done) override { done(); }
  void ActivateApp() override {}
  void LogAppEvent(std::string_view, std::optional<float>, const sdk::AnalyticsParameters& p) override {
    benchmark::DoNotOptimize(p.Size());
  }
};
struct NullBackend final : sdk::IBackendAnalytics {
  void LogEvent(std::string_view) override {}
  void LogEvent(std::string_view, const std::vector<sdk::BackendParameter>& p) override {
    benchmark::DoNotOptimize(p.size());
  }
  void SetUserId(std::string_view) override {}
  void SetUserProperty(std::string_view, std::string_view) override {}
};
struct NullAttribution final : sdk::IAttributionService {
  bool IsLoggingEnabled() const override { return false; }
  void SetDebug() override {}
  void SetTrackingDisabled(bool) override {}
  void DelayInitToCheckForSearchAds(bool) override {}
  // Reports a session with two empty JSON objects inside the call itself, so the controller's
  // reaction to it falls within whatever the caller is timing.
  void InitSession(SessionCallback callback) override { callback("{}", "{}", ""); }
  void SendEvent(const sdk::AttributionEvent& e) override { benchmark::DoNotOptimize(e.customData.size()); }
};
struct NullEngine final : sdk::IEngineAnalytics {
  void CustomEvent(std::string_view, const sdk::AnalyticsParameters&) override {}
};

// Member order matters: the controller is built last, from the bus, the clock and the addresses of
// the four services, and is destroyed first, while all of them still exist.
struct Rig {
  engine::ScopedPrefsStore prefs;
  engine::SignalBus bus;
  engine::ManualClockSource clock;
  NullSocial social;
  NullBackend backend;
  NullAttribution attribution;
  NullEngine engineAnalytics;
  AnalyticsHooks Hooks() {
    AnalyticsHooks h;
    // A callable that does nothing, so the hook is not left as an empty function.
    h.openThemesApply = [] {};
    return h;
  }
  AnalyticsController controller{
      bus, AnalyticsServices{&social, &backend, &attribution, &engineAnalytics, {}}, clock, nullptr, Hooks()};
};

void BM_LevelStartedToFourProviders(benchmark::State& state) {
  Rig rig;
  // Set-up stays outside the loop, so the timing covers only SendGameStarted, with the same level
  // and wallet on each pass.
  rig.controller.Initialize();
  AnalyticsLevelInfo info;
  info.Level = 41;
  info.LevelID = 3001;
  info.Placement = "level_start";
  const AnalyticsWallet wallet{120, 1, 2, 3, 4, 0.5f, 2};
  for (auto _ : state) rig.controller.SendGameStarted(info, wallet);
}
BENCHMARK(BM_LevelStartedToFourProviders);

void BM_SplitLongText(benchmark::State& state) {
  const std::string text(300, 'a');
  for (auto _ : state) {
    // Built anew on each pass, because FixParameters works on p itself and a second pass would
    // otherwise start from an already fixed set. The measured time therefore includes copying the
    // 300-character text.
    EventParameters p{{"message", text}, {"count", int32_t{1}}};
    AnalyticsController::FixParameters(p);
    benchmark::DoNotOptimize(p.Size());
  }
}
BENCHMARK(BM_SplitLongText);

// Each pass needs a fresh Rig, since a controller that has been initialized no longer holds events
// back. Building and destroying it are kept out of the timing; filling the queue up to
// MaxHeldEvents and the Initialize that follows are both measured.
void BM_FlushFullQueue(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<Rig>();
    state.ResumeTiming();
    // The queue fills while the controller waits for its providers, then goes out at once.
    for (size_t i = 0; i < AnalyticsController::MaxHeldEvents; ++i) rig->controller.SendPauseShown();
    rig->controller.Initialize();
    benchmark::DoNotOptimize(rig->controller.HeldEventCount());
    state.PauseTiming();
    // Destroyed while the timer is paused; left to the end of the scope, the teardown would be
    // counted.
    rig.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FlushFullQueue)->Unit(benchmark::kMicrosecond);

}  // namespace
