/*
 * Builds the paths of the data files under the persistent folder, creates folders there and fills
 * them with shipped files. Initialize has to run before the path getters are used, because they
 * join names to folder strings that stay empty until then. Integer keys go straight into a file
 * name, while text keys pass through KeyedPath, which answers an empty string for a refused key;
 * the copying and offer-design code takes that empty path as nothing to read or write. Offer
 * designs are written on threads kept in _writers, which the destructor joins.
 */
#include "foundation/data/files/AFileManager.h"

#include "engine/files/DataPaths.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileExtensions.h"

using engine::FileIO;

namespace {

// Keys come from servers; show them in logs without letting them shape the log line.
std::string Printable(std::string_view text) {
  // Looks at the first 200 bytes at most and writes each byte outside printable ASCII as a hex
  // escape. A newline, 0x0a, has the halves 0 and 10 and comes out as the four characters \x0a.
  std::string out;
  for (char c : text.substr(0, 200)) {
    // Plain char may be signed; a byte such as 0xe9 would then be negative, and so would its index
    // into the hex table.
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) {
      out += c;
    } else {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

// Key 12 with ".fm" gives "12.fm" in the folder. A number prints only as digits and perhaps a
// minus sign, so no check of the name is needed here.
std::string Keyed(const std::string& folder, int32_t key, std::string_view extension) {
  return FileIO::Join(folder, std::to_string(key) + std::string(extension));
}

}  // namespace

AFileManager::AFileManager(ScriptablePaths paths, Configs::InBuildConfig inBuildConfig)
    : _filePaths(std::move(paths)), _inBuildConfig(std::move(inBuildConfig)) {}

// The list is swapped out under the lock and joined outside it, so the mutex is not held while
// writes and their callbacks finish. Each thread has to be joined, since destroying a joinable
// std::thread ends the program.
AFileManager::~AFileManager() {
  std::vector<std::thread> writers;
  {
    std::lock_guard lock(_writersMutex);
    writers.swap(_writers);
  }
  for (std::thread& t : writers) {
    if (t.joinable()) t.join();
  }
}

Tools::PrefsString& AFileManager::HudPath() {
  static Tools::PrefsString hudPath("theme_hud_path", false);
  return hudPath;
}

std::string AFileManager::PersistentPath() const {
  return engine::DataPaths::PersistentDataPath();
}
std::string AFileManager::StreamingAssetsPath() const {
  return engine::DataPaths::StreamingAssetsPath();
}

// Order matters: the saves and server paths are set before the paths built on them, and the
// folders come before the icon copy at the end, which writes into them.
void AFileManager::Initialize() {
  const ScriptablePaths& f = _filePaths;
  const std::string p = PersistentPath();
  DDebug::Log([&] { return "File manager init with base path " + p; });
  const std::string m = FileIO::Join(p, f.MainFolder);

  _savesPath = FileIO::Join(m, f.SavesSubfolder);
  _levelsPath = FileIO::Join(m, f.LevelsSubfolder);
  _levelsInformationPath = FileIO::Join(_savesPath, f.LevelInfoSubfolder);
  _gameScreenPath = FileIO::Join(_savesPath, f.GameScreenFilename);
  _weekLevelsInformationPath = FileIO::Join(FileIO::Join(m, f.WeekSubfolder), f.WeekInfoSubfolder);
  _weekLevelsProgressPath = FileIO::Join(FileIO::Join(m, f.WeekSubfolder), f.WeekProgressSubfolder);
  _chestsInfoPath = FileIO::Join(m, f.ChestsInfoSubfolder);
  _mgSecretInfoPath = FileIO::Join(m, f.MGChestsInfoSubfolder);
  _twoPlayersProgressPath =
      FileIO::Join(FileIO::Join(m, f.TwoPlayersSubfolder), f.TwoPlayersProgressSubfolder);

  _serverPath = FileIO::Join(m, f.ServersSubfolder);
  _chaptersDbPath = FileIO::Join(_serverPath, f.ChaptersDbFilename);
  _levelsDbPath = FileIO::Join(_serverPath, f.LevelsDbFilename);
  _achievementsDbPath = FileIO::Join(_serverPath, f.AchievementsDbFilename);
  _collectionsDbPath = FileIO::Join(_serverPath, f.CollectionsDbFilename);
  _cardsDbPath = FileIO::Join(_serverPath, f.CardsDbFilename);
  _localizationsDbPath = FileIO::Join(_serverPath, f.LocalizationsDbFilename);
  _serversDbPath = FileIO::Join(_serverPath, f.ServersDbFilename);
  FileExtensions::CreateDirectoryIfNull(_serverPath);

  _achievementsIconsPath = FileIO::Join(_serverPath, f.AchivementsIcons);
  FileExtensions::CreateDirectoryIfNull(_achievementsIconsPath);
  _collectionsIconsPath = FileIO::Join(_serverPath, f.CollectionsIcons);
  FileExtensions::CreateDirectoryIfNull(_collectionsIconsPath);
  _cardsIconsPath = FileIO::Join(_serverPath, f.CardIcons);
  FileExtensions::CreateDirectoryIfNull(_cardsIconsPath);
  _premiumOfferPath = FileIO::Join(m, f.PremiumOfferFolder);
  FileExtensions::CreateDirectoryIfNull(_premiumOfferPath);

  for (const std::string* folder :
       {&_savesPath, &_levelsPath, &_levelsInformationPath, &_weekLevelsInformationPath,
        &_weekLevelsProgressPath, &_chestsInfoPath, &_twoPlayersProgressPath}) {
    FileExtensions::CreateDirectoryIfNull(*folder);
  }

  _themeHudsPath = FileIO::Join(_serverPath, f.ThemeHuds);
  // Stored again at every start, so the published path follows the current persistent folder.
  HudPath().Set(_themeHudsPath);
  FileExtensions::CreateDirectoryIfNull(_themeHudsPath);
  _themePreviewsPath = FileIO::Join(_serverPath, f.ThemePreviews);
  FileExtensions::CreateDirectoryIfNull(_themePreviewsPath);

  // With nothing stored the last version reads as 0, which differs from 7, so a first run writes
  // it and later runs leave the preference alone.
  if (LastModernVersion() != MODERN_VERSION) SetLastModernVersion(MODERN_VERSION);

  CopyIconsFromStreamingAssets();
}

std::string AFileManager::GetLevelSourcePath(int32_t levelKey) const {
  return Keyed(_levelsPath, levelKey, ".fm");
}
std::string AFileManager::GetLevelProgressPath(int32_t levelKey) const {
  return Keyed(_savesPath, levelKey, ".a");
}
std::string AFileManager::GetLevelInformationPath(int32_t levelKey) const {
  return Keyed(_levelsInformationPath, levelKey, ".aa");
}
std::string AFileManager::GetWeekLevelInformationPath(int32_t levelKey) const {
  return Keyed(_weekLevelsInformationPath, levelKey, ".wi");
}
std::string AFileManager::GetWeekLevelProgressPath(int32_t levelKey) const {
  return Keyed(_weekLevelsProgressPath, levelKey, ".wp");
}
std::string AFileManager::GetTwoPlayersProgressPath() const {
  return FileIO::Join(_twoPlayersProgressPath, "p.tp");
}
std::string AFileManager::GetChestsInfoPath() const {
  return FileIO::Join(_chestsInfoPath, "chests.info");
}

// The key is checked both alone and as the finished name, because a suffix can hide what the key
// was: ".." with ".png" becomes "...png". A good key such as "en" with the language prefix and
// suffix gives "Localization_en.dat".
std::string AFileManager::KeyedPath(const std::string& folder, std::string_view prefix, std::string_view key,
                                    std::string_view suffix, std::string_view what) const {
  std::string name = std::string(prefix) + std::string(key) + std::string(suffix);
  if (!engine::PathComponent::IsSafe(key) || !engine::PathComponent::IsSafe(name)) {
    DDebug::LogErrorFormat("[FileManager] refused {0} key \"{1}\": not a plain file name", what,
                           Printable(key));
    return {};
  }
  return FileIO::Join(folder, name);
}

std::string AFileManager::GetAchievementIconPath(std::string_view key) const {
  return KeyedPath(_achievementsIconsPath, "", key, ".png", "achievement icon");
}
std::string AFileManager::GetCollectionIconPath(std::string_view key) const {
  return KeyedPath(_collectionsIconsPath, "", key, ".png", "collection icon");
}
std::string AFileManager::GetCardIconPath(std::string_view key) const {
  return KeyedPath(_cardsIconsPath, "", key, ".png", "card icon");
}
// No suffix is added for theme images and previews, so the key has to carry its own file
// extension.
std::string AFileManager::GetThemeHudPath(std::string_view key) const {
  return KeyedPath(_themeHudsPath, "", key, "", "theme image");
}
std::string AFileManager::GetThemePreviewPath(std::string_view key) const {
  return KeyedPath(_themePreviewsPath, "", key, "", "theme preview");
}
std::string AFileManager::GetLangInfoPath(std::string_view key) const {
  return KeyedPath(_serverPath, "Localization_", key, ".dat", "language");
}
std::string AFileManager::GetPremiumOfferPath(std::string_view key) const {
  return KeyedPath(_premiumOfferPath, "", key, ".asset", "offer design");
}

void AFileManager::CopeLevelFromSteamingAssets(int32_t levelKey, bool replace,
                                               std::function<void()> endCallback) {
  // Worked out at the first copy and then kept. StreamingAssetsPath is virtual, and a call from
  // the constructor would not reach an override in a derived class.
  if (_levelsStreamingFolder.empty()) {
    _levelsStreamingFolder = FileIO::Join(StreamingAssetsPath(), _filePaths.InBuildLevelsFolder);
  }
  CopyFileFromStreaming(Keyed(_levelsStreamingFolder, levelKey, ".fm"), GetLevelSourcePath(levelKey), replace,
                        std::move(endCallback));
}

// Runs on the calling thread and holds the whole file in memory. Each way out goes through done,
// also after a failed read or write, so the callback tells that the attempt is over and not that
// the target exists.
void AFileManager::CopyFileFromStreaming(const std::string& from, const std::string& to, bool replace,
                                         std::function<void()> endCallback) {
  auto done = [&] {
    if (endCallback) endCallback();
  };
  if (to.empty() || from.empty()) return done();
  // An empty target is a copy that never finished: it is made again.
  const std::optional<uint64_t> size = FileIO::FileSize(to);
  // Without replace, a target of one byte or more is kept; a size of 0, or no size at all, lets
  // the copy go on.
  if (size && *size > 0 && !replace) return done();
  // A shipped file that isn't there ends the copy without a log entry, unlike one that can't be
  // read.
  if (!FileIO::IsFile(from)) return done();
  std::vector<uint8_t> bytes;
  if (engine::IoResult read = FileIO::ReadAllBytes(from, bytes); !read) {
    DDebug::LogErrorFormat("[FileManager] copy {0}: {1}", from, read.error);
    return done();
  }
  // Nothing to write from an empty source; the target stays as it was.
  if (bytes.empty()) return done();
  if (engine::IoResult written = FileIO::WriteAllBytesAtomic(to, bytes); !written) {
    DDebug::LogErrorFormat("[FileManager] copy to {0}: {1}", to, written.error);
  }
  done();
}

void AFileManager::CopyIconsFromStreamingAssets() {
  const ScriptablePaths& f = _filePaths;
  const std::string icons = FileIO::Join(StreamingAssetsPath(), f.InBuildIconsFolder);
  // The target getter is a parameter because each group has its own folder and naming. It also
  // vets the key: a refused one gives an empty target and is skipped before the key is used in a
  // source path.
  auto copyAll = [&](const std::vector<std::string>& keys, const std::string& folder, auto targetOf,
                     std::string_view extension) {
    for (const std::string& key : keys) {
      std::string target = targetOf(key);
      if (target.empty()) continue;
      // Replace is false, so icons and designs already in place survive later starts, even when
      // the shipped file under the same key has changed.
      CopyFileFromStreaming(FileIO::Join(folder, key + std::string(extension)), target, false, nullptr);
    }
  };
  copyAll(
      _inBuildConfig.AchiveIconKeys, FileIO::Join(icons, f.InBuildAchievesIocnsFolder),
      [&](const std::string& k) { return GetAchievementIconPath(k); }, ".png");
  copyAll(
      _inBuildConfig.CardIconKeys, FileIO::Join(icons, f.InBuildCardIconsFolder),
      [&](const std::string& k) { return GetCardIconPath(k); }, ".png");
  copyAll(
      _inBuildConfig.CollectionIconKeys, FileIO::Join(icons, f.InBuildCollectionIconsFolder),
      [&](const std::string& k) { return GetCollectionIconPath(k); }, ".png");
  // Designs lie directly under the streaming-assets folder, not under the icons folder as the
  // three groups above do.
  copyAll(
      _inBuildConfig.PremiumOfferDesigns,
      FileIO::Join(StreamingAssetsPath(), f.InBuildDesignPremiumOfferFolder),
      [&](const std::string& k) { return GetPremiumOfferPath(k); }, ".asset");
}

int32_t AFileManager::LastModernVersion() const {
  return engine::PlayerPrefs::GetInt(LastModernVersionKey, 0);
}
void AFileManager::SetLastModernVersion(int32_t version) {
  engine::PlayerPrefs::SetInt(LastModernVersionKey, version);
}

// A refused key, a missing file and a failed read all give nullopt. Only the missing file leaves
// no log entry, so it can be taken as a design not saved yet.
std::optional<std::vector<uint8_t>> AFileManager::GetPremiumOfferDesign(std::string_view key) const {
  const std::string path = GetPremiumOfferPath(key);
  if (path.empty() || !FileIO::Exists(path)) return std::nullopt;
  std::vector<uint8_t> bytes;
  if (engine::IoResult read = FileIO::ReadAllBytes(path, bytes); !read) {
    DDebug::LogErrorFormat("[FileManager] offer design {0}: {1}", path, read.error);
    return std::nullopt;
  }
  return bytes;
}

// The callback runs on the writer thread, so it must not assume the caller's thread. A refused key
// still starts a thread, which writes nothing and reports false; the caller thus gets its answer
// the same way in both cases.
void AFileManager::SavePremiumOfferDesignAsync(std::string_view key, std::vector<uint8_t> assetBytes,
                                               std::function<void(bool ok)> endCallback) {
  // Built before the thread starts, because key is only a view and its text may be gone once this
  // call returns. The thread owns its path, bytes and callback and uses no member of this object.
  std::string path = GetPremiumOfferPath(key);
  std::lock_guard lock(_writersMutex);
  _writers.emplace_back([path = std::move(path), bytes = std::move(assetBytes), cb = std::move(endCallback)] {
    bool ok = false;
    if (!path.empty()) {
      engine::IoResult written = FileIO::WriteAllBytesAtomic(path, bytes);
      ok = written.ok;
      if (!ok) DDebug::LogErrorFormat("[FileManager] offer design {0}: {1}", path, written.error);
    }
    if (cb) cb(ok);
  });
}
