#pragma once
// The four booster slots an offer window shows (Switch, Undo, Hint, Shuffle): a slot is shown
// with its count only when the count is above 0; Switch counts as 0 while the switch booster is
// not offered. A radial layout fans the shown slots out from the start angle for their number.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Node.h"
#include "shop/store/StoreManager.h"

class WindowsManager;

namespace Shop {

struct BoosterSlot {
  engine::Node* root = nullptr;
  engine::Label* count = nullptr;
};

struct BoosterSlots {
  BoosterSlot boostSwitch, boostUndo, boostHint, boostShuffle;
  engine::RadialLayout* radialLayout = nullptr;
  std::vector<float> radialStartAngles;  // for 1, 2, 3 or 4 slots shown

  // Shows the offer's boosters; returns how many slots are shown. The angle is left as it was
  // when none is shown or the list has no entry for that many.
  int Show(const OfferProduct& offer);
};

// Closes the front window and runs `then` when the close has played (at once without a manager).
void CloseThen(WindowsManager* windows, std::function<void()> then);

// Whether the switch booster is offered at all (booster_switch_lvl 0 or more).
bool SwitchOffered();
// "," turned into "." (a store text like "1,99 €" shows as "1.99 €").
std::string OfferPriceText(const std::string& cost);
// Coins of an offer: tickets times reward_delta_other, within 0..INT32_MAX.
int OfferCoins(const OfferProduct& offer);

}  // namespace Shop
