// The shop's promotion panel in the level's pause, second-chance and booster-pack windows, over
// their shipped templates: each host reads its own remote list as it opens, shows that list's pack
// with its price, and forgets it as it hides.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "level/game/BoosterWindows.h"
#include "shop/offers/IAPPanel.h"
#include "tests/level/end/LevelEndFixture.h"

namespace {

class PromoPanelTest : public LevelEndFixture {};

TEST_F(PromoPanelTest, EachHostShowsThePackOfItsOwnListAndForgetsItWhenHidden) {
  // Three lists that name three packs, so a host reading another's list is caught.
  Remote(RemoteKey::pause_promo, "small,starter");
  Remote(RemoteKey::second_chance_promo, "casual");
  Remote(RemoteKey::booster_promo, "no_such_pack,starter");
  ASSERT_TRUE(Enter(3));
  struct Case {
    const char* host;
    std::function<BaseWindow*()> open;
    std::function<IAPPanel*()> panel;
    std::string pack, price;
  };
  const Case cases[] = {
      {"pause", [this] { return PauseWindow::Open(Windows()); },
       [this] { return Windows().GetWindow<PauseWindow>()->GetParts().promoPanel; }, "zendalo.pack.small", "$2.99"},
      {"second chance",
       [this]() -> BaseWindow* {
         auto* w = Windows().OpenWindow<GameOverWindow>();
         if (w) w->Initialize(3, 4, 1, 0, 0, false, {});
         return w;
       },
       [this] { return GameOver()->GetParts().promoPanel; }, "zendalo.pack.casual", "$1.99"},
      {"booster packs",
       [this]() -> BaseWindow* {
         auto* w = Windows().OpenWindow<BuyExtraHintsWindow>();
         if (w) w->Initialize(CurrencyType::Hint, {{3, 198, 0}}, nullptr);
         return w;
       },
       [this] { return Windows().GetWindow<BuyExtraHintsWindow>()->GetParts().promoPanel; }, "zendalo.pack.starter",
       "$0.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    BaseWindow* window = c.open();
    ASSERT_NE(window, nullptr);
    Run(1);
    IAPPanel* panel = c.panel();
    ASSERT_NE(panel, nullptr) << "the template links its panel";
    EXPECT_TRUE(panel->GetNode().ActiveInHierarchy());
    EXPECT_EQ(panel->ProductId(), c.pack);
    ASSERT_NE(panel->GetParts().priceText, nullptr);
    EXPECT_EQ(panel->GetParts().priceText->Text(), c.price);
    EXPECT_TRUE(panel->GetParts().iconStars->ActiveSelf());
    Windows().CloseLast();
    Run(1);
    EXPECT_FALSE(panel->GetNode().ActiveSelf()) << "disposed as the host hid";
    EXPECT_EQ(panel->ProductId(), "");
    EXPECT_FALSE(panel->GetParts().iconStars->ActiveSelf());
  }
}

}  // namespace
