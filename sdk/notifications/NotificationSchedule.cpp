/*
 * Keeps the scheduled notifications in memory and mirrors them to a JSON file. Changes only set a
 * dirty flag; the end-of-frame handler or Flush then hands a copy to the writer thread, or writes
 * directly when there is no loop. The list as read at start is held apart from the current entries
 * and serves only to resolve a tap. Serialize and Parse are a pair, so a change to a field or
 * limit in one needs the same change in the other.
 */
#include "sdk/notifications/NotificationSchedule.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/CompositeFormat.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/SerialWorker.h"
#include "engine/files/FileIO.h"
#include "foundation/logging/DDebug.h"
#include "sdk/notifications/NotificationJson.h"

namespace sdk {

using nlohmann::json;

std::string CutUtf8(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  // Reading text[end] is in range because the text is longer than maxBytes here. Cutting "a€"
  // (bytes 61 E2 82 AC) to 3 steps from AC to 82 to E2, stops at 1 and returns "a".
  size_t end = maxBytes;
  // Step back over continuation bytes so the cut falls before a character's first byte.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

// The previous run's entries go to _atStart, not to _entries, so the first write replaces the file
// with this run's schedule alone.
NotificationSchedule::NotificationSchedule(std::string path, engine::FrameLoop* loop) : _path(std::move(path)) {
  if (!_path.empty()) _atStart = ReadFile(_path);
  if (loop) {
    _writer = std::make_unique<engine::SerialWorker>();
    _endOfFrame = loop->AddPhaseHandler(engine::FramePhase::EndOfFrame, [this](const engine::FrameClock&) { HandOver(); });
  }
}

NotificationSchedule::~NotificationSchedule() {
  // Flush must come first, while the writer still exists to take the last changes.
  Flush();
  _writer.reset();
}

bool NotificationSchedule::Schedule(ScheduledNotification entry) {
  entry.kind = CutUtf8(entry.kind, MaxTextBytes);
  entry.title = CutUtf8(entry.title, MaxTextBytes);
  entry.body = CutUtf8(entry.body, MaxTextBytes);
  entry.channel = CutUtf8(entry.channel, MaxTextBytes);
  entry.group = CutUtf8(entry.group, MaxTextBytes);
  if (entry.data.size() > MaxDataBytes) {
    DDebug::LogWarning([&] { return engine::Format("[Notifications] data of notification {0} too long: dropped", entry.id); });
    entry.data.clear();
  }
  // Normalised to UTC so that sorting and the unix seconds in the file work on the same instant
  // whatever kind of time the caller passed.
  entry.time = entry.time.ToUniversalTime();
  // The id is looked up before the size check, so a full schedule of 64 can still have an entry
  // replaced; only a new id is refused.
  auto same = std::find_if(_entries.begin(), _entries.end(), [&](const auto& e) { return e.id == entry.id; });
  if (same != _entries.end()) {
    *same = std::move(entry);
  } else if (_entries.size() >= MaxEntries) {
    DDebug::LogWarning([&] { return engine::Format("[Notifications] schedule full ({0}): notification {1} refused", MaxEntries, entry.id); });
    return false;
  } else {
    _entries.push_back(std::move(entry));
  }
  _dirty = true;
  return true;
}

void NotificationSchedule::CancelAll() {
  if (_entries.empty()) return;
  _entries.clear();
  _dirty = true;
}

bool NotificationSchedule::Tap(int id) {
  // The current entries are searched first, so an id found in both lists opens this run's
  // notification.
  for (const auto* list : {&_entries, &_atStart}) {
    for (const auto& e : *list) {
      if (e.id != id) continue;
      _tapped = e;
      return true;
    }
  }
  DDebug::LogWarning([&] { return engine::Format("[Notifications] no scheduled notification with id {0} to open", id); });
  return false;
}

std::optional<ScheduledNotification> NotificationSchedule::TakeLastOpened() {
  return std::exchange(_tapped, std::nullopt);
}

namespace {

void Write(const std::string& path, const std::vector<ScheduledNotification>& entries, std::atomic<size_t>& writes) {
  const engine::IoResult written = engine::FileIO::WriteAllTextAtomic(path, NotificationSchedule::Serialize(entries));
  // Counts attempts, so a failed write raises the number as well.
  ++writes;
  if (!written.ok) DDebug::LogError("[Notifications] cannot write " + path + ": " + written.error);
}

}  // namespace

void NotificationSchedule::HandOver() {
  if (!_dirty) return;
  _dirty = false;
  if (_path.empty()) return;
  if (!_writer) {
    Write(_path, _entries, *_writes);
    return;
  }
  bool queued = false;
  {
    std::lock_guard lock(_pending->mutex);
    // At most one job waits at a time. If frame 2 hands over copy B before the job posted in frame
    // 1 has taken copy A, B replaces A and that job writes B. Once the job has taken A, the slot
    // is empty and B needs a new job.
    queued = _pending->entries.has_value();  // a job is waiting and takes the newest copy
    _pending->entries = _entries;
  }
  if (queued) return;
  // The job holds the path by value and the rest by shared pointer, never this, so it doesn't
  // depend on the schedule's members.
  _writer->Post([path = _path, pending = _pending, writes = _writes] {
    std::optional<std::vector<ScheduledNotification>> entries;
    {
      std::lock_guard lock(pending->mutex);
      entries = std::exchange(pending->entries, std::nullopt);
    }
    // The file is written after the lock is released, so the main thread never waits for the disk
    // when it hands over the next copy.
    if (entries) Write(path, *entries, *writes);
  });
}

void NotificationSchedule::Flush() {
  HandOver();
  WaitForWrites();
}

void NotificationSchedule::WaitForWrites() {
  // The wait is limited to 30 seconds. Without a writer, HandOver has already written on the
  // calling thread.
  if (_writer) _writer->WaitIdle(30.0);
}

std::vector<ScheduledNotification> NotificationSchedule::Entries() const {
  std::vector<ScheduledNotification> sorted = _entries;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.time != b.time ? a.time < b.time : a.id < b.id;
  });
  return sorted;
}

std::string NotificationSchedule::Serialize(const std::vector<ScheduledNotification>& entries) {
  json list = json::array();
  for (const auto& e : entries) {
    // The time is stored as whole unix seconds, so a fraction of a second is lost on the way
    // through the file. The local_time text is for a human reader; Parse ignores it.
    json item = {{"id", e.id},
                 {"kind", e.kind},
                 {"title", e.title},
                 {"body", e.body},
                 {"time", (e.time.Ticks() - engine::DateTime::UnixEpochTicks) / engine::TimeSpan::TicksPerSecond},
                 {"local_time", e.time.ToLocalTime().ToString()},
                 {"repeat_seconds", e.repeatSeconds},
                 {"channel", e.channel},
                 {"group", e.group}};
    // Empty data is written as null, which Parse turns back into an empty string.
    item["data"] = e.data.empty() ? json(nullptr) : json(e.data);
    list.push_back(std::move(item));
  }
  return json{{"version", 1}, {"notifications", std::move(list)}}.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

namespace {

// Leaves out untouched unless the field is present, is text and fits; the size is checked by
// reference before anything is copied.
bool ReadText(const json& item, const char* key, size_t maxBytes, std::string& out) {
  auto it = item.find(key);
  if (it == item.end() || !it->is_string()) return false;
  const auto& text = it->get_ref<const std::string&>();
  if (text.size() > maxBytes) return false;
  out = text;
  return true;
}

}  // namespace

// All or nothing: one bad entry rejects the whole text, so a caller never gets part of a schedule.
// Each type is tested before its get, which would throw on a mismatch.
std::optional<std::vector<ScheduledNotification>> NotificationSchedule::Parse(std::string_view text) {
  std::optional<json> doc = NotificationJson::ParseObject(text, MaxFileBytes);
  if (!doc) return std::nullopt;
  auto version = doc->find("version");
  auto list = doc->find("notifications");
  if (version == doc->end() || !version->is_number_integer() || version->get<int64_t>() != 1) return std::nullopt;
  if (list == doc->end() || !list->is_array() || list->size() > MaxEntries) return std::nullopt;
  // Bounds of a time: year 1 to 9999 as unix seconds.
  constexpr int64_t MinSeconds = -engine::DateTime::UnixEpochTicks / engine::TimeSpan::TicksPerSecond;
  constexpr int64_t MaxSeconds =
      (engine::DateTime::MaxTicks - engine::DateTime::UnixEpochTicks) / engine::TimeSpan::TicksPerSecond;
  std::vector<ScheduledNotification> out;
  for (const json& item : *list) {
    if (!item.is_object()) return std::nullopt;
    ScheduledNotification e;
    auto id = item.find("id");
    auto time = item.find("time");
    auto repeat = item.find("repeat_seconds");
    auto data = item.find("data");
    if (id == item.end() || !id->is_number_integer()) return std::nullopt;
    const int64_t idValue = id->get<int64_t>();
    // Checked at 64 bits before narrowing; otherwise 4294967297 would turn into id 1.
    if (idValue < INT32_MIN || idValue > INT32_MAX) return std::nullopt;
    e.id = static_cast<int>(idValue);
    if (time == item.end() || !time->is_number_integer()) return std::nullopt;
    const int64_t seconds = time->get<int64_t>();
    // The range is checked in seconds, before the conversion to ticks could leave what a DateTime
    // holds.
    if (seconds < MinSeconds || seconds > MaxSeconds) return std::nullopt;
    e.time = engine::DateTime::FromUnixSeconds(seconds, engine::DateTimeKind::Utc);
    if (repeat == item.end() || !repeat->is_number_integer()) return std::nullopt;
    e.repeatSeconds = repeat->get<int64_t>();
    // At most 366 days, which is 31622400 seconds.
    if (e.repeatSeconds < 0 || e.repeatSeconds > 366LL * 86400) return std::nullopt;
    if (!ReadText(item, "kind", MaxTextBytes, e.kind) || !ReadText(item, "title", MaxTextBytes, e.title) ||
        !ReadText(item, "body", MaxTextBytes, e.body) || !ReadText(item, "channel", MaxTextBytes, e.channel) ||
        !ReadText(item, "group", MaxTextBytes, e.group))
      return std::nullopt;
    if (data != item.end() && !data->is_null()) {
      if (!data->is_string() || data->get_ref<const std::string&>().size() > MaxDataBytes) return std::nullopt;
      e.data = data->get<std::string>();
    }
    // Ids must stay unique because Schedule and Tap stop at the first match. The scan is
    // quadratic, but MaxEntries keeps it to 64 entries.
    if (std::any_of(out.begin(), out.end(), [&](const auto& o) { return o.id == e.id; })) return std::nullopt;
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<ScheduledNotification> NotificationSchedule::ReadFile(const std::string& path) {
  // A missing file is a normal first run, so it isn't logged, unlike a failed read or a damaged
  // text.
  if (!engine::FileIO::Exists(path)) return {};
  std::string text;
  const engine::IoResult read = engine::FileIO::ReadAllText(path, text, MaxFileBytes);
  if (!read.ok) {
    DDebug::LogWarning([&] { return "[Notifications] " + path + " not read (" + read.error + "): an empty schedule"; });
    return {};
  }
  std::optional<std::vector<ScheduledNotification>> entries = Parse(text);
  if (!entries) {
    DDebug::LogWarning([&] { return "[Notifications] " + path + " is damaged: an empty schedule"; });
    return {};
  }
  return std::move(*entries);
}

std::string NotificationSchedule::Listing(const std::vector<ScheduledNotification>& entries) {
  // Sorted on a copy, since entries read from the file come in the order they were first
  // scheduled, not by time.
  std::vector<ScheduledNotification> sorted = entries;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.time != b.time ? a.time < b.time : a.id < b.id;
  });
  if (sorted.empty()) return "no notifications scheduled\n";
  std::string out;
  for (const auto& e : sorted) {
    out += engine::Format("{0}  id {1}  {2}", e.time.ToLocalTime().ToString(), e.id, e.kind);
    // Whole hours with the rest cut off: 86400 seconds shows as 24 h, 5400 as 1 h.
    if (e.repeatSeconds > 0) out += engine::Format("  every {0} h", e.repeatSeconds / 3600);
    out += "\n    " + e.title + "\n    " + e.body + "\n";
    if (!e.data.empty()) out += "    data " + e.data + "\n";
  }
  return out;
}

}  // namespace sdk
