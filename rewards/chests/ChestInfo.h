#pragma once
// One timed chest: its rewards, the tint of its picture, its opening (start and duration) and the
// secret-chest game that may be played on it. The opened state is not stored: a chest is opened
// once it is opening and its end date has passed (the chest service works that out every second).
//
// Dates are UTC and come from engine::DateTime::UtcNow, so tests run on a manual clock. The start
// of an opening is kept in the 64-bit binary form of a date (DateTime::ToBinary); 0 means the
// opening has not started.
#include <cereal/cereal.hpp>
#include <cereal/types/set.hpp>
#include <cereal/types/vector.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "foundation/types/CurrencyType.h"
#include "minigames/secret/MGSecretManager.h"

class IRandomSource;
class ChestManager;

// Only tints the chest picture; the colour table is the chest service's.
enum class ChestColors : int32_t { Brown = 0, Pink = 1, Violet = 2, Green = 3, Blue = 4 };

namespace ChestDates {
// A stored date as read back: none for a value outside the calendar (a damaged file).
std::optional<engine::DateTime> FromStored(int64_t binary);
// For the readers: a stored date that is no date makes the record unreadable.
engine::DateTime FromStoredOrThrow(int64_t binary);
}  // namespace ChestDates

class ChestInfo {
 public:
  struct Reward {
    CurrencyType Type = CurrencyType::Back;
    // How much; once the chest is collected, the amount actually granted.
    int32_t Count = 0;

    bool operator==(const Reward&) const = default;
    template <class Archive>
    void save(Archive& ar) const {
      ar(static_cast<int32_t>(Type), Count);
    }
    template <class Archive>
    void load(Archive& ar) {
      int32_t type = 0;
      ar(type, Count);
      Type = static_cast<CurrencyType>(type);
    }
  };

  // The secret-chest game played on a held chest: at most 24 hours and never longer than the
  // chest's own opening. Three hidden symbols out of the ids 0 to 10, and the ones picked so far.
  class MGSecretInfo final : public MGSecretManager::IItemInfo {
   public:
    static constexpr int32_t SymbolCount = 11;  // ids 0 .. 10
    static constexpr int RightSymbolCount = 3;
    static constexpr engine::TimeSpan MaxDuration = engine::TimeSpan(engine::TimeSpan::TicksPerDay);

    MGSecretInfo() = default;  // for reading
    MGSecretInfo(int id, engine::DateTime startTime, engine::DateTime endDate);

    int Id() const override { return _id; }
    void SetId(int id) { _id = id; }
    bool IsMine() const override { return true; }
    bool IsActive() const override;
    bool IsMaximized() const override { return _isMaximized; }
    void SetIsMaximized(bool value) override { _isMaximized = value; }
    engine::TimeSpan DeltaLeft() const override;
    engine::TimeSpan DeltaTotal() const override { return _deltaTotal; }
    const engine::Sprite* GetIcon() const override;

    engine::DateTime EndDate() const { return _endDateCahced; }
    const std::vector<int32_t>& RightSymbols() const { return _rightSymbols; }
    void SetRightSymbols(std::vector<int32_t> symbols) { _rightSymbols = std::move(symbols); }
    // None until the first pick.
    const std::optional<std::set<int32_t>>& SelectedSymbols() const { return _selectedSymbols; }
    void SetSelectedSymbols(std::optional<std::set<int32_t>> symbols) {
      _selectedSymbols = std::move(symbols);
    }

    // The right symbols in decimal joined by "-", in order ("3-7-0").
    std::string GetRightSymbolsForServer() const;
    // Keeps the pick (once) and tells whether it is one of the right symbols.
    bool TrySelect(int symbolId);
    bool IsRightSymbol(int symbolId) const;
    int RightSelected() const;
    int WrongSelected() const;
    // Draws three new distinct right symbols (replacing any earlier ones) and expands the card.
    // The picks so far are kept.
    void PrepareForNewGame(IRandomSource& random);

    // False until the secret-chest service has registered the game with the server.
    bool IsCreatedOnServer = false;

    template <class Archive>
    void save(Archive& ar) const {
      ar(_endDateCahced.ToBinary(), IsCreatedOnServer, _id, _rightSymbols);
      ar(static_cast<uint8_t>(_selectedSymbols ? 1 : 0));
      if (_selectedSymbols) ar(*_selectedSymbols);
      ar(_isMaximized, _deltaTotal.Ticks());
    }
    template <class Archive>
    void load(Archive& ar) {
      int64_t end = 0;
      ar(end, IsCreatedOnServer, _id, _rightSymbols);
      _endDateCahced = ChestDates::FromStoredOrThrow(end);
      uint8_t hasSelected = 0;
      ar(hasSelected);
      if (hasSelected > 1) throw cereal::Exception("bad selected-symbols flag");
      _selectedSymbols.reset();
      if (hasSelected) {
        std::set<int32_t> selected;
        ar(selected);
        _selectedSymbols = std::move(selected);
      }
      int64_t total = 0;
      ar(_isMaximized, total);
      _deltaTotal = engine::TimeSpan(total);
    }

   private:
    engine::DateTime _endDateCahced;
    int32_t _id = 0;
    std::vector<int32_t> _rightSymbols;
    std::optional<std::set<int32_t>> _selectedSymbols;
    bool _isMaximized = false;
    engine::TimeSpan _deltaTotal;
  };

  ChestInfo() = default;  // for reading
  ChestInfo(int openSeconds, ChestColors color, std::vector<Reward> rewards);
  ChestInfo(const ChestInfo&) = delete;
  ChestInfo& operator=(const ChestInfo&) = delete;

  std::vector<Reward> Rewards;
  // True once the opening has started.
  bool Opening = false;
  ChestColors Color = ChestColors::Brown;
  // None until a secret game is started on the chest.
  std::unique_ptr<MGSecretInfo> MgSecretInfo;

  int32_t OpenTime() const { return _openTime; }
  // The start of the opening; now for a chest that is not opening.
  engine::DateTime GetStartDate() const;
  // The start plus the opening time: for a chest that is not opening, now plus its duration.
  engine::DateTime GetEndDate() const;
  // Stores the start without touching Opening.
  void SetStartDate(engine::DateTime date);
  void StartOpening(engine::DateTime startDate);
  // The price of opening at once, in whole hours left (rounded up), never below 0.
  int GetTicketCost() const;
  // Attaches a new secret game that ends with the chest (at most 24 hours) and draws its symbols.
  void StartNewMiniGame(int id, IRandomSource& random);

  // Set when the chest service granted the chest's rewards in this run; never stored, so a stale
  // window cannot collect the same chest twice.
  bool IsCollected() const { return _collected; }

  template <class Archive>
  void save(Archive& ar) const {
    ar(_dateStartOpen, _openTime, Rewards, Opening, static_cast<int32_t>(Color));
    ar(static_cast<uint8_t>(MgSecretInfo ? 1 : 0));
    if (MgSecretInfo) ar(*MgSecretInfo);
  }
  template <class Archive>
  void load(Archive& ar) {
    int32_t color = 0;
    ar(_dateStartOpen, _openTime, Rewards, Opening, color);
    if (_dateStartOpen != 0) (void)ChestDates::FromStoredOrThrow(_dateStartOpen);
    Color = static_cast<ChestColors>(color);
    uint8_t hasGame = 0;
    ar(hasGame);
    if (hasGame > 1) throw cereal::Exception("bad secret-game flag");
    MgSecretInfo.reset();
    if (hasGame) {
      auto game = std::make_unique<MGSecretInfo>();
      ar(*game);
      MgSecretInfo = std::move(game);
    }
  }

 private:
  friend class ChestManager;
  void MarkCollected() { _collected = true; }

  int64_t _dateStartOpen = 0;
  int32_t _openTime = 0;
  bool _collected = false;
};
