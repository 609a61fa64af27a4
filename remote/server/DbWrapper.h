#pragma once
// DbWrapper<T>: one server record with its cache file and its built-in JSON resource. The cache
// file is tried first, then the resource. The server data cache keeps holders through the base
// DbHolder, whose concrete type parses a server document into a new record of that type.
//
// A holder either owns its record (loaded by it) or watches one owned elsewhere (registered for
// refresh); a watched record that is destroyed simply makes the holder empty.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/files/FileIO.h"
#include "foundation/data/files/Serializer.h"
#include "foundation/logging/DDebug.h"
#include "remote/server/AInfoFromServer.h"
#include "remote/server/CacheFileWriter.h"
#include "remote/server/ResourceText.h"

namespace Server {

// The record cached at path, or none (missing, damaged or foreign files are logged by Serializer).
template <class T>
std::unique_ptr<T> ReadCache(const std::string& path) {
  return Serializer::Deserialize(path, DataFiles::ObjectRecord<T>()).Record;
}

// Parses a server document or a built-in resource into a new T. Null with `error` set when the text
// is no JSON or not a document T takes; null without an error for a JSON null.
template <class T>
std::unique_ptr<T> ParseRecord(std::string_view text, std::string& error) {
  error.clear();
  try {
    auto record = std::make_unique<T>();
    // A record whose members' order matters reads the document as written.
    if constexpr (requires(T& r, const nlohmann::ordered_json& d) { r.ReadOrderedJson(d); }) {
      nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text.begin(), text.end());
      if (doc.is_null()) return nullptr;
      record->ReadOrderedJson(doc);
    } else {
      nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end());
      if (doc.is_null()) return nullptr;
      record->ReadJson(doc);
    }
    return record;
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

class DbHolder {
 public:
  virtual ~DbHolder() = default;

  const std::string& LocalPath() const { return _localPath; }
  const std::string& ResourcePath() const { return _resourcePath; }
  // The live record, none when there is none (or a watched one was destroyed).
  AInfoFromServer* Data() const { return _data && _life.IsAlive() ? _data : nullptr; }

  std::string DbUrl() const { return Data()->DbUrl(); }
  int ServerTimeout() const { return Data()->ServerTimeout(); }
  int64_t LastUpdated() const { return Data() ? Data()->LastUpdated() : -1; }

  // Writes the record to LocalPath; false when there is no path, no record, or the write failed.
  bool Save() {
    std::vector<uint8_t> bytes;
    if (!Encode(bytes)) return false;
    return static_cast<bool>(CacheFileWriter::Write(LocalPath(), CacheFileWriter::Issue(LocalPath()), bytes));
  }
  // The cache file image of the record; false when there is no path or no record, or it does not encode.
  virtual bool Encode(std::vector<uint8_t>& bytes) const = 0;
  virtual std::unique_ptr<AInfoFromServer> Parse(std::string_view text, std::string& error) const = 0;
  virtual const std::type_info& RealType() const = 0;

 protected:
  DbHolder(std::string localPath, std::string resourcePath)
      : _localPath(std::move(localPath)), _resourcePath(std::move(resourcePath)) {}
  void Point(AInfoFromServer* data) {
    _data = data;
    _life = data ? data->Handle() : engine::LifetimeHandle();
  }

 private:
  std::string _localPath;
  std::string _resourcePath;
  AInfoFromServer* _data = nullptr;
  engine::LifetimeHandle _life;
};

template <class T>
class DbWrapper final : public DbHolder {
 public:
  DbWrapper(std::string localPath, std::string resourcePath)
      : DbHolder(std::move(localPath), std::move(resourcePath)) {}
  // Watches a record owned elsewhere (no resource path).
  DbWrapper(std::string localPath, T* watched) : DbHolder(std::move(localPath), {}) { Point(watched); }
  // Owns a record made elsewhere (no resource path).
  DbWrapper(std::string localPath, std::unique_ptr<T> owned) : DbHolder(std::move(localPath), {}) {
    Own(std::move(owned));
  }

  T* Get() const { return static_cast<T*>(Data()); }
  // Hands the owned record over (none when the holder only watches one).
  std::unique_ptr<T> Release() {
    Point(nullptr);
    return std::move(_owned);
  }

  void LoadLocal() {
    if (!LocalPath().empty()) TryLoadFromCache();
    if (!Data() && !ResourcePath().empty()) TryLoadFromResources();
  }

  void TryLoadFromCache() {
    if (!engine::FileIO::Exists(LocalPath())) return;
    try {
      std::unique_ptr<T> record = ReadCache<T>(LocalPath());
      if (record) Own(std::move(record));
    } catch (const std::exception& e) {
      DDebug::LogException(e);
    }
  }

  void TryLoadFromResources() {
    std::string text;
    if (!ResourceText::Load(ResourcePath(), text) || text.empty()) return;
    std::string error;
    std::unique_ptr<T> record = ParseRecord<T>(text, error);
    if (!error.empty()) {
      DDebug::LogError([&] { return "Built-in resource " + ResourcePath() + " does not parse: " + error; });
      return;
    }
    if (record) Own(std::move(record));
  }

  bool Encode(std::vector<uint8_t>& bytes) const override {
    if (LocalPath().empty() || !Get()) return false;
    std::string error;
    if (Serializer::Encode(DataFiles::ObjectView<T>{Get()}, bytes, error)) return true;
    DDebug::LogError([&] { return "Server cache " + LocalPath() + " does not encode: " + error; });
    return false;
  }

  std::unique_ptr<AInfoFromServer> Parse(std::string_view text, std::string& error) const override {
    return ParseRecord<T>(text, error);
  }
  const std::type_info& RealType() const override { return typeid(T); }

 private:
  void Own(std::unique_ptr<T> record) {
    _owned = std::move(record);
    Point(_owned.get());
  }
  std::unique_ptr<T> _owned;
};

}  // namespace Server
