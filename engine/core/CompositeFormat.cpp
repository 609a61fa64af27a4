/*
 * Scans the format once from left to right, copying plain text and replacing each valid hole with
 * the text of the argument it names. A hole is split at its first colon and then at the first
 * comma before that, so a comma inside the specifier is left alone. FormatArg::ToText picks the
 * conversion from the stored type and the specifier's first letter, and alignment pads its result.
 * Inserted text is not scanned again, so braces inside an argument come out unchanged.
 */
#include "engine/core/CompositeFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

// Takes one to six digits and nothing else, so the value stays below 1000000 and cannot overflow.
// On failure out keeps its old value.
bool ParseUInt(std::string_view text, int& out) {
  if (text.empty() || text.size() > 6) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

std::string FixedText(double number, int decimals) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, number);
  if (n < 0) return {};
  if (static_cast<size_t>(n) >= sizeof buffer) return InvariantText(number);
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

std::string InvariantText(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

std::string FormatArg::ToText(std::string_view spec) const {
  // Clearing bit 0x20 upper-cases an ASCII letter, so "f2" and "F2" act alike.
  char kind = spec.empty() ? '\0' : static_cast<char>(spec[0] & ~0x20);
  int precision = -1;
  // Anything but a number after the letter, as in "F2x", drops the specifier and gives plain text.
  if (spec.size() > 1 && !ParseUInt(spec.substr(1), precision)) kind = '\0';
  // Keeps FixedText within its 512-byte buffer: a sign, 309 integer digits, the point and 99
  // decimals come to 410 characters.
  if (precision > 99) precision = 99;

  return std::visit(
      [&](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<V, bool>) {
          return v ? "True" : "False";
        } else if constexpr (std::is_same_v<V, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<V, double>) {
          if (kind == 'F' || kind == 'N') return FixedText(v, precision < 0 ? 2 : precision);
          return InvariantText(v);
        } else {
          // Integers get their decimals as appended zeros instead of passing through double, which
          // would lose digits above 2^53. The value 5 with "F2" gives "5.00".
          if (kind == 'F' || kind == 'N') {
            std::string text = std::to_string(v);
            int decimals = precision < 0 ? 2 : precision;
            if (decimals > 0) {
              text.push_back('.');
              text.append(static_cast<size_t>(decimals), '0');
            }
            return text;
          }
          std::string text = std::to_string(v);
          if (kind == 'D' && precision > 0) {
            const bool negative = !text.empty() && text[0] == '-';
            const size_t digits = text.size() - (negative ? 1 : 0);
            if (digits < static_cast<size_t>(precision)) {
              // The sign is not counted as a digit and stays in front: -5 with "D3" becomes
              // "-005".
              text.insert(negative ? 1 : 0, static_cast<size_t>(precision) - digits, '0');
            }
            return text;
          }
          return text;
        }
      },
      _value);
}

std::string FormatComposite(std::string_view format, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c == '{') {
      if (i + 1 < format.size() && format[i + 1] == '{') {
        out += '{';
        i += 2;
        continue;
      }
      size_t close = format.find('}', i + 1);
      if (close == std::string_view::npos) {
        out.append(format.substr(i));
        break;
      }
      std::string_view hole = format.substr(i + 1, close - i - 1);
      std::string_view spec;
      if (size_t colon = hole.find(':'); colon != std::string_view::npos) {
        spec = hole.substr(colon + 1);
        hole = hole.substr(0, colon);
      }
      int alignment = 0;
      bool alignLeft = false;
      bool alignOk = true;
      if (size_t comma = hole.find(','); comma != std::string_view::npos) {
        std::string_view align = hole.substr(comma + 1);
        hole = hole.substr(0, comma);
        if (!align.empty() && align[0] == '-') {
          alignLeft = true;
          align.remove_prefix(1);
        }
        alignOk = ParseUInt(align, alignment);
      }
      int index = 0;
      if (!alignOk || !ParseUInt(hole, index) || index >= static_cast<int>(args.size())) {
        out.append(format.substr(i, close - i + 1));  // leave the hole as written
      } else {
        std::string text = args[static_cast<size_t>(index)].ToText(spec);
        // Alignment is a minimum width in bytes, so longer text is not cut. "{0,5}" with 42 puts
        // three spaces in front, and "{0,-5}" puts them behind.
        if (alignment > 0 && text.size() < static_cast<size_t>(alignment)) {
          std::string pad(static_cast<size_t>(alignment) - text.size(), ' ');
          text = alignLeft ? text + pad : pad + text;
        }
        out += text;
      }
      i = close + 1;
    } else if (c == '}') {
      out += '}';
      i += (i + 1 < format.size() && format[i + 1] == '}') ? 2 : 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace engine
