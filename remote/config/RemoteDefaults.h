#pragma once
// The defaults table: one row per RemoteKey with its reading type, built-in default and
// validator. The one place where keys get their defaults; the service, the typed reads and
// the tests all take them from here.
#include <string>
#include <vector>

#include "remote/config/RemoteConfigManager.h"
#include "remote/config/StoreProducts.h"

struct RemoteKeyRow {
  RemoteKey key;
  RemoteValueType type;
  RemoteConfigManager::RemoteValue value;
};

class RemoteDefaults {
 public:
  // Every row, in key order, with the given store settings in the product defaults.
  static std::vector<RemoteKeyRow> BuildTable(const StoreProducts& store);
  // The process-wide table, built on first use from the resources' store settings.
  static const std::vector<RemoteKeyRow>& Table();
  // The row of a key; nullptr for a number that names no key.
  static const RemoteKeyRow* Find(RemoteKey key);

  // Structured defaults that depend on the store settings.
  static std::string ProductsJson(const StoreProducts& store);
  static std::string CustomOfferJson(const StoreProducts& store);
};
