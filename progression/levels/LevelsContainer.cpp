/*
 * Holds the level map behind a lock and controls how entries get into it. A JSON document replaces
 * the map as a whole, while a server merge only compares and raises an event. Entries reported
 * that way are added one by one through MergeLevelInfo, which applies the same newer-than rule
 * again.
 */
#include "progression/levels/LevelsContainer.h"

#include <stdexcept>

#include "progression/levels/RecordJson.h"

namespace Levels {

// Key 0 is accepted; only negative keys are refused.
void LevelInfo::ReadJson(const nlohmann::json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("a level entry is not an object");
  Key = RecordJson::IntegerMember<int32_t>(doc, "key", 0);
  if (Key < 0) throw std::invalid_argument("a level entry has a negative key");
  LastUpdated = RecordJson::IntegerMember<int64_t>(doc, "lastupdate", 0);
}

}  // namespace Levels

void LevelsContainer::ReadJson(const nlohmann::json& doc) {
  ReadBaseJson(doc);
  // Entries are collected in a local map and moved in only after the last one has been read, so an
  // entry that throws leaves the old map as it was.
  Map infos;
  if (auto it = doc.find("levels"); it != doc.end() && !it->is_null()) {
    if (!it->is_object()) throw std::invalid_argument("\"levels\" is not an object");
    for (const auto& [name, value] : it->items()) {
      RecordJson::DecimalName(name);
      Levels::LevelInfo info;
      info.ReadJson(value);
      infos[info.Key] = info;  // by its own key: a member name only numbers the entries
    }
  }
  std::lock_guard lock(_mutex);
  _levelInfos = std::move(infos);
}

void LevelsContainer::MergeInternal(Server::AInfoFromServer* newData) {
  auto* other = dynamic_cast<LevelsContainer*>(newData);
  if (!other) return;
  // Copied before our own lock is taken, so the two containers' locks are not held together.
  const Map offered = other->LevelInfos();
  Map changed;
  {
    std::lock_guard lock(_mutex);
    for (const auto& [key, info] : offered) {
      auto it = _levelInfos.find(key);
      // Equal times count as up to date: with ours at 100, an offer of 100 is skipped and 101 is
      // reported.
      if (it != _levelInfos.end() && it->second.LastUpdated >= info.LastUpdated) continue;
      changed.emplace(key, info);
    }
  }
  // Raised after the lock is released: the mutex is not recursive, so a subscriber calling
  // Contains or LevelInfos would otherwise deadlock.
  OnLevelUpdated.Invoke(changed);
}

// The time is compared again because the entry may have changed since it was reported. An older or
// equal one is ignored.
void LevelsContainer::MergeLevelInfo(const Levels::LevelInfo& levelInfo) {
  std::lock_guard lock(_mutex);
  auto it = _levelInfos.find(levelInfo.Key);
  if (it == _levelInfos.end())
    _levelInfos.emplace(levelInfo.Key, levelInfo);
  else if (it->second.LastUpdated < levelInfo.LastUpdated)
    it->second = levelInfo;
}

bool LevelsContainer::Contains(int32_t key) const {
  std::lock_guard lock(_mutex);
  return _levelInfos.count(key) > 0;
}

// Returns a copy, so callers can iterate without holding the lock.
LevelsContainer::Map LevelsContainer::LevelInfos() const {
  std::lock_guard lock(_mutex);
  return _levelInfos;
}

size_t LevelsContainer::Count() const {
  std::lock_guard lock(_mutex);
  return _levelInfos.size();
}
