#pragma once
// Reading small values out of texts: colours, currencies, days, numbers and the "key-value,..."
// lists of remote settings. Texts are UTF-8.
//
// Bad text never fails except where a caller depends on the failure: ParseDayOfWeek throws
// std::out_of_range for an unknown day, and ToIntDictionary / ToFloatDictionary throw
// std::invalid_argument for a key given twice. Everything else skips or falls back.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/CompositeFormat.h"
#include "engine/math/Color.h"
#include "foundation/logging/DDebug.h"
#include "foundation/types/CurrencyType.h"
#include "foundation/types/DayOfWeek.h"

class StringExtensions {
 public:
  // Short form of LocalizationManager::TranslateKey (current language, then "en", then the key).
  // Localization installs itself when it starts; before that the key comes back (or "").
  static std::string Translate(std::string_view value, bool emptyIfNotFound = false);
  using Translator = std::string (*)(std::string_view key, bool emptyIfNotFound);
  static void SetTranslator(Translator translator);

  // HTML hex colour, with or without the leading "#": #RGB, #RGBA, #RRGGBB, #RRGGBBAA.
  // Opaque white when it does not read.
  static engine::Color ToColor(std::string_view value);
  static engine::Color32 ToColor32(std::string_view value);

  // The exact words "undo", "hint", "shuffle", "ticket", "wheel", "lottery", "slot", "memo", "slot_x2".
  static std::optional<CurrencyType> ToCurrencyType(std::string_view value);

  // English day name, blanks around it and letter case ignored. std::out_of_range when unknown.
  static DayOfWeek ParseDayOfWeek(std::string_view value);
  static std::optional<DayOfWeek> TryParseDayOfWeek(std::string_view value);

  // Keeps only the characters "1234567890.".
  static std::string CutFloatString(std::string_view value);
  // CutFloatString read with "." as the decimal point, whatever the locale; 0 when it does not read.
  static float CutFloat(std::string_view value);

  // "k-v,k-v,...": items that are not two non-negative integers are skipped.
  // std::invalid_argument when a key is given twice.
  static std::map<int, int> ToIntDictionary(std::string_view value);
  // The same with float values ("1-0.5").
  static std::map<int, float> ToFloatDictionary(std::string_view value);
  // "currency-count,..." in text order, repeats kept; the currency number is not checked.
  static std::vector<std::pair<CurrencyType, int>> ToListCurrencies(std::string_view value);

  // One line for logs: { key: value, "text": "text"}. A missing map gives "{ }", a missing value
  // (nullopt, null pointer) is written as null.
  template <typename Map>
  static std::string DictionaryToJsonString(const Map& dictionary) {
    std::string text = "{ ";
    bool first = true;
    for (const auto& [key, item] : dictionary) {
      if (!first) text += ", ";
      first = false;
      text += JsonPart(key);
      text += ": ";
      text += JsonPart(item);
    }
    return text + "}";
  }
  template <typename Map>
  static std::string DictionaryToJsonString(const Map* dictionary) {
    return dictionary ? DictionaryToJsonString(*dictionary) : std::string("{ }");
  }

  // Logging shorthands; the colour forms wrap the text in the console's <color=#RRGGBB> markup.
  static void Log(std::string_view value) { DDebug::Log(value); }
  static void Log(std::string_view value, const engine::Color& color) {
    DDebug::Log([&] { return ColorMarkup(value, color); });
  }
  static void LogWarning(std::string_view value) { DDebug::LogWarning(value); }
  static void LogWarning(std::string_view value, const engine::Color& color) {
    DDebug::LogWarning([&] { return ColorMarkup(value, color); });
  }
  static std::string ColorMarkup(std::string_view value, const engine::Color& color);

  // Equal when compared letter by letter with A-Z taken as a-z (protocol words, host names).
  static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
  // Blanks (space, tab, line ends) trimmed from both ends.
  static std::string_view Trim(std::string_view value);
  // Pieces between separators; an empty text is one empty piece.
  static std::vector<std::string_view> Split(std::string_view value, char separator);

 private:
  static std::string JsonPart(std::string_view text) { return "\"" + std::string(text) + "\""; }
  static std::string JsonPart(const std::string& text) { return JsonPart(std::string_view(text)); }
  static std::string JsonPart(const char* text) { return text ? JsonPart(std::string_view(text)) : "null"; }
  static std::string JsonPart(float number);
  template <typename T>
  static std::string JsonPart(const std::optional<T>& value) {
    return value ? JsonPart(*value) : std::string("null");
  }
  template <typename T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>, int> = 0>
  static std::string JsonPart(T value) {
    return engine::FormatArg(value).ToText();
  }
};
