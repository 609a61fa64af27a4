/*
 * Holds the one readiness test that the link handlers share and the query decoding they use.
 */
#include "social/links/ALinkListener.h"

#include "foundation/utilities/UriExtensions.h"

namespace Corvanta {

// The static is built on first use, so SetReadiness works at any point of start-up.
std::function<bool()>& ALinkListener::Readiness() {
  static std::function<bool()> readiness;
  return readiness;
}

bool ALinkListener::IsReady() const {
  const auto& ready = Readiness();
  return ready && ready();
}

std::optional<std::map<std::string, std::string>> ALinkListener::DecodedQuery(std::string_view uri) {
  auto query = UriExtensions::TryGetParsedQuery(uri);
  if (!query) return std::nullopt;
  // Decoding after the split keeps an encoded "&" inside its value.
  for (auto& [key, value] : *query) value = UriExtensions::PercentDecode(value);
  return query;
}

void ALinkListener::SetReadiness(std::function<bool()> isReady) {
  Readiness() = std::move(isReady);
}

}  // namespace Corvanta
