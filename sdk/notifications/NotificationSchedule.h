#pragma once
// The desktop's notification system: no desktop delivers a game's reminders after it quits, so the
// scheduled notifications are kept in a file of the data folder that a developer can list
// (`zendalo --list-notifications`), and opening the game from one is simulated
// (`--notification-tap=<id>` names a notification of the file as the player left it).
//
// The file is replaced atomically; changes are written at most once per frame. With a frame loop
// the frame's write runs on a writer thread of its own (the main thread only hands over a copy of
// the entries; a newer copy replaces one not yet written), and Flush waits for it (the pause). The reader takes any bytes: a damaged or
// oversized file reads as an empty schedule. A notification scheduled under an id that is already
// scheduled replaces it, as a phone's system does. Main thread only.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"

namespace engine {
class FrameLoop;
class SerialWorker;
}  // namespace engine

namespace sdk {

struct ScheduledNotification {
  int id = 0;
  std::string kind;
  std::string title;
  std::string body;
  engine::DateTime time;    // UTC instant of delivery
  int64_t repeatSeconds = 0;  // 0: once
  std::string data;         // the data's JSON text; empty: none
  std::string channel;
  std::string group;
  friend bool operator==(const ScheduledNotification&, const ScheduledNotification&) = default;
};

class NotificationSchedule {
 public:
  static constexpr const char* FileName = "notifications.json";
  static constexpr size_t MaxFileBytes = 256 * 1024;
  static constexpr size_t MaxEntries = 64;
  static constexpr size_t MaxTextBytes = 1024;   // title, body, kind, channel, group
  static constexpr size_t MaxDataBytes = 4096;   // the data's JSON text

  // path: the schedule file; empty keeps the schedule in memory only. The file as the last run
  // left it is read at once (what a simulated tap can name). With a loop, changes are written in
  // its end-of-frame phase.
  explicit NotificationSchedule(std::string path, engine::FrameLoop* loop = nullptr);
  ~NotificationSchedule();
  NotificationSchedule(const NotificationSchedule&) = delete;
  NotificationSchedule& operator=(const NotificationSchedule&) = delete;

  // Adds or replaces (same id). Texts are cut to their limits on a character boundary; data longer
  // than MaxDataBytes is dropped; a new id beyond MaxEntries is refused (false, logged).
  bool Schedule(ScheduledNotification entry);
  void CancelAll();
  // Nothing is shown on the desktop, so there is nothing to dismiss; kept for the phone's order.
  void DismissAll() {}

  // The simulated tap: the notification with this id as the file held it at start, or as it is
  // now. It is reported by one TakeLastOpened only.
  bool Tap(int id);
  // The notification from which the game was last opened, once.
  std::optional<ScheduledNotification> TakeLastOpened();

  // Writes the file when something changed since the last write, and returns once it is written.
  void Flush();
  // Blocks until the writer thread has written what it was given (tests).
  void WaitForWrites();

  // By delivery time (earlier first, ids in order for equal times).
  std::vector<ScheduledNotification> Entries() const;
  size_t WriteCount() const { return _writes->load(); }
  const std::string& Path() const { return _path; }

  // The file's text and its reader: none for a text out of form (too long, too deep, a field
  // missing or of the wrong type or out of range, too many entries, an id twice).
  static std::string Serialize(const std::vector<ScheduledNotification>& entries);
  static std::optional<std::vector<ScheduledNotification>> Parse(std::string_view text);
  // The file, or an empty schedule when it is missing, unreadable or damaged (logged).
  static std::vector<ScheduledNotification> ReadFile(const std::string& path);

  // The developer listing: one block per notification, by time, in local time.
  static std::string Listing(const std::vector<ScheduledNotification>& entries);

 private:
  std::string _path;
  std::vector<ScheduledNotification> _entries;
  std::vector<ScheduledNotification> _atStart;  // the file as the last run left it
  std::optional<ScheduledNotification> _tapped;
  void HandOver();
  struct Pending {
    std::mutex mutex;
    std::optional<std::vector<ScheduledNotification>> entries;  // the newest copy not yet written
  };
  bool _dirty = false;
  std::shared_ptr<std::atomic<size_t>> _writes = std::make_shared<std::atomic<size_t>>(0);
  std::shared_ptr<Pending> _pending = std::make_shared<Pending>();
  std::unique_ptr<engine::SerialWorker> _writer;  // with a loop only
  engine::Subscription _endOfFrame;
};

// Cuts a text to at most maxBytes without splitting a UTF-8 character.
std::string CutUtf8(std::string_view text, size_t maxBytes);

}  // namespace sdk
