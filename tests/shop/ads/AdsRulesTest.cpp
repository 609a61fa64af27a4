// Reading the interstitial rules from remote JSON: what is refused falls back to the built-in rules.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "remote/config/RemoteConfigManager.h"
#include "shop/ads/AdsRules.h"
#include "tests/shop/support/RemoteFixture.h"

namespace {

// Feeds JSON text to the interstitial rules through a fake remote environment and checks what the
// parsed object answers. The helper below stores the text under the rules' remote key and reads it
// back as an AdsRules, which is empty if no object came out. A test then calls Initialize before
// it asks which placements are ready, since that depends on timers that run against the clock.
std::optional<Ads::AdsRules> Read(RemoteEnv& env, const std::string& text) {
  env.Remote("ads_inter_placements", text);
  return RemoteConfigManager::GetClass<Ads::AdsRules>(RemoteKey::ads_inter_placements);
}

TEST(AdsRules, ARemoteTextThatIsNotRulesGivesTheBuiltInOnes) {
  for (const char* text :
       {R"({"timers":{"1":{"delay":"35"}}})", R"({"timers":[]})",
        R"({"placements":{"win":{"disable":"yes"}}})", R"({"timers":{"1":{"delay":1e12}}})",
        R"({"placements":{"win":{"timer":3}}})", "[1]", "{not json"}) {
    SCOPED_TRACE(text);
    // A new environment for each text starts the crash count at zero, so the one report expected
    // below belongs to this text alone.
    RemoteEnv env;
    const std::optional<Ads::AdsRules> rules = Read(env, text);
    ASSERT_TRUE(rules);
    EXPECT_FALSE(rules->IsPlacementActive("game_stop"));  // as built in
    ASSERT_TRUE(rules->Timers());
    // None of the texts above holds four timers, so this size shows that the built-in set is in
    // use and not the refused one.
    EXPECT_EQ(rules->Timers()->size(), 4u);
    EXPECT_EQ(env.crash.Count(), 1u);
  }
}

TEST(AdsRules, MissingPartsAreAllowed) {
  RemoteEnv env;
  std::optional<Ads::AdsRules> rules = Read(env, R"({"placements":{"win":{"timer":"gone"}, "levels":{}}})");
  ASSERT_TRUE(rules);
  rules->Initialize();
  EXPECT_FALSE(rules->Timers());
  EXPECT_TRUE(rules->IsRuleForPlacements("win"));
  EXPECT_FALSE(rules->IsRuleForPlacements("main"));
  EXPECT_TRUE(rules->IsPlacementReady("win"));  // an unknown timer: the main timer, expired at start
  // The text gives "levels" no delay, so 35 is the default.
  EXPECT_EQ(rules->GetPlacementDelay("levels"), 35);
  rules->ResetTimer("win");
  EXPECT_TRUE(rules->MainTimerEnd());
  EXPECT_FALSE(rules->IsPlacementReady("main"));
  EXPECT_EQ(env.crash.Count(), 0u) << (env.crash.Count() ? env.crash.Reports()[0].message : "");
}

TEST(AdsRules, StartTypesAndDelays) {
  engine::ScopedManualNow now(engine::DateTime(2026, 1, 1, 0, 0, 0, 0, engine::DateTimeKind::Utc));
  RemoteEnv env;
  std::optional<Ads::AdsRules> rules = Read(
      env,
      R"({"timers":{"now":{"delay":10,"start_type":1},"min":{"delay":10,"start_type":0},)"
      R"("odd":{"delay":10,"start_type":7},"long":{"delay":2147483647,"start_type":1}},)"
      R"("placements":{"a":{"timer":"now"},"b":{"timer":"min"},"c":{"timer":"odd"},"d":{"timer":"long"}}})");
  ASSERT_TRUE(rules);
  rules->Initialize();
  EXPECT_FALSE(rules->IsPlacementReady("a"));
  EXPECT_TRUE(rules->IsPlacementReady("b"));
  EXPECT_TRUE(rules->IsPlacementReady("c"));  // an unknown start type starts finished
  EXPECT_FALSE(rules->IsPlacementReady("d"));
  EXPECT_EQ(rules->GetPlacementDelay("d"), 2147483647);
  // Exactly the delay of 10 s: a timer counts as ended when the time left reaches zero, not one
  // tick later.
  now.Advance(engine::TimeSpan::FromSeconds(10));
  EXPECT_TRUE(rules->IsPlacementReady("a"));
  EXPECT_FALSE(rules->IsPlacementReady("d"));  // 68 years on: no overflow into the past
}

}  // namespace
