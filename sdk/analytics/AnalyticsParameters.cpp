/*
 * Holds named analytics values in a vector searched front to back, and renders them as text or
 * JSON. Set, InsertAt and Remove keep each name unique, so the first match that Find or IndexOf
 * meets is the only one, and ToJson writes one member per entry. The conversions choose by the
 * variant's active type, and float values pass through ShortestText in both output forms.
 */
#include "sdk/analytics/AnalyticsParameters.h"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace sdk {

namespace {

// Without a precision argument std::to_chars writes the fewest digits that read back as the same
// F, independent of locale: 0.5 gives "0.5" and 1.0 gives "1".
template <typename F>
std::string ShortestText(F value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace

const char* ValueTypeName(const AnalyticsValue& value) {
  // The cases are positions in the AnalyticsValue variant, with std::monostate at 0 going to
  // default. Reordering its types would shift these names without a compile error.
  switch (value.index()) {
    case 1:
      return "int";
    case 2:
      return "long";
    case 3:
      return "float";
    case 4:
      return "double";
    case 5:
      return "text";
    case 6:
      return "bool";
    default:
      return "absent";
  }
}

std::string ValueToText(const AnalyticsValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(int32_t v) const { return std::to_string(v); }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(float v) const { return ShortestText(v); }
    std::string operator()(double v) const { return ShortestText(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
  };
  return std::visit(Visitor{}, value);
}

AnalyticsParameters& AnalyticsParameters::Set(std::string_view name, AnalyticsValue value) {
  for (Entry& e : _entries) {
    if (e.first == name) {
      e.second = std::move(value);
      return *this;
    }
  }
  _entries.emplace_back(std::string(name), std::move(value));
  return *this;
}

AnalyticsParameters& AnalyticsParameters::InsertAt(size_t index, std::string_view name,
                                                   AnalyticsValue value) {
  // An existing name keeps its position and index is ignored: inserting a at 0 into [b, a] leaves
  // [b, a], with a new value for a.
  if (Contains(name)) return Set(name, std::move(value));
  if (index > _entries.size()) index = _entries.size();
  _entries.emplace(_entries.begin() + static_cast<std::ptrdiff_t>(index), std::string(name),
                   std::move(value));
  return *this;
}

bool AnalyticsParameters::Remove(std::string_view name) {
  const size_t i = IndexOf(name);
  // IndexOf reports a missing name as the size, which would make the erase below act on end(), so
  // this return has to come first.
  if (i == _entries.size()) return false;
  _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

const AnalyticsValue* AnalyticsParameters::Find(std::string_view name) const {
  for (const Entry& e : _entries) {
    if (e.first == name) return &e.second;
  }
  return nullptr;
}

size_t AnalyticsParameters::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < _entries.size(); ++i) {
    if (_entries[i].first == name) return i;
  }
  return _entries.size();
}

std::string AnalyticsParameters::ToJson() const {
  // The ordered variant keeps members in insertion order; plain nlohmann::json would sort them by
  // name.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (const auto& [name, value] : _entries) {
    struct Visitor {
      // An absent value is still written, as null, so the reader sees that the name was there.
      nlohmann::ordered_json operator()(std::monostate) const { return nullptr; }
      nlohmann::ordered_json operator()(int32_t v) const { return v; }
      nlohmann::ordered_json operator()(int64_t v) const { return v; }
      // Through the shortest text, so 0.1f reads 0.1 rather than its double expansion.
      nlohmann::ordered_json operator()(float v) const {
        return std::strtod(ShortestText(v).c_str(), nullptr);
      }
      nlohmann::ordered_json operator()(double v) const { return v; }
      nlohmann::ordered_json operator()(const std::string& v) const { return v; }
      nlohmann::ordered_json operator()(bool v) const { return v; }
    };
    doc[name] = std::visit(Visitor{}, value);
  }
  // Texts may carry outside data: replace invalid UTF-8 rather than throw.
  return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace sdk
