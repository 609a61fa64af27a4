/*
 * Collects the cloud addresses from the environment, the built-in resource and the command line,
 * checking the form of each value before it is stored. The constructor reads the environment, so
 * it comes before the other two. Once an endpoint was given from outside, even a refused one, the
 * resource no longer supplies it.
 */
#include "social/cloud/CloudSettings.h"

#include <cstdlib>
#include <exception>

#include <nlohmann/json.hpp>

#include "foundation/logging/DDebug.h"
#include "foundation/utilities/UriExtensions.h"
#include "remote/server/ResourceText.h"

namespace Corvanta {

CloudSettings::CloudSettings() {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv(UrlVariable); env && *env) {
    _endpointFromOutside = true;
    if (!SetEndpoint(env)) {
      DDebug::LogError(
          "[Cloud] ZENDALO_CLOUD_URL is neither an https base address nor 127.0.0.1: cloud is off");
      // Cleared instead of keeping the default, so a mistyped override cannot quietly send
      // requests to another server.
      _endpoint.clear();
    }
  }
}

bool CloudSettings::SetEndpoint(std::string_view url) {
  if (!UriExtensions::IsSecureBaseAddress(url)) return false;
  _endpoint = std::string(url);
  return true;
}

bool CloudSettings::SetLinkDomain(std::string_view host) {
  if (!UriExtensions::IsHostName(host)) return false;
  _linkDomain = std::string(host);
  return true;
}

// Both hosts are checked before either is stored, so a bad one cannot leave a mixed pair.
bool CloudSettings::SetShareHosts(std::string_view shareHost, std::string_view cardsShareHost) {
  if (!UriExtensions::IsSecureBaseAddress(shareHost) || !UriExtensions::IsSecureBaseAddress(cardsShareHost))
    return false;
  _shareHost = std::string(shareHost);
  _cardsShareHost = std::string(cardsShareHost);
  return true;
}

void CloudSettings::LoadFromResources() {
  std::string text;
  if (!Server::ResourceText::Load(ResourcePath, text)) {
    DDebug::LogWarning("[Cloud] no Configs/CloudSettings resource, using the defaults");
    return;
  }
  // Parsing without exceptions gives a discarded value for bad text, which the object test below
  // also catches.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    DDebug::LogError("[Cloud] Configs/CloudSettings is not a JSON object");
    return;
  }
  const auto text_of = [&](const char* key) -> std::string {
    const auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  // Each group is applied on its own: a refused value is logged and the previous one stays, while
  // the others still take effect.
  if (!_endpointFromOutside && !SetEndpoint(text_of("endpoint")))
    DDebug::LogError("[Cloud] CloudSettings endpoint is neither an https base address nor 127.0.0.1");
  if (!SetLinkDomain(text_of("link_domain")))
    DDebug::LogError("[Cloud] CloudSettings link_domain is not a host name");
  if (!SetShareHosts(text_of("share_host"), text_of("cards_share_host")))
    DDebug::LogError("[Cloud] CloudSettings share hosts are not https base addresses");
}

void CloudSettings::ApplyCommandLine(int argc, const char* const* argv) {
  constexpr std::string_view flag = UrlFlag;
  // Starts after the program name and reads to the end, so the last flag decides: a valid one
  // after a refused one turns the cloud on again.
  for (int i = 1; i < argc && argv; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    if (arg.rfind(flag, 0) != 0) continue;
    _endpointFromOutside = true;
    if (!SetEndpoint(arg.substr(flag.size()))) {
      DDebug::LogError("[Cloud] --cloud-url is neither an https base address nor 127.0.0.1: cloud is off");
      _endpoint.clear();
    }
  }
}

}  // namespace Corvanta
