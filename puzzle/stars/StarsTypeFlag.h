#pragma once
// The developer switch --stars-type=<0|1|2|128>: plays every level in that star mode, whatever the
// remote "stars_type" says. Not stored anywhere, so a run without the flag is back to the remote
// value.
#include <optional>
#include <string>
#include <string_view>

#include "puzzle/rules/StarsType.h"

inline constexpr std::string_view StarsTypeFlagName = "--stars-type=";

// The mode the flag asks for; none without the flag. A value other than 0, 1, 2 or 128 is none with
// a message in `error`.
inline std::optional<StarsType> StarsTypeFromFlag(int argc, char** argv, std::string* error = nullptr) {
  std::optional<StarsType> found;
  for (int i = 1; i < argc && argv; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    if (arg.rfind(StarsTypeFlagName, 0) != 0) continue;
    const std::string_view value = arg.substr(StarsTypeFlagName.size());
    if (value == "0")
      found = StarsType::MatchingWithoutTimer;
    else if (value == "1")
      found = StarsType::SimpleTimer;
    else if (value == "2")
      found = StarsType::MatchingWithTimer;
    else if (value == "128")
      found = StarsType::None;
    else {
      if (error) *error = "--stars-type wants 0, 1, 2 or 128, not '" + std::string(value) + "'";
      found.reset();
    }
  }
  return found;
}
