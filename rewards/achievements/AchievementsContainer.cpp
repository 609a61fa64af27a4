/*
 * Keeps the records in one list that holds each key once and is sorted after every load and merge.
 * A JSON document replaces the list, while a newer copy is merged record by record. Known records
 * are updated in place, so pointers to them survive a merge.
 */
#include "rewards/achievements/AchievementsContainer.h"

#include <algorithm>
#include <stdexcept>

AchievementInfo* AchievementsContainer::Find(std::string_view key) const {
  for (const auto& achieve : _achieves) {
    if (achieve->Key == key) return achieve.get();
  }
  return nullptr;
}

// Appends without sorting, so Sort must follow where order matters. A null record or a known key
// is dropped.
void AchievementsContainer::Add(Record record) {
  if (!record || Find(record->Key)) return;
  _achieves.push_back(std::move(record));
}

void AchievementsContainer::Sort() {
  std::stable_sort(_achieves.begin(), _achieves.end(),
                   [](const Record& a, const Record& b) { return a->Chapter1 < b->Chapter1; });
}

void AchievementsContainer::MergeInternal(Server::AInfoFromServer* newData) {
  auto* fresh = dynamic_cast<AchievementsContainer*>(newData);
  if (!fresh) return;
  std::vector<AchievementInfo*> changed;
  for (const Record& incoming : fresh->_achieves) {
    if (AchievementInfo* local = Find(incoming->Key)) {
      // Strictly newer: a record with an equal stamp is neither changed nor listed.
      if (incoming->LastUpdated > local->LastUpdated) {
        local->Merge(*incoming);
        changed.push_back(local);
      }
      continue;
    }
    // The cap holds back new keys only; later entries with a known key still merge.
    if (_achieves.size() >= MaxAchievements) continue;
    // The record object is shared with the incoming copy, not cloned.
    _achieves.push_back(incoming);
    changed.push_back(incoming.get());
  }
  Sort();
  OnChanged.Invoke(changed);
}

void AchievementsContainer::ReadJson(const nlohmann::json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("the achievements document is not an object");
  ReadBaseJson(doc);
  _achieves.clear();
  auto list = doc.find("achievs");
  if (list == doc.end() || list->is_null()) return;
  if (!list->is_object()) throw std::invalid_argument("\"achievs\" is not an object");
  if (list->size() > MaxAchievements) throw std::invalid_argument("too many achievements");
  for (auto entry = list->begin(); entry != list->end(); ++entry) {
    auto achieve = std::make_shared<AchievementInfo>();
    achieve->ReadJson(entry.value());
    // The map key names the record, whatever its "key" says.
    if (entry.key().size() > AchievementInfo::MaxTextLength) throw std::invalid_argument("achievement key too long");
    achieve->Key = entry.key();
    _achieves.push_back(std::move(achieve));
  }
  Sort();
}

nlohmann::json AchievementsContainer::ToJson() const {
  nlohmann::json doc = nlohmann::json::object();
  if (Meta) doc["meta"] = {{"lastupdate", Meta->LastUpdated}, {"count", Meta->Count}};
  nlohmann::json list = nlohmann::json::object();
  for (const auto& achieve : _achieves) list[achieve->Key] = achieve->ToJson();
  doc["achievs"] = list;
  return doc;
}
