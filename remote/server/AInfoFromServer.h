#pragma once
// The shape every server database shares: a version stamp (DbMeta), the database name on the
// server, a request time-out and the merge of a newer server copy into the live record.
//
// A concrete record type T provides, besides the virtual operations:
//   void ReadJson(const nlohmann::json& doc);   // throws on a document it cannot take
//   (or ReadOrderedJson(const nlohmann::ordered_json&) where the document order matters)
//   template <class A> void serialize(A& ar);   // calls SerializeBase(ar) first
// and a DataFiles::RecordType<T> with its tag, so that it can be cached with Serializer.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"

namespace Server {

struct DbMeta {
  int64_t LastUpdated = 0;  // JSON "lastupdate"
  int32_t Count = 0;        // JSON "count"; nothing reads it

  template <class A>
  void serialize(A& ar) {
    ar(LastUpdated, Count);
  }
  // Reads "lastupdate" and "count"; a null or missing member keeps the field. Throws on anything
  // but a whole number within the field's range.
  void ReadJson(const nlohmann::json& doc);
};

class AInfoFromServer {
 public:
  static constexpr int DefaultServerTimeout = 5;

  AInfoFromServer() = default;
  virtual ~AInfoFromServer() = default;
  AInfoFromServer(const AInfoFromServer&) = delete;
  AInfoFromServer& operator=(const AInfoFromServer&) = delete;

  virtual std::string DbUrl() const = 0;
  virtual int ServerTimeout() const { return DefaultServerTimeout; }
  // The stamp of this copy, -1 when it carries none.
  virtual int64_t LastUpdated() const { return Meta ? Meta->LastUpdated : -1; }
  // Folds a newer server copy into this live record; none and foreign types are ignored. The copy
  // is thrown away afterwards, so its content may be moved out instead of copied.
  virtual void MergeInternal(AInfoFromServer* newData) = 0;
  virtual void InvokeOnUpdated() { OnUpdated.Invoke(); }

  // Takes over newData's stamp (a new DbMeta when it has none), then MergeInternal in every case.
  void Merge(AInfoFromServer* newData);

  const std::optional<DbMeta>& GetMeta() const { return Meta; }
  // Anything that may outlive the record (a refresh in flight) checks this first.
  engine::LifetimeHandle Handle() const { return _lifetime.Handle(); }

  engine::Event<> OnUpdated;  // not stored

 protected:
  // "meta" of a server document; a null or missing member leaves Meta as it is.
  void ReadBaseJson(const nlohmann::json& doc);
  template <class A>
  void SerializeBase(A& ar) {
    bool has = Meta.has_value();
    ar(has);
    if (!has) {
      Meta.reset();
      return;
    }
    if (!Meta) Meta.emplace();
    ar(*Meta);
  }

  std::optional<DbMeta> Meta;

 private:
  engine::Lifetime _lifetime;
};

}  // namespace Server
