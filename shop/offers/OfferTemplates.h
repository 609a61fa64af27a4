#pragma once
// Template components of the booster offers. Every one reads the booster slots: "boostSwitch",
// "boostUndo", "boostHint", "boostShuffle" (the slot) with the same names + "Count" (its label),
// "radialLayout" and "radialStartAngles" (numbers, for 1 to 4 slots shown). SpecialOfferWindow
// {the sliding window's fields, "products", "giftLight", "priceGroup", "tickets", "ticketsCount",
// "buyPackButton", "cost", "moveTo", "defaultPos"}; BoostersOfferWindow {"buyPackButton", "cost"};
// InAppSuccessBoostersOffer; IAPPanel {"button", "icon", "iconStars", "title", "openShop", "price"};
// CustomOfferWindow {the sliding window's fields, "buyPackButton", "prices" and "oldPrices" (lists of
// label paths), "sale", "coins", "undo", "hint", "shuffle", "oldPriceGroup"}.
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"

namespace OfferTemplates {
void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
}
