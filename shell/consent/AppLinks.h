#pragma once
// The addresses the game hands to the system: the support mail, the terms and privacy pages and
// the store's application id, from Configs/AppLinks.json (built-in values when the file is
// missing or unreadable).
#include <string>

struct AppLinks {
  std::string supportEmail = "support@zendalo.example";
  std::string termsUrl = "https://zendalo.example/terms";
  std::string privacyUrl = "https://zendalo.example/privacy";
  std::string storeAppId = "com.zendalo.puzzle";

  // From `<resources>/Configs/AppLinks.json`; a value that is not a text of at most 512 bytes
  // keeps the built-in one.
  static AppLinks Load(const std::string& resourcesDir);
  std::string StoreLink() const { return "market://details?id=" + storeAppId; }
};
