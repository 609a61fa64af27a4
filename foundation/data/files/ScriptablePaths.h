/*
 * Supplies the names from which a file manager builds its paths, together with the keys of the
 * files shipped with the game. Both structs are plain values with a default for each field, so an
 * empty initializer gives the standard layout and a caller changes only the fields it needs.
 * FileManagerDesktop takes both in its constructor and moves them on to AFileManager. Nothing here
 * touches the disk or checks a name.
 */
#pragma once
// Folder and file names of the data layout, and the lists of shipped icon and design files.
// The defaults are the layout the whole game uses.
#include <string>
#include <vector>

// The spelling of each value is part of the layout, odd ones included: with a changed name, files
// stored under the old one are no longer found.
struct ScriptablePaths {
  std::string MainFolder = "Local Container";
  std::string SavesSubfolder = "Saves";
  std::string LevelsSubfolder = "Levels";
  std::string LevelInfoSubfolder = "Informations";
  std::string InBuildLevelsFolder = "Inbuild Levels";
  std::string InBuildIconsFolder = "InbuildIcons";
  // Holds the same text as AchivementsIcons below but is a separate field, so changing one leaves
  // the other as it was. The card and collection icon folders are paired in the same way.
  std::string InBuildAchievesIocnsFolder = "AchieveIcons";
  std::string InBuildCardIconsFolder = "CardIcons";
  std::string InBuildCollectionIconsFolder = "CollectionIcons";
  std::string WeekSubfolder = "Week";
  std::string WeekInfoSubfolder = "Info";
  std::string WeekProgressSubfolder = "Progress";
  // Names the folder only; the file name chests.info is not set here.
  std::string ChestsInfoSubfolder = "Chests";
  std::string MGChestsInfoSubfolder = "MgSecrete";
  std::string TwoPlayersSubfolder = "2Players";
  std::string TwoPlayersProgressSubfolder = "2PlayersProgress";
  std::string GameScreenFilename = "game_screen.png";
  std::string ServersSubfolder = "ServerCache";
  // The data file names carry their extension, unlike the keys in InBuildConfig.
  std::string ChaptersDbFilename = "Chapters.dat";
  std::string LevelsDbFilename = "Levels.dat";
  std::string AchievementsDbFilename = "Achievements.dat";
  std::string CollectionsDbFilename = "Collections.dat";
  std::string CardsDbFilename = "Cards.dat";
  std::string LocalizationsDbFilename = "Localizations.dat";
  std::string ServersDbFilename = "Servers.dat";
  std::string AchivementsIcons = "AchieveIcons";
  std::string ThemeHuds = "ThemeHuds";
  std::string ThemePreviews = "ThemePreviews";
  std::string CollectionsIcons = "CollectionIcons";
  std::string CardIcons = "CardIcons";
  std::string InBuildDesignPremiumOfferFolder = "PremiumOfferDesigns";
  std::string PremiumOfferFolder = "PremiumOffers";
};

namespace Configs {

// Assigning a list replaces its defaults as a whole; to add a key, append to the list instead.
struct InBuildConfig {
  // Strings compare by exact case, so Rose_1 and rose_1 would be two different keys.
  std::vector<std::string> AchiveIconKeys = {"narcissus_1", "narcissus_2", "redcardinal_1", "Rose_1",
                                             "Rose_2",      "IAP_1",       "IAP_2",         "IAP_3",
                                             // the built-in achievements' levels
                                             "explorer_1", "explorer_2", "explorer_3", "traveller_1",
                                             "traveller_2", "traveller_3", "master_1", "master_2", "master_3",
                                             "supporter_1", "supporter_2", "supporter_3"};
  // Keys made of digits are text too: 1598608462025 is far beyond the largest int32_t, 2147483647.
  std::vector<std::string> CardIconKeys = {
      "1598608462025", "1598608536199", "1598608560929", "1598608625974", "1598608662755", "1598608687564",
      "1598608703468", "1598608715280", "1598608727662", "1598608843145", "1598608854102", "1598608865888",
      "1598608882816", "1598608894390", "1598608915209", "1598608923173", "1598608932475", "1598608591699",
      // the built-in collections' cards
      "garden_1", "garden_2", "garden_3", "garden_4", "garden_5", "garden_6", "garden_7", "garden_8", "garden_9",
      "tea_1", "tea_2", "tea_3", "tea_4", "tea_5", "tea_6", "tea_7", "tea_8", "tea_9",
      "sea_1", "sea_2", "sea_3", "sea_4", "sea_5", "sea_6", "sea_7", "sea_8", "sea_9",
      "forest_1", "forest_2", "forest_3", "forest_4", "forest_5", "forest_6", "forest_7", "forest_8", "forest_9",
      "night_1", "night_2", "night_3", "night_4", "night_5", "night_6", "night_7", "night_8", "night_9"};
  std::vector<std::string> CollectionIconKeys = {"birds", "Butterflies", "garden", "tea", "sea", "forest", "night"};
  std::vector<std::string> PremiumOfferDesigns = {"lumenfall_girl", "lumenfall_girl_light"};
};

}  // namespace Configs
