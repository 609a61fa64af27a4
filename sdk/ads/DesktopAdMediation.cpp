/*
 * Acts out a rewarded-video SDK with a queue of timed calls and an ad drawn in the engine's own
 * UI. After puts work in _pending; Frame, run in the loop's Update phase, makes the calls that are
 * due and then moves the countdown on. A unit goes from _requested to _loaded when its load
 * succeeds and leaves _loaded when it is shown. The ad lives from BuildAd to CloseAd, and a
 * non-null _root means one is up. Events reach the listener under the mutex in _shared, which the
 * impression's closure co-owns so that a worker can deliver it.
 */
#include "sdk/ads/DesktopAdMediation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Node.h"
#include "foundation/logging/DDebug.h"
#include "sdk/DesktopOverlayParts.h"

namespace sdk {
namespace {

using engine::Color;
using engine::Vector2;
using overlay::Place;
using overlay::Rgb;
using overlay::Text;

bool Contains(const std::vector<std::string>& list, const std::string& unit) {
  return std::find(list.begin(), list.end(), unit) != list.end();
}

void Remove(std::vector<std::string>& list, const std::string& unit) {
  list.erase(std::remove(list.begin(), list.end(), unit), list.end());
}

}  // namespace

// The last recognised value wins, and an unknown one leaves the mode found so far: --ads=late
// --ads=x gives late, with x named in *error. *error is not cleared on success, so pass it in
// empty.
DesktopAdsMode DesktopAdMediation::ModeFromArguments(int argc, char** argv, std::string* error) {
  constexpr std::string_view prefix = "--ads=";
  DesktopAdsMode mode = DesktopAdsMode::Fill;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // substr clamps its count, so an argument shorter than the prefix simply compares unequal.
    if (a.substr(0, prefix.size()) != prefix) continue;
    const std::string_view value = a.substr(prefix.size());
    bool known = false;
    for (DesktopAdsMode m :
         {DesktopAdsMode::Fill, DesktopAdsMode::NoFill, DesktopAdsMode::Late, DesktopAdsMode::FailToPlay,
          DesktopAdsMode::NeverClose, DesktopAdsMode::Editor}) {
      if (value == ToString(m)) {
        mode = m;
        known = true;
      }
    }
    if (!known && error)
      *error = "unknown --ads value '" + std::string(value) +
               "' (fill, no-fill, late, fail-to-play, never-close or editor)";
  }
  return mode;
}

// ModeFromArguments matches against these words, so changing one changes the command line. A new
// mode needs a case here and an entry in that method's list.
const char* DesktopAdMediation::ToString(DesktopAdsMode mode) {
  switch (mode) {
    case DesktopAdsMode::Fill:
      return "fill";
    case DesktopAdsMode::NoFill:
      return "no-fill";
    case DesktopAdsMode::Late:
      return "late";
    case DesktopAdsMode::FailToPlay:
      return "fail-to-play";
    case DesktopAdsMode::NeverClose:
      return "never-close";
    case DesktopAdsMode::Editor:
      return "editor";
  }
  return "fill";
}

DesktopAdMediation::DesktopAdMediation(engine::FrameLoop& loop, engine::UiSystem& ui, DesktopAdsMode mode,
                                       engine::ThreadPool* pool, Timing timing)
    : _loop(loop), _ui(ui), _mode(mode), _pool(pool), _timing(timing) {
  _frame = _loop.AddPhaseHandler(
      engine::FramePhase::Update, [this](const engine::FrameClock&) { Frame(); }, 50);
}

// Clearing the listener comes first: it waits for an impression being delivered on a worker, and
// one that starts later finds no listener. The frame handler captures this, so it must go too.
DesktopAdMediation::~DesktopAdMediation() {
  SetListener(nullptr);
  _frame.Unsubscribe();
  if (_root) _root->Destroy();
}

void DesktopAdMediation::SetListener(IAdMediationListener* listener) {
  std::lock_guard lock(_shared->mutex);
  _shared->listener = listener;
}

// Runs f at once under the lock, so callers may capture locals by reference. With no listener the
// event is dropped, not kept for later.
template <typename F>
void DesktopAdMediation::Notify(F&& f) {
  std::lock_guard lock(_shared->mutex);
  if (_shared->listener) f(*_shared->listener);
}

double DesktopAdMediation::Now() const {
  return _loop.Clock().Source().Now();
}

// Queues a call for the first Frame at or after its due time. Even 0 seconds never runs inside the
// caller, so a listener is not called back from within its own request.
void DesktopAdMediation::After(double seconds, std::function<void()> run) {
  _pending.push_back(Pending{Now() + seconds, std::move(run)});
  _loop.RequestWakeAt(_pending.back().due);
}

void DesktopAdMediation::InitializeSdk(const AdMediationConfig& config) {
  _configs.push_back(config);
  DDebug::Log([&] {
    return "[DesktopAds] init " + config.adUnitId + " with " + std::to_string(config.networks.size()) +
           " networks, mode " + ToString(_mode);
  });
  const std::string unit = config.adUnitId;
  // The unit is captured by value because the caller's config may be gone when the call runs.
  After(_timing.initSeconds,
        [this, unit] { Notify([&](IAdMediationListener& l) { l.OnSdkInitializedEvent(unit); }); });
}

void DesktopAdMediation::LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>&) {}

void DesktopAdMediation::RequestRewardedVideo(const std::string& unit) {
  // A repeat request while the unit is loading or ready is ignored without an event, which keeps a
  // unit at most once in either list.
  if (Contains(_loaded, unit) || Contains(_requested, unit)) return;
  _requested.push_back(unit);
  const bool fails = _mode == DesktopAdsMode::NoFill;
  const double seconds = _mode == DesktopAdsMode::Late ? _timing.lateLoadSeconds : _timing.loadSeconds;
  After(seconds, [this, unit, fails] {
    // Both lists are updated before the listener hears of it, so its handler can request the unit
    // again after a failure, or find it ready after a load.
    Remove(_requested, unit);
    if (fails) {
      Notify([&](IAdMediationListener& l) { l.OnRewardedVideoFailedEvent(unit, "no fill"); });
      return;
    }
    _loaded.push_back(unit);
    Notify([&](IAdMediationListener& l) { l.OnRewardedVideoLoadedEvent(unit); });
  });
}

// False for every unit while an ad is up. A unit that finishes loading meanwhile stays in _loaded
// and counts as ready once the ad closes.
bool DesktopAdMediation::HasRewardedVideo(const std::string& unit) const {
  return Contains(_loaded, unit) && !IsShowing();
}

void DesktopAdMediation::ShowRewardedVideo(const std::string& unit) {
  // A refused show leaves _loaded as it is, and the failure is reported from a later frame.
  if (IsShowing() || !Contains(_loaded, unit)) {
    After(0, [this, unit] {
      Notify([&](IAdMediationListener& l) { l.OnRewardedVideoFailedToPlayEvent(unit, "no video to show"); });
    });
    return;
  }
  // The video is used up here, even when it then fails to play, so the unit needs a new request
  // before the next show.
  Remove(_loaded, unit);
  if (_mode == DesktopAdsMode::FailToPlay) {
    After(0.2, [this, unit] {
      Notify([&](IAdMediationListener& l) {
        l.OnRewardedVideoFailedToPlayEvent(unit, "test video failed to play");
      });
    });
    return;
  }
  ++_shownCount;
  _shownUnit = unit;
  _shownInfo = AdEventInfo{unit, ClassName, "test-" + std::to_string(_shownCount)};
  _shownAt = Now();
  _rewarded = false;
  // -1 matches no real second, so the first UpdateCountdown writes the labels that BuildAd leaves
  // blank.
  _lastShownSecond = -1;
  BuildAd(unit);
  UpdateCountdown();
  // The SDK reports the show once the ad is up: the next frame.
  After(0, [this, info = _shownInfo] {
    Notify([&](IAdMediationListener& l) { l.OnRewardedVideoShownEvent(info); });
    DeliverImpression(info.adUnitId);
  });
}

void DesktopAdMediation::ShowBanner(const std::string& unit, bool show) {
  DDebug::Log([&] {
    return "[DesktopAds] banner " + unit + (show ? " shown" : " hidden") + " (no banner is drawn)";
  });
}

void DesktopAdMediation::DestroyBanner(const std::string& unit) {
  DDebug::Log([&] { return "[DesktopAds] banner " + unit + " dropped"; });
}

// Drives everything timed: due calls first, then the countdown, so a queued shown event goes out
// before that frame's countdown step.
void DesktopAdMediation::Frame() {
  const double now = Now();
  // Due calls run in the order they were made; calls they make run from the next frame.
  std::vector<Pending> due;
  // Due calls are moved out before any runs, because a run may call After and grow _pending, which
  // would invalidate the iterator. On a slow frame, a 1 s call queued before a 0.5 s call still
  // runs first if both are due.
  for (auto it = _pending.begin(); it != _pending.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = _pending.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) p.run();
  for (const Pending& p : _pending) _loop.RequestWakeAt(p.due);
  // Checked after the calls have run, since a handler may have opened or closed an ad.
  if (IsShowing()) UpdateCountdown();
}

// Sets the labels from the time since _shownAt and grants the reward once when the count reaches
// zero. ShowRewardedVideo calls it right after BuildAd, later Frame does.
void DesktopAdMediation::UpdateCountdown() {
  if (!_countdown) return;
  const double elapsed = Now() - _shownAt;
  // Rounds up, so with 5 seconds the count reads 5 at the start, 1 after 4.2 s and 0 at 5 s. The
  // 1e-9 absorbs rounding: an elapsed time a hair under 1 s gives 4 rather than staying at 5.
  const int left = std::max(0, static_cast<int>(std::ceil(_timing.countdownSeconds - elapsed - 1e-9)));
  if (left != _lastShownSecond) {
    _lastShownSecond = left;
    _countdown->SetText(left > 0 ? std::to_string(left) : std::string("\xE2\x9C\x93"));  // a check mark
    if (_caption) _caption->SetText(left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned");
  }
  if (left > 0) {
    // The next second's number needs a frame.
    _loop.RequestWakeAt(_shownAt + (_timing.countdownSeconds - left + 1));
    return;
  }
  // Later frames get here too while the ad stays open; the flag keeps the reward to one per show.
  // It is set, and the close button shown, before the handler runs.
  if (!_rewarded) {
    _rewarded = true;
    if (_close) _close->SetActive(true);
    // A copy, because a handler that starts another show would overwrite _shownUnit while still
    // holding the reference.
    const std::string unit = _shownUnit;
    Notify([&](IAdMediationListener& l) { l.OnRewardedVideoReceivedRewardEvent(unit, "reward", 1.0f); });
  }
}

// The number last written by UpdateCountdown, not a fresh reading of the clock.
int DesktopAdMediation::SecondsLeft() const {
  return IsShowing() ? std::max(0, _lastShownSecond) : 0;
}

bool DesktopAdMediation::IsCloseButtonShown() const {
  return _close && _close->ActiveSelf();
}

const std::string& DesktopAdMediation::CountdownText() const {
  static const std::string none;
  return _countdown ? _countdown->Text() : none;
}

bool DesktopAdMediation::HandleSdlEvent(const SDL_Event& e) {
  if (!IsShowing()) return false;
  switch (e.type) {
    case SDL_MOUSEBUTTONUP:
      // SDL can also send a mouse event for a touch. That one is swallowed without a tap, since
      // SDL_FINGERUP already handles the touch.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        TapAt({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      return true;
    case SDL_FINGERUP:
      // SDL gives finger positions as fractions of the window: x = 0.5 on a 1080-pixel width
      // becomes 540.
      TapAt({e.tfinger.x * static_cast<float>(_ui.ScreenWidth()),
             e.tfinger.y * static_cast<float>(_ui.ScreenHeight())});
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
      return true;
    default:
      return false;
  }
}

// The close button lies inside the panel, so it is tested first and its tap is not a click as
// well. While it is still hidden, a tap there counts as a click; a tap on the backdrop does
// nothing.
void DesktopAdMediation::TapAt(Vector2 screenPoint) {
  if (!IsShowing()) return;
  const Vector2 world = _ui.ScreenToWorld(screenPoint);
  if (IsCloseButtonShown() && _close->ContainsWorldPoint(world)) {
    const bool neverCloses = _mode == DesktopAdsMode::NeverClose;
    // Copied and closed before notifying, so the handler sees no ad up and may show the next one,
    // which overwrites _shownInfo.
    const AdEventInfo info = _shownInfo;
    CloseAd();
    if (neverCloses) {
      // The ad went away but the SDK keeps its close to itself; the game only sees itself back in front.
      _loop.Lifecycle().FocusChanged.Invoke(true);
      return;
    }
    Notify([&](IAdMediationListener& l) { l.OnRewardedVideoClosedEvent(info); });
    return;
  }
  if (_panel && _panel->ContainsWorldPoint(world)) {
    const AdEventInfo info = _shownInfo;
    Notify([&](IAdMediationListener& l) { l.OnRewardedVideoClickedEvent(info); });
  }
}

// The other pointers lead into the tree under _root, so they are cleared with it. _shownInfo and
// _shownUnit keep their values until the next show.
void DesktopAdMediation::CloseAd() {
  if (_root) _root->Destroy();
  _root = _panel = _close = nullptr;
  _countdown = _caption = nullptr;
}

void DesktopAdMediation::DeliverImpression(const std::string& unit) {
  AdImpressionData data;
  data.appVersion = "desktop";
  data.adUnitId = unit;
  data.adUnitName = "rewarded";
  data.adUnitFormat = "Rewarded Video";
  data.impressionId = "desktop-" + std::to_string(_shownCount);
  data.currency = "USD";
  data.publisherRevenue = 0.0;  // our own test ad earns nothing
  data.adGroupId = "desktop";
  data.adGroupName = "Desktop test ads";
  data.adGroupType = "test";
  data.adGroupPriority = 0;
  data.country = "ZZ";
  data.precision = "exact";
  data.networkName = "desktop_test";
  data.networkPlacementId = unit;
  // Reads the fields set above, so the text and the record agree; each optional dereferenced here
  // must be filled first.
  data.jsonRepresentation = nlohmann::json{
      {"app_version", *data.appVersion},
      {"adunit_id", unit},
      {"adunit_name", *data.adUnitName},
      {"adunit_format", *data.adUnitFormat},
      {"id", *data.impressionId},
      {"currency", *data.currency},
      {"publisher_revenue", *data.publisherRevenue},
      {"network_name", *data.networkName},
      {"precision",
       *data.precision}}.dump();
  // Captures _shared rather than this, so it can still run after this object is destroyed. The
  // lock is held through the handler, which is what makes SetListener wait.
  auto deliver = [shared = _shared, unit, data = std::move(data)] {
    std::lock_guard lock(shared->mutex);
    if (shared->listener) shared->listener->OnImpressionTrackedEvent(unit, data);
  };
  engine::ThreadPool* pool = _pool ? _pool : engine::ThreadPool::Instance();
  if (pool) {
    pool->Run(std::move(deliver));
  } else {
    deliver();
  }
}

// Builds the tree and fills the pointers UpdateCountdown and TapAt use. Offsets count up from the
// anchor: the title, 100 high and centred 100 below the panel's top, covers 50 to 150 below it,
// and the note starts at 160.
void DesktopAdMediation::BuildAd(const std::string& unit) {
  const engine::SpriteLibrary* sprites = _ui.Resources().sprites;
  // Without a sprite library the images get a null sprite and the ad is still built.
  auto sprite = [sprites](const char* name) { return sprites ? sprites->Find(name) : nullptr; };

  _root = overlay::TopCanvasRoot(_ui, "TestAd", SortingOrder);

  // The backdrop takes every ray: nothing of the game under the ad answers.
  engine::Node* backdrop = _root->CreateChild("Backdrop");
  backdrop->Stretch();
  backdrop->AddComponent<engine::Image>(sprite("white"), Rgb(10, 12, 30, 0.94f));

  _panel = Place(*_root, "Panel", {0.5f, 0.5f}, {0, 0}, {900, 1180});
  _panel->AddComponent<engine::Image>(sprite("panel"), Color::White())->SetType(engine::Image::Type::Sliced);

  engine::Node* title = Place(*_panel, "Title", {0.5f, 1}, {0, -100}, {820, 100});
  Text(*title, "Test ad", 72, Rgb(35, 38, 74), true);
  engine::Node* note = Place(*_panel, "Note", {0.5f, 1}, {0, -215}, {780, 110});
  auto* noteLabel = Text(*note, "No ad network is connected: this is the game's own test video.", 36,
                         Rgb(90, 95, 134), false);
  noteLabel->SetWrap(true);

  engine::Node* ring = Place(*_panel, "Countdown", {0.5f, 0.5f}, {0, 40}, {320, 320});
  ring->AddComponent<engine::Image>(sprite("circle"), Rgb(91, 141, 239))->SetRaycastTarget(false);
  engine::Node* number = Place(*ring, "Seconds", {0.5f, 0.5f}, {0, 0}, {320, 320});
  _countdown = Text(*number, "", 150, Color::White(), true);

  engine::Node* caption = Place(*_panel, "Caption", {0.5f, 0.5f}, {0, -200}, {780, 70});
  _caption = Text(*caption, "", 42, Rgb(35, 38, 74), false);
  engine::Node* unitLine = Place(*_panel, "Unit", {0.5f, 0.5f}, {0, -270}, {780, 50});
  Text(*unitLine, "ad unit " + unit, 28, Rgb(140, 144, 170), false);

  _close = Place(*_panel, "Close", {0.5f, 0}, {0, 130}, {440, 120});
  _close->AddComponent<engine::Image>(sprite("button"), Rgb(46, 204, 113))
      ->SetType(engine::Image::Type::Sliced);
  engine::Node* closeText = Place(*_close, "Text", {0.5f, 0.5f}, {0, 4}, {440, 120});
  Text(*closeText, "Close", 52, Color::White(), true);
  // Hidden until UpdateCountdown reaches zero, so the ad cannot be closed before the reward.
  _close->SetActive(false);
}

}  // namespace sdk
