/*
 * Builds the surroundings of the ad policy, starts the policy on request, and turns the recorded
 * analytics events into short strings that tests can compare. The constructor wires up the shared
 * wrapper and connection checker, the signals and the analytics, but leaves the policy out, so
 * that a test can change remote values, consent or offers before it calls Start. Time moves when
 * Run advances the manual clock and runs frames. The destructor takes things down with the users
 * first.
 */
#include "tests/shop/ads/AdsFixture.h"

AdsFixture::AdsFixture() {
  // The wrapper and the checker are shared by the whole process, so whatever an earlier test left
  // is cleared before they are pointed at this fixture's members.
  MopubWrapperPackage::MopubWrapper::Shutdown();
  NetworkConnectionChecker::Reset();
  NetworkConnectionChecker::Configure(&connectivity, &routines);
  MopubWrapperPackage::MopubWrapper::Configure({&ads, &connectivity, &loop, ZENDALO_RESOURCES_DIR});
  bus.Declare<ApplicationPause>();
  bus.Declare<ApplicationUnpause>();
  bus.Declare<ApplicationFocus>();
  AnalyticsHooks hooks;
  // Works without a policy object, and has to come first because the hooks are handed to analytics
  // when it is built.
  AdsManager::InstallAnalyticsHooks(hooks);
  hooks.openThemesApply = [] {};
  analytics = std::make_unique<AnalyticsController>(
      bus, AnalyticsServices{nullptr, &backend, nullptr, nullptr, {}}, clock, &routines, hooks);
  analytics->Initialize();
  // Work posted to the dispatcher runs inside a frame, so it waits for the next RunFrame.
  drain = loop.AddPhaseHandler(engine::FramePhase::Services,
                               [this](const engine::FrameClock&) { dispatcher.Drain(); });
  loop.RunFrame();
}

AdsFixture::~AdsFixture() {
  // The policy holds references to analytics, the bus and the routines, so it goes before them.
  manager.reset();
  MopubWrapperPackage::MopubWrapper::Shutdown();
  ads.JoinWorkers();
  routines.StopAll();
  analytics.reset();
  NetworkConnectionChecker::Reset();
}

AdsManager& AdsFixture::Start(bool sdkReady, bool editor) {
  // The level count is read through the lambda at each query, so a test may change it later. The
  // offer pointer is copied here and has to be set before Start.
  manager = std::make_unique<AdsManager>(AdsManager::Deps{
      screen, *analytics, bus, routines, [this] { return completedLevels; }, offerPlacement, &consent, editor});
  manager->Initialize();
  // With all ad switches off there is no wrapper, and no SDK to report ready.
  if (sdkReady && MopubWrapperPackage::MopubWrapper::Instance()) {
    ads.FireInitialized(MopubWrapperPackage::MopubWrapper::Instance()->Settings()->BannerKey());
    Run(1.0);  // consent reaches the SDK and the first video is requested
  }
  return *manager;
}

// Needs a wrapper, so call it after a Start that had some ad switch on.
const std::string& AdsFixture::Unit() const {
  return MopubWrapperPackage::MopubWrapper::Instance()->Settings()->RewardedKey();
}

void AdsFixture::Run(double seconds) {
  // Ten steps of 0.1 add up to slightly less than 1. Without the small margin Run(1.0) would run
  // an eleventh frame.
  for (double t = 0; t < seconds - 1e-9; t += 0.1) {
    clock.Advance(0.1);
    loop.RunFrame();
  }
}

std::optional<std::string> AdsFixture::Param(const sdk::RecordingBackendAnalytics::Call& call,
                                             const std::string& name) const {
  // A parameter of that name holding something other than a string is passed over.
  for (const auto& p : call.parameters)
    if (p.name == name && std::holds_alternative<std::string>(p.value)) return std::get<std::string>(p.value);
  return std::nullopt;
}

std::vector<std::string> AdsFixture::RequestedStatuses() const {
  std::vector<std::string> statuses;
  for (const auto& e : backend.events)
    if (e.name == "ads_rewarded_requested") statuses.push_back(Param(e, "status").value_or("?"));
  return statuses;
}

std::vector<std::string> AdsFixture::AdEvents() const {
  std::vector<std::string> out;
  for (const auto& e : backend.events) {
    if (e.name.rfind("ads_rewarded_", 0) != 0) continue;
    // An event without a placement shows "-", as in "ads_rewarded_requested:-", and the status is
    // added only if there is one.
    std::string line = e.name + ":" + Param(e, "placement").value_or("-");
    if (auto status = Param(e, "status")) line += ":" + *status;
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> AdsFixture::BackendNames() const {
  std::vector<std::string> names;
  for (const auto& e : backend.events) names.push_back(e.name);
  return names;
}
