// What the events carry, value by value: one table of operations with given inputs and the exact
// parameters a provider receives (the level plus 1, the chapter, "none", "no" and "0", sums,
// replacements, times counted from the application's start).
#include <cstdio>
#include <functional>
#include <regex>

#include "AnalyticsFixture.h"

namespace {

using C = AnalyticsController;
using List = C::RewardList;

// Level 24 inside the info becomes level=25 in the events, and the rows that build on this helper
// expect chapter=2 for it.
AnalyticsLevelInfo Regular() {  // the 25th level: chapter 2
  AnalyticsLevelInfo info = SampleRegularLevel();
  // With 12.6 the rounding shows: the win and loss rows expect time_spend=13, while cutting off
  // the fraction would give 12.
  info.TimerAnalytics = 12.6f;
  return info;
}
// Chapter boundary case: index 40 is sent as the 41st level, the first one that reports chapter=3.
// The ID 77 replaces the sample's 1001, so the row also shows that level_id comes from this info.
AnalyticsLevelInfo FirstOfChapter3() {
  AnalyticsLevelInfo info = Regular();
  info.Level = 40;
  info.LevelID = 77;
  return info;
}
// The flag decides whether the start event ends with a day: true gives day="Monday" in the
// expected text, false gives no day parameter at all. Both variants report chapter=0 and leave out
// the level.
AnalyticsLevelInfo Weekly(bool isNew) {
  return SampleWeeklyLevel(isNew);
}
// Level is set to 5 on purpose although no level may appear: the quit row expects only placement,
// level_id=9 and try=4, so a level that slipped through for this mode would show up as an extra
// parameter.
AnalyticsLevelInfo TwoPlayers() {
  AnalyticsLevelInfo info;
  info.GameMode = AnalyticsGameMode::TwoPlayers;
  info.Level = 5;
  info.LevelID = 9;
  info.TryForAnalytics = 4;
  info.Placement = "two_players";
  return info;
}
// These two constants belong together: WalletText is how Render prints the parameters made from
// Wallet. A change to the sample wallet's amounts, or to the names or order of its parameters,
// must be repeated in the text, or every row that includes it fails.
const AnalyticsWallet Wallet = SampleWallet;
const std::string WalletText = "tickets=100 undo=1 hint=2 shuffle=3 switch=4 difficulty=0.5 icon_pack=2";

// Flattens the parameters into one line of name=value pairs in the order they are iterated, so a
// row's expected text fixes names, order and values at once. Strings get quotes and numbers do
// not, which keeps the wheel's count=2 apart from the slot machine's count="0".
std::string Render(const EventParameters& parameters) {
  // Static, so the pattern is compiled once and not again for each row.
  static const std::regex date(R"(\d{4}\.\d{2}\.\d{2} \d{2}:\d{2})");
  std::string out;
  for (const auto& [name, value] : parameters) {
    // The session id is left out because a row's expected text is a fixed string and names no id.
    if (name == "session_id") continue;
    std::string text;
    // Each get_if returns null unless the variant holds that type, so exactly one branch fills the
    // text. A value of another type would print as a bare "name=" and fail the comparison.
    if (const auto* i = std::get_if<int32_t>(&value)) {
      text = std::to_string(*i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      char buffer[32];
      // %g drops trailing zeros and keeps six significant digits: 0.5 prints as 0.5 and 42.0 as
      // 42. A whole float therefore looks the same as an integer in the expected texts.
      std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(*f));
      text = buffer;
    } else if (const auto* s = std::get_if<std::string>(&value)) {
      // Only a date of the exact form is replaced by the placeholder, since the real one changes
      // with the clock. A malformed date keeps its quoted text and so fails the row.
      text = name == "date" && std::regex_match(*s, date) ? "<date>" : "\"" + *s + "\"";
    }
    // The separator goes before every pair but the first, so the result has no space at either
    // end.
    out += (out.empty() ? "" : " ") + name + "=" + text;
  }
  return out;
}

// One row: prepare the environment, run one operation, then compare one event by name. An
// operation may send several events, so the same call can appear in several rows that each look at
// a different event, as with SendGameEnded.
struct Case {
  const char* what;
  std::string event;
  // May be empty: the session row has no call because its event is already sent when the session
  // starts.
  std::function<void(C&)> call;
  std::string expected;
  // Runs before the controller starts, for state that must exist by then, such as a stored counter
  // or the clock. The default lets most rows leave it out.
  std::function<void(AnalyticsEnv&)> setup = {};
};

std::vector<Case> Cases() {
  // Order within a row is what, event, call, expected, setup. Example of a setup: storing 1 under
  // app_game_continue makes the next continue the second one, so app_game_continue_2_first is
  // sent.
  return {
      {"a regular level's start", "app_game_started", [](C& c) { c.SendGameStarted(Regular(), Wallet); },
       "placement=\"level_start\" level_id=1001 chapter=2 level=25 try=2 type=\"regular\" " + WalletText},
      {"a new weekly level's start: chapter 0, no level, its day", "app_game_started",
       [](C& c) { c.SendGameStarted(Weekly(true), Wallet); },
       "placement=\"challenge\" level_id=2003 chapter=0 try=1 type=\"challenge\" " + WalletText +
           " day=\"Monday\""},
      {"a weekly level resumed has no day", "app_game_started",
       [](C& c) { c.SendGameStarted(Weekly(false), Wallet); },
       "placement=\"challenge\" level_id=2003 chapter=0 try=1 type=\"challenge\" " + WalletText},
      {"level 41 opens chapter 3", "app_game_started_first",
       [](C& c) { c.SendGameStartedFirst(FirstOfChapter3()); }, "level_id=77 chapter=3"},
      {"a two-player level has no chapter, level or type", "app_game_quit",
       [](C& c) { c.SendGameQuit(TwoPlayers()); }, "placement=\"two_players\" level_id=9 try=4"},
      {"a continue from the loss screen", "app_game_continue",
       [](C& c) { c.SendGameContinue(Regular(), true); },
       "placement=\"oolifes\" level_id=1001 chapter=2 level=25 try=2 type=\"regular\""},
      {"the second continue of the install", "app_game_continue_2_first",
       [](C& c) { c.SendGameContinue(Regular(), false); }, "placement=\"level_start\"",
       [](AnalyticsEnv&) { engine::PlayerPrefs::SetInt("app_game_continue", 1); }},
      {"a win", "app_game_ended_complete", [](C& c) { c.SendGameEnded(Regular(), Wallet, 3, true, 0); },
       "level_id=1001 chapter=2 level=25 try=2 stars=3 " + WalletText + " result=\"success\""},
      {"a loss, the same collection twice", "app_game_ended",
       [](C& c) { c.SendGameEnded(Regular(), Wallet, 1, false, 7); },
       "level_id=1001 chapter=2 level=25 try=2 stars=1 " + WalletText + " result=\"fail\""},
      {"a win's time, rounded", "app_game_ended_success",
       [](C& c) { c.SendGameEnded(Regular(), Wallet, 3, true, 0); },
       "level_id=1001 chapter=2 level=25 try=2 " + WalletText + " time_spend=13 date=<date>"},
      {"a loss's moves", "app_game_ended_fail", [](C& c) { c.SendGameEnded(Regular(), Wallet, 1, false, 7); },
       "level_id=1001 chapter=2 level=25 try=2 " + WalletText + " time_spend=13 date=<date> moves=7"},
      {"a restart after a win counts the tries before it", "app_game_restarted",
       [](C& c) { c.SendGameRestarted(Regular(), "win", 3, 5); },
       "placement=\"win\" level_id=1001 chapter=2 level=25 try=5 type=\"regular\" icon_pack=3"},
      {"a restart from the pause keeps the try", "app_game_restarted",
       [](C& c) { c.SendGameRestarted(Regular(), "pause_restart", 1, std::nullopt); },
       "placement=\"pause_restart\" level_id=1001 chapter=2 level=25 try=2 type=\"regular\" icon_pack=1"},
      {"a board error sends the index itself", "app_game_error", [](C& c) { c.SendGameError(1001, 24); },
       "level_id=1001 level=24 chapter=2"},
      {"the first action", "app_game_screen_action_first", [](C& c) { c.SendFirstActionInGame(Regular()); },
       "level_id=1001 chapter=2 try=2"},
      {"a hint used twice in a row", "app_game_hint_used",
       [](C& c) { c.SendBoosterUsed(Regular(), CurrencyType::Hint, 2); },
       "level_id=1001 chapter=2 level=25 try=2 booster_id=\"hint\" continuous_count=2"},
      {"an undo", "app_game_booster_used", [](C& c) { c.SendBoosterUsed(Regular(), CurrencyType::Back, 1); },
       "level_id=1001 chapter=2 level=25 try=2 booster_id=\"undo\" continuous_count=1"},
      {"a switch of the picture pack", "app_game_switch_used",
       [](C& c) { c.SendSwitchUsed(Regular(), 1, 2, 3); },
       "level_id=1001 chapter=2 level=25 try=2 booster_id=\"switch\" continuous_count=1 icon_pack_original=2 "
       "icon_pack_switched=3"},
      {"a booster bought for coins", "app_game_booster_action",
       [](C& c) { c.SendBoosterAction(Regular(), CurrencyType::Shuffle, "buy_extra_hint"); },
       "level_id=1001 chapter=2 level=25 try=2 booster_id=\"shuffle\" action=\"buy_extra_hint\""},
      {"a pack window closed without a pack", "app_extra_hints_action",
       [](C& c) { c.SendBuyExtraHintsAction(24, 1001, "close_store", 0, CurrencyType::Hint); },
       "level=24 level_id=1001 action=\"close_store\" count=0 type=\"none\""},
      {"a pack of three hints", "app_extra_hints_action",
       [](C& c) { c.SendBuyExtraHintsAction(24, 1001, "buy", 3, CurrencyType::Hint); },
       "level=24 level_id=1001 action=\"buy\" count=3 type=\"hint\""},
      {"the second chance shows the level plus 1", "app_second_chance_shown",
       [](C& c) { c.SendSecondChanceShown(24, 1001, 2, 1); }, "level=25 level_id=1001 try=2 shown_count=1"},
      {"a continue from the second chance", "app_second_chance_action",
       [](C& c) { c.SendSecondChanceAction("continue", 24, 1001, 2, 1, 1); },
       "action=\"continue\" level=25 level_id=1001 try=2 shown_count=1 continue_count=1"},
      {"the eighth cell tapped", "app_eighth_tile_tap", [](C& c) { c.SendAdditionalCellClick(24, 1001); },
       "level=24 levelId=1001"},
      {"the tutorial", "app_tutorial_completed_first", [](C& c) { c.SendTutorialCompletedFirst(); },
       "type=\"finished\""},
      {"a two-player draw", "app_2players_game_end", [](C& c) { c.SendTwoPlayersGameEnd(9, 61, "draw"); },
       "level_id=9 timespent=61 reason=\"draw\""},
      {"the first weekly start", "app_challenge_started_first",
       [](C& c) { c.SendChallengeStartedFirst(true, false); }, "is_today=\"yes\" is_install_today=\"no\""},
      // Reward lists
      {"a chest of 50 coins and a hint", "app_chest_end",
       [](C& c) {
         // Prizes and counts travel as two comma-separated strings matched by position, here
         // "ticket,hint" with "50,1". Coin is sent under the name "ticket". The rows below show
         // that a missing list and an empty one differ: count is "no" for the first and "" for the
         // second.
         c.SendChestEnd(List{{CurrencyType::Coin, 50}, {CurrencyType::Hint, 1}});
       },
       "prize=\"ticket,hint\" count=\"50,1\""},
      {"no chest rewards", "app_chest_end", [](C& c) { c.SendChestEnd(std::nullopt); },
       "prize=\"no\" count=\"no\""},
      {"an empty chest", "app_chest_end", [](C& c) { c.SendChestEnd(List{}); }, "prize=\"no\" count=\"\""},
      {"a collection's rewards summed per currency", "app_collection_end",
       [](C& c) {
         // The two coin entries are kept apart by the wheel to show that summing does not depend
         // on neighbours: 50 + 25 gives 75 at the place of the first coin entry, so the counts
         // read "75,1".
         c.SendOnCollectionCompleted(
             "animals", List{{CurrencyType::Coin, 50}, {CurrencyType::Wheel, 1}, {CurrencyType::Coin, 25}});
       },
       "collection=\"animals\" prize=\"ticket,wheel\" count=\"75,1\""},
      {"a collection with an empty reward list", "app_collection_end",
       [](C& c) { c.SendOnCollectionCompleted("birds", List{}); },
       "collection=\"birds\" prize=\"no\" count=\"\""},
      {"a collection without a reward list", "app_collection_end",
       [](C& c) { c.SendOnCollectionCompleted("fish", std::nullopt); },
       "collection=\"fish\" prize=\"no\" count=\"no\""},
      {"an empty milestone chest", "app_coolbox_open", [](C& c) { c.SendCoolBoxOpened(List{}); },
       "prize=\"\" count=\"\""},
      {"a star chest", "app_piggybank_open",
       [](C& c) {
         // Two different currencies stay in list order, so "memo,switch" pairs with "2,1".
         c.SendPiggyBankOpened(List{{CurrencyType::Memo, 2}, {CurrencyType::Switch, 1}});
       },
       "prize=\"memo,switch\" count=\"2,1\""},
      {"a slot spin without a win", "app_game_slots_end", [](C& c) { c.SendGameSlotEnd(std::nullopt); },
       "prize=\"no\" count=\"0\""},
      {"a slot win", "app_game_slots_end",
       [](C& c) {
         // Slot and SlotX2 count as separate currencies and are not added together: the result is
         // "1,2", not 3.
         c.SendGameSlotEnd(List{{CurrencyType::Slot, 1}, {CurrencyType::SlotX2, 2}});
       },
       "prize=\"slot,slot_x2\" count=\"1,2\""},
      {"a lottery without a win", "app_game_lottery_end", [](C& c) { c.SendGameLottoEnd(std::nullopt); },
       "prize=\"no\" count=\"no\""},
      {"a lost secret chest", "app_game_secretcode_end", [](C& c) { c.SendOnMgSecretEnded(std::nullopt); },
       "prize=\"no\" count=\"no\""},
      {"the wheel's prize", "app_game_wheel_end", [](C& c) { c.SendGameWheelEnd(CurrencyType::Loto, 2); },
       "prize=\"lottery\" count=2"},
      // Others
      {"a share without an error text", "app_sharing", [](C& c) { c.Sharing("card", "success", ""); },
       "type=\"card\" result=\"success\""},
      {"a failed share", "app_sharing", [](C& c) { c.Sharing("card", "fail", "no network"); },
       "type=\"card\" result=\"fail\" fail_fb_answer=\"no network\""},
      {"a premium offer bought in the first session", "app_custom_offer_action",
       [](C& c) { c.SendCustomOfferAction("d1", "p1", 2, true); },
       "offer_ID=\"d1\" product_id=\"p1\" action=\"buy\" shown_count=2 session_count=1"},
      {"a game-services sign-in", "app_gamecenter_login",
       [](C& c) { c.SendGameCenterLogin(false, "silent"); }, "result=\"fail\" method=\"silent\""},
      {"the mini game's name follows its type", "app_game_wheel_open",
       [](C& c) { c.SendMiniGameOpen(4, "hub"); }, "placement=\"hub\""},
      {"the session", "app_session", {}, "open_by=\"launch\" count=1 theme=0"},
      {"the consent window 42.5 s after the start", "app_gdpr1_shown", [](C& c) { c.GDPRShow(); },
       "time=42.5", [](AnalyticsEnv& e) { e.clock.Set(42.5); }},
      {"the first banner 42.5 s after the start", "ads_first_banner_delay",
       [](C& c) { c.SendFirstBannerShown(2.0f, 1.5f); },
       "isEU=\"no\" time_shown=42.5 time_loaded=42 time_sdk=1.5", [](AnalyticsEnv& e) { e.clock.Set(42.5); }},
  };
}

// All rows run in one test. A value mismatch is an EXPECT and lets the remaining rows run, while a
// session that did not start or an event that was not sent is an ASSERT and ends the whole test at
// that row.
TEST(AnalyticsCatalogueValues, EachOperationSendsTheseValues) {
  for (const Case& c : Cases()) {
    // Adds the row's description to any failure below, as the line number alone is the same for
    // every row.
    SCOPED_TRACE(c.what);
    // A new environment per row, so the events searched below come from this row's start and call
    // alone.
    AnalyticsEnv env;
    // The check is needed because calling an empty std::function throws.
    if (c.setup) c.setup(env);
    C& controller = env.Start();
    // Completing the provider's start lets the session begin, which the next line confirms before
    // the operation runs.
    env.social.CompleteInit();
    ASSERT_TRUE(controller.SessionStarted());
    if (c.call) c.call(controller);
    const EventParameters* sent = nullptr;
    // Keeps the last match, so an event sent more than once is judged by its latest sending. The
    // loop variable is a reference, which makes the stored pointer point into the environment's
    // list and not at a copy.
    for (const auto& e : env.social.events) {
      if (e.name == c.event) sent = &e.parameters;
    }
    // Has to stop here, because the next line dereferences the pointer.
    ASSERT_NE(sent, nullptr) << c.event << " was not sent";
    EXPECT_EQ(Render(*sent), c.expected) << c.event;
  }
}

}  // namespace
