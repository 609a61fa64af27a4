/*
 * Checks a remote value by taking one reading of it and comparing that with the caller's bounds.
 * The numeric tests ask for an integer or a floating reading according to the bound's type and
 * fail when there is none. The splitting tests all come down to PieceCount, which counts
 * separators without building the pieces.
 */
#include "remote/config/RemoteValueValidators.h"

namespace Remote {

bool RemoteValueValidators::IsGreaterOrEqualThen(const sdk::ConfigValue& value, int checkValue) {
  const auto v = value.LongValue();
  return v && *v >= checkValue;
}
bool RemoteValueValidators::IsGreaterOrEqualThen(const sdk::ConfigValue& value, float checkValue) {
  const auto v = value.DoubleValue();
  return v && *v >= checkValue;
}
bool RemoteValueValidators::IsGreaterThen(const sdk::ConfigValue& value, int checkValue) {
  const auto v = value.LongValue();
  return v && *v > checkValue;
}
bool RemoteValueValidators::IsGreaterThen(const sdk::ConfigValue& value, float checkValue) {
  const auto v = value.DoubleValue();
  return v && *v > checkValue;
}
bool RemoteValueValidators::IsRange(const sdk::ConfigValue& value, int from, int to) {
  const auto v = value.LongValue();
  return v && *v >= from && *v < to;
}
bool RemoteValueValidators::IsRange(const sdk::ConfigValue& value, float from, float to) {
  const auto v = value.DoubleValue();
  return v && *v >= from && *v < to;
}
bool RemoteValueValidators::IsSplitedBy(const sdk::ConfigValue& value, char split) {
  return IsSplitedByWithMinCount(value, 2, split);
}
bool RemoteValueValidators::IsSplitedBy(const sdk::ConfigValue& value, std::string_view split) {
  return IsSplitedByWithMinCount(value, 2, split);
}
bool RemoteValueValidators::IsSplitedByWithMinCount(const sdk::ConfigValue& value, int minCount, char split) {
  return IsSplitedByWithMinCount(value, minCount, std::string_view(&split, 1));
}
bool RemoteValueValidators::IsSplitedByWithMinCount(const sdk::ConfigValue& value, int minCount,
                                                    std::string_view split) {
  // A negative minCount becomes 0 because the cast to size_t would turn it into a huge number that
  // no text reaches. PieceCount is at least 1, so 0 and 1 accept even an empty text.
  return PieceCount(value.StringValue(), split) >= static_cast<size_t>(minCount < 0 ? 0 : minCount);
}

size_t RemoteValueValidators::PieceCount(std::string_view text, std::string_view split) {
  // Starts at 1 since n separators make n + 1 pieces: "a,b;;c" cut by ",;" has three separators,
  // so 4 pieces, one of them empty.
  size_t pieces = 1;
  for (char c : text) {
    if (split.find(c) != std::string_view::npos) ++pieces;
  }
  return pieces;
}

}  // namespace Remote
