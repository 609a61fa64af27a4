#pragma once
// The mediation SDK on the desktop: no ad network, but a real test ad of our own. A shown video is
// a full-screen overlay on its own top canvas with a title, a countdown and, when the countdown
// ends, a close button. It fires the SDK's events in the SDK's order: loaded (a moment after the
// request), shown, clicked on a tap on the ad, the reward at the countdown's end, closed on the
// close button; the impression record comes from a worker thread right after the show.
//
// --ads= picks the behaviour: fill (the default), no-fill (every load fails), late (a load takes
// 10 s), fail-to-play (a loaded video fails when shown), never-close (the close button takes the
// ad away and the game comes back to the front, but no close event comes), editor (the game's ad
// policy simulates a video without the SDK; this layer then behaves as fill).
//
// The ad takes its input straight from the platform's events (HandleSdlEvent), as the SDK's own
// activity would, so it answers taps while the game's UI input is locked. Main thread, except the
// impression.
#include <SDL2/SDL_events.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ThreadPool.h"
#include "engine/math/Vector.h"
#include "engine/ui/UiSystem.h"
#include "sdk/ads/IAdMediation.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace sdk {

enum class DesktopAdsMode { Fill, NoFill, Late, FailToPlay, NeverClose, Editor };

// How long the desktop SDK takes for its steps (seconds).
struct DesktopAdTiming {
  double initSeconds = 0.5;
  double loadSeconds = 1.0;
  double lateLoadSeconds = 10.0;
  int countdownSeconds = 5;
};

class DesktopAdMediation final : public IAdMediation {
 public:
  using Timing = DesktopAdTiming;
  static constexpr int SortingOrder = 32000;  // above every screen and window of the game
  static constexpr const char* ClassName = "DesktopTestAd";

  // Reads --ads=fill|no-fill|late|fail-to-play|never-close|editor; an unknown value is reported in
  // *error and keeps fill.
  static DesktopAdsMode ModeFromArguments(int argc, char** argv, std::string* error = nullptr);
  static const char* ToString(DesktopAdsMode mode);

  // pool: where the impression is delivered from (none: the shared pool, else the main thread).
  DesktopAdMediation(engine::FrameLoop& loop, engine::UiSystem& ui, DesktopAdsMode mode,
                     engine::ThreadPool* pool = nullptr, Timing timing = {});
  ~DesktopAdMediation() override;
  DesktopAdMediation(const DesktopAdMediation&) = delete;
  DesktopAdMediation& operator=(const DesktopAdMediation&) = delete;

  // ---- IAdMediation ----
  void SetListener(IAdMediationListener* listener) override;
  void InitializeSdk(const AdMediationConfig& config) override;
  void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override;
  void GrantConsent() override { _consent = ConsentStatus::Consented; }
  void RevokeConsent() override { _consent = ConsentStatus::Denied; }
  ConsentStatus CurrentConsentStatus() const override { return _consent; }
  void RequestRewardedVideo(const std::string& adUnitId) override;
  bool HasRewardedVideo(const std::string& adUnitId) const override;
  void ShowRewardedVideo(const std::string& adUnitId) override;
  void ShowBanner(const std::string& adUnitId, bool show) override;
  void DestroyBanner(const std::string& adUnitId) override;
  void ResetFailTimers(const std::string&) override {}
  void IgnoreAdapter(const std::string&) override {}
  void AllowAdapter(const std::string&) override {}

  // ---- the ad on screen ----
  // While the ad is on screen every pointer event is its own (true: consumed); a release on the
  // close button closes it, a release elsewhere on the ad is a click.
  bool HandleSdlEvent(const SDL_Event& event);
  // A tap at a screen point (pixels, y down), as HandleSdlEvent takes a release.
  void TapAt(engine::Vector2 screenPoint);
  bool IsShowing() const { return _root != nullptr; }
  bool IsCloseButtonShown() const;
  // Whole seconds left on the countdown (0 once it ended or when nothing is shown).
  int SecondsLeft() const;
  engine::Node* AdRoot() const { return _root; }
  engine::Node* CloseButton() const { return _close; }
  engine::Node* AdPanel() const { return _panel; }
  const std::string& CountdownText() const;
  DesktopAdsMode Mode() const { return _mode; }
  const std::vector<AdMediationConfig>& Configs() const { return _configs; }

 private:
  struct Shared {
    std::recursive_mutex mutex;  // held while the listener runs; a handler may replace it
    IAdMediationListener* listener = nullptr;
  };
  struct Pending {
    double due;  // on the frame loop's clock source
    std::function<void()> run;
  };

  double Now() const;
  void After(double seconds, std::function<void()> run);
  void Frame();
  template <typename F>
  void Notify(F&& f);
  void BuildAd(const std::string& adUnitId);
  void UpdateCountdown();
  void CloseAd();
  void DeliverImpression(const std::string& adUnitId);

  engine::FrameLoop& _loop;
  engine::UiSystem& _ui;
  DesktopAdsMode _mode;
  engine::ThreadPool* _pool;
  Timing _timing;
  std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
  ConsentStatus _consent = ConsentStatus::Unknown;
  std::vector<AdMediationConfig> _configs;
  std::vector<std::string> _loaded;     // units with a video ready
  std::vector<std::string> _requested;  // units with a load under way
  std::vector<Pending> _pending;
  uint64_t _shownCount = 0;

  // The ad on screen.
  engine::Node* _root = nullptr;
  engine::Node* _panel = nullptr;
  engine::Node* _close = nullptr;
  engine::Label* _countdown = nullptr;
  engine::Label* _caption = nullptr;
  std::string _shownUnit;
  AdEventInfo _shownInfo;
  double _shownAt = 0;
  bool _rewarded = false;
  int _lastShownSecond = -1;
  engine::Subscription _frame;
};

}  // namespace sdk
