/*
 * Stands in for the mediation SDK by writing calls down as text and sending no event by itself.
 * Code under test calls the IAdMediation side, which fills calls and configs; the test then uses
 * the Fire methods, which go through With to the current listener. hasVideo links the two sides:
 * loading sets it, while showing, failing or expiring clears it. An impression can also come from
 * a real thread, which JoinWorkers or the destructor waits for.
 */
#pragma once
// A scriptable mediation SDK for tests: every call is recorded in order, and the test decides
// what the SDK answers and when (initialised, loaded, failed, shown, rewarded, closed, expired,
// duplicated events, an impression from a worker thread).
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/ads/IAdMediation.h"

namespace sdk {

class FakeAdMediation final : public IAdMediation {
 public:
  // Joins before the members go: the workers use the mutex and listener, and destroying a joinable
  // std::thread ends the program.
  ~FakeAdMediation() override { JoinWorkers(); }

  // Waits while another thread is inside a handler. Neither this call nor the two const queries
  // leave an entry in calls.
  void SetListener(IAdMediationListener* listener) override {
    std::lock_guard lock(_listenerMutex);
    _listener = listener;
  }
  void InitializeSdk(const AdMediationConfig& config) override {
    configs.push_back(config);
    calls.push_back("init:" + config.adUnitId);
  }
  void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& units) override {
    for (const auto& u : units) calls.push_back("plugin:" + u);
  }
  void GrantConsent() override {
    consent = ConsentStatus::Consented;
    calls.push_back("consent:grant");
  }
  void RevokeConsent() override {
    consent = ConsentStatus::Denied;
    calls.push_back("consent:revoke");
  }
  ConsentStatus CurrentConsentStatus() const override { return consent; }
  void RequestRewardedVideo(const std::string& unit) override { calls.push_back("request:" + unit); }
  bool HasRewardedVideo(const std::string&) const override { return hasVideo; }
  // Clears hasVideo without checking it and sends nothing; the test follows with FireShown or
  // FireFailedToPlay.
  void ShowRewardedVideo(const std::string& unit) override {
    calls.push_back("show:" + unit);
    hasVideo = false;
  }
  void ShowBanner(const std::string& unit, bool show) override {
    calls.push_back(std::string(show ? "banner:show:" : "banner:hide:") + unit);
  }
  void DestroyBanner(const std::string& unit) override { calls.push_back("banner:destroy:" + unit); }
  void ResetFailTimers(const std::string& unit) override { calls.push_back("reset:" + unit); }
  void IgnoreAdapter(const std::string& name) override { calls.push_back("ignore:" + name); }
  void AllowAdapter(const std::string& name) override { calls.push_back("allow:" + name); }

  // ---- the SDK's answers ----
  void FireInitialized(const std::string& unit) {
    With([&](auto& l) { l.OnSdkInitializedEvent(unit); });
  }
  void FireLoaded(const std::string& unit) {
    // Set before the event, so a handler that asks HasRewardedVideo already gets true.
    hasVideo = true;
    With([&](auto& l) { l.OnRewardedVideoLoadedEvent(unit); });
  }
  void FireFailed(const std::string& unit, const std::string& error) {
    hasVideo = false;
    With([&](auto& l) { l.OnRewardedVideoFailedEvent(unit, error); });
  }
  void FireFailedToPlay(const std::string& unit, const std::string& error) {
    With([&](auto& l) { l.OnRewardedVideoFailedToPlayEvent(unit, error); });
  }
  void FireShown(const AdEventInfo& info) {
    With([&](auto& l) { l.OnRewardedVideoShownEvent(info); });
  }
  void FireClicked(const AdEventInfo& info) {
    With([&](auto& l) { l.OnRewardedVideoClickedEvent(info); });
  }
  void FireClosed(const AdEventInfo& info) {
    With([&](auto& l) { l.OnRewardedVideoClosedEvent(info); });
  }
  void FireExpired(const std::string& unit) {
    hasVideo = false;
    With([&](auto& l) { l.OnRewardedVideoExpiredEvent(unit); });
  }
  void FireReward(const std::string& unit) {
    With([&](auto& l) { l.OnRewardedVideoReceivedRewardEvent(unit, "reward", 1.0f); });
  }
  void FireWebviewCrashed(const std::string& text) {
    With([&](auto& l) { l.OnWebviewCrashedEvent(text); });
  }
  // On the calling thread.
  void FireImpression(const std::string& unit, const AdImpressionData& data) {
    With([&](auto& l) { l.OnImpressionTrackedEvent(unit, data); });
  }
  // On a new worker thread, as the SDK does; JoinWorkers waits for it.
  void FireImpressionOnWorker(const std::string& unit, AdImpressionData data) {
    // The closure owns its unit and data, so the caller's may go out of scope at once.
    _workers.emplace_back([this, unit, data = std::move(data)] { FireImpression(unit, data); });
  }
  // Do not call this from a listener's handler: With holds the mutex there, and a worker waiting
  // for it would never finish.
  void JoinWorkers() {
    for (auto& t : _workers)
      if (t.joinable()) t.join();
    _workers.clear();
  }

  // Counts exact matches of the whole entry: "request:a" does not count "request:ab".
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }

  // Entries have the form "verb:argument", such as "banner:show:" plus the unit, in call order.
  // _listenerMutex does not guard this list.
  std::vector<std::string> calls;
  std::vector<AdMediationConfig> configs;
  ConsentStatus consent = ConsentStatus::Unknown;
  // One flag for all units: after FireLoaded for one, HasRewardedVideo is true for any other. A
  // test may also set it directly.
  bool hasVideo = false;

 private:
  // Holds the lock while f runs, so the listener cannot be swapped from another thread in
  // mid-event. Without a listener the event is lost.
  template <typename F>
  void With(F&& f) {
    std::lock_guard lock(_listenerMutex);
    if (_listener) f(*_listener);
  }
  std::recursive_mutex _listenerMutex;  // a listener may call back into the SDK from its handler
  IAdMediationListener* _listener = nullptr;
  std::vector<std::thread> _workers;
};

}  // namespace sdk
