#pragma once
// One remote-configuration value as the service answers it: its text, read on demand as a
// 64-bit integer or a 64-bit real. A reading that the text does not allow answers nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

enum class ValueSource { Static, Default, Remote };  // none known, handed-over default, fetched

class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : _text(std::move(text)), _source(source) {}

  const std::string& StringValue() const { return _text; }
  // A decimal whole number: optional '-', digits, nothing else; none when out of 64-bit range.
  std::optional<int64_t> LongValue() const { return ParseLong(_text); }
  // A decimal real ("1.5", "-2", "1e3"); none for other text and for infinities and NaN.
  std::optional<double> DoubleValue() const { return ParseDouble(_text); }
  ValueSource Source() const { return _source; }

  static std::optional<int64_t> ParseLong(std::string_view text);
  static std::optional<double> ParseDouble(std::string_view text);

 private:
  std::string _text;
  ValueSource _source = ValueSource::Static;
};

}  // namespace sdk
