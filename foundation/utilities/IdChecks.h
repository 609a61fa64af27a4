#pragma once
// Checks of the ids that arrive from outside (links, cloud answers) before the game acts on them
// or puts them into a request: a value that fails is ignored, never repaired.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

class IdChecks {
 public:
  static constexpr size_t MaxUserIdLength = 128;
  static constexpr size_t MaxCardKeyLength = 64;

  // A backend user id: 1 to 128 of A-Z a-z 0-9 _ -.
  static bool IsUserId(std::string_view value);
  // Gift transaction ids have the same form as user ids.
  static bool IsTransactionId(std::string_view value) { return IsUserId(value); }
  // A secret-chest game id: a decimal 32-bit integer, an optional "-" and digits only.
  static std::optional<int32_t> TryParseGameId(std::string_view value);
  // The form of a card key: 1 to 64 of A-Z a-z 0-9 _ - . (never "." or "..").
  static bool IsCardKey(std::string_view value);
  // A card key of that form that `isKnown` (the collections' lookup) knows.
  static bool IsKnownCardKey(std::string_view value, const std::function<bool(std::string_view)>& isKnown);
};
