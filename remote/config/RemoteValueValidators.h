#pragma once
// Extra tests that a fetched remote value must pass, used as a defaults row's custom validation.
// A reading the value does not allow (text where a number is asked) answers false.
#include <initializer_list>
#include <string_view>

#include "sdk/remote_config/ConfigValue.h"

namespace Remote {

class RemoteValueValidators {
 public:
  static bool IsGreaterOrEqualThen(const sdk::ConfigValue& value, int checkValue);
  static bool IsGreaterOrEqualThen(const sdk::ConfigValue& value, float checkValue);
  static bool IsGreaterThen(const sdk::ConfigValue& value, int checkValue);
  static bool IsGreaterThen(const sdk::ConfigValue& value, float checkValue);
  // from <= reading < to
  static bool IsRange(const sdk::ConfigValue& value, int from, int to);
  static bool IsRange(const sdk::ConfigValue& value, float from, float to);
  // At least two pieces when the text is cut at every occurrence of split (empty pieces count).
  static bool IsSplitedBy(const sdk::ConfigValue& value, char split);
  // The same, cutting at any of the characters.
  static bool IsSplitedBy(const sdk::ConfigValue& value, std::string_view split);
  static bool IsSplitedByWithMinCount(const sdk::ConfigValue& value, int minCount, char split);
  static bool IsSplitedByWithMinCount(const sdk::ConfigValue& value, int minCount, std::string_view split);
  // The text parses as JSON into T (nlohmann from_json) and is not null.
  template <typename T>
  static bool IsValidJson(const sdk::ConfigValue& value);

  // Pieces the text gives when cut at any of the characters.
  static size_t PieceCount(std::string_view text, std::string_view split);
};

}  // namespace Remote

#include "remote/config/RemoteJson.h"

template <typename T>
bool Remote::RemoteValueValidators::IsValidJson(const sdk::ConfigValue& value) {
  try {
    const nlohmann::json doc = RemoteJson::Parse(value.StringValue());
    if (doc.is_null()) return false;
    (void)doc.get<T>();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
