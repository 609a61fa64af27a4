#pragma once
// Composite formatting in the "{0} of {1:F2}" style used by log lines and translation tables.
// It never throws: an unknown index, a bad specifier or a stray brace stays in the text as written,
// so a format string that came from a server cannot break the caller.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class FormatArg {
 public:
  using Value = std::variant<std::monostate, int64_t, uint64_t, double, bool, std::string>;

  FormatArg() = default;
  FormatArg(const char* text) : _value(text ? std::string(text) : std::string()) {}
  FormatArg(std::string text) : _value(std::move(text)) {}
  FormatArg(std::string_view text) : _value(std::string(text)) {}
  FormatArg(bool flag) : _value(flag) {}
  FormatArg(double number) : _value(number) {}
  FormatArg(float number) : _value(static_cast<double>(number)) {}
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  FormatArg(T number) {
    if constexpr (std::is_signed_v<T>) {
      _value = static_cast<int64_t>(number);
    } else {
      _value = static_cast<uint64_t>(number);
    }
  }
  template <typename T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}

  const Value& value() const { return _value; }
  // Text of the value with an optional specifier: F<n> fixed, D<n> zero-padded integer, N<n>
  // fixed without grouping. An unknown specifier gives the plain text.
  std::string ToText(std::string_view spec = {}) const;

 private:
  Value _value;
};

// Fills "{index[,alignment][:spec]}" holes; "{{" and "}}" are literal braces.
std::string FormatComposite(std::string_view format, const std::vector<FormatArg>& args);

template <typename... Args>
std::string Format(std::string_view format, Args&&... args) {
  return FormatComposite(format, std::vector<FormatArg>{FormatArg(std::forward<Args>(args))...});
}

// Plain text of a number in the invariant culture ("." as the decimal point, shortest round trip).
std::string InvariantText(double number);

}  // namespace engine
