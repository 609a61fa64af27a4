#pragma once
// The stored settings: a persistent key/value store of 32-bit integers, reals and texts.
// One SQLite table in WAL mode; every Set is its own transaction, so a value is kept once Set
// returns even if the process dies right after. (A power cut may still lose the last few Sets;
// Save() makes everything written so far durable.)
// A value read with the wrong type answers the default, as a missing key does.
#include <cstdint>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
 public:
  static constexpr const char* FileName = "settings.sqlite";

  // Opens (creating when needed) the store in this file. A file that is not a readable store
  // is moved aside to "<file>.damaged" and a fresh one is started. Null when even that fails.
  static std::unique_ptr<PrefsStore> Open(const std::string& filePath, std::string* error = nullptr);
  // A store that lives in memory only (tests, and the fallback when no file can be opened).
  static std::unique_ptr<PrefsStore> OpenInMemory();

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  bool HasKey(std::string_view key) const;
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  // One lookup for HasKey and GetInt together: none without the key, the default for a key of
  // another type.
  std::optional<int32_t> FindInt(std::string_view key, int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // False when the value could not be stored (LastError says why).
  bool SetInt(std::string_view key, int32_t value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view key);
  bool DeleteAll();
  // Flushes everything written so far to disk.
  bool Save();

  const std::string& FilePath() const { return _path; }  // empty for an in-memory store
  std::string LastError() const;

 private:
  enum class Kind : int { Int = 0, Float = 1, String = 2 };
  PrefsStore(sqlite3* db, std::string path);
  bool Prepare();
  bool Put(std::string_view key, Kind kind, int64_t i, double r, std::string_view text);
  bool Fail(const char* what) const;

  sqlite3* _db = nullptr;
  std::string _path;
  sqlite3_stmt* _get = nullptr;
  sqlite3_stmt* _put = nullptr;
  sqlite3_stmt* _has = nullptr;
  sqlite3_stmt* _delete = nullptr;
  mutable std::mutex _mutex;
  mutable std::string _lastError;
};

// The process-wide store that game code reads and writes, as the platform's static settings API.
// On first use it opens DataPaths::PersistentDataPath()/settings.sqlite.
class PlayerPrefs {
 public:
  static PrefsStore& Store();
  // Replaces the process-wide store (tests, or a store opened elsewhere); returns the old one.
  static std::unique_ptr<PrefsStore> Install(std::unique_ptr<PrefsStore> store);

  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
    return Store().GetInt(key, defaultValue);
  }
  static std::optional<int32_t> FindInt(std::string_view key, int32_t defaultValue = 0) {
    return Store().FindInt(key, defaultValue);
  }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
    return Store().GetFloat(key, defaultValue);
  }
  static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Store().GetString(key, defaultValue);
  }
  static bool SetInt(std::string_view key, int32_t value) { return Store().SetInt(key, value); }
  static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
  static bool SetString(std::string_view key, std::string_view value) {
    return Store().SetString(key, value);
  }
  static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
  static bool DeleteAll() { return Store().DeleteAll(); }
  static bool Save() { return Store().Save(); }
};

// Tests: an in-memory (or given) store is the process-wide one for the life of this object.
class ScopedPrefsStore {
 public:
  ScopedPrefsStore() : ScopedPrefsStore(PrefsStore::OpenInMemory()) {}
  explicit ScopedPrefsStore(std::unique_ptr<PrefsStore> store)
      : _previous(PlayerPrefs::Install(std::move(store))) {}
  ~ScopedPrefsStore() { PlayerPrefs::Install(std::move(_previous)); }
  ScopedPrefsStore(const ScopedPrefsStore&) = delete;
  ScopedPrefsStore& operator=(const ScopedPrefsStore&) = delete;
  PrefsStore& Store() { return PlayerPrefs::Store(); }

 private:
  std::unique_ptr<PrefsStore> _previous;
};

}  // namespace engine
