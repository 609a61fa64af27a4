#pragma once
// The file service: builds every path of the layout under the persistent folder, creates the
// folders at start, and copies the shipped icons, designs and level layouts into it.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/data/files/IFileManager.h"
#include "foundation/data/files/ScriptablePaths.h"
#include "foundation/data/prefs/PrefsValue.h"

class AFileManager : public IFileManager {
 public:
  static constexpr int32_t MODERN_VERSION = 7;

  explicit AFileManager(ScriptablePaths paths = {}, Configs::InBuildConfig inBuildConfig = {});
  ~AFileManager() override;  // waits for design writes still running

  const std::string& SavesPath() const override { return _savesPath; }
  const std::string& LevelsPath() const override { return _levelsPath; }
  const std::string& LevelsInformationPath() const override { return _levelsInformationPath; }
  const std::string& WeekLevelsInformationPath() const override { return _weekLevelsInformationPath; }
  const std::string& WeekLevelsProgressPath() const override { return _weekLevelsProgressPath; }
  const std::string& ChestsInfoPath() const override { return _chestsInfoPath; }
  const std::string& MGSecretInfoPath() const override { return _mgSecretInfoPath; }
  const std::string& ChaptersDbPath() const override { return _chaptersDbPath; }
  const std::string& LevelsDbPath() const override { return _levelsDbPath; }
  const std::string& AchievementsDbPath() const override { return _achievementsDbPath; }
  const std::string& CollectionsDbPath() const override { return _collectionsDbPath; }
  const std::string& CardsDbPath() const override { return _cardsDbPath; }
  const std::string& LocalizationsDbPath() const override { return _localizationsDbPath; }
  const std::string& ServersDbPath() const override { return _serversDbPath; }
  const std::string& TwoPlayersProgressPath() const override { return _twoPlayersProgressPath; }
  const std::string& GameScreenPath() const override { return _gameScreenPath; }

  std::string GetLevelSourcePath(int32_t levelKey) const override;
  std::string GetLevelProgressPath(int32_t levelKey) const override;
  std::string GetLevelInformationPath(int32_t levelKey) const override;
  std::string GetWeekLevelInformationPath(int32_t levelKey) const override;
  std::string GetWeekLevelProgressPath(int32_t levelKey) const override;
  std::string GetLevelsJson() const override { return {}; }
  std::string GetAchievementIconPath(std::string_view key) const override;
  std::string GetCollectionIconPath(std::string_view key) const override;
  std::string GetCardIconPath(std::string_view key) const override;
  std::string GetTwoPlayersProgressPath() const override;
  void CopeLevelFromSteamingAssets(int32_t levelKey, bool replace,
                                   std::function<void()> endCallback) override;
  std::string GetThemeHudPath(std::string_view key) const override;
  std::string GetThemePreviewPath(std::string_view key) const override;
  std::string GetLangInfoPath(std::string_view key) const override;
  std::optional<std::vector<uint8_t>> GetPremiumOfferDesign(std::string_view key) const override;
  void SavePremiumOfferDesignAsync(std::string_view key, std::vector<uint8_t> assetBytes,
                                   std::function<void(bool ok)> endCallback) override;
  std::string GetChestsInfoPath() const override;

  // Run once at start: paths, folders, the data-layout version and the shipped icons.
  void Initialize();
  virtual std::string PersistentPath() const;
  // The folder of the shipped data (the streaming-assets folder).
  virtual std::string StreamingAssetsPath() const;
  // Copies a shipped file. Without replace an existing non-empty target is kept. The copy goes
  // through a temporary name, so the target changes only when the copy succeeded. endCallback
  // (may be empty) always comes, once, before this returns.
  virtual void CopyFileFromStreaming(const std::string& from, const std::string& to, bool replace,
                                     std::function<void()> endCallback);

  std::string GetPremiumOfferPath(std::string_view key) const;
  const std::string& PremiumOfferPath() const { return _premiumOfferPath; }
  void CopyIconsFromStreamingAssets();
  int32_t LastModernVersion() const;
  void SetLastModernVersion(int32_t version);

  // The theme-image folder, published for code that runs before this service exists.
  static Tools::PrefsString& HudPath();
  static constexpr const char* LastModernVersionKey = "last_levels_update_key";

 private:
  // Folder joined with key + suffix, or empty (logged) when key is not a plain file name.
  std::string KeyedPath(const std::string& folder, std::string_view prefix, std::string_view key,
                        std::string_view suffix, std::string_view what) const;

  ScriptablePaths _filePaths;
  Configs::InBuildConfig _inBuildConfig;
  std::string _savesPath, _levelsPath, _levelsInformationPath, _weekLevelsInformationPath,
      _weekLevelsProgressPath, _chestsInfoPath, _mgSecretInfoPath, _chaptersDbPath, _levelsDbPath,
      _achievementsDbPath, _collectionsDbPath, _cardsDbPath, _localizationsDbPath, _serversDbPath,
      _twoPlayersProgressPath, _gameScreenPath, _premiumOfferPath;
  std::string _serverPath, _achievementsIconsPath, _collectionsIconsPath, _cardsIconsPath, _themeHudsPath,
      _themePreviewsPath;
  std::string _levelsStreamingFolder;

  std::mutex _writersMutex;
  std::vector<std::thread> _writers;
};
