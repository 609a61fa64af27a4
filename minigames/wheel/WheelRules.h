#pragma once
// The fortune wheel's rules without its screen: which sector stops under the pointer for a
// random angle, and which prizes the sectors get at an opening. Both take their random draws from
// the caller, so tests can replay a spin or a fill exactly.
#include <functional>
#include <vector>

#include "foundation/types/CurrencyType.h"

namespace Wheel {

// One prize of the pool or of a sector.
struct Reward {
  CurrencyType type = CurrencyType::Coin;
  int count = 0;
  bool EqualsRewards(const Reward& r) const { return type == r.type && count == r.count; }
};

// The prize pool the screen template starts from: one coin sector, the four tickets, boosters in
// ones and twos, a chest and a card.
std::vector<Reward> DefaultPool();

// Coin and the four tickets fill the sector's icon area; boosters, chests and cards take 60 % of it.
bool IsFullImage(CurrencyType type);

struct SpinSettings {
  int sectorCount = 10;
  float minAngle = 720;  // whole turns added to every spin, in degrees
  float rotationSpeed = 1;
};

struct SpinStop {
  float r = 0;         // the drawn angle after nudges, in degrees
  float angle = 0;     // how far the wheel turns clockwise (r plus the whole turns)
  int sector = 0;      // the sector that ends under the pointer
  float duration = 0;  // seconds
};

// Near a sector's edge (the first or last tenth of it) the drawn angle is moved on by a nudge of
// 10 to 24 degrees, so the pointer never stops on a border. `nudge` gives each nudge. Sector i
// covers the angles within half a sector of (sectorCount - i) sectors, taken round the circle.
SpinStop StopForAngle(float r, const SpinSettings& settings, const std::function<int()>& nudge);

// Draws from the pool; `pick` returns an index below its argument.
using PickIndex = std::function<int(int count)>;

// The prizes of one opening, sector 0 first: sector 0 is always the pool's first entry; every
// further sector draws from the whole pool again while the entry is a copy of the first, a card
// that cannot be drawn, or a type that already holds two sectors. A pool that cannot satisfy
// that within a bounded number of draws fills the sector from the entries that are allowed
// (logged) instead of drawing forever. An empty pool gives no sectors.
std::vector<Reward> FillSectors(const std::vector<Reward>& pool, int sectorCount, bool canDrawCard,
                                const PickIndex& pick);

// Draws a sector may take before it falls back to the allowed entries.
inline constexpr int kMaxDrawsPerSector = 200;

}  // namespace Wheel
