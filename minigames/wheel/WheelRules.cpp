#include "minigames/wheel/WheelRules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/logging/DDebug.h"

namespace Wheel {

namespace {

// The pointer may not stop within this fraction of a sector from either of its edges.
constexpr float kMinLimit = 0.1f;
constexpr float kMaxLimit = 0.9f;
// Every nudge moves at least a fifth of a default sector, so a spin needs one at most; the bound
// only keeps an odd template (tiny sectors) from looping long.
constexpr int kMaxNudges = 1000;

int TypeCount(const std::vector<Reward>& list, CurrencyType type) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const Reward& r) { return r.type == type; }));
}

}  // namespace

std::vector<Reward> DefaultPool() {
  using C = CurrencyType;
  return {{C::Coin, 1},    {C::Wheel, 1},   {C::Loto, 1},    {C::Slot, 1},    {C::Memo, 1},  {C::Back, 1},
          {C::Hint, 1},    {C::Shuffle, 1}, {C::Back, 1},    {C::Hint, 1},    {C::Shuffle, 1}, {C::Back, 1},
          {C::Hint, 1},    {C::Shuffle, 1}, {C::Back, 2},    {C::Hint, 2},    {C::Shuffle, 2}, {C::Back, 2},
          {C::Hint, 2},    {C::Shuffle, 2}, {C::Chest, 1},   {C::Card, 1}};
}

bool IsFullImage(CurrencyType type) {
  const int v = static_cast<int>(type);
  return v >= static_cast<int>(CurrencyType::Coin) && v <= static_cast<int>(CurrencyType::Memo);
}

SpinStop StopForAngle(float r, const SpinSettings& settings, const std::function<int()>& nudge) {
  const int count = std::max(1, settings.sectorCount);
  const float sectorSize = 360.0f / static_cast<float>(count);
  float a = r + settings.minAngle;
  long k = 0;
  for (int i = 0;; ++i) {
    const double c = (static_cast<double>(r) + sectorSize / 2.0) / sectorSize;
    k = static_cast<long>(c);
    const double fraction = c - static_cast<double>(k);
    if ((fraction > kMinLimit && fraction < kMaxLimit) || i >= kMaxNudges) break;
    const int d = nudge();
    r += static_cast<float>(d);
    a += static_cast<float>(d);
  }
  SpinStop stop;
  stop.r = r;
  stop.angle = a;
  // k whole sectors clockwise bring sector (count - k) under the pointer, round the circle.
  stop.sector = static_cast<int>(((count - k % count) % count + count) % count);
  const float speed = std::isfinite(settings.rotationSpeed) && settings.rotationSpeed > 0 ? settings.rotationSpeed : 1;
  stop.duration = (a + settings.minAngle) / 360.0f / speed;
  return stop;
}

std::vector<Reward> FillSectors(const std::vector<Reward>& pool, int sectorCount, bool canDrawCard,
                                const PickIndex& pick) {
  std::vector<Reward> sectors;
  if (pool.empty() || sectorCount <= 0) return sectors;
  const Reward& first = pool.front();
  sectors.push_back(first);
  const int poolSize = static_cast<int>(pool.size());
  auto allowed = [&](const Reward& entry, bool keepTypeCap) {
    if (entry.EqualsRewards(first)) return false;
    if (entry.type == CurrencyType::Card && !canDrawCard) return false;
    return !keepTypeCap || TypeCount(sectors, entry.type) < 2;
  };
  for (int sector = 1; sector < sectorCount; ++sector) {
    bool placed = false;
    for (int draw = 0; draw < kMaxDrawsPerSector && !placed; ++draw) {
      const int index = std::clamp(pick(poolSize), 0, poolSize - 1);
      if (allowed(pool[static_cast<size_t>(index)], true)) {
        sectors.push_back(pool[static_cast<size_t>(index)]);
        placed = true;
      }
    }
    if (placed) continue;
    // The pool cannot fill this sector by the rules: take an allowed entry, first keeping the cap
    // of two sectors per type, then without it, and the first entry when nothing else may stand.
    std::vector<Reward> candidates;
    for (const bool keepTypeCap : {true, false}) {
      for (const Reward& entry : pool)
        if (allowed(entry, keepTypeCap)) candidates.push_back(entry);
      if (!candidates.empty()) break;
    }
    const Reward chosen = candidates.empty() ? first : candidates[static_cast<size_t>(std::clamp(
                                                           pick(static_cast<int>(candidates.size())), 0,
                                                           static_cast<int>(candidates.size()) - 1))];
    DDebug::LogWarning([&] {
      return "[MiniGame] [wheel] the prize pool cannot fill sector " + std::to_string(sector) +
             " by its rules; it takes " + std::to_string(static_cast<int>(chosen.type)) + " x" +
             std::to_string(chosen.count);
    });
    sectors.push_back(chosen);
  }
  return sectors;
}

}  // namespace Wheel
