/*
 * Parses the native sign-in answer, passes it to the waiting subscribers and then drops them, so
 * whoever wants the next answer must subscribe again.
 */
#include "social/sharing/SocialAuthenticateListener.h"

#include <optional>
#include <string>

#include "foundation/logging/DDebug.h"
#include "foundation/utilities/StringExtensions.h"

namespace {

std::optional<bool> ReadBool(std::string_view text) {
  text = StringExtensions::Trim(text);
  if (StringExtensions::EqualsIgnoreCase(text, "true")) return true;
  if (StringExtensions::EqualsIgnoreCase(text, "false")) return false;
  return std::nullopt;
}

}  // namespace

SocialAuthenticateListener::SocialAuthenticateListener() {
  DDebug::LogWarning("[Social] Created listener.");
}

void SocialAuthenticateListener::OnAuthenticated(std::string_view result) {
  DDebug::LogWarning([&] { return "[Social] OnAuthenticated - " + std::string(result) + "."; });
  // Case and surrounding spaces do not matter: " TRUE " gives true. Other text, such as "1", calls
  // no subscriber, yet the list is still cleared below.
  if (const std::optional<bool> value = ReadBool(result)) _onAuthenticated.Invoke(*value);
  DDebug::Log("[Social] Clear listener action.");
  _onAuthenticated.Clear();
}
