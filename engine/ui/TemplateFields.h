#pragma once
// Readers of a template component's optional fields, for the factories of the engine and of the
// game: a missing key leaves the value as it is; a value of the wrong kind gives false and a
// message naming the key ("'useMax' must be true or false").
#include <nlohmann/json.hpp>

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine::TemplateFields {

bool ReadVec2(const nlohmann::json& j, const char* key, Vector2& out, std::string& error);
bool ReadBool(const nlohmann::json& j, const char* key, bool& out, std::string& error);
bool ReadString(const nlohmann::json& j, const char* key, std::string& out, std::string& error);
// "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0 to 1.
bool ReadColor(const nlohmann::json& j, const char* key, Color& out, std::string& error);

template <typename T>
bool ReadNumber(const nlohmann::json& j, const char* key, T& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number()) {
    error = std::string("'") + key + "' must be a number";
    return false;
  }
  out = it->get<T>();
  return true;
}

}  // namespace engine::TemplateFields
