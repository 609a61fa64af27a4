#pragma once
// The layout of every local data file, reached by the services that own the files. Paths are
// absolute and fixed once the file manager has started. A text key that is not one plain file
// name (see engine::PathComponent) gives an empty path, which every file operation refuses.
//
// The container files (chests, secret-chest symbols, localization) are read and written for
// their owners, whose record types join the data files through DataFiles::RecordType; the
// templates below take that type from the caller, e.g. files.LoadChestContainer<ChestContainer>().
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/FileIO.h"
#include "foundation/data/files/Serializer.h"
#include "foundation/logging/DDebug.h"

class IFileManager {
 public:
  virtual ~IFileManager() = default;

  virtual const std::string& SavesPath() const = 0;
  virtual const std::string& LevelsPath() const = 0;
  virtual const std::string& LevelsInformationPath() const = 0;
  virtual const std::string& WeekLevelsInformationPath() const = 0;
  virtual const std::string& WeekLevelsProgressPath() const = 0;
  virtual const std::string& ChestsInfoPath() const = 0;    // the folder
  virtual const std::string& MGSecretInfoPath() const = 0;  // the file
  virtual const std::string& ChaptersDbPath() const = 0;
  virtual const std::string& LevelsDbPath() const = 0;
  virtual const std::string& AchievementsDbPath() const = 0;
  virtual const std::string& CollectionsDbPath() const = 0;
  virtual const std::string& CardsDbPath() const = 0;
  virtual const std::string& LocalizationsDbPath() const = 0;
  virtual const std::string& ServersDbPath() const = 0;
  virtual const std::string& TwoPlayersProgressPath() const = 0;  // the folder
  virtual const std::string& GameScreenPath() const = 0;

  virtual std::string GetLevelSourcePath(int32_t levelKey) const = 0;
  virtual std::string GetLevelProgressPath(int32_t levelKey) const = 0;
  virtual std::string GetLevelInformationPath(int32_t levelKey) const = 0;
  virtual std::string GetWeekLevelInformationPath(int32_t levelKey) const = 0;
  virtual std::string GetWeekLevelProgressPath(int32_t levelKey) const = 0;
  virtual std::string GetLevelsJson() const = 0;
  virtual std::string GetAchievementIconPath(std::string_view key) const = 0;
  virtual std::string GetCollectionIconPath(std::string_view key) const = 0;
  virtual std::string GetCardIconPath(std::string_view key) const = 0;
  virtual std::string GetTwoPlayersProgressPath() const = 0;
  // Copies the shipped layout of the level to GetLevelSourcePath(levelKey). endCallback (may be
  // empty) always comes, once, whether a copy was needed, made or impossible.
  virtual void CopeLevelFromSteamingAssets(int32_t levelKey, bool replace,
                                           std::function<void()> endCallback) = 0;
  virtual std::string GetThemeHudPath(std::string_view key) const = 0;
  virtual std::string GetThemePreviewPath(std::string_view key) const = 0;
  virtual std::string GetLangInfoPath(std::string_view key) const = 0;

  template <class TLocalizationContainer>
  std::unique_ptr<TLocalizationContainer> GetLocalization() const {
    return ReadContainer<TLocalizationContainer>(LocalizationsDbPath());
  }
  template <class TLocalizationContainer>
  engine::IoResult SaveLocalization(const TLocalizationContainer& container) const {
    return Serializer::SerializeObject(LocalizationsDbPath(), &container);
  }
  template <class TChestContainer>
  std::unique_ptr<TChestContainer> LoadChestContainer() const {
    return ReadContainer<TChestContainer>(GetChestsInfoPath());
  }
  template <class TChestContainer>
  engine::IoResult SaveChestContainer(const TChestContainer& container) const {
    return Serializer::SerializeObject(GetChestsInfoPath(), &container);
  }
  template <class TSavedSymbols>
  std::unique_ptr<TSavedSymbols> GetMgSecretSymbols() const {
    return ReadContainer<TSavedSymbols>(MGSecretInfoPath());
  }
  template <class TSavedSymbols>
  engine::IoResult SetMgSecretSymbols(const TSavedSymbols& symbols) const {
    return Serializer::SerializeObject(MGSecretInfoPath(), &symbols);
  }

  // The stored bytes of one offer design (the engine's asset file), or none.
  virtual std::optional<std::vector<uint8_t>> GetPremiumOfferDesign(std::string_view key) const = 0;
  // Writes the design on a worker thread (replacing atomically), then calls endCallback there
  // with whether the write succeeded.
  virtual void SavePremiumOfferDesignAsync(std::string_view key, std::vector<uint8_t> assetBytes,
                                           std::function<void(bool ok)> endCallback) = 0;

  // M/Chests/chests.info
  virtual std::string GetChestsInfoPath() const = 0;

 protected:
  template <class T>
  static std::unique_ptr<T> ReadContainer(const std::string& path) {
    if (!engine::FileIO::Exists(path)) return nullptr;
    try {
      return Serializer::Deserialize(path, DataFiles::ObjectRecord<T>()).Record;
    } catch (const std::exception& e) {
      DDebug::LogException(e);
      return nullptr;
    }
  }
};
