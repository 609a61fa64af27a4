#pragma once
// The language service: picks the display language from the device language among the eleven the
// game ships, loads that language's table and the English one (cache, else built-in resource),
// registers both for server refresh, and turns text keys into display texts: the current
// language, then "en", then the key itself. A refreshed table re-applies every localized label
// and image. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/CompositeFormat.h"
#include "engine/core/Event.h"
#include "foundation/data/files/IFileManager.h"
#include "foundation/localization/LocalizationContainer.h"

namespace Server {
class ServerManager;
}

namespace Localization {

// The device's system language as the platform reports it.
enum class DeviceLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
  Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
  Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
  Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
  ChineseTraditional, Hindi, Unknown,
};

struct NotificationLocalize {
  std::string Title;
  std::string Body;
  std::string Key;  // the key used, with its random suffix
};

class LocalizationManager {
 public:
  static constexpr const char* DefaultLanguage = "en";
  static constexpr const char* ResourcePrefix = "Configs/lockit_";
  static const std::array<std::pair<int, const char*>, 11> AppLanguages;

  // The device language is the device profile's unless SetDeviceLanguage says otherwise.
  LocalizationManager(IFileManager& fileManager, Server::ServerManager& serverManager);
  ~LocalizationManager();
  LocalizationManager(const LocalizationManager&) = delete;
  LocalizationManager& operator=(const LocalizationManager&) = delete;

  void SetDeviceLanguage(DeviceLanguage language) { _deviceLanguage = language; }
  void Initialize();

  static const std::string& CurrentLanguage();
  static std::string TranslateKey(std::string_view key, bool emptyIfNotFound = false);
  using Dictionary = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;
  static std::string TranslateKey(const Dictionary& localization, std::string_view key, std::string_view defaultVal);
  static bool TryGetTranslateFromDict(const Dictionary& localization, std::string_view language, std::string_view key,
                                      std::string& result);
  static NotificationLocalize GetNotification(std::string_view key, int randomCount);
  static NotificationLocalize GetNotification(std::string_view key) { return GetNotification(key, -1); }

  static std::string GetLanguageKey(DeviceLanguage language);
  static std::string GetLanguageKey(int id);
  static DeviceLanguage GetSystemLanguage(std::string_view code);
  static int GetLanguageId(std::string_view code);
  static void ChangeLanguage(int id);
  static void NextLanguage();

  // The platform's code ("uk", "zh-TW", "pt_BR", "zh-Hans") as a DeviceLanguage.
  static DeviceLanguage FromPlatformCode(std::string_view code);

  static LocalizationManager* Instance() { return _instance; }
  LocalizationContainer* MainLockit() const { return _mainLockit.get(); }

  // Test hook: the random source of GetNotification.
  static void SeedRandom(uint32_t seed) { Random().seed(seed); }

 private:
  static std::mt19937& Random();
  void RetranslateAll();

  IFileManager& _fileManager;
  Server::ServerManager& _serverManager;
  std::unique_ptr<LocalizationContainer> _mainLockit;
  std::string _currentLanguage = DefaultLanguage;
  DeviceLanguage _deviceLanguage;
  engine::Subscription _onUpdated;

  static inline LocalizationManager* _instance = nullptr;
};

// The text rule of one localized label: key, format arguments, prefix, postfix, upper-casing.
struct Rule {
  std::optional<std::string> prefix;
  std::string key;
  std::optional<std::string> postfix;
  std::vector<std::string> formats;
  bool Upcase = false;
  bool SkipChangeVisibleIfnNotTranslated = false;
  bool EmptyIfNotTranslate = false;

  template <typename... A>
  static Rule Create(std::string key, A&&... formatStrings) {
    Rule rule;
    rule.key = std::move(key);
    (rule.formats.push_back(engine::FormatArg(std::forward<A>(formatStrings)).ToText()), ...);
    return rule;
  }
  template <typename... A>
  static Rule CreateP(std::string key, std::optional<std::string> prefix, std::optional<std::string> postfix,
                      A&&... formatStrings) {
    Rule rule = Create(std::move(key), std::forward<A>(formatStrings)...);
    rule.prefix = std::move(prefix);
    rule.postfix = std::move(postfix);
    return rule;
  }

  // Translated texts are formats from outside: an unknown index or a stray brace stays literal.
  std::string GetText() const;
};

// Upper-cases UTF-8 text by a culture's rules (engine::ToUpperText); markup tags keep their case.
std::string ToUpperText(std::string_view text, std::string_view culture);
// The culture of a rule's upper-casing: English (US) while the current language is "tr" (so that
// "i" becomes "I"), otherwise the device's (the device profile's language).
std::string UpperCaseCulture();

}  // namespace Localization

