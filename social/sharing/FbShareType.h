#pragma once
// What was shared and how it went; analytics sends the names.
#include <cstdint>

namespace Corvanta {

enum class FbShareType : int32_t { block = 0, collection = 1, card = 2, achievement = 3, custom_link = 4 };
enum class FbShareResultType : int32_t { success = 0, cancel = 1, fail = 2 };

// The value's name; std::out_of_range for a value outside the enum.
const char* ToString(FbShareType type);
const char* ToString(FbShareResultType type);

}  // namespace Corvanta
