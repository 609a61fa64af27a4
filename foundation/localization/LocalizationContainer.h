#pragma once
// The translation tables: one LangInfo per language (key -> display text), held together by a
// LocalizationContainer. Both are server records: tables ship as built-in resources
// "Configs/lockit_" + language, are cached at "Localization_" + language + ".dat" and refreshed
// from "localization/localization/" + language.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <cereal/types/map.hpp>
#include <cereal/types/string.hpp>

#include "engine/core/Event.h"
#include "foundation/data/files/Serializer.h"
#include "remote/server/AInfoFromServer.h"

namespace Localization {

class LangInfo final : public Server::AInfoFromServer {
 public:
  static constexpr const char* DbUrlPrefix = "localization/localization/";
  static constexpr size_t MaxEntries = 20000;

  std::string DbUrl() const override { return _dbUrl; }
  // A table with "_translates" replaces the held map whole; one without keeps it.
  void MergeInternal(Server::AInfoFromServer* newData) override;

  void SetLang(const std::string& lang) { _dbUrl = DbUrlPrefix + lang; }
  // The text of key, none when the table has none.
  const std::string* operator[](std::string_view key) const;
  const std::map<std::string, std::string, std::less<>>& Translates() const { return _translates; }
  bool HasTranslates() const { return _hasTranslates; }
  void Set(std::string key, std::string text) {
    _translates[std::move(key)] = std::move(text);
    _hasTranslates = true;
  }

  // "meta" and "_translates" (an object of texts; members that are not texts are skipped).
  void ReadJson(const nlohmann::json& doc);

  template <class A>
  void serialize(A& ar) {
    SerializeBase(ar);
    ar(_hasTranslates, _translates);
  }

 private:
  std::string _dbUrl;
  std::map<std::string, std::string, std::less<>> _translates;
  bool _hasTranslates = false;
};

class LocalizationContainer final : public Server::AInfoFromServer {
 public:
  std::string DbUrl() const override { return "localization"; }
  void MergeInternal(Server::AInfoFromServer* newData) override;

  // Names each table after its language and relays its OnUpdated as the container's own.
  void Init();
  // None for an empty language or key, a language without table, a missing or empty text.
  const std::string* GetTranslate(std::string_view lang, std::string_view key) const;
  void SetLangInfo(const std::string& lang, std::unique_ptr<LangInfo> langInfo);
  LangInfo* GetLangInfo(std::string_view lang) const;
  size_t LanguageCount() const { return _langs.size(); }

  void ReadJson(const nlohmann::json& doc);
  // The stamp, then every table with its language; a read container is ready for use (Init).
  template <class A>
  void serialize(A& ar) {
    SerializeBase(ar);
    if constexpr (A::is_loading::value) {
      cereal::size_type count = 0;
      ar(cereal::make_size_tag(count));
      _relays.Clear();
      _langs.clear();
      for (cereal::size_type i = 0; i < count; ++i) {
        std::string lang;
        bool present = false;
        ar(lang, present);
        std::unique_ptr<LangInfo> table;
        if (present) {
          table = std::make_unique<LangInfo>();
          ar(*table);
        }
        _langs[std::move(lang)] = std::move(table);
      }
      Init();
    } else {
      ar(cereal::make_size_tag(static_cast<cereal::size_type>(_langs.size())));
      for (auto& [lang, table] : _langs) {
        const bool present = table != nullptr;
        ar(lang, present);
        if (present) ar(*table);
      }
    }
  }

 private:
  std::map<std::string, std::unique_ptr<LangInfo>, std::less<>> _langs;
  engine::SubscriptionBag _relays;
};

}  // namespace Localization

template <>
struct DataFiles::RecordType<Localization::LangInfo> {
  static constexpr uint32_t Tag = DataFiles::FourCC("LANG");
  static constexpr uint16_t Schema = 1;
};
template <>
struct DataFiles::RecordType<Localization::LocalizationContainer> {
  static constexpr uint32_t Tag = DataFiles::FourCC("LOCC");
  static constexpr uint16_t Schema = 2;  // 1 held the stamp alone
};
