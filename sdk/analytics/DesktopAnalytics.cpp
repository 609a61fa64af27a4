/*
 * Formats each service call into JSON members and passes them to that service's own
 * AnalyticsEventFile, which adds the time and appends one line. The two SDK starts write their
 * line first, then hand the completion to a Deferrer, so the caller's callback normally runs after
 * Init or InitSession has returned. Text that enters a line goes through the JSON library for
 * quoting, with invalid UTF-8 replaced.
 */
#include "sdk/analytics/DesktopAnalytics.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"

namespace sdk {

namespace {

// Dumping a JSON string adds the quotes and escapes. The replace handler matters because the
// default one throws on invalid UTF-8.
std::string Quoted(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ParamsMember(const AnalyticsParameters& parameters) {
  return "\"params\":" + parameters.ToJson();
}

}  // namespace

AnalyticsEventFile::AnalyticsEventFile(std::string path, size_t maxFileBytes)
    : _path(std::move(path)), _maxFileBytes(maxFileBytes) {}

std::string AnalyticsEventFile::DefaultPath(std::string_view fileName) {
  return engine::FileIO::Join(engine::DataPaths::PersistentDataPath(), std::string(fileName));
}

// The kind becomes a member name, and extraJson is pasted in unchecked, so it must already be
// valid members. Kind event, name start and extra "params":{} give
// {"time":"...","event":"start","params":{}}.
void AnalyticsEventFile::Append(std::string_view kind, std::string_view name, std::string_view extraJson) {
  std::string line =
      "{\"time\":" + Quoted(engine::DateTime::UtcNow().ToString()) + "," + Quoted(kind) + ":" + Quoted(name);
  if (!extraJson.empty()) {
    line += ",";
    line += extraJson;
  }
  line += "}\n";

  // The lock spans both the size check and the write, so threads sharing this object cannot mix
  // lines or write past a size measured earlier.
  std::lock_guard lock(_mutex);
  if (_path.empty()) return;
  const auto size = engine::FileIO::FileSize(_path);
  // With a cap of 100 and 90 bytes in the file, a 10-byte line is written and an 11-byte one is
  // dropped; a shorter line may still fit later. When no size is available the cap is not applied.
  if (size && *size + line.size() > _maxFileBytes) return;
  (void)engine::FileIO::CreateDirectories(engine::FileIO::ParentOf(_path));
  // An append log: a torn last line after a crash is easy to skip when read.
  if (FILE* f = std::fopen(_path.c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

Deferrer MainThreadDeferrer() {
  return [](std::function<void()> action) {
    // Shared rather than moved into the posted lambda, because the action must still be here to
    // run at once if the dispatcher refuses it.
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    if (!engine::MainThreadDispatcher::InvokeOnInstance([shared] { (*shared)(); })) (*shared)();
  };
}

// ---- Social network ----

DesktopSocialAppEvents::DesktopSocialAppEvents(std::string path, Deferrer defer)
    : _file(std::move(path)), _defer(defer ? std::move(defer) : [](std::function<void()> a) { a(); }) {}

void DesktopSocialAppEvents::Init(std::function<void()> onComplete) {
  _file.Append("sdk", "init");
  // The deferred lambda holds a raw this, so it first checks a token that dies with the object.
  // That check is enough only while destruction and completion happen on the same thread. If the
  // constructor got an empty Deferrer, the lambda runs inside Init.
  std::weak_ptr<char> alive = _alive;
  _defer([this, alive, onComplete = std::move(onComplete)] {
    if (alive.expired()) return;
    // Set before the callback, which may ask IsInitialized.
    _initialized = true;
    _file.Append("sdk", "init_completed");
    if (onComplete) onComplete();
  });
}

void DesktopSocialAppEvents::ActivateApp() {
  _file.Append("sdk", "activate_app");
}

void DesktopSocialAppEvents::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                                         const AnalyticsParameters& parameters) {
  std::string extra = ParamsMember(parameters);
  // std::to_string gives six decimals, so 2.5 is written as "valueToSum":2.500000 ahead of the
  // params member.
  if (valueToSum) extra = "\"valueToSum\":" + std::to_string(*valueToSum) + "," + extra;
  _file.Append("event", name, extra);
}

// ---- Backend ----

DesktopBackendAnalytics::DesktopBackendAnalytics(std::string path) : _file(std::move(path)) {}

void DesktopBackendAnalytics::LogEvent(std::string_view name) {
  _file.Append("event", name);
}

void DesktopBackendAnalytics::LogEvent(std::string_view name,
                                       const std::vector<BackendParameter>& parameters) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const BackendParameter& p : parameters) {
    // A repeated parameter name overwrites the earlier value but keeps the first one's position.
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  }
  _file.Append("event", name,
               "\"params\":" + params.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void DesktopBackendAnalytics::SetUserId(std::string_view userId) {
  _file.Append("user_id", userId);
}

void DesktopBackendAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  _file.Append("user_property", name, "\"value\":" + Quoted(value));
}

// ---- Attribution ----

DesktopAttributionService::DesktopAttributionService(std::string path, Deferrer defer, bool loggingEnabled)
    : _file(std::move(path)),
      _defer(defer ? std::move(defer) : [](std::function<void()> a) { a(); }),
      _loggingEnabled(loggingEnabled) {}

void DesktopAttributionService::InitSession(SessionCallback callback) {
  // Records the switches as they stand now, so the setters must run before this call to show up.
  // Tracking is the inverse of _trackingDisabled, which starts true: with no setter called the
  // line says "tracking":false.
  _file.Append("sdk", "init_session",
               std::string("\"tracking\":") + (_trackingDisabled ? "false" : "true") +
                   ",\"delayed_for_search_ads\":" + (_delayed ? "true" : "false") +
                   ",\"debug\":" + (_debug ? "true" : "false"));
  // Captures only the callback and not this, so unlike the social Init it needs no alive token.
  // The answer is a success with empty data.
  _defer([callback = std::move(callback)] {
    if (callback) callback("{}", "{}", "");
  });
}

void DesktopAttributionService::SendEvent(const AttributionEvent& event) {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  for (const auto& [key, value] : event.customData) data[key] = value;
  std::string extra =
      "\"data\":" + data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // Revenue and description reach the file only for a standard purchase; for other events they are
  // ignored even when filled in. A missing revenue is written as null.
  if (event.isStandardPurchase) {
    extra = "\"standard\":\"PURCHASE\",\"revenue\":" +
            (event.revenue ? nlohmann::json(*event.revenue).dump() : std::string("null")) +
            ",\"description\":" + Quoted(event.description) + "," + extra;
  }
  _file.Append("event", event.name, extra);
}

// ---- Engine ----

DesktopEngineAnalytics::DesktopEngineAnalytics(std::string path) : _file(std::move(path)) {}

void DesktopEngineAnalytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
  _file.Append("event", name, ParamsMember(parameters));
}

}  // namespace sdk
