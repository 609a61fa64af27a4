/*
 * Reads colours, numbers, days, currencies and pair lists out of text, and builds small texts for
 * logs. The file-local readers return nullopt for text they cannot read, and the public methods
 * turn that into a default colour, zero or a skipped item. Lists go through ForEachPair, which
 * cuts at "," and then at "-" and hands the pieces to the readers. Pieces are views into the
 * caller's text, so that text must outlive them. The only shared state is the translator pointer,
 * null until SetTranslator is called.
 */
#include "foundation/utilities/StringExtensions.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace {

// Gives 0 to 15, or -1 for any other character, which ParseHtmlColor uses to refuse the text
// before it computes a channel.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// #RGB, #RGBA, #RRGGBB or #RRGGBBAA; the "#" is already off.
std::optional<engine::Color32> ParseHtmlColor(std::string_view hex) {
  const size_t n = hex.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  for (char c : hex) {
    if (HexDigit(c) < 0) return std::nullopt;
  }
  // Alpha starts at 255, so the forms without alpha digits are opaque.
  std::array<uint8_t, 4> channels{0, 0, 0, 255};
  // The short form has one digit per channel, so "F80" reads as 255, 136, 0; the long form has
  // two, so "FF8000" reads as 255, 128, 0.
  const bool shortForm = n <= 4;
  const size_t count = shortForm ? n : n / 2;
  for (size_t i = 0; i < count; ++i) {
    if (shortForm) {
      const int d = HexDigit(hex[i]);
      channels[i] = static_cast<uint8_t>(d * 17);  // F -> FF
    } else {
      channels[i] = static_cast<uint8_t>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
    }
  }
  return engine::Color32(channels[0], channels[1], channels[2], channels[3]);
}

std::optional<engine::Color32> ReadColor(std::string_view value) {
  if (value.empty()) return std::nullopt;
  if (value.front() == '#') value.remove_prefix(1);
  return ParseHtmlColor(value);
}

// Decimal digits with optional blanks around them and a leading "+", as the settings are written.
std::optional<int> ReadInt(std::string_view text) {
  text = StringExtensions::Trim(text);
  // std::from_chars takes no leading "+", so it is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Digits only: a "-" fails here, so a result is never negative.
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number above the int range sets error, so it is refused and not wrapped.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A finite number in the invariant format: optional sign, digits with "." as the decimal point,
// optional exponent, blanks around it. Locale settings play no part.
std::optional<float> ReadInvariantFloat(std::string_view text) {
  text = StringExtensions::Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    if (!allowed) return std::nullopt;  // keeps out "inf", "nan" and hex forms
  }
  float value = 0;
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The whole text must be consumed: "1.2.3" stops at the second point and gives nullopt.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

// Items of "a-b,c-d" that split into exactly two pieces.
template <typename F>
void ForEachPair(std::string_view value, F&& onPair) {
  for (std::string_view item : StringExtensions::Split(value, ',')) {
    const std::vector<std::string_view> pieces = StringExtensions::Split(item, '-');
    // A "-" counts as a separator wherever it stands, so "1--5" and "1-1e-5" split into three
    // pieces and are skipped.
    if (pieces.size() == 2) onPair(pieces[0], pieces[1]);
  }
}

// Builds the map with readValue for the second half of each pair. An item with an unreadable half
// is dropped before its key is stored, so "1-x,1-2" gives 1 -> 2, while "1-2,1-3" throws.
template <typename V, typename ReadValue>
std::map<int, V> ToDictionary(std::string_view value, ReadValue&& readValue) {
  std::map<int, V> result;
  ForEachPair(value, [&](std::string_view keyText, std::string_view valueText) {
    const std::optional<int> key = ReadInt(keyText);
    const std::optional<V> item = readValue(valueText);
    if (!key || !item) return;
    if (!result.emplace(*key, *item).second) {
      throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                  std::to_string(*key));
    }
  });
  return result;
}

}  // namespace

bool StringExtensions::EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Only ASCII letters fold, without the locale, so the bytes of other UTF-8 letters must match
  // exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view StringExtensions::Trim(std::string_view value) {
  constexpr std::string_view blanks = " \t\r\n\v\f";
  const size_t first = value.find_first_not_of(blanks);
  // Empty text and text of blanks alone end here with an empty view.
  if (first == std::string_view::npos) return {};
  const size_t last = value.find_last_not_of(blanks);
  return value.substr(first, last - first + 1);
}

std::vector<std::string_view> StringExtensions::Split(std::string_view value, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  // Empty pieces are kept: "a,,b" gives "a", "" and "b", and a trailing separator adds an empty
  // last piece.
  while (true) {
    const size_t at = value.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(value.substr(start));
      return pieces;
    }
    pieces.push_back(value.substr(start, at - start));
    start = at + 1;
  }
}

engine::Color StringExtensions::ToColor(std::string_view value) {
  const std::optional<engine::Color32> color = ReadColor(value);
  return color ? color->ToColor() : engine::Color::White();
}

engine::Color32 StringExtensions::ToColor32(std::string_view value) {
  return ReadColor(value).value_or(engine::Color32(255, 255, 255, 255));
}

std::optional<CurrencyType> StringExtensions::ToCurrencyType(std::string_view value) {
  // These words match the ones EnumExtensions::ToAnalyticsString writes; its "chest", "card" and
  // "switch" are not read back here.
  static constexpr std::pair<std::string_view, CurrencyType> words[] = {
      {"undo", CurrencyType::Back},   {"hint", CurrencyType::Hint},   {"shuffle", CurrencyType::Shuffle},
      {"ticket", CurrencyType::Coin}, {"wheel", CurrencyType::Wheel}, {"lottery", CurrencyType::Loto},
      {"slot", CurrencyType::Slot},   {"memo", CurrencyType::Memo},   {"slot_x2", CurrencyType::SlotX2},
  };
  for (const auto& [word, type] : words) {
    if (word == value) return type;
  }
  return std::nullopt;
}

std::optional<DayOfWeek> StringExtensions::TryParseDayOfWeek(std::string_view value) {
  // The order must follow DayOfWeek, because the index is cast to it: "tuesday" at index 2 gives
  // Tuesday.
  static constexpr std::string_view names[] = {"sunday",   "monday", "tuesday", "wednesday",
                                               "thursday", "friday", "saturday"};
  const std::string_view trimmed = Trim(value);
  std::string lower(trimmed);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (size_t i = 0; i < std::size(names); ++i) {
    if (names[i] == lower) return static_cast<DayOfWeek>(i);
  }
  return std::nullopt;
}

DayOfWeek StringExtensions::ParseDayOfWeek(std::string_view value) {
  if (std::optional<DayOfWeek> day = TryParseDayOfWeek(value)) return *day;
  throw std::out_of_range("ParseDayOfWeek: unknown day \"" + std::string(value) + "\"");
}

namespace {
std::atomic<StringExtensions::Translator> g_translator{nullptr};
}  // namespace

std::string StringExtensions::Translate(std::string_view value, bool emptyIfNotFound) {
  // The pointer is loaded once, so the test and the call use the same translator even if
  // SetTranslator runs in between.
  if (Translator translate = g_translator.load()) return translate(value, emptyIfNotFound);
  return emptyIfNotFound ? std::string() : std::string(value);
}

void StringExtensions::SetTranslator(Translator translator) { g_translator.store(translator); }

// The kept characters close up: "x1.5 s" gives "1.5", but "-1.5e3" gives "1.53".
std::string StringExtensions::CutFloatString(std::string_view value) {
  std::string kept;
  for (char c : value) {
    if ((c >= '0' && c <= '9') || c == '.') kept += c;
  }
  return kept;
}

float StringExtensions::CutFloat(std::string_view value) {
  // Text with two points, such as "1.2.3", survives the cut but does not read, so it gives 0.
  return ReadInvariantFloat(CutFloatString(value)).value_or(0.0f);
}

std::map<int, int> StringExtensions::ToIntDictionary(std::string_view value) {
  return ToDictionary<int>(value, ReadInt);
}

std::map<int, float> StringExtensions::ToFloatDictionary(std::string_view value) {
  return ToDictionary<float>(value, ReadInvariantFloat);
}

std::vector<std::pair<CurrencyType, int>> StringExtensions::ToListCurrencies(std::string_view value) {
  std::vector<std::pair<CurrencyType, int>> list;
  ForEachPair(value, [&](std::string_view typeText, std::string_view countText) {
    const std::optional<int> type = ReadInt(typeText);
    const std::optional<int> count = ReadInt(countText);
    if (type && count) list.emplace_back(static_cast<CurrencyType>(*type), *count);
  });
  return list;
}

std::string StringExtensions::JsonPart(float number) {
  char buffer[32];
  // std::to_chars writes the shortest text that reads back as the same float, with "." as the
  // point in any locale.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  if (error != std::errc()) return engine::InvariantText(number);
  return std::string(buffer, end);
}

std::string StringExtensions::ColorMarkup(std::string_view value, const engine::Color& color) {
  const engine::Color32 c = color.ToColor32();
  // Six digits and the closing zero need seven chars. Alpha is left out of the markup.
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", c.r, c.g, c.b);
  return "<color=#" + std::string(hex) + ">" + std::string(value) + "</color>";
}
