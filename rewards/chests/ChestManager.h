#pragma once
// The timed-chest service: the only owner of the player's timed chests and of the chests file.
// It makes new chests (rewards drawn from the remote reward table, a colour, an opening time that
// grows with every chest the player has had), keeps up to six in slots, starts their openings,
// tells its listeners every second how the openings advance and when one has finished, grants the
// rewards of a collected chest through the wallet and writes the whole container after every
// change.
//
// Slots are list positions: removing a chest moves the later ones down a slot, so whoever collects
// or removes a chest calls UpdateAllViews right after. Dates come from engine::DateTime::UtcNow
// and random numbers from the injected source, so tests script both. Main thread only; the file
// is written on a worker of the given pool (the newest image wins), or at once without one.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "foundation/data/prefs/PrefsValue.h"
#include "foundation/types/CurrencyType.h"
#include "rewards/chests/ChestContainer.h"
#include "rewards/chests/ChestInfo.h"
#include "rewards/chests/IChestGrants.h"

class IFileManager;
class MainTimer;
class AnalyticsController;
class ShopContainer;
class IRandomSource;
class LatestFileWriter;
namespace engine {
class ThreadPool;
}

class ChestManager final : public IChestGrants {
 public:
  static constexpr const char* ChestsIndexKey = "chests_index_key";
  static constexpr int GroupCount = 3;
  static constexpr int RewardsPerChest = 3;

  // What the page shows of one held chest; made at start and when a chest takes a slot, never saved.
  class ChestViewInfo {
   public:
    explicit ChestViewInfo(std::shared_ptr<ChestInfo> chest);

    std::shared_ptr<ChestInfo> Chest;
    engine::DateTime EndTime;    // set while the chest is opening
    engine::DateTime StartTime;  // set while the chest is opening
    bool Opened = false;
    // The opening finished and OnOpenChest is still owed.
    bool ReadyToOpen = false;

    // Seconds until the end (negative once it passed).
    float Left() const;
    // Seconds of the whole opening.
    float Full() const;
    // 0 at the start, 1 at the end; 1 for an opening of no time at all.
    float Progress() const;

    void UpdateOpening();
    // Starts the chest's opening one second ago and takes its dates.
    void StartOpening();
  };

  // One entry of a reward group: the currency and the exclusive upper bound of the drawn count.
  struct RewardEntry {
    CurrencyType Type = CurrencyType::Back;
    int32_t Max = 0;
    bool operator==(const RewardEntry&) const = default;
  };
  using RewardGroup = std::vector<RewardEntry>;
  // Groups 0, 1 and 2: fewer than 10, 10 to 99, and 100 or more completed levels.
  using RewardTable = std::array<RewardGroup, GroupCount>;

  struct Deps {
    IFileManager& files;
    MainTimer& timer;
    AnalyticsController& analytics;
    IRandomSource& random;
    // The number of completed levels (the level records marked completed).
    std::function<int()> completedLevels;
    // Where the chests file is written; none writes it at once on the main thread.
    engine::ThreadPool* pool = nullptr;
  };

  explicit ChestManager(Deps deps);
  ~ChestManager() override;
  ChestManager(const ChestManager&) = delete;
  ChestManager& operator=(const ChestManager&) = delete;

  // The wallet grants the rewards of collected chests; it is built after this service (it makes
  // chests through it), so it is handed over before Initialize.
  void SetWallet(ShopContainer& wallet) { _wallet = &wallet; }

  // Reads the parameters and the chests file, runs the second tick once and listens to the timer
  // and to new analytics sessions. A file that does not read is set aside as "chests.info.damaged".
  void Initialize();
  // Stops listening and waits until the last image of the chests file is on the disk.
  void Dispose();

  // Re-reads chests_param_t0, chests_param_k and the reward table.
  void UpdateParameters();
  // A new chest that is not yet held; the chest counter does not move.
  std::shared_ptr<ChestInfo> GenerateChest() override;
  // The opening time of the chest with counter n, in seconds: (t0 + n^k) minutes, the minutes
  // rounded half to even; 0 for a negative or undefined value, at most the largest int.
  int GetSeconds(int n) const;
  bool HasPlace() const override;
  bool IsAlreadyAdded(const ChestInfo& chest) const;
  // Puts the chest in the next free slot; false (nothing changes) when it is held or no slot is free.
  bool TryAddChest(std::shared_ptr<ChestInfo> chest) override;
  // Starts the opening of a held chest's entry (callers use it for a chest not yet opening).
  bool TryOpenChest(ChestViewInfo* entry);
  // False when the chest is not held or already opening.
  bool TryOpenChest(const std::shared_ptr<ChestInfo>& chest);
  // Grants the rewards (what was granted is written back into them), removes the chest and reports
  // it. False, and nothing granted, for a chest already collected in this run or without a wallet.
  bool AddRewardAndRemoveChest(const std::shared_ptr<ChestInfo>& chest);
  // Removes a held chest (OnRemoved, saved); for a chest that was never held only the counter moves.
  void RemoveChest(const std::shared_ptr<ChestInfo>& chest);
  // Writes the whole container (its bytes are made here; with a pool the disk write runs on a
  // worker and a later save replaces one still waiting). False when the image did not encode or,
  // written at once, did not reach the disk; the chests stay in memory and the next save tries again.
  bool Save();
  // Blocks until the chests file holds the last save (tests, tools, the end of a run).
  bool WaitForSaves(double timeoutSeconds = -1.0) const;

  // Null for a slot past the last held chest.
  ChestViewInfo* GetChestView(int slot) const;
  // OnFullUpdateChest for every slot, held or empty.
  void UpdateAllViews();
  std::vector<std::shared_ptr<ChestInfo>> GetChestsCopy() const;
  std::vector<ChestViewInfo*> GetChestViewsCopy() const;
  // The first held chest whose secret game exists and is still running.
  std::shared_ptr<ChestInfo> GetWithStartedMinigame() const;
  bool AnyOpened() const;
  bool HasAdditional() const;
  bool TryMoveAdditionalToContainer();
  // The tints of a chest picture; any colour outside Pink .. Blue gets the Brown row.
  static void GetChestColors(ChestColors color, engine::Color& boards, engine::Color& lines,
                             engine::Color& shadow);

  // The second tick: owed OnOpenChest events first, else OnUpdateSeconds and the state check.
  // Allocates nothing.
  void UpdateStates();

  // The chest counter that drives the opening time (stored under ChestsIndexKey).
  int ChestIndex();
  int32_t T0() const { return _t0; }
  float K() const { return _k; }
  const RewardTable& Rewards() const { return _rewards; }

  // The reward table text: three bracketed groups joined by "],[", entries "type:max". None, with
  // the error logged, when it is not at least three groups of at least three valid entries.
  static std::optional<RewardTable> ParseRewards(std::string_view text);

  engine::Event<int> OnOpenChest;        // slot: its opening has just finished
  engine::Event<int> OnFullUpdateChest;  // slot: redraw it completely
  engine::Event<int> OnUpdateSeconds;    // slot: a second passed for a chest not yet opened
  engine::Event<const std::shared_ptr<ChestInfo>&> OnRemoved;

 private:
  int SlotOf(const ChestInfo& chest) const;
  void LoadContainer();
  void IncreaseChestIndex();
  void Append(std::shared_ptr<ChestInfo> chest);

  Deps _deps;
  ShopContainer* _wallet = nullptr;
  std::unique_ptr<ChestContainer> _chestContainer;
  std::unique_ptr<LatestFileWriter> _writer;
  std::vector<std::unique_ptr<ChestViewInfo>> _chestViews;
  int32_t _t0 = 1;
  float _k = 2.0f;
  RewardTable _rewards;
  bool _hasRewards = false;
  Tools::PrefsInt _chestIndex;
  engine::SubscriptionBag _subscriptions;
};
