/*
 * Works out a chest's timing, price and secret game from a stored start date and a duration in
 * seconds. Nothing is counted down: what is left is computed from the current time at each call.
 * StartOpening records the start, the end date and the price follow from it, and StartNewMiniGame
 * gives the game that same span, cut to a day, before drawing its symbols.
 */
#include "rewards/chests/ChestInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "puzzle/levels/RandomSource.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

namespace ChestDates {

std::optional<DateTime> FromStored(int64_t binary) {
  std::optional<DateTime> date = DateTime::FromBinary(binary);
  if (date && date->Kind() == DateTimeKind::Local) return date->ToUniversalTime();
  return date;
}

DateTime FromStoredOrThrow(int64_t binary) {
  std::optional<DateTime> date = FromStored(binary);
  if (!date) throw cereal::Exception("stored date outside the calendar");
  return *date;
}

}  // namespace ChestDates

// ---- the secret game ------------------------------------------------------------------------

ChestInfo::MGSecretInfo::MGSecretInfo(int id, DateTime startTime, DateTime endDate)
    : _id(id), _isMaximized(true) {
  // A 30-hour opening begun 10 hours ago is over the limit, so it is recounted from now as 20
  // hours and ends with the chest. One of 48 hours begun now is still too long and gets its end
  // cut to 24 hours from now.
  TimeSpan total = endDate - startTime;
  // A chest that opens in more than a day gets a game of a day at most, counted from now.
  if (total >= MaxDuration) {
    startTime = DateTime::UtcNow();
    total = endDate - startTime;
  }
  if (total >= MaxDuration) {
    endDate = startTime + MaxDuration;
    total = MaxDuration;
  }
  _endDateCahced = endDate;
  _deltaTotal = total;
}

bool ChestInfo::MGSecretInfo::IsActive() const {
  return _endDateCahced > DateTime::UtcNow();
}

TimeSpan ChestInfo::MGSecretInfo::DeltaLeft() const {
  return _endDateCahced - DateTime::UtcNow();
}

const engine::Sprite* ChestInfo::MGSecretInfo::GetIcon() const {
  return MGSecretManager::GetMyChestIcon();
}

std::string ChestInfo::MGSecretInfo::GetRightSymbolsForServer() const {
  std::string text;
  for (size_t i = 0; i < _rightSymbols.size(); ++i) {
    if (i > 0) text += '-';
    text += std::to_string(_rightSymbols[i]);
  }
  return text;
}

bool ChestInfo::MGSecretInfo::TrySelect(int symbolId) {
  // Created on the first pick; the set then ignores a repeated pick, though the answer is given
  // again.
  if (!_selectedSymbols) _selectedSymbols.emplace();
  _selectedSymbols->insert(symbolId);
  return IsRightSymbol(symbolId);
}

bool ChestInfo::MGSecretInfo::IsRightSymbol(int symbolId) const {
  return std::find(_rightSymbols.begin(), _rightSymbols.end(), symbolId) != _rightSymbols.end();
}

int ChestInfo::MGSecretInfo::RightSelected() const {
  if (!_selectedSymbols) return 0;
  return static_cast<int>(std::count_if(_selectedSymbols->begin(), _selectedSymbols->end(),
                                        [this](int s) { return IsRightSymbol(s); }));
}

int ChestInfo::MGSecretInfo::WrongSelected() const {
  if (!_selectedSymbols) return 0;
  return static_cast<int>(_selectedSymbols->size()) - RightSelected();
}

void ChestInfo::MGSecretInfo::PrepareForNewGame(IRandomSource& random) {
  std::vector<int32_t> pool;
  for (int32_t id = 0; id < SymbolCount; ++id) pool.push_back(id);
  // A new game always has exactly three symbols, so a second preparation replaces the first.
  _rightSymbols.clear();
  // Each drawn id leaves the pool, so the three differ: index 3 twice gives 3, then 4. The clamp
  // keeps the index valid whatever the source returns, as last falls from 10 to 8.
  for (int i = 0; i < RightSymbolCount; ++i) {
    const int32_t last = static_cast<int32_t>(pool.size()) - 1;
    const int32_t index = std::clamp(random.Range(0, last), 0, last);
    _rightSymbols.push_back(pool[static_cast<size_t>(index)]);
    pool.erase(pool.begin() + index);
  }
  _isMaximized = true;
}

// ---- the chest --------------------------------------------------------------------------------

ChestInfo::ChestInfo(int openSeconds, ChestColors color, std::vector<Reward> rewards)
    : Rewards(std::move(rewards)), Color(color), _openTime(openSeconds) {}

DateTime ChestInfo::GetStartDate() const {
  if (_dateStartOpen != 0) {
    // A stored value that is no date is treated like 0, so the start moves along with the clock.
    if (std::optional<DateTime> start = ChestDates::FromStored(_dateStartOpen)) return *start;
  }
  return DateTime::UtcNow();
}

DateTime ChestInfo::GetEndDate() const {
  return GetStartDate().AddSeconds(_openTime);
}

void ChestInfo::SetStartDate(DateTime date) {
  _dateStartOpen = date.ToBinary();
}

void ChestInfo::StartOpening(DateTime startDate) {
  Opening = true;
  SetStartDate(startDate);
}

int ChestInfo::GetTicketCost() const {
  // An opening chest with 5400 seconds left costs ceil(1.5) = 2; one not opening is priced on its
  // full duration.
  const double seconds = Opening ? (GetEndDate() - DateTime::UtcNow()).TotalSeconds() : _openTime;
  const double hours = std::ceil(seconds / 3600.0);
  // An opening that ended long ago must not come out as a negative price.
  if (!(hours > 0)) return 0;
  if (hours >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(hours);
}

void ChestInfo::StartNewMiniGame(int id, IRandomSource& random) {
  // Read once, because for a chest not started each call gives a new now. Any earlier game is
  // replaced, along with its picks.
  const DateTime start = GetStartDate();
  MgSecretInfo = std::make_unique<MGSecretInfo>(id, start, start.AddSeconds(_openTime));
  MgSecretInfo->PrepareForNewGame(random);
}
