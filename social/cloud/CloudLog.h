#pragma once
// Log lines of the cloud features. Lines that name a user or device id are written only in
// developer builds; text that comes from outside (answers, links) is shortened and stripped of
// control characters before it reaches a log. Tokens and the Authorization header are never
// logged at all.
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/logging/DDebug.h"

namespace Corvanta {

class CloudLog {
 public:
  static constexpr size_t MaxOutsideText = 256;

  // A debug line that carries an id: message() runs only in developer builds with the log on.
  template <typename M>
  static void Ids([[maybe_unused]] M&& message) {
#ifdef ZENDALO_DEV_BUILD
    DDebug::Log(std::forward<M>(message));
#endif
  }

  // At most MaxOutsideText bytes, control characters written as spaces, "..." when cut.
  static std::string Outside(std::string_view text) {
    std::string out;
    const size_t n = text.size() < MaxOutsideText ? text.size() : MaxOutsideText;
    out.reserve(n + 3);
    for (size_t i = 0; i < n; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      out += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
    }
    if (n < text.size()) out += "...";
    return out;
  }
};

}  // namespace Corvanta
