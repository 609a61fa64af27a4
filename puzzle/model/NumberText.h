#pragma once
// Shortest text of a float that reads back to the same value ("4", "3.5", "-0.25"), as our log
// lines and place texts show them.
#include <charconv>
#include <string>

inline std::string FloatText(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
