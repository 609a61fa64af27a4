/*
 * Reads chapters from JSON, keeps them by index and merges newer copies into the ones already
 * held. Parsing alone does not connect a chapter: Init gives it its index, its database path and
 * the handler through which its updates reach the container. The container then raises OnChanged
 * with the object it holds, and merging copies contents into that object, so pointers to a live
 * chapter survive an update.
 */
#include "progression/chapters/ChapterInfo.h"

#include <stdexcept>

#include "engine/core/CompositeFormat.h"
#include "foundation/localization/LocalizationManager.h"
#include "progression/chapters/ChaptersContainer.h"
#include "progression/levels/RecordJson.h"

namespace {

// A chapter's levels 0 to 19 lie in blocks 0 to 4 of four levels each; GetLevelInfo relies on both
// numbers.
constexpr int32_t LevelsInChapter = 20;
constexpr int32_t LevelsInBlock = 4;

std::string Text(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Missing and null both mean "not given" and return nullptr, while any other non-object throws.
// The result points into `object` and is valid only as long as that is.
const nlohmann::json* ObjectMember(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return nullptr;
  if (!it->is_object()) throw std::invalid_argument(std::string("\"") + name + "\" is not an object");
  return &*it;
}

ChapterInfo::Reward ReadReward(const nlohmann::json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("a reward is not an object");
  ChapterInfo::Reward reward;
  reward._currencyId = RecordJson::IntegerMember<int32_t>(doc, "id", 0);
  reward.Count = RecordJson::IntegerMember<int32_t>(doc, "count", 0);
  return reward;
}

}  // namespace

void ChapterInfo::Init(int32_t id, ChapterManager* chapterManager, Handler onUpdated) {
  ChapterIndex = id;
  _dbUrl = engine::Format("chapters/chapters/{0}", id);
  _chapterManager = chapterManager;
  _onUpdated = std::move(onUpdated);
}

// Copies only the content. The index, path, manager and handlers stay, so the live chapter keeps
// its identity and its listeners.
void ChapterInfo::MergeInternal(Server::AInfoFromServer* newData) {
  auto* other = dynamic_cast<ChapterInfo*>(newData);
  if (!other || other == this) return;
  Rewards = other->Rewards;
  Blocks = other->Blocks;
  _translations = other->_translations;
  BgUrl = other->BgUrl;
  PreviewUrl = other->PreviewUrl;
}

// The lasting handler runs before the one-time ones. Those are swapped out of the member first, so
// a handler added while they run waits for the next update and cannot disturb the loop.
void ChapterInfo::InvokeOnUpdated() {
  AInfoFromServer::InvokeOnUpdated();
  if (_onUpdated) _onUpdated(*this);
  std::vector<Handler> once;
  once.swap(_onChapterUpdatedOnce);
  for (auto& handler : once)
    if (handler) handler(*this);
}

// Level 13 is found in block 13 / 4 = 3 under position 13 % 4 = 1. A block or position absent from
// the record gives nullopt, just like an index out of range.
std::optional<ChapterInfo::LevelInfo> ChapterInfo::GetLevelInfo(int32_t levelInChapter) const {
  // Negative values must be stopped here, since -1 / 4 is 0 and would pick the first block.
  if (levelInChapter < 0 || levelInChapter >= LevelsInChapter) return std::nullopt;
  const auto block = Blocks.find(levelInChapter / LevelsInBlock);
  if (block == Blocks.end()) return std::nullopt;
  const auto level = block->second.Levels.find(levelInChapter % LevelsInBlock);
  if (level == block->second.Levels.end()) return std::nullopt;
  return level->second;
}

// An empty name counts as missing, so the search goes from the current language to English and
// then to the generic title, which counts from 1: index 0 becomes "Chapter 1".
std::string ChapterInfo::GetName() const {
  for (const std::string& language : {Localization::LocalizationManager::CurrentLanguage(), std::string("en")}) {
    const auto it = _translations.find(language);
    if (it != _translations.end() && !it->second.Name.empty()) return it->second.Name;
  }
  std::string format = Localization::LocalizationManager::TranslateKey("levels_chapter", true);
  if (format.empty()) format = "Chapter {0}";
  return engine::Format(format, ChapterIndex + 1);
}

// Rewards, blocks and translations are gathered in locals and moved in at the end, so an exception
// from a malformed part leaves the previous ones in place.
void ChapterInfo::ReadJson(const nlohmann::json& doc) {
  ReadBaseJson(doc);
  std::map<int32_t, Reward> rewards;
  if (const auto* object = ObjectMember(doc, "rewards")) {
    for (const auto& [name, value] : object->items()) rewards[RecordJson::DecimalName(name)] = ReadReward(value);
  }
  std::map<int32_t, Block> blocks;
  if (const auto* object = ObjectMember(doc, "blocks")) {
    for (const auto& [name, value] : object->items()) {
      const int32_t index = RecordJson::DecimalName(name);
      if (!value.is_object()) throw std::invalid_argument("a block is not an object");
      Block block;
      if (auto it = value.find("reward"); it != value.end() && !it->is_null()) block.Reward = ReadReward(*it);
      if (const auto* levels = ObjectMember(value, "levels")) {
        for (const auto& [position, entry] : levels->items()) {
          if (!entry.is_object()) throw std::invalid_argument("a level entry is not an object");
          LevelInfo level;
          level.Id = RecordJson::IntegerMember<int32_t>(entry, "id", -1);
          level.Time = RecordJson::IntegerMember<int32_t>(entry, "t", -1);
          block.Levels[RecordJson::DecimalName(position)] = level;
        }
      }
      blocks[index] = std::move(block);
    }
  }
  std::map<std::string, LocalizedChapter> translations;
  if (const auto* object = ObjectMember(doc, "localization")) {
    for (const auto& [language, value] : object->items()) {
      // A bad translation is skipped rather than thrown on, so it costs only that language and not
      // the whole chapter.
      if (language.empty() || language.size() > 16 || !value.is_object()) continue;
      translations[language].Name = Text(value, "name");
    }
  }
  Rewards = std::move(rewards);
  Blocks = std::move(blocks);
  _translations = std::move(translations);
  BgUrl = Text(doc, "bg");
  PreviewUrl = Text(doc, "icon");
}

// --- the container ---

void ChaptersContainer::ReadJson(const nlohmann::json& doc) {
  ReadBaseJson(doc);
  Map chapters;
  if (const auto* object = ObjectMember(doc, "chapters")) {
    for (const auto& [name, value] : object->items()) {
      const int32_t index = RecordJson::DecimalName(name);
      auto chapter = std::make_unique<ChapterInfo>();
      chapter->ReadJson(value);
      chapters[index] = std::move(chapter);
    }
  }
  // Destroys the chapters held before, and with them every pointer Get returned. The new ones have
  // no handler until Init runs.
  _chapters = std::move(chapters);
}

void ChaptersContainer::Init(ChapterManager* chapterManager) {
  _chapterManager = chapterManager;
  // The handler captures the container itself, so the container must stay at its address while its
  // chapters can report updates.
  for (auto& [index, chapter] : _chapters)
    chapter->Init(index, chapterManager, [this](ChapterInfo& info) { OnChapterChanged(info); });
}

ChapterInfo* ChaptersContainer::Get(int32_t index) const {
  const auto it = _chapters.find(index);
  return it == _chapters.end() ? nullptr : it->second.get();
}

// Takes ownership. An unknown id stores the object itself; a known one only lends its content to
// the present chapter and is destroyed on return. True means that the container changed.
bool ChaptersContainer::MergeChapterInfo(int32_t id, std::unique_ptr<ChapterInfo> chapterInfo) {
  if (!chapterInfo) return false;
  ChapterInfo* present = Get(id);
  if (!present) {
    chapterInfo->Init(id, _chapterManager, [this](ChapterInfo& info) { OnChapterChanged(info); });
    _chapters[id] = std::move(chapterInfo);
    return true;
  }
  return MergeChapterInfo(id, *chapterInfo);
}

// Leaves the argument with the caller. For an unknown id a fresh copy goes to the owning overload,
// which finds the id still free and stores it, so the two calls cannot go round in circles.
bool ChaptersContainer::MergeChapterInfo(int32_t id, ChapterInfo& chapterInfo) {
  ChapterInfo* present = Get(id);
  if (!present) {
    auto copy = std::make_unique<ChapterInfo>();
    copy->Merge(&chapterInfo);
    return MergeChapterInfo(id, std::move(copy));
  }
  // An equal time stamp is not newer: with 100 present, an incoming 100 is ignored and 101 is
  // merged.
  if (present == &chapterInfo || present->LastUpdated() >= chapterInfo.LastUpdated()) return false;
  present->Init(id, _chapterManager, [this](ChapterInfo& info) { OnChapterChanged(info); });
  present->Merge(&chapterInfo);
  return true;
}

// Hands the chapter to the caller with its handler still bound to this container, which must
// therefore outlive it or the handler.
std::unique_ptr<ChapterInfo> ChaptersContainer::Remove(int32_t id) {
  const auto it = _chapters.find(id);
  if (it == _chapters.end()) return nullptr;
  auto chapter = std::move(it->second);
  _chapters.erase(it);
  return chapter;
}

// Uses up the other container: each chapter is moved out of it, even one that turns out not to be
// newer. Chapters it lacks are kept here, and the accepted ones are announced together in one
// call.
void ChaptersContainer::MergeInternal(Server::AInfoFromServer* newData) {
  auto* other = dynamic_cast<ChaptersContainer*>(newData);
  if (!other) return;
  Changed changed;
  for (auto& [index, chapter] : other->_chapters) {
    const int32_t id = index;
    if (MergeChapterInfo(id, std::move(chapter))) changed[id] = Get(id);
  }
  if (!changed.empty()) OnChanged.Invoke(changed);
}

// For the live chapter the merge does nothing, as source and target are the same object. A chapter
// outside the map that still carries this handler is merged in by id, and listeners get the held
// object, not the one passed in.
void ChaptersContainer::OnChapterChanged(ChapterInfo& chapterInfo) {
  const int32_t id = chapterInfo.ChapterIndex;
  MergeChapterInfo(id, chapterInfo);
  if (ChapterInfo* live = Get(id)) OnChanged.Invoke(Changed{{id, live}});
}
