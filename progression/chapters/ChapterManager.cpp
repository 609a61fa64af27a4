#include "progression/chapters/ChapterManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "progression/progress/ProgressManager.h"
#include "remote/server/ResourceText.h"

ChapterManager::ChapterManager(ProgressManager& progressManager) : _progressManager(progressManager) {}

void ChapterManager::Initialize() {
  CheckLastChapterCompleted();
  std::string text;
  if (!Server::ResourceText::Load(ChaptersResource, text) || !LoadChapters(text))
    DDebug::LogError([] { return std::string("The built-in chapters cannot be read"); });
  if (!engine::PlayerPrefs::HasKey(AutoSwitchOldUserKey))
    engine::PlayerPrefs::SetInt(AutoSwitchOldUserKey, IsChapterCompleted(0) ? 1 : 0);
}

bool ChapterManager::LoadChapters(const std::string& text) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("chapters") || !doc["chapters"].is_object()) return false;
  std::map<int32_t, ChapterInfo> chapters;
  for (const auto& [key, value] : doc["chapters"].items()) {
    if (key.empty() || key.size() > 6 || key.find_first_not_of("0123456789") != std::string::npos) continue;
    if (!value.is_object()) continue;
    ChapterInfo info;
    const nlohmann::json& record = value;  // clang 14 cannot capture a structured binding
    auto field = [&record](const char* name, std::string& out) {
      if (record.contains(name) && record[name].is_string()) out = record[name].get<std::string>();
    };
    field("bg", info.BgUrl);
    field("icon", info.PreviewUrl);
    chapters[std::stoi(key)] = std::move(info);
  }
  _chapters = std::move(chapters);
  return true;
}

std::optional<ChapterManager::ChapterInfo> ChapterManager::GetChapterInfo(int32_t chapter) const {
  const auto it = _chapters.find(chapter);
  if (it == _chapters.end()) return std::nullopt;
  return it->second;
}

bool ChapterManager::IsHasBg(int32_t chapter) const {
  const auto info = GetChapterInfo(chapter);
  return info && (chapter <= 2 || info->IsHaveBg());
}

bool ChapterManager::IsHasPreview(int32_t chapter) const {
  const auto info = GetChapterInfo(chapter);
  return info && (chapter <= 2 || info->IsHavePreview());
}

int32_t ChapterManager::GetLastUnlockedChapter() const {
  return std::max(0, _lastUnlockedChapter.Value());
}

void ChapterManager::SetLastUnlockedChapter(int32_t chapter) {
  _lastUnlockedChapter.Set(chapter);
  _progressManager.NormalizeLevelsInformation();
}

int32_t ChapterManager::LevelsCompletedCount(int32_t chapter) const {
  int32_t count = 0;
  for (int32_t i = 0; i < LEVELS_IN_CHAPTER; ++i) {
    const Progress::LevelInfo info = _progressManager.GetLevelInfo(chapter * LEVELS_IN_CHAPTER + i, false);
    if (info.Valid && info.Completed) ++count;
  }
  return count;
}

int32_t ChapterManager::ChaptersCompletedCount() const {
  const int32_t maxLevel = _progressManager.MaxLevelIndex();
  int32_t count = 0;
  for (int32_t chapter = 0; chapter * LEVELS_IN_CHAPTER <= maxLevel; ++chapter)
    if (IsChapterCompleted(chapter)) ++count;
  return count;
}

bool ChapterManager::IsChapterCompleted(int32_t chapter) const {
  return chapter >= 0 && LevelsCompletedCount(chapter) == LEVELS_IN_CHAPTER;
}

void ChapterManager::CheckLastChapterCompleted() {
  const int32_t finished = ProgressManager::GetLastFinishedLevel();
  const int32_t chapter = std::max(GetLastUnlockedChapter(), finished < 0 ? 0 : finished / LEVELS_IN_CHAPTER);
  if (IsChapterCompleted(chapter)) SetLastUnlockedChapter(chapter + 1);
}
