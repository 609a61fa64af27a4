// The price label: a catalogue number times a remote coin factor, from code and from a template.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "shop/wallet/PriceChanger.h"
#include "tests/shop/support/RemoteFixture.h"

namespace {

using engine::Label;
using engine::Node;

// The two nodes cover both ways of writing the data. Price gives deltaType by name, fills a
// pattern and writes to the Label on its own node. Reward gives deltaType as a number, has no
// pattern and reaches its child's Label through the path in text.
const char* kPrices = R"({
  "name": "Prices",
  "children": [
    { "name": "Price", "components": [ { "type": "Label", "text": "?" },
        { "type": "PriceChanger", "value": 3, "deltaType": "Price", "template": "{0} coins" } ] },
    { "name": "Reward", "components": [ { "type": "PriceChanger", "value": 4, "deltaType": 1, "text": "Reward/Text" } ],
      "children": [ { "name": "Text", "components": [ { "type": "Label", "text": "?" } ] } ] }
  ] })";

// Starts from the built-ins because the templates also use Label; PriceChanger has to be
// registered before a template naming it is instantiated.
engine::ComponentRegistry Registry() {
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  PriceChanger::RegisterTemplateComponent(registry);
  return registry;
}

TEST(PriceChanger, ATemplateLabelShowsTheNumberTimesItsRemoteFactor) {
  RemoteEnv env;
  env.Remote("price_delta", "55");
  engine::UiSystem ui;
  Node* root = ui.CreateRoot("Root");
  std::string error;
  auto data = engine::ParseTemplate(kPrices, "Prices", "Prices.json", error);
  ASSERT_TRUE(data) << error;
  const engine::ComponentRegistry registry = Registry();
  engine::TemplateBuild build(nullptr, registry);
  Node* prices = engine::InstantiateTemplate(*data, *root, build, error);
  ASSERT_NE(prices, nullptr) << error;
  ui.Update(0);  // components start

  EXPECT_EQ(prices->Find("Price")->GetComponent<Label>()->Text(), "165 coins");
  EXPECT_EQ(prices->Find("Reward/Text")->GetComponent<Label>()->Text(), "200");  // reward_delta_mg 50

  // A new remote factor shows after UpdateDelta; the local override is not what counts.
  auto* reward = prices->Find("Reward")->GetComponent<PriceChanger>();
  // The override of 1 would make the label 4 if it counted. The expected 240 is 4 times the remote
  // 60. UpdateDelta goes first so that UpdatePrice writes the text with the new factor.
  RemoteConfigManager::SetLocalInt(RemoteKey::reward_delta_mg, 1);
  env.Remote("reward_delta_mg", "60");
  reward->UpdateDelta();
  reward->UpdatePrice();
  EXPECT_EQ(prices->Find("Reward/Text")->GetComponent<Label>()->Text(), "240");
}

TEST(PriceChanger, InitializeSetsTheNumberAndThePattern) {
  RemoteEnv env;
  engine::UiSystem ui;
  Node* node = ui.CreateRoot("Price");
  auto* label = node->AddComponent<Label>();
  auto* changer = node->AddComponent<PriceChanger>(label, 0, PriceChanger::PriceDeltaType::Price, "");
  // Initialize replaces the number, type and pattern given to the constructor. No remote factor is
  // set here, so the built-in one applies: 7 times 100 gives 700, and an empty pattern shows the
  // bare number.
  changer->Initialize(7, PriceChanger::PriceDeltaType::RewardOther, "");
  EXPECT_EQ(label->Text(), "700");
  // 2,000,000,000 fits an int but its product with 100 does not, so the multiplication has to be
  // done in a wider type.
  changer->Initialize(2'000'000'000, PriceChanger::PriceDeltaType::Price, "+{0}");
  EXPECT_EQ(label->Text(), "+200000000000");  // no wrap to a negative price
}

TEST(PriceChanger, BadTemplateDataAndUnknownFactorsAreRefused) {
  RemoteEnv env;
  // The cast makes an enum value without a remote key; GetKey must throw for it instead of
  // returning some other key.
  EXPECT_THROW(PriceChanger::GetKey(static_cast<PriceChanger::PriceDeltaType>(3)), std::out_of_range);
  engine::UiSystem ui;
  Node* root = ui.CreateRoot("Root");
  const engine::ComponentRegistry registry = Registry();
  // In turn: an unknown deltaType name, a number written as a string, and a path that leads to no
  // node. All three are well-formed JSON, so parsing succeeds and the refusal comes from
  // instantiation, as a null node plus an error text.
  for (const char* text : {R"({"name":"P","components":[{"type":"PriceChanger","deltaType":"Gold"}]})",
                           R"({"name":"P","components":[{"type":"PriceChanger","value":"3"}]})",
                           R"({"name":"P","components":[{"type":"PriceChanger","text":"Missing"}]})"}) {
    std::string error;
    auto data = engine::ParseTemplate(text, "P", "P.json", error);
    ASSERT_TRUE(data) << error;
    engine::TemplateBuild build(nullptr, registry);
    EXPECT_EQ(engine::InstantiateTemplate(*data, *root, build, error), nullptr) << text;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
