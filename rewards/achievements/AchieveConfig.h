#pragma once
// What the achievements page takes from the built-in "Configs/AchievementConfig": the subtitle
// keys, the colours of an achievement not reached yet and of the titles, and the picture of
// level 0.
#include <string>

#include "engine/math/Color.h"
#include "remote/server/RemoteLoaderTexture.h"

class AchieveConfig {
 public:
  static constexpr const char* ResourceName = "Configs/AchievementConfig";

  std::string Subtitle = "achievements_sub_title";
  std::string SubtitleFinished = "achievements_sub_title_finished";
  std::string IapSubtitle = "achievement_iap_sub_title";
  std::string IapSubtitleFinished = "achievement_iap_sub_title_finished";
  engine::Color32 UndefinedColorLight{222, 222, 222, 255};
  engine::Color32 UndefinedColorMedium{196, 196, 196, 255};
  engine::Color32 UndefinedColorHeavy{160, 160, 160, 255};
  engine::Color32 DefaultColorTitle{74, 62, 40, 255};
  engine::Color32 UndefinedColorTitle{140, 140, 140, 255};
  // The picture of an achievement at level 0 (drawn by the game: a grey medal).
  Server::TexturePtr IconUndefined;

  AchieveConfig();
  // Reads the resource over the defaults; a missing or damaged resource keeps them (logged).
  void LoadFromResources();
  // The same from a text; false (nothing changed) when it is no configuration object.
  bool Read(const std::string& text);
};
