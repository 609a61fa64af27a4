#pragma once
// The secret chest shared with friends. The player's own game lives on a held timed chest
// (ChestInfo::MGSecretInfo): the service registers it with the cloud functions ("app-chest"
// create, retried every 30 s until it works), keeps its share link (asked for again every 10 s
// while none comes) and ends it when its chest goes. Friends who open the link receive one of the
// game's symbols; their side keeps every symbol received in a list of its own, each entry valid
// for 24 hours from the moment it was accepted, written to the friends' file "MgSecrete".
//
// Cards of the home page read both kinds through IItemInfo and listen to OnChestsStateChanged.
// The friends' entries are shared: a card may keep its entry after the list has dropped it.
//
// Windows (the symbol popup, the error toast) go through ISecretWindows, which the menu scene
// sets when its window manager is up; before that, and after the scene has gone, nothing opens.
// Main thread only; dates come from engine::DateTime::UtcNow, so tests run on a manual clock.
#include <cereal/cereal.hpp>
#include <cereal/types/string.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "foundation/data/files/Serializer.h"
#include "foundation/types/CurrencyType.h"

namespace engine {
struct Sprite;
class FrameLoop;
}  // namespace engine
namespace Corvanta {
class FirebaseMGSecret;
}
class ChestInfo;
class ChestManager;
class IFileManager;
class MiniGamesConfig;
class AnalyticsController;
class IRandomSource;

class MGSecretManager {
 public:
  static constexpr int MAX_SYMBOL_ID = 11;  // symbol ids are 0 .. 10
  static constexpr const char* PREFS_KEY_TIME_START_NEW = "gm_secret_time_to_start";
  static constexpr const char* PREFS_KEY_ID = "gm_secret_last_id";
  static constexpr const char* POPUP_ERROR_GET_HEADER = "popup_error_header";
  static constexpr const char* POPUP_ERROR_GET_DESCRIPTION = "mg_secrete_error_cant_open";
  static constexpr const char* POPUP_ERROR_BUTTON = "Ok";
  static constexpr double CreateRetrySeconds = 30.0;
  static constexpr double LinkRetrySeconds = 10.0;
  // How long a friend's symbol stays, counted from its acceptance; also the pause between two
  // own games.
  static constexpr engine::TimeSpan EntryLifetime = engine::TimeSpan(engine::TimeSpan::TicksPerDay);

  // What a home-screen secret-chest card shows: the player's own game or a friend's.
  class IItemInfo {
   public:
    virtual ~IItemInfo() = default;
    virtual int Id() const = 0;
    virtual bool IsMine() const = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsMaximized() const = 0;
    virtual void SetIsMaximized(bool value) = 0;
    // Negative once the game is over.
    virtual engine::TimeSpan DeltaLeft() const = 0;
    virtual engine::TimeSpan DeltaTotal() const = 0;
    // Null when there is no picture.
    virtual const engine::Sprite* GetIcon() const = 0;
  };

  // One symbol received from a friend's chest: the record of the cloud's "get" answer and an
  // entry of the friends' file.
  class SymbolInfo final : public IItemInfo {
   public:
    static constexpr size_t MaxJsonBytes = 4096;
    static constexpr size_t MaxOwnerIdLength = 128;

    // {"game_id": int32, "friend_symbol": int32, "end": int64 ms since 1970 UTC, "owner": text}.
    // None unless the body is such an object: every field present with its type, the symbol in
    // 0 .. 10, the owner a plain user id and "end" a date of the calendar. Bounded before it
    // builds anything; never throws.
    static std::optional<SymbolInfo> FromJson(std::string_view body);

    int Id() const override { return _id; }
    void SetId(int32_t id) { _id = id; }
    bool IsMine() const override { return false; }
    // LocalEnd is later than now.
    bool IsActive() const override;
    bool IsMaximized() const override { return _isMaximized; }
    void SetIsMaximized(bool value) override { _isMaximized = value; }
    // LocalEnd minus now.
    engine::TimeSpan DeltaLeft() const override;
    engine::TimeSpan DeltaTotal() const override { return _deltaTotal; }
    void SetDeltaTotal(engine::TimeSpan total) { _deltaTotal = total; }
    // The picture of the symbol in the mini games' tile pack.
    const engine::Sprite* GetIcon() const override;

    // The local end once accepted, else the friend's end (EndTimestamp).
    engine::DateTime LocalEnd() const;
    void SetLocalEnd(engine::DateTime end) { _localTime = end; }
    bool HasLocalEnd() const { return _localTime.has_value(); }

    int32_t Symbol = 0;         // "friend_symbol": 0 .. 10
    int64_t EndTimestamp = 0;   // "end": the friend's game ends, ms since 1970-01-01 UTC
    std::string OwnerId;        // "owner": the chest owner's backend user id

    bool operator==(const SymbolInfo& other) const;

    template <class Archive>
    void save(Archive& ar) const {
      ar(_id, Symbol, EndTimestamp, OwnerId);
      ar(static_cast<uint8_t>(_localTime ? 1 : 0));
      if (_localTime) ar(_localTime->ToBinary());
      ar(_isMaximized, _deltaTotal.Ticks());
    }
    template <class Archive>
    void load(Archive& ar) {
      ar(_id, Symbol, EndTimestamp, OwnerId);
      if (OwnerId.size() > MaxOwnerIdLength) throw cereal::Exception("owner id too long");
      uint8_t hasLocal = 0;
      ar(hasLocal);
      if (hasLocal > 1) throw cereal::Exception("bad local-end flag");
      _localTime.reset();
      if (hasLocal) {
        int64_t binary = 0;
        ar(binary);
        auto date = engine::DateTime::FromBinary(binary);
        if (!date) throw cereal::Exception("local end outside the calendar");
        _localTime = *date;
      }
      int64_t total = 0;
      ar(_isMaximized, total);
      _deltaTotal = engine::TimeSpan(total);
    }

   private:
    int32_t _id = 0;  // "game_id"
    std::optional<engine::DateTime> _localTime;
    bool _isMaximized = false;
    engine::TimeSpan _deltaTotal;
  };

  // The friends' file: the received symbols in order of arrival.
  class SavedSymbols {
   public:
    static constexpr uint64_t MaxEntries = 4096;

    std::vector<std::shared_ptr<SymbolInfo>> FriendsSecretSymbols;

    template <class Archive>
    void save(Archive& ar) const {
      uint64_t count = 0;
      for (const auto& entry : FriendsSecretSymbols) count += entry ? 1 : 0;
      ar(cereal::make_size_tag(count));
      for (const auto& entry : FriendsSecretSymbols) {
        if (entry) ar(*entry);
      }
    }
    template <class Archive>
    void load(Archive& ar) {
      uint64_t count = 0;
      ar(cereal::make_size_tag(count));
      if (count > MaxEntries) throw cereal::Exception("more friends' symbols than we keep");
      FriendsSecretSymbols.clear();
      for (uint64_t i = 0; i < count; ++i) {
        auto entry = std::make_shared<SymbolInfo>();
        ar(*entry);
        FriendsSecretSymbols.push_back(std::move(entry));
      }
    }
  };

  // The windows the service opens, given by the menu scene.
  class ISecretWindows {
   public:
    virtual ~ISecretWindows() = default;
    // SecretSymbolPopupWindow with the symbol's picture (null when the pack has none).
    virtual void ShowSymbolPopup(const engine::Sprite* icon, int symbol) = 0;
    // ToastInfoWindow with the translated title and text and the button text as given.
    virtual void ShowToast(const std::string& titleKey, const std::string& descriptionKey,
                           const std::string& button) = 0;
  };

  // Why CanStartNewGame refuses a chest.
  enum class StartRefusal {
    None,
    NoChest,
    GameRunning,   // an own game is still active
    TooSoon,       // the last own game started less than 24 hours ago
    ChestOpened,   // the chest's opening has ended
    ChestTooShort, // the chest ends within mgame_secret_min_chest_time minutes
  };

  // What a card's timer shows for its entry, step by step: whole hours while more than one hour
  // is left, else whole minutes (at least 1).
  struct CardTime {
    bool hours = false;        // counting hours (else minutes)
    int count = 0;             // the whole hours or minutes left
    std::string text;          // "2h", "30m"
    float fill = 0;            // time left against the whole: count / whole units of DeltaTotal
    double nextStepSeconds = 0;  // 900 while hours are shown, else 15
  };

  struct Deps {
    IFileManager& files;
    Corvanta::FirebaseMGSecret& cloud;
    ChestManager& chests;
    AnalyticsController& analytics;
    IRandomSource& random;
    engine::FrameLoop& loop;  // the retries' waits
  };

  explicit MGSecretManager(Deps deps);
  ~MGSecretManager();
  MGSecretManager(const MGSecretManager&) = delete;
  MGSecretManager& operator=(const MGSecretManager&) = delete;

  // Finds the own game on the held chests (registering it or asking for its link), loads the
  // friends' file and checks its entries, and listens to the cloud, the chests and new sessions.
  void Initialize();
  // Stops listening and retrying; safe to call twice. The cloud side must outlive it.
  void Dispose();

  // Set by the menu scene (null when it goes).
  void SetWindows(ISecretWindows* windows) { _windows = windows; }
  ISecretWindows* Windows() const { return _windows; }
  // The chest picture and the symbols' tile pack; set by the menu scene, which owns it.
  void SetConfig(const MiniGamesConfig* config);

  // The own game or the friends' list changed in a way the cards show.
  engine::Event<> OnChestsStateChanged;

  bool IsShareReady() const { return !_shareLink.empty(); }
  const std::string& ShareLink() const { return _shareLink; }
  // The chest of the own active game, or null.
  std::shared_ptr<ChestInfo> GetMyChest() const { return _currentPlayingChest; }
  // The stored list itself, oldest first; entries past their 24 hours stay until the next check.
  std::vector<std::shared_ptr<SymbolInfo>>& GetFriendsSymbols();
  // Marks the pick in the own game (once) and saves; true when it is one of the right symbols,
  // false without an own game.
  bool TrySelectSymbol(int symbolId);
  // An active entry of that owner and game (the id as decimal text) is in the list.
  bool IsFriendChestAlreadyReceived(std::string_view chestOwnerId, std::string_view gameId) const;
  // The friends' file, then the chests file (the own game lives in its chest).
  void Save();

  static const engine::Sprite* GetMyChestIcon() { return s_instance ? s_instance->_chestIcon : nullptr; }
  // Picture (symbolId modulo the pack's pictures) of the mini games' tile pack; null without one.
  static const engine::Sprite* GetSymbolIcon(int symbolId);

  // Accepts a friend's symbol (also the developer panel's way in): a record no longer active
  // counts as a chest that is gone; one already held is ignored; otherwise it becomes an entry
  // valid for 24 hours, is saved and shown in the popup. None is ignored.
  void SymbolReceivedCallback(std::optional<SymbolInfo> record);
  // The own game ends with its chest (any removed chest may be given); the destroy request goes
  // out and the share link is forgotten.
  void DeleteActiveGame(const std::shared_ptr<ChestInfo>& chest);
  // Drops the expired entries (saving at once) and asks the cloud again for the others.
  void CheckFriendsValid();

  StartRefusal WhyCannotStartNewGame(const std::shared_ptr<ChestInfo>& chest) const;
  bool CanStartNewGame(const std::shared_ptr<ChestInfo>& chest) const {
    return WhyCannotStartNewGame(chest) == StartRefusal::None;
  }
  // Starts an own game on the chest: the next game id, three right symbols, at most 24 hours,
  // registered with the cloud. False when CanStartNewGame refuses.
  bool StartNewGame(const std::shared_ptr<ChestInfo>& chest);

  // The card timer of one entry (a whole of less than one unit fills 0).
  static CardTime GetCardTime(const IItemInfo& item);
  // The win's rewards for analytics: counts summed per currency, in order of first appearance.
  static std::vector<std::pair<CurrencyType, int>> RewardsByCurrency(const ChestInfo& chest);

  // A registration or a link request is under way (or waiting for its retry).
  bool IsCreatingOnServer() const { return _creatingNewGameOnServer; }
  bool IsGettingLink() const { return _gettingLink; }

 private:
  void CreateChestOnServer(bool force);
  void ForgetOwnGame();
  void CacheShareLink();
  void OnFriedChestRemoved(const std::string& ownerId, int gameId);
  void OnSymbolReceivedErrorCallback(const std::string& message);
  void ShowErrorToast();
  void LoadSymbols();
  bool SaveSymbols();

  inline static MGSecretManager* s_instance = nullptr;
  bool _attached = false;  // the cloud side asks us about held chests

  Deps _deps;
  ISecretWindows* _windows = nullptr;
  const MiniGamesConfig* _mgConfig = nullptr;
  const engine::Sprite* _chestIcon = nullptr;
  std::shared_ptr<ChestInfo> _currentPlayingChest;
  std::unique_ptr<SavedSymbols> _savedSymbols;
  std::vector<std::shared_ptr<SymbolInfo>> _noSymbols;
  std::string _shareLink;
  bool _creatingNewGameOnServer = false;
  bool _gettingLink = false;
  std::unique_ptr<engine::RoutineHost> _retries;
  engine::RoutineHandle _createRetry;  // the pending 30 s retry of the registration
  engine::RoutineHandle _linkRetry;    // the pending 10 s retry of the link
  uint64_t _gameGeneration = 0;        // answers for an own game that has gone are dropped
  engine::SubscriptionBag _subscriptions;
  engine::Lifetime _lifetime;
};

template <>
struct DataFiles::RecordType<MGSecretManager::SymbolInfo> {
  static constexpr uint32_t Tag = DataFiles::FourCC("SSYM");
  static constexpr uint16_t Schema = 1;
};

template <>
struct DataFiles::RecordType<MGSecretManager::SavedSymbols> {
  static constexpr uint32_t Tag = DataFiles::FourCC("SSYL");
  static constexpr uint16_t Schema = 1;
};
