/*
 * Fills the item list by three routes: the JSON document, the binary archive and a merge from
 * another copy. Each one replaces the whole list, and the base fields go first when reading JSON
 * or serializing. The merge counter is not part of the stored data.
 */
#pragma once
// A small server record for the tests: a list of item names under "items", database "catalogue".
#include <stdexcept>
#include <string>
#include <vector>

#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include "foundation/data/files/Serializer.h"
#include "remote/server/AInfoFromServer.h"

class TestCatalogue final : public Server::AInfoFromServer {
 public:
  std::string DbUrl() const override { return "catalogue"; }
  void MergeInternal(Server::AInfoFromServer* newData) override {
    // Counted before the type check, so a record of another type raises the count but leaves Items
    // as they were.
    ++MergeCalls;
    if (const auto* other = dynamic_cast<TestCatalogue*>(newData)) Items = other->Items;
  }
  void ReadJson(const nlohmann::json& doc) {
    ReadBaseJson(doc);
    auto it = doc.find("items");
    if (it == doc.end() || !it->is_array()) throw std::invalid_argument("\"items\" is not a list");
    Items = it->get<std::vector<std::string>>();
  }
  template <class A>
  void serialize(A& ar) {
    SerializeBase(ar);
    ar(Items);
  }

  std::vector<std::string> Items;
  int MergeCalls = 0;
};

template <>
struct DataFiles::RecordType<TestCatalogue> {
  static constexpr uint32_t Tag = DataFiles::FourCC("TCAT");
  static constexpr uint16_t Schema = 1;
};
