/*
 * Answers typed reads of remote settings from up to three layers: a copy stored on the device, the
 * service's value, and the built-in default of the key's table row. Start-up waits for
 * FirebaseManager's answer, then either chains SetDefaults, Fetch and Activate through callbacks
 * or stays on the defaults for the run. A completed activation first stores some values on the
 * device and then applies settings through the hooks. The services and flags are static, while the
 * instance holds the event subscriptions, the analytics pointer and the reports waiting for it.
 * Configure must come before Initialize.
 */
#include "remote/config/RemoteConfigManager.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/core/CompositeFormat.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteDefaults.h"
#include "sdk/crash/CrashReporter.h"
#include "sdk/remote_config/BackendDependencies.h"
#include "sdk/remote_config/DesktopRemoteConfigService.h"

namespace {

// Owned desktop services (InstallDesktopServices).
struct DesktopServices {
  std::unique_ptr<sdk::DesktopRemoteConfigService> service;
  std::unique_ptr<sdk::FileCrashReporter> crashReporter;
  std::unique_ptr<sdk::DesktopBackendDependencies> dependencies;
};
// Built on first use and kept until the process ends, because _services and FirebaseManager hold
// only raw pointers to these objects.
DesktopServices& Desktop() {
  static DesktopServices d;
  return d;
}

const RemoteKeyRow& RowOf(RemoteKey key) {
  const RemoteKeyRow* row = RemoteDefaults::Find(key);
  // Every enumerator has a row (the table test checks it); a cast number that names no key
  // reads as the first row's default rather than crashing.
  return row ? *row : RemoteDefaults::Table().front();
}

// The modulo keeps a number that names no key inside the name array and the report bit sets. Such
// a number shares a slot with another: with a limit of 100, 105 would land on slot 5.
size_t IndexOf(RemoteKey key) { return static_cast<size_t>(static_cast<int32_t>(key)) % RemoteKeyLimit; }

// Whole number the way the opened-themes and rate-us lists write them: optional sign, digits,
// surrounding blanks allowed; 32-bit.
std::optional<int32_t> ParseWhole(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // std::from_chars accepts a minus sign but not a plus, so the plus has to go first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so the end test is what rejects "12a".
  // A number outside 32 bits, such as 3000000000, comes back as an error and is rejected too.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece, so
// the result has at least one element. The pieces are views, so the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char c) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(c, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

// ---- RemoteValue ----

RemoteConfigManager::RemoteValue::RemoteValue(Default defaultValue, Validator customValidation,
                                              bool couldBeEmptyString)
    : _defaultValue(std::move(defaultValue)), _customValidation(std::move(customValidation)) {
  _isString = std::holds_alternative<std::string>(_defaultValue);
  // Empty text is acceptable only for a string row that asks for it or whose own default is empty.
  // The _isString test has to come first, since std::get would throw on a number row.
  _isCouldBeEmpty = _isString && (couldBeEmptyString || std::get<std::string>(_defaultValue).empty());
}

bool RemoteConfigManager::RemoteValue::IsValid(const sdk::ConfigValue& value) const {
  // The custom validator does not see an empty value unless the row allows one.
  if (value.StringValue().empty() && !_isCouldBeEmpty) return false;
  return !_customValidation || _customValidation(value);
}

int32_t RemoteConfigManager::RemoteValue::DefaultAsInt() const {
  if (const auto* i = std::get_if<int32_t>(&_defaultValue)) return *i;
  // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (const auto* f = std::get_if<float>(&_defaultValue)) return static_cast<int32_t>(*f);
  // Text that is not a whole number, "1.5" for example, reads as 0.
  return ParseWhole(std::get<std::string>(_defaultValue)).value_or(0);
}

float RemoteConfigManager::RemoteValue::DefaultAsFloat() const {
  if (const auto* i = std::get_if<int32_t>(&_defaultValue)) return static_cast<float>(*i);
  if (const auto* f = std::get_if<float>(&_defaultValue)) return *f;
  return static_cast<float>(sdk::ConfigValue::ParseDouble(std::get<std::string>(_defaultValue)).value_or(0.0));
}

std::string RemoteConfigManager::RemoteValue::DefaultAsString() const {
  if (const auto* i = std::get_if<int32_t>(&_defaultValue)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&_defaultValue)) return engine::InvariantText(*f);
  return std::get<std::string>(_defaultValue);
}

// ---- Table access ----

const RemoteConfigManager::RemoteValue& RemoteConfigManager::DefaultRow(RemoteKey key) { return RowOf(key).value; }

RemoteValueType RemoteConfigManager::TypeOf(RemoteKey key) { return RowOf(key).type; }

const std::vector<RemoteKey>& RemoteConfigManager::AllKeys() {
  static const std::vector<RemoteKey> keys = [] {
    std::vector<RemoteKey> k;
    for (const RemoteKeyRow& row : RemoteDefaults::Table()) k.push_back(row.key);
    return k;
  }();
  return keys;
}

const std::string& RemoteConfigManager::LocalKeyName(RemoteKey key) {
  // Names for all numbers below the limit are built on the first call, so later reads return a
  // reference without allocating. The prefix is part of the stored format: changing it would cut
  // the game off from values already saved on a device.
  static const std::array<std::string, RemoteKeyLimit> names = [] {
    std::array<std::string, RemoteKeyLimit> n;
    for (int32_t i = 0; i < RemoteKeyLimit; ++i) n[static_cast<size_t>(i)] = "remote_" + std::string(ToString(RemoteKey(i)));
    return n;
  }();
  return names[IndexOf(key)];
}

// ---- Wiring and lifecycle ----

void RemoteConfigManager::Configure(Services services) {
  // Filled in before the move, so that OnActivated has a way to save even when the caller supplied
  // none.
  if (!services.hooks.flushSettings) services.hooks.flushSettings = [] { return engine::PlayerPrefs::Save(); };
  _services = std::move(services);
}

void RemoteConfigManager::SetHooks(RemoteConfigHooks hooks) {
  if (!hooks.flushSettings) hooks.flushSettings = [] { return engine::PlayerPrefs::Save(); };
  // Replaces the whole set: a hook given earlier and left empty here is gone afterwards.
  _services.hooks = std::move(hooks);
}

void RemoteConfigManager::InstallDesktopServices(int argc, char** argv, RemoteConfigHooks hooks,
                                                 IBackendUserProperties* userProperties) {
  DesktopServices& d = Desktop();
  d.service = std::make_unique<sdk::DesktopRemoteConfigService>(
      sdk::DesktopRemoteConfigSettings::FromEnvironment(argc, argv));
  d.crashReporter = std::make_unique<sdk::FileCrashReporter>(sdk::FileCrashReporter::DefaultPath());
  d.dependencies = std::make_unique<sdk::DesktopBackendDependencies>();
  // Only raw pointers are passed on. The owners stay in Desktop() until another call here replaces
  // them; userProperties is not owned and must outlive its use.
  Configure(Services{d.service.get(), d.crashReporter.get(), userProperties, std::move(hooks)});
  FirebaseManager::Configure(d.dependencies.get(), userProperties);
}

void RemoteConfigManager::Initialize() {
  // Needed before any start-up path runs: those paths clear the instance's subscriptions and leave
  // their pending reports in it.
  if (!_instance) _instance.reset(new RemoteConfigManager());
  if (_started) return;
  // The check may have answered before this call, and its events are not raised a second time, so
  // the flags are asked first and the events serve only an answer still to come.
  if (FirebaseManager::IsInitialized()) {
    RunInnerStartup();
  } else if (FirebaseManager::IsChecked()) {
    StartOnDefaultsOnly();
  } else {
    _instance->_subscriptions += FirebaseManager::OnInitialized.Subscribe([] { RunInnerStartup(); });
    _instance->_subscriptions += FirebaseManager::OnUnavailable.Subscribe([] { StartOnDefaultsOnly(); });
  }
}

void RemoteConfigManager::Poll() {
  if (_services.service) _services.service->Poll();
}

void RemoteConfigManager::SetController(IRemoteConfigAnalytics* analyticsController) {
  // Analytics may be handed over before Initialize, so the instance is created here as well. A
  // null controller is accepted and leaves the reports pending.
  if (!_instance) _instance.reset(new RemoteConfigManager());
  _instance->_analyticsController = analyticsController;
  SendPendingReports();
}

void RemoteConfigManager::ResetForTests() {
  // Dropped first: a service callback that arrives later returns at its instance test, as long as
  // no new instance has been created.
  _instance.reset();
  _services = Services{};
  _isInitialized = false;
  _savedDefaultConfig = false;
  _started = false;
  _defaultsOnly = false;
  _reportedInvalid.reset();
  _reportedJson.reset();
  SaveDefaultConfig.Clear();
}

void RemoteConfigManager::RunInnerStartup() {
  if (_started) return;
  _started = true;
  _instance->_subscriptions.Clear();  // off FirebaseManager's events
  if (!_services.service) {
    // StartOnDefaultsOnly tests the same flag. Left set, it would make that call return at once,
    // and the manager would never report ready.
    _started = false;
    StartOnDefaultsOnly();
    return;
  }
  _defaultsOnly = false;
  sdk::ConfigMap defaults;
  for (const RemoteKeyRow& row : RemoteDefaults::Table()) {
    // The service takes its defaults as text, so a number row goes in as digits, int 5 as "5", and
    // GetInt turns it back into a number on reading.
    defaults.emplace(std::string(ToString(row.key)), row.value.DefaultAsString());
  }
  // The status is not looked at, so start-up goes on even when the defaults were not accepted. A
  // read that then gets an empty value falls back to the row's default, unless the row allows
  // empty text.
  _services.service->SetDefaults(std::move(defaults), [](sdk::TaskStatus) {
    if (!_instance) return;
    AfterInit();
    CheckAb();
    CheckPredictions();
    // Ready is reported before the fetch begins, so a slow or failed network does not hold the
    // game back.
    _isInitialized = true;
    _services.service->Fetch(engine::TimeSpan(0), [](sdk::TaskStatus status) {
      if (_instance) FetchComplete(status);
    });
  });
}

// The backend cannot be used (or no service is wired): answer every read from the built-in
// defaults, report ready so that the game starts, and fetch nothing.
void RemoteConfigManager::StartOnDefaultsOnly() {
  if (_started) return;
  _started = true;
  // Set before the calls below, because their reads branch on it; otherwise a wired service would
  // still be asked although its backend is unavailable.
  _defaultsOnly = true;
  _instance->_subscriptions.Clear();
  DDebug::LogWarning("[RemoteConfig] backend unavailable: built-in defaults only in this run");
  AfterInit();
  CheckAb();
  CheckPredictions();
  _isInitialized = true;
}

void RemoteConfigManager::FetchComplete(sdk::TaskStatus status) {
  // This status is only logged. What happens next depends on the service's own record of the last
  // fetch, and only Success there leads to an activation; the other outcomes leave stored and
  // active values as they are.
  switch (status) {
    case sdk::TaskStatus::Canceled: DDebug::LogWarning("Fetch canceled."); break;
    case sdk::TaskStatus::Faulted: DDebug::LogWarning("Fetch encountered an error."); break;
    case sdk::TaskStatus::Completed: DDebug::Log("Fetch completed successfully!."); break;
  }
  sdk::IRemoteConfigService& service = *_services.service;
  switch (service.GetLastFetchStatus()) {
    case sdk::LastFetchStatus::Pending:
      DDebug::Log("Firebase RemoteConfig Latest Fetch call still pending.");
      return;
    case sdk::LastFetchStatus::Failure:
      switch (service.GetLastFetchFailureReason()) {
        case sdk::FetchFailureReason::Throttled:
          DDebug::LogWarning([&] { return "Fetch throttled until " + service.GetThrottledEndTime().ToString(); });
          return;
        case sdk::FetchFailureReason::Error: DDebug::Log("Fetch failed for unknown reason."); return;
        case sdk::FetchFailureReason::Invalid: return;
      }
      return;
    case sdk::LastFetchStatus::Success:
      service.Activate([](sdk::TaskStatus activation, bool changed) {
        if (_instance) OnActivated(activation, changed);
      });
      return;
  }
}

void RemoteConfigManager::OnActivated(sdk::TaskStatus status, bool changed) {
  // A faulted or cancelled activation leaves the old values in place: nothing to announce.
  if (status != sdk::TaskStatus::Completed) {
    DDebug::LogWarning(std::string("[RemoteConfig] activation ended without values: ") + sdk::ToString(status));
    return;
  }
  // The changed flag affects only this message. The steps below run without a change too, since
  // the device may not hold its copies yet.
  DDebug::Log([&] {
    return engine::Format("Remote data loaded and ready (last fetch time {0}).",
                          _services.service->GetFetchTime().ToString()) +
           (changed ? "" : " (no change)");
  });
  // The order matters: the local copies are written first, then made durable, and AfterInit then
  // reads those copies to set the hooks.
  RaiseSaveDefaultConfig();
  if (_services.hooks.flushSettings) _services.hooks.flushSettings();
  AfterInit();
}

void RemoteConfigManager::RaiseSaveDefaultConfig() {
  // Our own listener runs first, whoever subscribed before us.
  OnSaveDefaultConfig();
  if (SaveDefaultConfig.HasListeners()) SaveDefaultConfig.Invoke();
}

void RemoteConfigManager::OnSaveDefaultConfig() {
  _savedDefaultConfig = true;
  SaveDefaultSettings();
  // These keys are frozen by the first activation that finds them unstored. If booster_hint_lvl
  // arrives as 5 and the server later says 8, GetInt answers 8 while GetLocalInt keeps answering
  // 5.
  for (RemoteKey key : {RemoteKey::booster_undo_lvl, RemoteKey::booster_hint_lvl, RemoteKey::booster_shuffle_lvl,
                        RemoteKey::booster_switch_lvl, RemoteKey::autoswitch_lvl, RemoteKey::mgame_icons,
                        RemoteKey::mgame_loto_show, RemoteKey::mgame_memo_show, RemoteKey::mgame_slot_show,
                        RemoteKey::mgame_wheel_show}) {
    SaveIfNotSaved(key);
  }
  // The activated values may name a new test, group or prediction, so the checks made at start-up
  // are repeated.
  CheckAb();
  CheckPredictions();
}

void RemoteConfigManager::SaveDefaultSettings() {
  const RemoteConfigHooks& h = _services.hooks;
  // Read through the local layer and written back: the first call copies the remote value to the
  // device, and later calls keep what is stored. With 0 stored and true on the server, the setting
  // stays off. The hooks receive the result on each activation.
  const bool vibro = GetLocalBool(RemoteKey::vibro_default);
  SetLocalBool(RemoteKey::vibro_default, vibro);
  if (h.setVibrationEnabledSettings) h.setVibrationEnabledSettings(vibro);
  const bool sound = GetLocalBool(RemoteKey::sound_default);
  SetLocalBool(RemoteKey::sound_default, sound);
  if (h.setSoundsEnabled) h.setSoundsEnabled(sound);
  const bool music = GetLocalBool(RemoteKey::music_default);
  SetLocalBool(RemoteKey::music_default, music);
  if (h.setMusicEnabled) h.setMusicEnabled(music);
  // No hook for this one; it is only fixed on the device.
  SetLocalBool(RemoteKey::zoomtiles, GetLocalBool(RemoteKey::zoomtiles));
}

void RemoteConfigManager::AfterInit() {
  const RemoteConfigHooks& h = _services.hooks;
  const bool vibro = GetLocalBool(RemoteKey::vibro_default);
  // Uses the hook that applies without storing, so that start-up does not overwrite the player's
  // switch.
  if (h.setVibrationEnabled) h.setVibrationEnabled(vibro);
  // Starts at the smallest int so that the first key read sets the maximum, even if its level is
  // negative.
  int32_t most = std::numeric_limits<int32_t>::min();
  for (RemoteKey key : {RemoteKey::booster_undo_lvl, RemoteKey::booster_hint_lvl, RemoteKey::booster_shuffle_lvl,
                        RemoteKey::booster_switch_lvl, RemoteKey::autoswitch_lvl}) {
    most = std::max(most, GetLocalInt(key));
  }
  // Saturate: a stored level of int max must not wrap the count to a negative number.
  const int levels = most == std::numeric_limits<int32_t>::max() ? most : most + 1;
  // The hook gets one more than the highest of the five levels: 3, 5, 7, 9 and 4 give 10.
  if (h.setTutorialLevels) h.setTutorialLevels(levels);
}

// ---- Reads ----

std::optional<sdk::ConfigValue> RemoteConfigManager::ValidValue(RemoteKey key, const RemoteValue& row) {
  if (_defaultsOnly || !_services.service) return std::nullopt;
  sdk::ConfigValue value = _services.service->GetValue(ToString(key));
  // Covers only the row's own rules. Whether the text converts to the wanted type is left to the
  // typed getter.
  if (!row.IsValid(value)) return std::nullopt;
  return value;
}

void RemoteConfigManager::ReportInvalid(RemoteKey key) {
  const std::string message = "Invalid " + std::string(ToString(key)) + ", return to default";
  // One crash report per key and run is enough to see the fault; the log keeps every read.
  const size_t i = IndexOf(key);
  if (!_reportedInvalid.test(i)) {
    _reportedInvalid.set(i);
    if (_services.crashReporter) {
      _services.crashReporter->RecordException(RemoteConfigInvalidException::TypeName, message);
    }
  }
  DDebug::LogError(message);
}

// Has its own bit set, so a key already reported as invalid can still send one report about its
// JSON.
void RemoteConfigManager::ReportJson(RemoteKey key, const std::string& message) {
  const size_t i = IndexOf(key);
  if (!_reportedJson.test(i)) {
    _reportedJson.set(i);
    if (_services.crashReporter) {
      _services.crashReporter->RecordException(RemoteConfigInvalidJsonException::TypeName, message);
    }
  }
  DDebug::LogError(message);
}

int32_t RemoteConfigManager::GetInt(RemoteKey key) {
  const RemoteValue& row = DefaultRow(key);
  // Tested ahead of ValidValue, whose empty answer would otherwise be reported as an invalid value
  // although no service was asked.
  if (_defaultsOnly || !_services.service) return row.DefaultAsInt();
  if (auto value = ValidValue(key, row)) {
    // Outside 32 bits the number is not what the server meant: the default, not its low bits.
    if (auto v = value->LongValue();
        v && *v >= std::numeric_limits<int32_t>::min() && *v <= std::numeric_limits<int32_t>::max()) {
      DDebug::Log([&] { return engine::Format("[Get Remote Value] {0}: {1}", ToString(key), *v); });
      return static_cast<int32_t>(*v);
    }
  }
  // Two routes lead here: the row refused the value, or it passed but gave no whole number within
  // 32 bits, as with 3000000000.
  ReportInvalid(key);
  return row.DefaultAsInt();
}

float RemoteConfigManager::GetFloat(RemoteKey key) {
  const RemoteValue& row = DefaultRow(key);
  if (_defaultsOnly || !_services.service) return row.DefaultAsFloat();
  if (auto value = ValidValue(key, row)) {
    // The range is tested while the number is still a double, because 1e39 has no finite float.
    // NaN fails the comparison as well and ends in the default.
    if (auto v = value->DoubleValue(); v && std::fabs(*v) <= static_cast<double>(FLT_MAX)) {
      DDebug::Log([&] { return engine::Format("[Get Remote Value] {0}: {1}", ToString(key), *v); });
      return static_cast<float>(*v);
    }
  }
  ReportInvalid(key);
  return row.DefaultAsFloat();
}

std::string RemoteConfigManager::GetString(RemoteKey key) {
  const RemoteValue& row = DefaultRow(key);
  if (_defaultsOnly || !_services.service) return row.DefaultAsString();
  if (auto value = ValidValue(key, row)) {
    DDebug::Log([&] { return "[Get Remote Value] " + std::string(ToString(key)) + ": " + value->StringValue(); });
    // No conversion is needed, so the row's rules alone decide, and an empty text is returned as a
    // real value when the row allows it.
    return value->StringValue();
  }
  ReportInvalid(key);
  return row.DefaultAsString();
}

// ---- Local overrides ----

bool RemoteConfigManager::HasLocalKey(RemoteKey key) { return engine::PlayerPrefs::HasKey(LocalKeyName(key)); }

int32_t RemoteConfigManager::GetLocalInt(RemoteKey key) {
  // One lookup: balances are read where screens draw.
  if (const std::optional<int32_t> local = engine::PlayerPrefs::FindInt(LocalKeyName(key), 0)) return *local;
  return GetInt(key);
}

bool RemoteConfigManager::GetLocalBool(RemoteKey key) {
  const std::string& name = LocalKeyName(key);
  // Presence is asked separately so that a stored 0 is taken as "off" and not as missing. Only 1
  // reads as true; another stored number reads as false.
  if (engine::PlayerPrefs::HasKey(name)) return engine::PlayerPrefs::GetInt(name, 0) == 1;
  return GetBool(key);
}

std::string RemoteConfigManager::GetLocalString(RemoteKey key) {
  const std::string& name = LocalKeyName(key);
  // A stored empty text counts as an override and hides the service's value.
  if (engine::PlayerPrefs::HasKey(name)) return engine::PlayerPrefs::GetString(name, {});
  return GetString(key);
}

// A failed write is logged but not returned, so callers carry on and later reads answer from what
// was there before. No flush is requested here; OnActivated asks for one after its batch of
// writes.
void RemoteConfigManager::SetLocalInt(RemoteKey key, int32_t value) {
  if (!engine::PlayerPrefs::SetInt(LocalKeyName(key), value)) {
    DDebug::LogError([&] { return "[RemoteConfig] cannot store " + LocalKeyName(key); });
  }
}

void RemoteConfigManager::SetLocalBool(RemoteKey key, bool value) { SetLocalInt(key, value ? 1 : 0); }

void RemoteConfigManager::SetLocalString(RemoteKey key, std::string_view value) {
  if (!engine::PlayerPrefs::SetString(LocalKeyName(key), value)) {
    DDebug::LogError([&] { return "[RemoteConfig] cannot store " + LocalKeyName(key); });
  }
}

void RemoteConfigManager::SaveIfNotSaved(RemoteKey key) {
  // GetInt falls back to the default on an invalid value, and that default is then what gets
  // stored, so a later valid value no longer reaches GetLocalInt.
  if (!HasLocalKey(key)) SetLocalInt(key, GetInt(key));
}

// ---- Policies: A/B test and prediction reports ----

void RemoteConfigManager::SetUserProperty(std::string_view name, std::string_view value) {
  if (_services.userProperties) {
    _services.userProperties->SetUserProperty(name, value);
  } else {
    DDebug::Log([&] { return "[UserProperty] " + std::string(name) + " = " + std::string(value) + " (no analytics backend)"; });
  }
}

void RemoteConfigManager::CheckAb() {
  const std::string test = GetString(RemoteKey::ab_test_name);
  // With nothing stored, this falls back to the remote text, so it can equal the test read above
  // without ever having been saved.
  const std::string storedTest = GetLocalString(RemoteKey::ab_test_name);
  const std::string group = GetString(RemoteKey::ab_group_name);
  const std::string storedGroup = GetLocalString(RemoteKey::ab_group_name);
  // Both names are needed. When either is missing, the stored pair and a report still waiting are
  // left alone.
  if (test.empty() || group.empty()) return;
  // Equal texts alone do not prove that the pair was handled: on the first assignment both sides
  // hold the remote text. The HasLocalKey tests tell that case apart; without them the first
  // assignment would never be stored or reported.
  if (test == storedTest && group == storedGroup && HasLocalKey(RemoteKey::ab_test_name) &&
      HasLocalKey(RemoteKey::ab_group_name)) {
    return;
  }
  SetLocalString(RemoteKey::ab_test_name, test);
  SetLocalString(RemoteKey::ab_group_name, group);
  SetUserProperty("ab_test_name", test);
  SetUserProperty("ab_group_name", group);
  // Before analytics is wired the stored copies already match, so the report would be lost on
  // the next check: keep it and send it once SetController hands analytics over.
  _instance->_pendingAb = std::make_pair(test, group);
  SendPendingReports();
}

void RemoteConfigManager::CheckPredictions() {
  const std::string prediction = GetString(RemoteKey::prediction_name);
  const std::string stored = GetLocalString(RemoteKey::prediction_name);
  if (prediction.empty()) return;
  // The presence test serves the same purpose as in CheckAb: a first prediction compares equal to
  // its own fallback and must still be reported.
  if (prediction == stored && HasLocalKey(RemoteKey::prediction_name)) return;
  SetLocalString(RemoteKey::prediction_name, prediction);
  // Only the latest is kept: a prediction that arrives while an older one waits for analytics
  // replaces it.
  _instance->_pendingPrediction = prediction;
  SendPendingReports();
}

void RemoteConfigManager::SendPendingReports() {
  IRemoteConfigAnalytics* analytics = _instance ? _instance->_analyticsController : nullptr;
  // Without analytics the reports stay in the instance, and SetController calls this again.
  if (!analytics) return;
  if (auto ab = std::move(_instance->_pendingAb)) {
    // Moving from an optional leaves it engaged, so without the reset the next call would send the
    // report again with moved-from strings. Clearing it before the call also keeps a nested call
    // from repeating it.
    _instance->_pendingAb.reset();
    analytics->ABTest(ab->first, ab->second);
  }
  if (auto prediction = std::move(_instance->_pendingPrediction)) {
    _instance->_pendingPrediction.reset();
    analytics->SendPrediction(*prediction);
  }
}

// ---- Policies: opened themes ----

std::vector<std::pair<int32_t, int32_t>> RemoteConfigManager::SplitThemesString(std::string_view text) {
  // Reads "index-value" pairs and skips a malformed piece instead of rejecting the whole text; the
  // first good entry of an index wins. "1-0,2-x,1-5,3-2" gives (1,0) and (3,2).
  std::vector<std::pair<int32_t, int32_t>> list;
  for (std::string_view piece : Split(text, ',')) {
    const auto parts = Split(piece, '-');
    // A negative number cannot get through: "-1-0" splits into three parts and is dropped.
    if (parts.size() != 2) continue;
    const auto index = ParseWhole(parts[0]);
    if (!index) continue;
    // Looks only at entries already accepted, so a broken one does not block its index: "2-x,2-3"
    // still gives (2,3).
    if (std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.first == *index; })) continue;
    const auto value = ParseWhole(parts[1]);
    if (!value) continue;
    list.emplace_back(*index, *value);
  }
  return list;
}

std::string RemoteConfigManager::MergeThemes(std::string_view from, std::string_view to) {
  // Entries of the first text keep their value and place, and the second only adds indexes that
  // are new: "1-0,2-1" with "2-0,3-0" gives "1-0,2-1,3-0".
  auto list = SplitThemesString(from);
  for (const auto& pair : SplitThemesString(to)) {
    if (std::none_of(list.begin(), list.end(), [&](const auto& p) { return p.first == pair.first; })) {
      list.push_back(pair);
    }
  }
  std::string result;
  for (const auto& [index, value] : list) {
    if (!result.empty()) result += ',';
    result += std::to_string(index) + "-" + std::to_string(value);
  }
  DDebug::Log([&] {
    return "[Merge Themes] \"" + std::string(from) + "\" + \"" + std::string(to) + "\" = \"" + result + "\"";
  });
  return result;
}

void RemoteConfigManager::OpenThemesApply() {
  // Writes the starting list only when nothing is stored; a list already there, even an empty one,
  // is kept.
  if (!HasLocalKey(RemoteKey::themes)) SetLocalString(RemoteKey::themes, "1-0,2-0,3-0,4-0,5-0");
}

void RemoteConfigManager::OpenSettingsSave() {
  // The stored list goes first, so the server can add themes but not change a stored entry. With
  // nothing stored, both arguments are the remote text, and the merge saves it without malformed
  // or repeated pieces.
  SetLocalString(RemoteKey::themes, MergeThemes(GetLocalString(RemoteKey::themes), GetString(RemoteKey::themes)));
}

// ---- Policies: rate-us decision ----

bool RemoteConfigManager::IsTimeForRateDialog(int loseStreak) {
  IRemoteConfigAnalytics* analytics = _instance ? _instance->_analyticsController : nullptr;
  if (!analytics) {
    // Without the stored answer and last showing we cannot tell; asking later is harmless.
    DDebug::LogWarning("IsTimeForRateDialog: analytics not ready");
    return false;
  }
  if (analytics->RateUsSubmitted()) {
    DDebug::Log("IsTimeForRateDialog: User tapped 'yes'");
    return false;
  }
  const engine::DateTime shown = analytics->RateUsLastShownDateTime();
  // The smallest date, which stands for "never shown", lies far enough back to pass. A last
  // showing in the future, after the clock was set back, gives a negative difference and blocks
  // the dialog.
  if ((engine::DateTime::Now() - shown).TotalDays() < 3.0) {
    DDebug::Log("IsTimeForRateDialog: 3 days interval");
    return false;
  }
  if (loseStreak >= 1) {
    DDebug::Log("IsTimeForRateDialog: Lose Streak > 0");
    return false;
  }
  // The text is a list of level counts, optionally followed by a semicolon and a repeat interval,
  // as in "3,7,12;5". The string is kept in a local because the pieces below are views into it.
  const std::string s = GetString(RemoteKey::rate_us_counts);
  if (s.empty()) return false;

  const size_t semicolon = s.find(';');
  std::vector<int32_t> levels;
  // Without a semicolon the position is npos, and substr then takes the whole text as the list.
  for (std::string_view piece : Split(std::string_view(s).substr(0, semicolon), ',')) {
    if (auto n = ParseWhole(piece)) levels.push_back(*n);
  }
  // max_element on an empty list returns the end, which must not be dereferenced.
  if (levels.empty()) return false;
  const int32_t max = *std::max_element(levels.begin(), levels.end());
  // A missing hook counts as 0 completed levels.
  const int done = _services.hooks.getLevelsCountCompleted ? _services.hooks.getLevelsCountCompleted() : 0;
  DDebug::Log([&] { return "[RateUs] " + std::to_string(done) + " / " + s; });
  if (std::find(levels.begin(), levels.end(), done) != levels.end()) return true;
  // Up to the highest listed count only exact matches ask; the interval applies beyond it. With
  // "3,7,12;5", 7 asks and 8 does not.
  if (done <= max) {
    DDebug::Log([&] { return "IsTimeForRateDialog: No this level: " + std::to_string(done); });
    return false;
  }
  if (semicolon == std::string::npos) return false;
  const auto interval = ParseWhole(std::string_view(s).substr(semicolon + 1));
  // Zero would divide by zero below. A negative interval acts like its positive counterpart, since
  // only a zero remainder matters.
  if (!interval || *interval == 0) return false;
  // Counts on from the highest listed value: with "3,7,12;5", 17 gives (17 - 12) % 5 = 0 and asks,
  // while 18 leaves 1 and does not. The subtraction is done in 64 bits because a negative listed
  // value could overflow 32.
  if ((static_cast<int64_t>(done) - max) % *interval == 0) return true;
  DDebug::Log([&] { return "IsTimeForRateDialog: No this level: " + std::to_string(done); });
  return false;
}
