/*
 * Keeps settings as rows of one SQLite table and reaches them by key through statements prepared
 * once per store. Opening runs OpenDb and then Prepare, and a store is handed out only when both
 * succeed. Keyed calls lock the store's mutex, bind, step, and reset the statement for the next
 * caller; a failed write leaves its reason for LastError. PlayerPrefs holds one store for the
 * process under a separate mutex, opens it on first use and falls back to memory.
 */
#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <utility>

#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"

namespace engine {
namespace {

// The value column has no declared type, so SQLite keeps integers, reals and texts as they were
// bound. The kind column holds the numbers of PrefsStore::Kind, so renumbering that enum would
// change the meaning of files already written.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value) WITHOUT ROWID";

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Opens and sets up one database; null with the reason and SQLite's code on failure.
sqlite3* OpenDb(const std::string& path, bool inMemory, std::string& error, int& code) {
  sqlite3* db = nullptr;
  // NOMUTEX turns off SQLite's own lock on the connection, so after opening, PrefsStore::_mutex
  // must guard each use of it.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  code = sqlite3_open_v2(inMemory ? ":memory:" : path.c_str(), &db, flags, nullptr);
  if (code != SQLITE_OK) {
    // SQLite usually returns a handle even when opening fails. It carries the message and still
    // has to be closed; it is null only when it could not be allocated.
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to two seconds for a lock held by another connection before reporting busy.
  sqlite3_busy_timeout(db, 2000);
  // NORMAL in WAL mode: a commit survives the process dying; Save() checkpoints for power cuts.
  // A file system without WAL support keeps the default journal, which is just slower.
  if (!inMemory) Exec(db, "PRAGMA journal_mode=WAL");
  // The && chain stops at the first failure, so the error code and message read below belong to
  // the statement that failed.
  bool ok = Exec(db, "PRAGMA synchronous=NORMAL") && Exec(db, kSchema);
  // Reading the table proves the file is a store and not something else under that name.
  if (ok && !inMemory) ok = Exec(db, "SELECT count(*) FROM prefs");
  if (!ok) {
    // Both must be read before the handle is closed. Open uses the code to tell a damaged file
    // from a busy one.
    code = sqlite3_errcode(db);
    error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

std::string Text(std::string_view s) {
  return std::string(s);
}

}  // namespace

PrefsStore::PrefsStore(sqlite3* db, std::string path) : _db(db), _path(std::move(path)) {}

// Statements go before the connection, because sqlite3_close refuses to close while any are left.
// Finalizing null does nothing, so a store whose Prepare stopped halfway is cleaned up here too.
PrefsStore::~PrefsStore() {
  sqlite3_finalize(_get);
  sqlite3_finalize(_put);
  sqlite3_finalize(_has);
  sqlite3_finalize(_delete);
  sqlite3_close(_db);
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& filePath, std::string* error) {
  std::string reason;
  int code = SQLITE_OK;
  // SQLite creates the file but not its folder.
  FileIO::CreateDirectories(FileIO::ParentOf(filePath));
  sqlite3* db = OpenDb(filePath, false, reason, code);
  // Only a file that is not a store (or a broken one) is set aside; a busy or unreadable one is
  // left alone, so a passing problem never costs the player's settings.
  if (!db && (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) && FileIO::IsFile(filePath)) {
    // Keep the damaged file for inspection rather than losing the game's start.
    std::rename(filePath.c_str(), (filePath + ".damaged").c_str());
    // The log may hold commits not yet in the main file, so it goes along, under the name SQLite
    // expects beside the renamed database. The -shm file is only an index of the log and can be
    // rebuilt.
    std::rename((filePath + "-wal").c_str(), (filePath + ".damaged-wal").c_str());
    FileIO::Delete(filePath + "-shm");
    db = OpenDb(filePath, false, reason, code);
  }
  if (!db) {
    if (error) *error = reason;
    return nullptr;
  }
  std::unique_ptr<PrefsStore> store(new PrefsStore(db, filePath));
  if (!store->Prepare()) {
    if (error) *error = store->LastError();
    return nullptr;
  }
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  std::string reason;
  int code = SQLITE_OK;
  sqlite3* db = OpenDb({}, true, reason, code);
  if (!db) return nullptr;
  std::unique_ptr<PrefsStore> store(new PrefsStore(db, {}));
  if (!store->Prepare()) return nullptr;
  return store;
}

bool PrefsStore::Prepare() {
  auto prep = [&](const char* sql, sqlite3_stmt** stmt) {
    // PERSISTENT tells SQLite that the statement will be kept for a long time; -1 means the SQL
    // ends at its null character.
    return sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
  };
  if (!prep("SELECT kind, value FROM prefs WHERE key = ?1", &_get) ||
      !prep("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
            &_put) ||
      !prep("SELECT 1 FROM prefs WHERE key = ?1", &_has) ||
      !prep("DELETE FROM prefs WHERE key = ?1", &_delete)) {
    return Fail("prepare");
  }
  return true;
}

// Must run before another call on the connection replaces the message, and with _mutex held once
// the store is shared. It returns false so that callers can write "call || Fail(...)".
bool PrefsStore::Fail(const char* what) const {
  _lastError = std::string(what) + ": " + sqlite3_errmsg(_db);
  return false;
}

std::string PrefsStore::LastError() const {
  std::lock_guard lock(_mutex);
  return _lastError;
}

bool PrefsStore::HasKey(std::string_view key) const {
  std::lock_guard lock(_mutex);
  // STATIC means SQLite does not copy the key, so the bytes must stay put until the bindings are
  // cleared below. The length is passed, so the view needs no terminating null.
  sqlite3_bind_text(_has, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  bool found = sqlite3_step(_has) == SQLITE_ROW;
  sqlite3_reset(_has);
  sqlite3_clear_bindings(_has);
  return found;
}

int32_t PrefsStore::GetInt(std::string_view key, int32_t defaultValue) const {
  std::lock_guard lock(_mutex);
  sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int32_t value = defaultValue;
  // The kind is checked first because SQLite would otherwise convert: a stored 2.5 would read as 2
  // instead of giving the default.
  if (sqlite3_step(_get) == SQLITE_ROW && sqlite3_column_int(_get, 0) == static_cast<int>(Kind::Int)) {
    value = static_cast<int32_t>(sqlite3_column_int64(_get, 1));
  }
  // The reset also ends the read transaction; a statement left on its row would keep an old
  // snapshot open and hold back checkpoints.
  sqlite3_reset(_get);
  sqlite3_clear_bindings(_get);
  return value;
}

std::optional<int32_t> PrefsStore::FindInt(std::string_view key, int32_t defaultValue) const {
  std::lock_guard lock(_mutex);
  sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  // With a default of 5, a missing key gives no value, a key holding text gives 5, and a stored 7
  // gives 7.
  std::optional<int32_t> value;
  if (sqlite3_step(_get) == SQLITE_ROW) {
    value = sqlite3_column_int(_get, 0) == static_cast<int>(Kind::Int) ? static_cast<int32_t>(sqlite3_column_int64(_get, 1))
                                                                         : defaultValue;
  }
  sqlite3_reset(_get);
  sqlite3_clear_bindings(_get);
  return value;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(_mutex);
  sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  float value = defaultValue;
  if (sqlite3_step(_get) == SQLITE_ROW && sqlite3_column_int(_get, 0) == static_cast<int>(Kind::Float)) {
    value = static_cast<float>(sqlite3_column_double(_get, 1));
  }
  sqlite3_reset(_get);
  sqlite3_clear_bindings(_get);
  return value;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(_mutex);
  sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  std::string value = Text(defaultValue);
  if (sqlite3_step(_get) == SQLITE_ROW && sqlite3_column_int(_get, 0) == static_cast<int>(Kind::String)) {
    const unsigned char* text = sqlite3_column_text(_get, 1);
    // Asked for after the text, since fetching the text may convert it and change its length. The
    // pointer lasts only until the statement is reset, hence the copy.
    int size = sqlite3_column_bytes(_get, 1);
    value =
        text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
  }
  sqlite3_reset(_get);
  sqlite3_clear_bindings(_get);
  return value;
}

// Shared by the three setters; kind decides which of i, r and text is stored, and the other two
// are ignored. An existing row has its kind replaced as well, so a key may change type.
bool PrefsStore::Put(std::string_view key, Kind kind, int64_t i, double r, std::string_view text) {
  std::lock_guard lock(_mutex);
  sqlite3_bind_text(_put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(_put, 2, static_cast<int>(kind));
  switch (kind) {
    case Kind::Int:
      sqlite3_bind_int64(_put, 3, i);
      break;
    case Kind::Float:
      sqlite3_bind_double(_put, 3, r);
      break;
    case Kind::String:
      sqlite3_bind_text(_put, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      break;
  }
  bool ok = sqlite3_step(_put) == SQLITE_DONE;
  // Recorded before the reset, while the connection still holds this step's error.
  if (!ok) Fail("set");
  sqlite3_reset(_put);
  sqlite3_clear_bindings(_put);
  return ok;
}

bool PrefsStore::SetInt(std::string_view key, int32_t value) {
  return Put(key, Kind::Int, value, 0, {});
}
bool PrefsStore::SetFloat(std::string_view key, float value) {
  return Put(key, Kind::Float, 0, value, {});
}
bool PrefsStore::SetString(std::string_view key, std::string_view value) {
  // sqlite3_bind_text wants a non-null pointer even for an empty text.
  return Put(key, Kind::String, 0, 0, value.data() ? value : std::string_view(""));
}

bool PrefsStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(_mutex);
  sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  // Deleting a key that is not there also ends in DONE, so it counts as success.
  bool ok = sqlite3_step(_delete) == SQLITE_DONE;
  if (!ok) Fail("delete");
  sqlite3_reset(_delete);
  sqlite3_clear_bindings(_delete);
  return ok;
}

bool PrefsStore::DeleteAll() {
  std::lock_guard lock(_mutex);
  return Exec(_db, "DELETE FROM prefs") || Fail("delete all");
}

bool PrefsStore::Save() {
  std::lock_guard lock(_mutex);
  // An empty path marks an in-memory store, which has nothing to flush.
  if (_path.empty()) return true;
  // A full checkpoint flushes the log and the database file to disk.
  return sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) == SQLITE_OK ||
         Fail("save");
}

namespace {
std::mutex& GlobalMutex() {
  static std::mutex m;
  return m;
}
// Created on first call, so it does not depend on the order in which static objects start. Touch
// it only with GlobalMutex held.
std::unique_ptr<PrefsStore>& Global() {
  static std::unique_ptr<PrefsStore> store;
  return store;
}
}  // namespace

PrefsStore& PlayerPrefs::Store() {
  // Held while opening, so two threads making the first call cannot both open the file.
  std::lock_guard lock(GlobalMutex());
  if (!Global()) {
    std::string path = FileIO::Join(DataPaths::PersistentDataPath(), PrefsStore::FileName);
    std::string error;
    Global() = PrefsStore::Open(path, &error);
    if (!Global()) {
      // The game still runs; its settings just do not outlive this session.
      std::fprintf(stderr, "[prefs] cannot open %s (%s); settings kept in memory\n", path.c_str(),
                   error.c_str());
      Global() = PrefsStore::OpenInMemory();
    }
  }
  return *Global();
}

// The caller now owns the old store, and references from Store() to it last only as long as the
// caller keeps it. Installing null makes the next Store() call open the settings file again.
std::unique_ptr<PrefsStore> PlayerPrefs::Install(std::unique_ptr<PrefsStore> store) {
  std::lock_guard lock(GlobalMutex());
  std::swap(Global(), store);
  return store;
}

}  // namespace engine
