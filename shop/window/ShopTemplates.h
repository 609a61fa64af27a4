#pragma once
// The shop's screen parts as template component types (paths relative to the template's root):
//   ShopWindow {"topPanel", "specialOffer" (a tile), "products" (where tiles are cloned), "rewarded"
//     (the watch-an-ad tile), "invite", "faqButton", "tileWidth", "tileHeight", "gap", "columns"},
//   ProductView and ProductForRewardedView {"bg", "icon", "title", "count", "button", "price",
//     "adIcon", "wait", "noticePanel", "notice", "container", "rewards3", "rewards4"},
//   InAppSuccessPack {"title", "icon", "coins", "rewards"},
//   ItemShopView {"currency" (a CurrencyType number), "count", "button", "plus", "placement"}.
// A rewards row is a node whose children "0", "1", ... each hold an "Icon" image and a "Count" label.
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"

namespace ShopTemplates {

void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

}  // namespace ShopTemplates
