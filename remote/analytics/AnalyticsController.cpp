/*
 * Starts the supplied analytics adapters, counts sessions and passes game events to the adapters
 * whose flag is in the event's mask. Initialize builds the adapters; the first session starts when
 * the last one calls back, or when Tick sees the time-out pass, and until then LogEvent holds
 * events in a queue. Catalogue events enter through Emit, which picks a route by send mode; Log,
 * Once and Direct events end in SendEvent, which splits long texts and adds the session id. Ad
 * impressions are moved to the main thread, reported, then added to stored sums that trigger
 * further events at remote thresholds. Session number and sums live in PlayerPrefs and so outlast
 * a run.
 */
#include "remote/analytics/AnalyticsController.h"

#include "remote/analytics/AnalyticsCatalogue.h"

#include <exception>

#include "engine/core/MainThread.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/StringExtensions.h"
#include "remote/config/RemoteConfigManager.h"

using engine::PlayerPrefs;
using Tools::PlayerPrefsExtensions;

namespace {

// Keys of values kept in PlayerPrefs between runs. With a changed text, an existing install would
// read as if the value had never been written.
constexpr const char* LaunchVersionKey = "launch_version_key";
constexpr const char* FirstOpenTimeKey = "first_open_time";
constexpr const char* RateUsSubmittedKey = "rate_us_submitted";
constexpr const char* RateUsShownTimeKey = "rate_us_shown_time";
constexpr const char* InterShownKey = "inter_shown";
// Revenue is summed twice because the two sums are reset at different moments: this one by
// CheckRevenueThreshold, the impression counter and its own sum by CheckImpressionThreshold.
constexpr const char* RevenueSumKey = "ads_impression_revenue_sum";
constexpr const char* ImpressionCounterKey = "ads_impression_counter";
constexpr const char* ImpressionCounterSumKey = "ads_impression_counter_sum";

// Bytes of the UTF-8 character that starts at i (1 for a stray byte, which counts as one unit).
size_t Utf8Length(std::string_view text, size_t i) {
  // The cast matters where char is signed: the shifts need 0 to 255. A lead byte 0xE2 gives 0xE
  // after a shift by 4, so 3 bytes; 0xF0 gives 0x1E after a shift by 3, so 4 bytes. A lone
  // continuation byte such as 0x80 matches no pattern and gives 1.
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t len = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 1;
  // A character cut off by the end of the text is counted byte by byte, so i plus the result never
  // passes the end and callers can step and cut with it.
  if (i + len > text.size()) return 1;
  for (size_t k = 1; k < len; ++k) {
    // Continuation bytes have the form 10xxxxxx. In 0xE2 0x41 the second byte fails this, so only
    // the first is taken and the letter 0x41 is read on its own.
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return len;
}

// Length in UTF-16 units, the measure used for the parameter limit. Four-byte characters lie above
// U+FFFF and need a surrogate pair, so they count 2: an "a", a two-byte letter and a four-byte
// emoji are 7 bytes but 4 units.
size_t Utf16Units(std::string_view text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t len = Utf8Length(text, i);
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

std::string Base64(std::string_view bytes) {
  static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += Alphabet[(n >> 18) & 63];
    out += Alphabet[(n >> 12) & 63];
    out += Alphabet[(n >> 6) & 63];
    out += Alphabet[n & 63];
  }
  // One or two bytes are left over. Missing bytes count as zero bits and the output is padded to
  // four characters: "M" becomes "TQ==", "Ma" becomes "TWE=".
  if (i < bytes.size()) {
    uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += Alphabet[(n >> 18) & 63];
    out += Alphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? Alphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

AnalyticsController::AnalyticsController(engine::SignalBus& signalBus, AnalyticsServices services,
                                         const engine::IClockSource& clock, engine::RoutineHost* routineHost,
                                         AnalyticsHooks hooks)
    : _signalBus(signalBus),
      _services(services),
      _clock(clock),
      _routineHost(routineHost),
      _hooks(std::move(hooks)),
      _random(std::random_device{}()) {}

// The static pointers are cleared only if they still belong to this object, so destroying an older
// controller does not disconnect a newer one that has already run Initialize.
AnalyticsController::~AnalyticsController() {
  Dispose();
  if (_instance == this) {
    _instance = nullptr;
    RemoteConfigManager::SetController(nullptr);
  }
}

// ---- Life cycle ----

void AnalyticsController::Initialize() {
  ZENDALO_ASSERT_MAIN_THREAD();
  // _initializeTime doubles as the "already initialised" mark; a second call must not rebuild the
  // adapters or restart the countdown.
  if (_initializeTime) return;
  // The hook gets the number of sessions counted in earlier runs, 0 on a new install, because this
  // run's first session has not started yet.
  if (_hooks.checkGdprAlreadyAccepted) _hooks.checkGdprAlreadyAccepted(SessionNumber());

  AnalyticsTools::InstallDateTime = PlayerPrefsExtensions::GetDate(FirstOpenTimeKey, engine::DateTime::Now());

  // Sessions were counted but no version was stored: the install is marked as version 1. This has
  // to come before the first session of the run, which raises the count and would make a new
  // install look like an old one.
  if (!PlayerPrefs::HasKey(LaunchVersionKey) && SessionNumber() > 0) PlayerPrefs::SetInt(LaunchVersionKey, 1);
  _installVersion = PlayerPrefs::GetInt(LaunchVersionKey, LAUNCH_VERSION);
  // Written back so that a later build with a higher LAUNCH_VERSION still reads the version this
  // install began with.
  PlayerPrefs::SetInt(LaunchVersionKey, _installVersion);
  if (_installVersion <= 2) {
    if (_hooks.openThemesApply) {
      _hooks.openThemesApply();
    } else {
      RemoteConfigManager::OpenThemesApply();
    }
  }

  // Gives OnUnpause a starting point even if a resume arrives before any pause.
  _hideTime = _clock.Now();
  _initializeTime = _clock.Now();
  _instance = this;

  _analytics.clear();
  // The vector owns the adapter; _facebookAnalytics is a plain pointer into it, used for calls
  // that the common adapter interface does not cover, and is valid only while the vector keeps the
  // adapter.
  if (_services.social) {
    auto facebook = std::make_unique<FacebookAnalytics>(*_services.social);
    _facebookAnalytics = facebook.get();
    _analytics.push_back(std::move(facebook));
  }
  if (_services.backend) _analytics.push_back(std::make_unique<FirebaseAnalytics>(*_services.backend));
  if (_services.attribution) _analytics.push_back(std::make_unique<BranchAnalytics>(*_services.attribution));
  if (_services.engine)
    _analytics.push_back(
        std::make_unique<EngineAnalytics>(*_services.engine, _services.engineAvailableEvents));
  // Set to the full number before any adapter starts, because an adapter may call back inside its
  // Initialize. Counting up in the loop instead would reach zero after the first such callback and
  // start the session too early.
  _initCountdown = static_cast<int>(_analytics.size());

  for (const auto& adapter : _analytics) {
    IAnalytics* raw = adapter.get();
    // The callback can arrive after the controller is gone. The lifetime handle is tested before
    // this is touched.
    adapter->Initialize([this, raw, life = _lifetime.Handle()] {
      if (life) OnInitCallback(*raw);
    });
  }
  // With no adapters no callback will ever come, so the session starts here rather than after the
  // time-out.
  if (_analytics.empty()) UpSessionAndLog();

  // The handlers capture this, so the subscriptions are kept and Dispose ends them.
  _subscriptions += _signalBus.Subscribe<ApplicationPause>([this] { OnPause(); });
  _subscriptions += _signalBus.Subscribe<ApplicationUnpause>([this] { OnUnpause(); });

  RemoteConfigManager::SetController(this);
}

void AnalyticsController::OnInitCallback(IAnalytics& adapter) {
  // A failed provider lowers the countdown as well, so it does not hold back the session;
  // SendEvent passes over it later.
  --_initCountdown;
  DDebug::Log([&] {
    return std::string(adapter.ClassName()) + " init " + (adapter.IsInitialized() ? "success" : "failed");
  });
  // A provider that completes again (the social SDK restarted at a resume) or one that comes after
  // the start-up time-out must not count the first session a second time.
  if (_initCountdown == 0 && !_sessionStarted) UpSessionAndLog();
}

void AnalyticsController::Tick() {
  // Has work to do only between Initialize and the first session. It is the way out when a
  // provider never calls back.
  if (_sessionStarted || !_initializeTime || _disposed) return;
  if (_clock.Now() - *_initializeTime < FirstSessionTimeoutSeconds) return;
  DDebug::LogWarning([&] {
    return engine::Format("[Event] {0} provider(s) not ready after {1} s: the session starts without them",
                          _initCountdown, FirstSessionTimeoutSeconds);
  });
  // Providers that become ready later get the events from then on, but not those sent before,
  // since SendEvent keeps nothing for them.
  UpSessionAndLog();
}

void AnalyticsController::Dispose() {
  if (_disposed) return;
  // Makes a second call harmless, as the destructor calls Dispose too, and stops Tick from
  // starting a session afterwards.
  _disposed = true;
  _subscriptions.Clear();
}

// ---- Sessions ----

int AnalyticsController::SessionNumber() {
  return PlayerPrefs::GetInt(SESSION_ID_KEY, 0);
}
void AnalyticsController::SetSessionNumber(int value) {
  PlayerPrefs::SetInt(SESSION_ID_KEY, value);
}

// Builds a random id whose first four hex digits carry the session number, so ids can be matched
// to a session by eye.
std::string AnalyticsController::GenerateSessionID(int sessionNumber, std::mt19937_64& random) {
  // A version-4 UUID in GUID byte order (the first group is a little-endian 32-bit number).
  uint8_t bytes[16];
  for (int i = 0; i < 16; i += 8) {
    // Each 64-bit draw fills eight bytes, lowest byte first, so two draws fill the id.
    const uint64_t r = random();
    for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
  }
  bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4 (high nibble of the third group)
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // The low 16 bits go into bytes 2 and 3, which Order prints first as 3, 2. Session 300 is
  // 0x012C: byte 3 is 01, byte 2 is 2c, and the id starts with "012c". Above 65535 the digits
  // start again from 0000.
  const auto n = static_cast<uint32_t>(sessionNumber);
  bytes[2] = static_cast<uint8_t>(n & 0xFF);
  bytes[3] = static_cast<uint8_t>((n / 256) & 0xFF);
  static constexpr int Order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  static constexpr char Hex[] = "0123456789abcdef";
  std::string id;
  id.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // Dashes after 4, 6, 8 and 10 bytes give the usual 8-4-4-4-12 groups: 32 digits and 4 dashes,
    // the 36 characters reserved.
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += Hex[bytes[Order[i]] >> 4];
    id += Hex[bytes[Order[i]] & 0xF];
  }
  return id;
}

void AnalyticsController::UpSessionAndLog() {
  // Number, id and _sessionStarted are set before the first Emit. Otherwise LogEvent would put the
  // session's own events into the queue, or SendEvent would stamp them with the previous id.
  const int n = SessionNumber() + 1;
  SetSessionNumber(n);
  _sessionId = GenerateSessionID(n, _random);
  _sessionStarted = true;

  const char* openBy = StartSessionFromNotification ? "push" : "launch";
  Emit("app_session", EventParameters{{"open_by", std::string(openBy)},
                                      {"count", int32_t{n}},
                                      {"theme", int32_t{_hooks.themeIndex ? _hooks.themeIndex() : 0}}});
  Emit("app_open", EventParameters{{"open_by", std::string(openBy)}, {"destination", std::string("main")}});
  // The flag describes one start only. A later session after a long pause is reported as "launch"
  // unless it has been set again.
  StartSessionFromNotification = false;
  _thisSessionStartTime = engine::DateTime::Now();

  // The stored number rises by one per session, so each of these equalities is met once as it goes
  // up.
  if (n == 1) Emit("ads_session_1", {});
  if (n == 5) Emit("ads_session_5", {});
  if (n == 10) Emit("ads_session_10", {});
  // Compares calendar days, not 24 hours: after an install late on the 3rd, a session early on the
  // 4th qualifies and one on the 5th does not. Each further session on the 4th meets the test too,
  // so the event's send mode decides whether it is repeated.
  if (n > 1 && AnalyticsTools::InstallDateTime.Date().AddDays(1) == engine::DateTime::Today()) {
    Emit("ads_session_1_2", {});
  }

  AnalyticsTools::SetPrevStartDateTime(engine::DateTime::Now());
  _thisSessionStartTime = engine::DateTime::Now();
  // Listeners run with the new id in place, so events they log are sent at once and belong to this
  // session.
  _onNewSession.Invoke();
  // Sends whatever is still held. A Log event emitted above has already emptied the queue on its
  // way through LogEvent.
  SendFromQueue();
}

// ---- Logging and the queue ----

void AnalyticsController::LogEvent(std::string_view eventKey, EventParameters parameters,
                                   Analytics analyticsEnum) {
  // The queue and the adapter list have no lock; the main thread is their only guard.
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!_sessionStarted) {
    DDebug::Log(
        [&] { return "[Event] Add to queue: " + std::string(eventKey) + ": " + parameters.ToJson(); });
    // Keeps the queue bounded while providers are slow. The oldest event makes room for the new
    // one, and only the first loss is logged, so a long wait does not flood the log.
    if (_eventsPool.size() >= MaxHeldEvents) {
      _eventsPool.pop_front();
      if (_droppedHeldEvents++ == 0) {
        DDebug::LogWarning("[Event] Queue before the first session is full: the oldest events are dropped");
      }
    }
    // The name is copied because the view may point to text that ends with the caller.
    _eventsPool.push_back(EventParams{std::string(eventKey), std::move(parameters), analyticsEnum});
    return;
  }
  // Held events go first so that the providers receive them in the order they were logged.
  SendFromQueue();
  SendEvent(eventKey, std::move(parameters), analyticsEnum);
}

void AnalyticsController::LogEvent(std::string_view eventKey, Analytics analytics,
                                   const std::vector<sdk::AnalyticsValue>& parameters) {
  // The list alternates names and values: "level", 5, "mode", "hard" makes two parameters. With an
  // odd count a value is missing, and the whole event is dropped rather than sent in part.
  if (parameters.size() % 2 != 0) {
    DDebug::LogError("LogEvent: parameters.Length is Odd");
    return;
  }
  EventParameters collection;
  for (size_t i = 0; i < parameters.size(); i += 2) {
    const auto* name = std::get_if<std::string>(&parameters[i]);
    if (!name) {
      DDebug::LogError("LogEvent: a parameter name is not a text");
      return;
    }
    collection.Set(*name, parameters[i + 1]);
  }
  LogEvent(eventKey, std::move(collection), analytics);
}

bool AnalyticsController::SendOnce(std::string_view prefsKey, std::string_view eventKey, Analytics analytics,
                                   const std::vector<sdk::AnalyticsValue>& parameters) {
  if (PlayerPrefs::HasKey(prefsKey)) return false;
  // The key is stored before the event is logged, so a nested call with the same key stops at the
  // check above. The promise is at most once: the key stays set even if the game ends while the
  // event is still held in memory.
  PlayerPrefs::SetInt(prefsKey, 1);
  LogEvent(eventKey, analytics, parameters);
  return true;
}

bool AnalyticsController::SendOnce(std::string_view prefsKey, std::string_view eventKey,
                                   EventParameters parameters, Analytics analytics) {
  if (PlayerPrefs::HasKey(prefsKey)) return false;
  PlayerPrefs::SetInt(prefsKey, 1);
  LogEvent(eventKey, std::move(parameters), analytics);
  return true;
}

void AnalyticsController::SendFromQueue() {
  if (!_sessionStarted || _eventsPool.empty()) return;
  DDebug::Log("[Event] Send events from queue:");
  // Taken out first: an adapter that logs while we send must not see a half-sent queue.
  std::deque<EventParams> held = std::move(_eventsPool);
  // A moved-from deque is valid but its content is unspecified; clearing makes it surely empty.
  _eventsPool.clear();
  // Goes straight to SendEvent, so held events get the id of the session that has just started,
  // not of the time they were logged.
  for (EventParams& e : held) SendEvent(e.EventName, std::move(e.Parameters), e.AnalyticsEnum);
  DDebug::Log("[Event] End send events from queue.");
}

void AnalyticsController::SendEvent(std::string_view eventKey, EventParameters parameters,
                                    Analytics analyticsEnum) {
  ZENDALO_ASSERT_MAIN_THREAD();
  // Splitting is done once, before the loop, so each adapter receives the same parameters.
  FixParameters(parameters);
  // A Direct event can get here before the first session, and then goes out without a session id.
  if (_sessionId) parameters.Set("session_id", *_sessionId);
  for (const auto& adapter : _analytics) {
    if (!adapter->IsInitialized()) continue;
    if (HasFlag(analyticsEnum, adapter->Flag())) adapter->LogEvent(eventKey, parameters);
  }
}

// Cuts a text into pieces of at most maxUnits UTF-16 units without splitting a character. With a
// limit of 3, "ab", an emoji and "c" give "ab" (the emoji would make 4) and then the emoji with
// "c". maxUnits must be at least 2, the width of the widest character.
std::vector<std::string> AnalyticsController::SplitText(std::string_view text, size_t maxUnits) {
  std::vector<std::string> pieces;
  size_t start = 0;
  size_t units = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t len = Utf8Length(text, i);
    const size_t width = len == 4 ? 2 : 1;
    if (units + width > maxUnits) {
      pieces.emplace_back(text.substr(start, i - start));
      start = i;
      units = 0;
    }
    units += width;
    i += len;
  }
  // Adds the rest after the last cut; an empty text gives one empty piece, so the result is never
  // empty.
  if (start < text.size() || pieces.empty()) pieces.emplace_back(text.substr(start));
  return pieces;
}

void AnalyticsController::FixParameters(EventParameters& parameters) {
  // Names are copied first because the loop removes and inserts entries, which would upset a
  // direct walk over the collection.
  std::vector<std::string> names;
  for (const auto& entry : parameters) names.push_back(entry.first);
  for (const std::string& name : names) {
    const auto* text = std::get_if<std::string>(parameters.Find(name));
    // Numbers and texts of exactly the limit stay as they are.
    if (!text || Utf16Units(*text) <= PARAMETER_MAX_LENGTH) continue;
    const std::vector<std::string> pieces = SplitText(*text, PARAMETER_MAX_LENGTH);
    // The position is taken before the removal so that the pieces stand where the whole text
    // stood. With a limit of 100, a "json" of 250 units becomes json_0, json_1 and json_2 with
    // 100, 100 and 50. The pieces own their text, so removing the entry does not affect them.
    size_t at = parameters.IndexOf(name);
    parameters.Remove(name);
    for (size_t k = 0; k < pieces.size(); ++k) {
      parameters.InsertAt(at++, name + "_" + std::to_string(k), pieces[k]);
    }
  }
}

void AnalyticsController::Emit(std::string_view eventName, EventParameters parameters) {
  // Mask and send mode come from the table, so an event without an entry cannot be routed and is
  // not sent.
  const AnalyticsEventSpec* spec = AnalyticsCatalogue::Find(eventName);
  if (!spec) {
    DDebug::LogError([&] { return "[Event] Not in the catalogue: " + std::string(eventName); });
    return;
  }
  std::string why;
  // A mismatch is only logged; the event still goes out with the parameters it was given.
  if (!AnalyticsCatalogue::Conforms(*spec, parameters, &why)) DDebug::LogError("[Event] " + why);
  switch (spec->mode) {
    case AnalyticsSendMode::Log:
      LogEvent(spec->name, std::move(parameters), spec->mask);
      break;
    case AnalyticsSendMode::Once:
      SendOnce(spec->onceKey, spec->name, std::move(parameters), spec->mask);
      break;
    case AnalyticsSendMode::Direct:
      SendEvent(spec->name, std::move(parameters), spec->mask);
      break;
    case AnalyticsSendMode::Social:
      // This route takes neither name nor parameters; the social adapter builds its own event.
      LogViewedContent();
      break;
  }
}

void AnalyticsController::LogAnr() {
  // The repeated call goes through _instance and not this, so nothing happens if the controller
  // has been destroyed by the time it runs.
  if (!engine::IsMainThread()) {
    // The watchdog reports from its own thread; the queue belongs to the main thread.
    engine::MainThreadDispatcher::InvokeOnInstance([] {
      if (_instance) _instance->LogAnr();
    });
    return;
  }
  Emit("app_anr", {});
}

void AnalyticsController::LogLowFps() {
  Emit("app_fps_dropped", {});
}

void AnalyticsController::LogViewedContent() {
  if (_facebookAnalytics) _facebookAnalytics->LogViewedContent();
}

// ---- Pause and resume ----

void AnalyticsController::OnPause() {
  _hideTime = _clock.Now();
}

void AnalyticsController::OnUnpause() {
  // Comes before the early return below, because the social adapter has to hear of a resume from
  // an ad too.
  if (_facebookAnalytics) _facebookAnalytics->OnUnpause();
  // Time spent in an ad does not count as absence, so coming back from one continues the session.
  if (_hooks.hideApplicationByAds && _hooks.hideApplicationByAds()) return;
  const double now = _clock.Now();
  // Before the first session its start is still pending (providers or the time-out start it);
  // a resume must not count a session of its own on top.
  if (_hideTime && now - *_hideTime > NewSessionAfterSeconds && _sessionStarted) UpSessionAndLog();
  // A second resume without a pause in between is measured from here and does not start another
  // session for the same absence.
  _hideTime = now;
}

double AnalyticsController::RealtimeSinceStartup() const {
  return _clock.Now();
}

// ---- Stored properties ----

bool AnalyticsController::RateUsSubmitted() const {
  // These accessors go to the store at each call and keep no copy, so the static and the instance
  // methods see the same values.
  return PlayerPrefsExtensions::GetBool(RateUsSubmittedKey);
}
void AnalyticsController::SetRateUsSubmitted(bool value) {
  PlayerPrefsExtensions::SetBool(RateUsSubmittedKey, value);
}
engine::DateTime AnalyticsController::RateUsLastShownDateTime() const {
  return PlayerPrefsExtensions::GetDate(RateUsShownTimeKey);
}
void AnalyticsController::SetRateUsLastShownDateTime(engine::DateTime value) {
  PlayerPrefsExtensions::SetDate(RateUsShownTimeKey, value);
}
bool AnalyticsController::InterstitialShown() {
  return PlayerPrefsExtensions::GetBool(InterShownKey);
}
void AnalyticsController::SetInterstitialShown(bool value) {
  PlayerPrefsExtensions::SetBool(InterShownKey, value);
}
float AnalyticsController::ImpressionRevenueSum() {
  return PlayerPrefs::GetFloat(RevenueSumKey, 0.0f);
}
void AnalyticsController::SetImpressionRevenueSum(float value) {
  PlayerPrefs::SetFloat(RevenueSumKey, value);
}
int AnalyticsController::ImpressionCounter() {
  return PlayerPrefs::GetInt(ImpressionCounterKey, 0);
}
void AnalyticsController::SetImpressionCounter(int value) {
  PlayerPrefs::SetInt(ImpressionCounterKey, value);
}
float AnalyticsController::ImpressionCounterSum() {
  return PlayerPrefs::GetFloat(ImpressionCounterSumKey, 0.0f);
}
void AnalyticsController::SetImpressionCounterSum(float value) {
  PlayerPrefs::SetFloat(ImpressionCounterSumKey, value);
}

// ---- Ad revenue ----

void AnalyticsController::ImpressionTracked(const ImpressionRecord& impression) {
  // Exceptions end here as a log line and do not travel into the caller that reported the
  // impression.
  try {
    AdImpressionData data;
    // A missing text is sent as the word "null", which keeps the parameter present. Only the
    // priority below becomes an empty text instead.
    auto text = [](const std::optional<std::string>& v) { return v.value_or("null"); };
    data.adUnitId = text(impression.adUnitId);
    data.adUnitName = text(impression.adUnitName);
    data.adUnitFormat = text(impression.adUnitFormat);
    data.id = text(impression.id);
    data.currency = text(impression.currency);
    data.adGroupId = text(impression.adGroupId);
    data.adGroupName = text(impression.adGroupName);
    data.adGroupType = text(impression.adGroupType);
    data.adGroupPriority =
        impression.adGroupPriority ? std::to_string(*impression.adGroupPriority) : std::string();
    data.country = text(impression.country);
    data.precision = text(impression.precision);
    data.networkName = text(impression.networkName);
    data.networkPlacementId = text(impression.networkPlacementId);
    data.json64 =
        impression.jsonRepresentation ? Base64(*impression.jsonRepresentation) : std::string("null");
    // Revenue is 0 both when it is missing and when it is really zero; this flag keeps the two
    // apart.
    data.isRevenueNull = !impression.publisherRevenue.has_value();
    data.revenue = impression.publisherRevenue ? static_cast<float>(*impression.publisherRevenue) : 0.0f;

    // Shared ownership keeps the data alive until the queued call runs, and lets the fallback
    // below use the same record if queuing fails.
    auto shared = std::make_shared<AdImpressionData>(std::move(data));
    const bool queued = engine::MainThreadDispatcher::InvokeOnInstance([shared] {
      if (_instance) _instance->OnImpressionOnMainThread(std::move(*shared));
    });
    // Without a dispatcher the work can be done at once only on the main thread. On another thread
    // the throw leads to the log line in the catch below, and the impression is not counted.
    if (!queued) {
      if (!engine::IsMainThread()) throw std::runtime_error("no main-thread dispatcher");
      if (_instance) _instance->OnImpressionOnMainThread(std::move(*shared));
    }
  } catch (const std::exception& e) {
    DDebug::LogError(std::string("OnImpressionTrackedEvent.Error: ") + e.what());
  }
}

void AnalyticsController::OnImpressionOnMainThread(AdImpressionData data) {
  if (_routineHost) {
    _routineHost->Start(AdImpressionRoutine(std::move(data), _lifetime.Handle()));
    return;
  }
  // No host: the same steps without the frame waits.
  ReportImpression(data);
  // Counting precedes both checks, since they read the stored sums and must include this
  // impression.
  CountImpression(data.revenue);
  CheckImpressionThreshold();
  CheckRevenueThreshold();
}

// Spreads the work for one impression over two or three frames. After each wait the handle is
// tested before members are used, because the controller may have been destroyed meanwhile.
engine::Routine AnalyticsController::AdImpressionRoutine(AdImpressionData data, engine::LifetimeHandle life) {
  ReportImpression(data);
  co_await engine::NextFrame();
  if (!life) co_return;
  CountImpression(data.revenue);
  // The extra frame is spent only if an event was sent, so that two threshold events do not fall
  // in the same frame.
  if (CheckImpressionThreshold()) {
    co_await engine::NextFrame();
    if (!life) co_return;
  }
  CheckRevenueThreshold();
}

void AnalyticsController::ReportImpression(AdImpressionData& data) {
  // The placement is the one remembered for that kind of ad; for other ad units it stays empty.
  data.placement = data.adUnitName == "inter"      ? _interstitialPlacement
                   : data.adUnitName == "rewarded" ? _rewardPlacement
                                                   : std::string();
  for (const auto& adapter : _analytics) {
    // This adapter takes the whole record through a call of its own, besides the catalogue event
    // below. Initialize adds at most one, so the search stops there.
    if (auto* branch = dynamic_cast<BranchAnalytics*>(adapter.get())) {
      branch->SendAdImpressionEvent(data);
      break;
    }
  }
  // The order has to match the catalogue entry, which Emit checks before any splitting. The
  // encoded json can exceed the text limit and then leaves SendEvent as numbered pieces.
  Emit("ads_impression_shown", EventParameters{{"revenue", data.revenue},
                                               {"adgroup_type", data.adGroupType},
                                               {"adgroup_id", data.adGroupId},
                                               {"adgroup_name", data.adGroupName},
                                               {"adgroup_priority", data.adGroupPriority},
                                               {"adunit_format", data.adUnitFormat},
                                               {"adunit_id", data.adUnitId},
                                               {"adunit_name", data.adUnitName},
                                               {"country", data.country},
                                               {"currency", data.currency},
                                               {"id", data.id},
                                               {"precision", data.precision},
                                               {"network_name", data.networkName},
                                               {"network_placement_id", data.networkPlacementId},
                                               {"mopub_ad_information", data.json64},
                                               {"placement", data.placement}});
}

// Impressions of 0.01 and 0.03 leave about 0.04 in both sums and 2 in the counter. One without
// revenue adds 0 but still counts.
void AnalyticsController::CountImpression(float revenue) {
  SetImpressionRevenueSum(ImpressionRevenueSum() + revenue);
  SetImpressionCounter(ImpressionCounter() + 1);
  SetImpressionCounterSum(ImpressionCounterSum() + revenue);
}

bool AnalyticsController::CheckImpressionThreshold() {
  // Only the exact text "0" turns the event off. Counting goes on meanwhile, so once it is turned
  // on, the next check may fire with all that has gathered.
  if (RemoteConfigManager::GetString(RemoteKey::CUSTOM_EVENT_ON_AD_IMPRESSION_ENABLE) == "0") return false;
  // With a threshold of 10 the tenth impression passes; with 0 or less each one does.
  if (ImpressionCounter() < RemoteConfigManager::GetInt(RemoteKey::CUSTOM_EVENT_ON_AD_IMPRESSION_THRESHOLD)) {
    return false;
  }
  // Sent before the resets, because the event reports the sum they clear.
  Emit("ads_optimized_purchase", EventParameters{{"valueToSum", ImpressionCounterSum()}});
  SetImpressionCounterSum(0.0f);
  SetImpressionCounter(0);
  return true;
}

void AnalyticsController::CheckRevenueThreshold() {
  const float threshold = RemoteConfigManager::GetFloat(RemoteKey::CUSTOM_EVENT_ON_AD_REVENUE_THRESHOLD);
  const float sum = ImpressionRevenueSum();
  // A sum equal to the threshold fires. With a threshold of 0.5, impressions of 0.3 and 0.25 send
  // 0.55 at the second one.
  if (sum < threshold) return;
  Emit("CUSTOM_EVENT_ON_AD_REVENUE", EventParameters{{"threshold", threshold}, {"revenue_in_usd", sum}});
  // The event has reported the whole sum, so nothing above the threshold is carried over to the
  // next round.
  SetImpressionRevenueSum(0.0f);
}
