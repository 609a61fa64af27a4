#pragma once
// JSON parsing of remote texts with bounded nesting, so that a hostile value cannot exhaust the
// stack of the reader or of the destructor.
#include <nlohmann/json.hpp>
#include <string_view>

class RemoteJson {
 public:
  static constexpr int MaxDepth = 32;
  // Throws nlohmann::json::exception on bad or too deeply nested text.
  static nlohmann::json Parse(std::string_view text);
};
