/*
 * Sets up the language tables and serves text lookups through one static instance. Initialize maps
 * the device language to a code of the game, loads and registers the tables, then subscribes to
 * the container, whose event re-applies labels and images. The static lookups read that instance
 * and still answer without it, with the key or an empty text. Rule::GetText builds on them: it
 * translates the key, fills in the formats, adds prefix and postfix, and upper-cases last.
 */
#include "foundation/localization/LocalizationManager.h"

#include "foundation/utilities/StringExtensions.h"

#include <algorithm>
#include <cctype>

#include "engine/device/DeviceProfile.h"
#include "engine/ui/TextLayout.h"
#include "foundation/localization/LocalizedComponents.h"
#include "foundation/logging/DDebug.h"
#include "remote/server/ServerManager.h"

namespace Localization {

// The ids run from 0 to 10 without gaps; NextLanguage counts on that, and GetLanguageId on 0 being
// English.
const std::array<std::pair<int, const char*>, 11> LocalizationManager::AppLanguages = {{
    {0, "en"}, {1, "ru"}, {2, "fr"}, {3, "tr"}, {4, "de"}, {5, "it"},
    {6, "ja"}, {7, "ko"}, {8, "pt"}, {9, "es"}, {10, "zh"},
}};

LocalizationManager::LocalizationManager(IFileManager& fileManager, Server::ServerManager& serverManager)
    : _fileManager(fileManager),
      _serverManager(serverManager),
      _deviceLanguage(FromPlatformCode(engine::DeviceProfile::Current().Language)) {}

LocalizationManager::~LocalizationManager() {
  // The subscription ends first, so nothing re-applies texts while the tables are being taken
  // down.
  _onUpdated.Unsubscribe();
  if (_mainLockit) {
    for (const char* lang : {_currentLanguage.c_str(), DefaultLanguage}) {
      // The server manager was given raw pointers; they are withdrawn here because _mainLockit
      // frees the tables right after this body.
      if (LangInfo* table = _mainLockit->GetLangInfo(lang)) _serverManager.RemoverDb(table);
    }
  }
  // A newer manager may have taken the place since, and it keeps it.
  if (_instance == this) _instance = nullptr;
}

std::mt19937& LocalizationManager::Random() {
  // Seeded once, on first use; SeedRandom reseeds this same generator, which makes the picks
  // repeatable.
  static std::mt19937 random{std::random_device{}()};
  return random;
}

void LocalizationManager::Initialize() {
  _instance = this;
  StringExtensions::SetTranslator(&LocalizationManager::TranslateKey);
  _currentLanguage = GetLanguageKey(_deviceLanguage);
  _mainLockit = std::make_unique<LocalizationContainer>();
  // On an English device both passes handle "en": the second one loads the table again and
  // replaces the first.
  for (const std::string& language : {_currentLanguage, std::string(DefaultLanguage)}) {
    const std::string path = _fileManager.GetLangInfoPath(language);
    std::unique_ptr<LangInfo> table =
        _serverManager.LoadDb<LangInfo>(path, ResourcePrefix + language, true);
    if (!table) {
      // Every app language ships a table; should one be missing, an empty table still takes the
      // server's copy (no stamp: any copy is newer) instead of never being refreshed.
      DDebug::LogWarning("Localization: no table for \"" + language + "\"; starting from an empty one");
      table = std::make_unique<LangInfo>();
    }
    LangInfo* previous = _mainLockit->GetLangInfo(language);
    // Must come before SetLangInfo, which frees the previous table while the server manager would
    // still hold its pointer.
    if (previous) _serverManager.RemoverDb(previous);
    _mainLockit->SetLangInfo(language, std::move(table));
    // Names the table before it is registered, so the server manager receives a record that
    // already has its DbUrl.
    _mainLockit->GetLangInfo(language)->SetLang(language);
    _serverManager.SetForUpdate(_mainLockit->GetLangInfo(language), path);
  }
  // Only now are all tables in place; Init links their updates to the container's event, which is
  // subscribed to below.
  _mainLockit->Init();
  RetranslateAll();
  _onUpdated = _mainLockit->OnUpdated.Subscribe([] {
    LocalizationText::TranslateAll();
    LocalizationImage::TranslateAll();
  });
}

void LocalizationManager::RetranslateAll() {
  LocalizationText::TranslateAll();
  LocalizationImage::TranslateAll();
}

const std::string& LocalizationManager::CurrentLanguage() {
  // Static because the caller gets a reference, which has to stay valid when there is no instance.
  static const std::string fallback = DefaultLanguage;
  if (!_instance || _instance->_currentLanguage.empty()) return fallback;
  return _instance->_currentLanguage;
}

std::string LocalizationManager::TranslateKey(std::string_view key, bool emptyIfNotFound) {
  if (key.empty()) return {};
  if (!_instance || !_instance->_mainLockit) return emptyIfNotFound ? std::string() : std::string(key);
  const LocalizationContainer& lockit = *_instance->_mainLockit;
  const std::string* text = lockit.GetTranslate(_instance->_currentLanguage, key);
  if (!text) text = lockit.GetTranslate(DefaultLanguage, key);
  // A text equal to its key counts as not translated, so with emptyIfNotFound it gives an empty
  // result instead of the raw key.
  if (text && *text != key) return *text;
  return emptyIfNotFound ? std::string() : std::string(key);
}

// Unlike GetTranslate, an entry with an empty text counts as found. On a miss result is cleared,
// so no earlier value is left in it.
bool LocalizationManager::TryGetTranslateFromDict(const Dictionary& localization, std::string_view language,
                                                  std::string_view key, std::string& result) {
  auto lang = localization.find(language);
  if (lang != localization.end()) {
    auto text = lang->second.find(key);
    if (text != lang->second.end()) {
      result = text->second;
      return true;
    }
  }
  result.clear();
  return false;
}

std::string LocalizationManager::TranslateKey(const Dictionary& localization, std::string_view key,
                                              std::string_view defaultVal) {
  std::string result;
  // An empty text in the current language is returned as it is; English is tried only when the
  // entry is missing.
  if (TryGetTranslateFromDict(localization, CurrentLanguage(), key, result)) return result;
  if (TryGetTranslateFromDict(localization, DefaultLanguage, key, result)) return result;
  return std::string(defaultVal);
}

NotificationLocalize LocalizationManager::GetNotification(std::string_view key, int randomCount) {
  std::string used(key);
  // With key "gift" and a count of 3 the pick is 1 to 3, say 2, giving "gift_2_title" and
  // "gift_2_body". A count of 1 or less, such as the default -1, uses the key without a suffix.
  if (randomCount > 1) {
    std::uniform_int_distribution<int> pick(1, randomCount);
    used += engine::Format("_{0}", pick(Random()));
  }
  NotificationLocalize result;
  // Title and body share one pick, so they belong together; a missing text shows up as its full
  // key.
  result.Title = TranslateKey(used + "_title", false);
  result.Body = TranslateKey(used + "_body", false);
  result.Key = used;
  return result;
}

// Folds the many device languages into the game's codes: Belarusian and Ukrainian get Russian, the
// three Chinese values share "zh", and the rest, Unknown included, end at English.
std::string LocalizationManager::GetLanguageKey(DeviceLanguage language) {
  switch (language) {
    case DeviceLanguage::Russian:
    case DeviceLanguage::Belarusian:
    case DeviceLanguage::Ukrainian: return "ru";
    case DeviceLanguage::French: return "fr";
    case DeviceLanguage::Turkish: return "tr";
    case DeviceLanguage::German: return "de";
    case DeviceLanguage::Italian: return "it";
    case DeviceLanguage::Japanese: return "ja";
    case DeviceLanguage::Korean: return "ko";
    case DeviceLanguage::Portuguese: return "pt";
    case DeviceLanguage::Spanish: return "es";
    case DeviceLanguage::Chinese:
    case DeviceLanguage::ChineseSimplified:
    case DeviceLanguage::ChineseTraditional: return "zh";
    default: return "en";
  }
}

std::string LocalizationManager::GetLanguageKey(int id) {
  for (const auto& [langId, code] : AppLanguages) {
    if (langId == id) return code;
  }
  return DefaultLanguage;
}

// Not an exact inverse of GetLanguageKey: "zh" gives plain Chinese and "ru" gives Russian,
// whichever device language led to the code.
DeviceLanguage LocalizationManager::GetSystemLanguage(std::string_view code) {
  if (code == "ko") return DeviceLanguage::Korean;
  if (code == "zh") return DeviceLanguage::Chinese;
  if (code == "es") return DeviceLanguage::Spanish;
  if (code == "it") return DeviceLanguage::Italian;
  if (code == "tr") return DeviceLanguage::Turkish;
  if (code == "ru") return DeviceLanguage::Russian;
  if (code == "fr") return DeviceLanguage::French;
  if (code == "de") return DeviceLanguage::German;
  if (code == "pt") return DeviceLanguage::Portuguese;
  if (code == "ja") return DeviceLanguage::Japanese;
  return DeviceLanguage::English;
}

int LocalizationManager::GetLanguageId(std::string_view code) {
  for (const auto& [id, langCode] : AppLanguages) {
    if (code == langCode) return id;
  }
  // An unlisted code gets the id of English.
  return 0;
}

// An id outside the list selects English. The choice lives only in the instance: another
// Initialize starts from the device language again.
void LocalizationManager::ChangeLanguage(int id) {
  if (_instance) _instance->_currentLanguage = GetLanguageKey(id);
  LocalizationText::TranslateAll();
  LocalizationImage::TranslateAll();
}

void LocalizationManager::NextLanguage() {
  // The modulo wraps the end of the list: from "zh" (10) it gives 11 % 11 = 0, which is "en".
  const int next = (GetLanguageId(CurrentLanguage()) + 1) % static_cast<int>(AppLanguages.size());
  ChangeLanguage(next);
}

DeviceLanguage LocalizationManager::FromPlatformCode(std::string_view code) {
  std::string lower;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be.
  for (char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::replace(lower.begin(), lower.end(), '_', '-');
  // Script and region are tested before the code is cut to its base, which would lose them.
  // "zh_Hant_HK" becomes "zh-hant-hk" and matches by its prefix; a bare "zh" falls through to the
  // table.
  if (lower == "zh-tw" || lower == "zh-hk" || lower == "zh-mo" || lower == "zh-hant" || lower.rfind("zh-hant-", 0) == 0)
    return DeviceLanguage::ChineseTraditional;
  if (lower == "zh-cn" || lower == "zh-sg" || lower == "zh-hans" || lower.rfind("zh-hans-", 0) == 0)
    return DeviceLanguage::ChineseSimplified;
  // "pt_BR" is "pt-br" by now and gives "pt"; without a hyphen find returns npos and the whole
  // code is kept.
  const std::string base = lower.substr(0, lower.find('-'));
  // Some languages have two entries because platforms may still report the old codes: "iw" beside
  // "he", "in" beside "id".
  static const std::pair<const char*, DeviceLanguage> table[] = {
      {"af", DeviceLanguage::Afrikaans},  {"ar", DeviceLanguage::Arabic},     {"eu", DeviceLanguage::Basque},
      {"be", DeviceLanguage::Belarusian}, {"bg", DeviceLanguage::Bulgarian},  {"ca", DeviceLanguage::Catalan},
      {"zh", DeviceLanguage::Chinese},    {"cs", DeviceLanguage::Czech},      {"da", DeviceLanguage::Danish},
      {"nl", DeviceLanguage::Dutch},      {"en", DeviceLanguage::English},    {"et", DeviceLanguage::Estonian},
      {"fo", DeviceLanguage::Faroese},    {"fi", DeviceLanguage::Finnish},    {"fr", DeviceLanguage::French},
      {"de", DeviceLanguage::German},     {"el", DeviceLanguage::Greek},      {"he", DeviceLanguage::Hebrew},
      {"iw", DeviceLanguage::Hebrew},     {"hu", DeviceLanguage::Hungarian},  {"is", DeviceLanguage::Icelandic},
      {"id", DeviceLanguage::Indonesian}, {"in", DeviceLanguage::Indonesian}, {"it", DeviceLanguage::Italian},
      {"ja", DeviceLanguage::Japanese},   {"ko", DeviceLanguage::Korean},     {"lv", DeviceLanguage::Latvian},
      {"lt", DeviceLanguage::Lithuanian}, {"no", DeviceLanguage::Norwegian},  {"nb", DeviceLanguage::Norwegian},
      {"nn", DeviceLanguage::Norwegian},  {"pl", DeviceLanguage::Polish},     {"pt", DeviceLanguage::Portuguese},
      {"ro", DeviceLanguage::Romanian},   {"ru", DeviceLanguage::Russian},    {"sh", DeviceLanguage::SerboCroatian},
      {"sr", DeviceLanguage::SerboCroatian}, {"hr", DeviceLanguage::SerboCroatian}, {"sk", DeviceLanguage::Slovak},
      {"sl", DeviceLanguage::Slovenian},  {"es", DeviceLanguage::Spanish},    {"sv", DeviceLanguage::Swedish},
      {"th", DeviceLanguage::Thai},       {"tr", DeviceLanguage::Turkish},    {"uk", DeviceLanguage::Ukrainian},
      {"vi", DeviceLanguage::Vietnamese}, {"hi", DeviceLanguage::Hindi},
  };
  for (const auto& [name, language] : table) {
    if (base == name) return language;
  }
  return DeviceLanguage::Unknown;
}

std::string Rule::GetText() const {
  std::string translated;
  if (!formats.empty()) {
    std::vector<engine::FormatArg> args(formats.begin(), formats.end());
    // With formats an untranslated key is formatted itself; EmptyIfNotTranslate matters only in
    // the branch without them.
    translated = engine::FormatComposite(LocalizationManager::TranslateKey(key, false), args);
  } else {
    translated = LocalizationManager::TranslateKey(key, EmptyIfNotTranslate);
  }
  // Prefix and postfix are added even around an empty translation, and Upcase covers them and the
  // format arguments too.
  std::string result = prefix.value_or(std::string()) + translated + postfix.value_or(std::string());
  return Upcase ? ToUpperText(result, UpperCaseCulture()) : result;
}

std::string UpperCaseCulture() {
  // Turkish capitals would turn "i" into a dotted capital; the game's Turkish texts want "I".
  if (LocalizationManager::CurrentLanguage() == "tr") return "en-US";
  return engine::DeviceProfile::Current().Language;
}

std::string ToUpperText(std::string_view text, std::string_view culture) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  size_t runStart = 0;  // the text since the last tag
  // Text is upper-cased in whole runs, not byte by byte, so multi-byte characters stay together;
  // "<" is never part of one in UTF-8, so cutting there is sound.
  auto flush = [&](size_t end) {
    if (end > runStart) out += engine::ToUpperText(text.substr(runStart, end - runStart), culture);
  };
  while (i < text.size()) {
    // Markup tags (<b>, </b>, <color=#ff00aa>) keep their case; only a tag-like "<" (a letter or
    // "/" next, a ">" close by) opens one.
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      const char next = i + 1 < text.size() ? text[i + 1] : ' ';
      // The ">" may be at most 64 bytes after the "<". In "a <b>hi</b>" both tags are copied and
      // the result is "A <b>HI</b>"; in "3 < 5" a space follows, so it stays ordinary text.
      if (close != std::string_view::npos && close - i <= 64 &&
          (next == '/' || (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'))) {
        flush(i);
        out.append(text.substr(i, close + 1 - i));
        i = close + 1;
        // The next run starts behind the tag, otherwise flush would append the tag a second time.
        runStart = i;
        continue;
      }
    }
    ++i;
  }
  flush(text.size());
  return out;
}

}  // namespace Localization
