#pragma once
// The parameters of one analytics event: named values in the order they were added. Setting a
// name that is already there replaces its value in place, so the order a reader sees is the order
// the sender built. A value may be absent (std::monostate); providers skip absent values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

using AnalyticsValue = std::variant<std::monostate, int32_t, int64_t, float, double, std::string, bool>;

// "absent", "int", "long", "float", "double", "text", "bool".
const char* ValueTypeName(const AnalyticsValue& value);
// The value's ordinary text form: "5", "0.5", "True"/"False", the text itself; "" when absent.
std::string ValueToText(const AnalyticsValue& value);

class AnalyticsParameters {
 public:
  using Entry = std::pair<std::string, AnalyticsValue>;

  AnalyticsParameters() = default;
  AnalyticsParameters(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Set(e.first, e.second);
  }

  AnalyticsParameters& Set(std::string_view name, AnalyticsValue value);
  // String literals only: a pointer overload would also catch a zero int.
  template <size_t N>
  AnalyticsParameters& Set(std::string_view name, const char (&text)[N]) {
    return Set(name, AnalyticsValue(std::string(text)));
  }
  // Puts the entry at index (clamped to the end); replaces in place when the name exists.
  AnalyticsParameters& InsertAt(size_t index, std::string_view name, AnalyticsValue value);
  bool Remove(std::string_view name);

  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  const AnalyticsValue* Find(std::string_view name) const;
  size_t IndexOf(std::string_view name) const;  // Size() when missing

  size_t Size() const { return _entries.size(); }
  bool Empty() const { return _entries.empty(); }
  const std::vector<Entry>& Entries() const { return _entries; }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

  // One line for logs and event files: {"name": value, ...} with texts quoted and escaped.
  std::string ToJson() const;

  friend bool operator==(const AnalyticsParameters&, const AnalyticsParameters&) = default;

 private:
  std::vector<Entry> _entries;
};

}  // namespace sdk
