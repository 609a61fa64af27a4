#pragma once
// Where the game's cloud lives: the cloud-functions endpoint, the dynamic-link domain and the two
// web hosts of shared pages. Read from the built-in resource "Configs/CloudSettings";
// ZENDALO_CLOUD_URL and then --cloud-url=<url> replace the endpoint (our local cloud server in
// development and tests).
//
// Credentials only ever go to https hosts or to 127.0.0.1, so an endpoint of another form is
// refused (logged) and leaves the endpoint empty: every request then fails without being sent.
#include <string>
#include <string_view>

namespace Corvanta {

class CloudSettings {
 public:
  static constexpr const char* ResourcePath = "Configs/CloudSettings";
  static constexpr const char* UrlFlag = "--cloud-url=";
  static constexpr const char* UrlVariable = "ZENDALO_CLOUD_URL";
  // Given to short links for both mobile platforms.
  static constexpr const char* AppIdentifier = "com.corvanta.zendalo";

  CloudSettings();

  // A missing or bad resource keeps the defaults (logged).
  void LoadFromResources();
  void ApplyCommandLine(int argc, const char* const* argv);

  // Scheme and host (and port), no trailing "/"; empty when none usable was given.
  const std::string& Endpoint() const { return _endpoint; }
  // The host name of incoming and generated links ("https://" + domain + "/" + path).
  const std::string& LinkDomain() const { return _linkDomain; }
  // Base addresses of the prize and achievement pages, and of the collection and card pages.
  const std::string& ShareHost() const { return _shareHost; }
  const std::string& CardsShareHost() const { return _cardsShareHost; }

  // False (and nothing changed) for a value of the wrong form.
  bool SetEndpoint(std::string_view url);
  bool SetLinkDomain(std::string_view host);
  bool SetShareHosts(std::string_view shareHost, std::string_view cardsShareHost);

 private:
  std::string _endpoint = "http://127.0.0.1:8480";
  std::string _linkDomain = "links.zendalo.example";
  std::string _shareHost = "https://share.zendalo.example";
  std::string _cardsShareHost = "https://cards.zendalo.example";
  bool _endpointFromOutside = false;
};

}  // namespace Corvanta
