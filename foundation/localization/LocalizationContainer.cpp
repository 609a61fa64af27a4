/*
 * Looks texts up by language and key, fills the tables from JSON and takes over newer copies by
 * swapping or moving their contents. Tables added by SetLangInfo or ReadJson get their DbUrl and
 * relay only when Init runs; a container merge runs it itself. The text pointers handed out point
 * into the maps, so they must not be kept across a merge.
 */
#include "foundation/localization/LocalizationContainer.h"

#include <stdexcept>

namespace Localization {

void LangInfo::MergeInternal(Server::AInfoFromServer* newData) {
  auto* other = dynamic_cast<LangInfo*>(newData);
  // The flag decides, not the number of texts: a copy read from an empty "_translates" object
  // empties this table.
  if (!other || !other->_hasTranslates) return;
  // Swapped, not assigned: the old texts leave with the copy and are freed wherever it goes.
  std::swap(_translates, other->_translates);
  _hasTranslates = true;
}

const std::string* LangInfo::operator[](std::string_view key) const {
  auto it = _translates.find(key);
  return it == _translates.end() ? nullptr : &it->second;
}

void LangInfo::ReadJson(const nlohmann::json& doc) {
  ReadBaseJson(doc);
  auto it = doc.find("_translates");
  if (it == doc.end() || it->is_null()) return;
  if (!it->is_object()) throw std::invalid_argument("\"_translates\" is not an object");
  // Checked before the clear: 20001 members throw with the held texts intact, 20000 are still
  // read.
  if (it->size() > MaxEntries) throw std::invalid_argument("\"_translates\" holds too many texts");
  _translates.clear();
  for (auto entry = it->begin(); entry != it->end(); ++entry) {
    if (entry.value().is_string()) _translates.emplace(entry.key(), entry.value().get<std::string>());
  }
  _hasTranslates = true;
}

void LocalizationContainer::MergeInternal(Server::AInfoFromServer* newData) {
  auto* other = dynamic_cast<LocalizationContainer*>(newData);
  if (!other) return;
  // Dropped while the old tables still exist; the assignment below frees them and ends the
  // pointers GetLangInfo gave out.
  _relays.Clear();
  _langs = std::move(other->_langs);
  Init();
}

void LocalizationContainer::Init() {
  // Cleared first so that a second Init does not subscribe to the same table twice.
  _relays.Clear();
  for (auto& [lang, table] : _langs) {
    if (!table) continue;
    table->SetLang(lang);
    _relays += table->OnUpdated.Subscribe([this] { InvokeOnUpdated(); });
  }
}

const std::string* LocalizationContainer::GetTranslate(std::string_view lang, std::string_view key) const {
  if (lang.empty() || key.empty()) return nullptr;
  auto it = _langs.find(lang);
  if (it == _langs.end() || !it->second) return nullptr;
  const std::string* text = (*it->second)[key];
  return text && !text->empty() ? text : nullptr;
}

void LocalizationContainer::SetLangInfo(const std::string& lang, std::unique_ptr<LangInfo> langInfo) {
  _langs[lang] = std::move(langInfo);
}

LangInfo* LocalizationContainer::GetLangInfo(std::string_view lang) const {
  auto it = _langs.find(lang);
  return it == _langs.end() ? nullptr : it->second.get();
}

void LocalizationContainer::ReadJson(const nlohmann::json& doc) {
  ReadBaseJson(doc);
  auto it = doc.find("localization");
  if (it == doc.end() || it->is_null()) return;
  if (!it->is_object()) throw std::invalid_argument("\"localization\" is not an object");
  // Languages absent from the document keep their tables; if one table throws, those stored before
  // it stay.
  for (auto entry = it->begin(); entry != it->end(); ++entry) {
    auto table = std::make_unique<LangInfo>();
    table->ReadJson(entry.value());
    _langs[entry.key()] = std::move(table);
  }
}

}  // namespace Localization
