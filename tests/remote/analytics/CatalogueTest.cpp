// One golden table of every event the game sends: the operation that builds it, and the name,
// parameters (in order, with types), provider mask and send mode that must come out.
#include <functional>
#include <set>

#include "AnalyticsFixture.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "remote/analytics/AnalyticsCatalogue.h"

namespace {

using C = AnalyticsController;

// Used where the golden string has a plain level:i and no day. Each call returns a new value, so
// one case cannot affect the next.
AnalyticsLevelInfo Regular() {
  return SampleRegularLevel();
}
// Used for app_game_started, whose golden string has day:t at the end and no level:i.
AnalyticsLevelInfo WeeklyNew() {
  return SampleWeeklyLevel(true);
}
// Its seven values match, in number and type, the run from tickets to icon_pack in the golden
// strings: five integers, the float difficulty, and one more integer.
const AnalyticsWallet Wallet = SampleWallet;
// Two rewards, so the cases show that a reward list of any length becomes one text prize and one
// text count (count:t). Calls that take a single currency and amount give count:i instead.
const C::RewardList Chest{{CurrencyType::Coin, 50}, {CurrencyType::Hint, 1}};

// Fills the record so that each parameter of ads_impression_shown has a source. Only the revenue
// differs between cases: 0.01 where the number of impressions matters, and 0.25 where the revenue
// has to cross its limit, from 998.9 to 999.15.
ImpressionRecord Impression(double revenue) {
  ImpressionRecord r;
  r.adUnitId = "unit";
  r.adUnitName = "inter";
  r.adUnitFormat = "Fullscreen";
  r.id = "imp-1";
  r.currency = "USD";
  r.publisherRevenue = revenue;
  r.adGroupId = "g";
  r.adGroupName = "group";
  r.adGroupType = "network";
  r.adGroupPriority = 3;
  r.country = "DE";
  r.precision = "exact";
  r.networkName = "net";
  r.networkPlacementId = "np";
  r.jsonRepresentation = "{}";
  return r;
}

// One row of the table. The rows leave out trailing members, so the defaults of setup and
// repeatable apply to the plain cases, and a new member belongs at the end with a default of its
// own.
struct Case {
  // Serves as the key for the catalogue lookup, for counting copies and for the final check that
  // nothing is left uncovered, so it must be the exact name sent.
  std::string event;
  std::function<void(C&)> call;  // none: sent by the session start itself
  // The mask adds 1 for the social network, 2 for the backend, 4 for attribution and 8 for the
  // engine. So 15 is all four, 11 leaves out attribution, 6 is backend and attribution, and 2 is
  // the backend alone. The session_id parameter is checked separately and does not appear here.
  std::string golden;            // "name|p:type ...|mask|mode"
  // Runs after the environment exists and before the controller starts, so it can plant stored
  // values that the start reads, such as a session number.
  std::function<void(AnalyticsEnv&)> setup = {};
  // False for the two events that depend on a sum. Sending restarts the sum at zero, so a second
  // impression is far below the limit: after 998 + 1 = 999 the next one counts as 1.
  bool repeatable = true;  // a second call sends it again (for Log and Direct)
};

// Name, parameters and mask come from the caller, who passes what the providers received; only the
// mode is taken from the catalogue. A wrong mode in the catalogue therefore shows up as a
// difference from the golden string.
std::string Line(const std::string& event, const AnalyticsEventSpec& spec, const std::string& params,
                 int mask) {
  return event + "|" + params + "|" + std::to_string(mask) + "|" + AnalyticsCatalogue::ToString(spec.mode);
}

// Tests for the exact type held, so a whole number sent as a float gives "f" and fails against
// "i". A value of any other type gives "?", which no golden string contains, so it fails as well.
const char* TypeLetter(const sdk::AnalyticsValue& v) {
  if (std::holds_alternative<int32_t>(v)) return "i";
  if (std::holds_alternative<float>(v)) return "f";
  if (std::holds_alternative<std::string>(v)) return "t";
  return "?";
}

// Each row is run in an environment of its own, so the order matters only to the reader. Nothing
// here may depend on the environment directly: the table is built before the first one exists, and
// work that needs it belongs in the lambdas.
std::vector<Case> Cases() {
  // Shared by the success and fail events, which add their own parameters behind it. The two other
  // game-ended events spell the list out, because stars:i stands between try and tickets there and
  // order is part of the comparison.
  const std::string LevelWallet =
      "level_id:i chapter:i level:i try:i tickets:i undo:i hint:i shuffle:i switch:i difficulty:f "
      "icon_pack:i";
  // The common start of the booster events. Each then adds its own tail: a continuous count, the
  // two icon packs, an action, or nothing for the shown event.
  const std::string Booster = "level_id:i chapter:i level:i try:i booster_id:t";
  // The interstitial calls pass four texts, including the creative, and placement is added by the
  // controller. The banner events are written out in the table because they use className where
  // this list has class_name.
  const std::string Inter = "ad_unit_id:t class_name:t creative:t third_party_id:t placement:t";
  // The rewarded calls pass three texts, without a creative, so this list has no creative:t.
  const std::string Rewarded = "ad_unit_id:t class_name:t third_party_id:t placement:t";
  // One operation can send several events, so the same call may stand in more than one row:
  // SendGameEnded with a win gives both app_game_ended_complete and app_game_ended_success, and
  // SendBoosterUsed with Hint gives the general and the hint event. Each row looks only at its own
  // name. Rows with an empty call are sent by the session start, which counts the stored number up
  // first: 4 becomes session 5, and 9 becomes session 10.
  return {
      {"app_session", {}, "app_session|open_by:t count:i theme:i|15|log"},
      {"app_open", {}, "app_open|open_by:t destination:t|15|log"},
      {"ads_session_1", {}, "ads_session_1||15|log"},
      {"ads_session_5", {}, "ads_session_5||15|log", [](AnalyticsEnv&) { C::SetSessionNumber(4); }},
      {"ads_session_10", {}, "ads_session_10||15|log", [](AnalyticsEnv&) { C::SetSessionNumber(9); }},
      {"ads_session_1_2",
       {},
       "ads_session_1_2||15|once",
       [](AnalyticsEnv&) {
         // One session is already stored, so the start under test is the second.
         C::SetSessionNumber(1);
         // Written when setup runs, not when the table is built, so Now() is the environment's
         // manual time and the date goes to its own settings store. The first opening is then
         // exactly one day back.
         Tools::PlayerPrefsExtensions::SetDate("first_open_time", engine::DateTime::Now().AddDays(-1));
       }},
      {"app_anr", [](C& c) { c.LogAnr(); }, "app_anr||15|log"},
      {"app_fps_dropped", [](C& c) { c.LogLowFps(); }, "app_fps_dropped||15|log"},
      {"app_push_request_action", [](C& c) { c.LogRequestPushActionOnce(true); },
       "app_push_request_action|action:t|15|once"},
      {"app_ab_test", [](C& c) { c.ABTest("t", "g"); }, "app_ab_test|testName:t groupName:t|15|log"},
      {"app_prediction", [](C& c) { c.SendPrediction("p"); }, "app_prediction|prediction:t|15|log"},
      {"app_oocontent", [](C& c) { c.SendOutOfContent(); }, "app_oocontent||15|once"},
      {"fb_mobile_content_view", [](C& c) { c.LogViewedContent(); }, "fb_mobile_content_view||1|social"},
      // Level play
      {"app_game_started", [](C& c) { c.SendGameStarted(WeeklyNew(), Wallet); },
       "app_game_started|placement:t level_id:i chapter:i try:i type:t tickets:i undo:i hint:i shuffle:i "
       "switch:i "
       "difficulty:f icon_pack:i day:t|15|log"},
      {"app_game_started_first", [](C& c) { c.SendGameStartedFirst(Regular()); },
       "app_game_started_first|level_id:i chapter:i|15|once"},
      {"app_game_continue", [](C& c) { c.SendGameContinue(Regular(), false); },
       "app_game_continue|placement:t level_id:i chapter:i level:i try:i type:t|15|log"},
      {"app_game_continue_2_first", [](C& c) { c.SendGameContinue(Regular(), true); },
       "app_game_continue_2_first|placement:t|15|once",
       [](AnalyticsEnv&) { engine::PlayerPrefs::SetInt("app_game_continue", 1); }},
      {"app_game_ended_complete", [](C& c) { c.SendGameEnded(Regular(), Wallet, 3, true, 0); },
       "app_game_ended_complete|level_id:i chapter:i level:i try:i stars:i tickets:i undo:i hint:i shuffle:i "
       "switch:i difficulty:f icon_pack:i result:t|15|log"},
      {"app_game_ended", [](C& c) { c.SendGameEnded(Regular(), Wallet, 3, false, 4); },
       "app_game_ended|level_id:i chapter:i level:i try:i stars:i tickets:i undo:i hint:i shuffle:i switch:i "
       "difficulty:f icon_pack:i result:t|15|log"},
      {"app_game_ended_success", [](C& c) { c.SendGameEnded(Regular(), Wallet, 3, true, 0); },
       "app_game_ended_success|" + LevelWallet + " time_spend:i date:t|15|log"},
      {"app_game_ended_fail", [](C& c) { c.SendGameEnded(Regular(), Wallet, 1, false, 7); },
       "app_game_ended_fail|" + LevelWallet + " time_spend:i date:t moves:i|15|log"},
      {"app_game_ended_first", [](C& c) { c.SendGameEndedMilestones(Regular(), 1); },
       "app_game_ended_first|level_id:i chapter:i|15|once"},
      {"app_game_ended_2", [](C& c) { c.SendGameEndedMilestones(Regular(), 2); },
       "app_game_ended_2||15|once"},
      {"app_game_ended_5", [](C& c) { c.SendGameEndedMilestones(Regular(), 5); },
       "app_game_ended_5||15|once"},
      {"app_game_ended_10", [](C& c) { c.SendGameEndedMilestones(Regular(), 10); },
       "app_game_ended_10||15|once"},
      {"app_game_quit", [](C& c) { c.SendGameQuit(Regular()); },
       "app_game_quit|placement:t level_id:i chapter:i level:i try:i type:t|15|log"},
      {"app_game_restarted", [](C& c) { c.SendGameRestarted(Regular(), "win", 3, 4); },
       "app_game_restarted|placement:t level_id:i chapter:i level:i try:i type:t icon_pack:i|15|log"},
      {"app_game_error", [](C& c) { c.SendGameError(1001, 24); },
       "app_game_error|level_id:i level:i chapter:i|15|log"},
      {"app_game_screen_action_first", [](C& c) { c.SendFirstActionInGame(Regular()); },
       "app_game_screen_action_first|level_id:i chapter:i try:i|15|once"},
      {"app_game_booster_used", [](C& c) { c.SendBoosterUsed(Regular(), CurrencyType::Hint, 2); },
       "app_game_booster_used|" + Booster + " continuous_count:i|15|log"},
      {"app_game_undo_used", [](C& c) { c.SendBoosterUsed(Regular(), CurrencyType::Back, 1); },
       "app_game_undo_used|" + Booster + " continuous_count:i|15|log"},
      {"app_game_hint_used", [](C& c) { c.SendBoosterUsed(Regular(), CurrencyType::Hint, 1); },
       "app_game_hint_used|" + Booster + " continuous_count:i|15|log"},
      {"app_game_shuffle_used", [](C& c) { c.SendBoosterUsed(Regular(), CurrencyType::Shuffle, 1); },
       "app_game_shuffle_used|" + Booster + " continuous_count:i|15|log"},
      {"app_game_switch_used", [](C& c) { c.SendSwitchUsed(Regular(), 1, 2, 3); },
       "app_game_switch_used|" + Booster +
           " continuous_count:i icon_pack_original:i icon_pack_switched:i|15|log"},
      {"app_game_booster_shown", [](C& c) { c.SendBoosterShown(Regular(), CurrencyType::Hint); },
       "app_game_booster_shown|" + Booster + "|15|log"},
      {"app_game_booster_action", [](C& c) { c.SendBoosterAction(Regular(), CurrencyType::Hint, "cancel"); },
       "app_game_booster_action|" + Booster + " action:t|15|log"},
      {"app_extra_hints_shown", [](C& c) { c.SendBuyExtraHintsShow(24, 1001); },
       "app_extra_hints_shown|level:i level_id:i|15|log"},
      {"app_extra_hints_action",
       [](C& c) { c.SendBuyExtraHintsAction(24, 1001, "buy", 3, CurrencyType::Hint); },
       "app_extra_hints_action|level:i level_id:i action:t count:i type:t|15|log"},
      {"app_second_chance_shown", [](C& c) { c.SendSecondChanceShown(24, 1001, 2, 1); },
       "app_second_chance_shown|level:i level_id:i try:i shown_count:i|15|log"},
      {"app_second_chance_action", [](C& c) { c.SendSecondChanceAction("continue", 24, 1001, 2, 1, 1); },
       "app_second_chance_action|action:t level:i level_id:i try:i shown_count:i continue_count:i|15|log"},
      {"app_pause_shown", [](C& c) { c.SendPauseShown(); }, "app_pause_shown||15|log"},
      {"app_pause_action", [](C& c) { c.SendPauseAction("exit"); }, "app_pause_action|action:t|15|log"},
      {"app_eighth_tile_tap", [](C& c) { c.SendAdditionalCellClick(24, 1001); },
       "app_eighth_tile_tap|level:i levelId:i|15|direct"},
      {"app_eighth_tile_open", [](C& c) { c.SendAdditionalCellOpen(24, 1001); },
       "app_eighth_tile_open|level:i levelId:i|15|direct"},
      {"app_difficult_level", [](C& c) { c.SendDifficultLevel("use", "50"); },
       "app_difficult_level|button:t price:t|15|log"},
      {"app_tutorial_completed_first", [](C& c) { c.SendTutorialCompletedFirst(); },
       "app_tutorial_completed_first|type:t|15|once"},
      {"app_2players_game_start", [](C& c) { c.SendTwoPlayersGameStart(5); },
       "app_2players_game_start|level_id:i|15|log"},
      {"app_2players_game_end", [](C& c) { c.SendTwoPlayersGameEnd(5, 61, "draw"); },
       "app_2players_game_end|level_id:i timespent:i reason:t|15|log"},
      {"app_2players_winscreentap", [](C& c) { c.SendTwoPlayersWinScreenTap("again"); },
       "app_2players_winscreentap|button:t|15|log"},
      // Weekly challenge
      {"app_challenge_started_first", [](C& c) { c.SendChallengeStartedFirst(true, false); },
       "app_challenge_started_first|is_today:t is_install_today:t|15|once"},
      {"app_challenge_game_ended_first", [](C& c) { c.SendChallengeGameEndedFirst(true, true); },
       "app_challenge_game_ended_first|is_today:t is_install_today:t|15|once"},
      {"app_challenge_day_ended_first", [](C& c) { c.SendChallengeDayEndedFirst(false, false); },
       "app_challenge_day_ended_first|is_today:t is_install_today:t|15|once"},
      {"app_challenge_week_ended_first", [](C& c) { c.SendChallengeWeekEndedFirst(); },
       "app_challenge_week_ended_first||15|once"},
      {"app_challenge_month_ended_first", [](C& c) { c.SendChallengeMonthEndedFirst(); },
       "app_challenge_month_ended_first||15|once"},
      {"app_challenge_completed", [](C& c) { c.SendChallengeCompleted("Monday"); },
       "app_challenge_completed|day:t|15|log"},
      {"app_challenge_reward_collected", [](C& c) { c.SendChallengeRewardCollected("cup", 7, 21); },
       "app_challenge_reward_collected|reward:t levels:i stars:i|15|log"},
      // Rewards
      {"app_chest_unlock", [](C& c) { c.SendChestAdded(); }, "app_chest_unlock||15|log"},
      {"app_chest_end", [](C& c) { c.SendChestEnd(Chest); }, "app_chest_end|prize:t count:t|15|log"},
      {"app_chest_open_now", [](C& c) { c.SendFastOpenWindowOpened(); }, "app_chest_open_now||15|log"},
      {"app_chest_open_now_tap", [](C& c) { c.SendFastOpenWindowTapped("open", 20); },
       "app_chest_open_now_tap|button:t count:i|15|log"},
      {"app_chest_no_place", [](C& c) { c.SendOpenDropWindowOpened(); }, "app_chest_no_place||15|log"},
      {"app_chest_no_place_tap", [](C& c) { c.SendOpenDropWindowTapped("drop", 20); },
       "app_chest_no_place_tap|button:t count:i|15|log"},
      {"app_coolbox_unlock", [](C& c) { c.SendCoolBoxUnlocked(); }, "app_coolbox_unlock||15|log"},
      {"app_coolbox_open", [](C& c) { c.SendCoolBoxOpened(Chest); },
       "app_coolbox_open|prize:t count:t|15|log"},
      {"app_piggybank_unlock", [](C& c) { c.SendPiggyBankUnlocked(); }, "app_piggybank_unlock||15|log"},
      {"app_piggybank_open", [](C& c) { c.SendPiggyBankOpened(Chest); },
       "app_piggybank_open|prize:t count:t|15|log"},
      {"app_new_card", [](C& c) { c.SendOnGotCard("animals", "cat", 2); },
       "app_new_card|collection:t title:t count:i|15|log"},
      {"app_collection_tap", [](C& c) { c.SendOnCollectionTapped("animals"); },
       "app_collection_tap|collection:t|15|log"},
      {"app_card_tap", [](C& c) { c.SendOnCardTapped("animals", "cat"); },
       "app_card_tap|collection:t title:t|15|log"},
      {"app_card_share", [](C& c) { c.SendOnCardDuplicateTapped("animals", "cat", "share"); },
       "app_card_share|collection:t title:t button:t|15|log"},
      {"app_collection_end", [](C& c) { c.SendOnCollectionCompleted("animals", Chest); },
       "app_collection_end|collection:t prize:t count:t|15|log"},
      {"app_achievement_received", [](C& c) { c.SendOnAchievementsReceived(std::string("stars"), 2); },
       "app_achievement_received|title:t level:i|15|log"},
      {"app_sharing_shown", [](C& c) { c.SharingShown("card"); }, "app_sharing_shown|type:t|15|log"},
      {"app_sharing", [](C& c) { c.Sharing("card", "fail", "no network"); },
       "app_sharing|type:t result:t fail_fb_answer:t|15|log"},
      {"app_tutorial_popup", [](C& c) { c.TutorialPopupShow("chest"); },
       "app_tutorial_popup|placement:t|15|log"},
      // Mini games
      {"app_game_lottery_open", [](C& c) { c.SendMiniGameOpen(1, "hub"); },
       "app_game_lottery_open|placement:t|15|log"},
      {"app_game_memo_open", [](C& c) { c.SendMiniGameOpen(2, "hub"); },
       "app_game_memo_open|placement:t|15|log"},
      {"app_game_slots_open", [](C& c) { c.SendMiniGameOpen(3, "hub"); },
       "app_game_slots_open|placement:t|15|log"},
      {"app_game_wheel_open", [](C& c) { c.SendMiniGameOpen(4, "hub"); },
       "app_game_wheel_open|placement:t|15|log"},
      {"app_game_wheel_start", [](C& c) { c.SendGameWheelStart(); }, "app_game_wheel_start||15|log"},
      {"app_game_memo_start", [](C& c) { c.SendGameMemoStart(); }, "app_game_memo_start||15|log"},
      {"app_game_slots_start", [](C& c) { c.SendGameSlotStart(); }, "app_game_slots_start||15|log"},
      {"app_game_lottery_start", [](C& c) { c.SendGameLottoStart(); }, "app_game_lottery_start||15|log"},
      {"app_game_wheel_end", [](C& c) { c.SendGameWheelEnd(CurrencyType::Coin, 30); },
       "app_game_wheel_end|prize:t count:i|15|log"},
      {"app_game_memo_end", [](C& c) { c.SendGameMemoEnd(CurrencyType::Hint, 1); },
       "app_game_memo_end|prize:t count:i|15|log"},
      {"app_game_slots_end", [](C& c) { c.SendGameSlotEnd(std::nullopt); },
       "app_game_slots_end|prize:t count:t|15|log"},
      {"app_game_lottery_end", [](C& c) { c.SendGameLottoEnd(Chest); },
       "app_game_lottery_end|prize:t count:t|15|log"},
      {"app_game_secretcode_open", [](C& c) { c.SendOnMgSecretOpened(); },
       "app_game_secretcode_open|placement:t|15|log"},
      {"app_game_secretcode_tap", [](C& c) { c.SendOnMgSecretTapped("open"); },
       "app_game_secretcode_tap|button:t|15|log"},
      {"app_game_secretcode_help", [](C& c) { c.SendOnMgSecretHelpClicked(); },
       "app_game_secretcode_help||15|log"},
      {"app_game_secretcode_start", [](C& c) { c.SendOnMgSecretStarted(); },
       "app_game_secretcode_start||15|log"},
      {"app_game_secretcode_end", [](C& c) { c.SendOnMgSecretEnded(std::nullopt); },
       "app_game_secretcode_end|prize:t count:t|15|log"},
      // Shop, bonuses and offers
      {"app_tickets_store_open", [](C& c) { c.SendTicketStoreOpen("menu"); },
       "app_tickets_store_open|placement:t|15|log"},
      {"app_tickets_store_tap", [](C& c) { c.SendTicketsStoreTap("100tickets", "$0.99"); },
       "app_tickets_store_tap|button:t price:t|15|log"},
      {"app_daily_bonus_action", [](C& c) { c.SendDailyBonusAction(CurrencyType::Coin, 10); },
       "app_daily_bonus_action|prize:t count:i|15|log"},
      {"app_crafting_bonus_action", [](C& c) { c.SendCraftingBonusAction(CurrencyType::Coin, 10, "get"); },
       "app_crafting_bonus_action|prize:t count:i type:t|15|log"},
      {"app_special_offer_show", [](C& c) { c.SendSpecialOfferShow(); }, "app_special_offer_show||15|log"},
      {"app_special_offer_close", [](C& c) { c.SendSpecialOfferClose(); }, "app_special_offer_close||15|log"},
      {"app_special_offer_use_button", [](C& c) { c.SendSpecialOfferUseButton(); },
       "app_special_offer_use_button||15|log"},
      {"app_custom_offer_shown", [](C& c) { c.SendCustomOfferShown("d1", "p1", 2); },
       "app_custom_offer_shown|offer_ID:t product_id:t shown_count:i session_count:i|15|log"},
      {"app_custom_offer_action", [](C& c) { c.SendCustomOfferAction("d1", "p1", 2, true); },
       "app_custom_offer_action|offer_ID:t product_id:t action:t shown_count:i session_count:i|15|log"},
      {"app_offer_offer_pack_shown", [](C& c) { c.SendOfferPackShown("menu"); },
       "app_offer_offer_pack_shown|placement:t|15|direct"},
      {"app_offer_offer_pack_action", [](C& c) { c.SendOfferPackAction("menu", "p1", "buy", 1); },
       "app_offer_offer_pack_action|placement:t product_id:t action:t shown_count:i|15|direct"},
      {"app_offer_offer_pack_buy", [](C& c) { c.SendOfferPackBuy("menu", "p1", 1); },
       "app_offer_offer_pack_buy|placement:t product_id:t shown_count:i|15|direct"},
      // Menu, settings and consent
      {"app_tab_opened", [](C& c) { c.SendTabOpened("shop"); }, "app_tab_opened|tab:t|15|log"},
      {"app_settings_screen_shown", [](C& c) { c.SendSettingsScreenShown("menu"); },
       "app_settings_screen_shown|placement:t|15|log"},
      {"app_settings_screen_action", [](C& c) { c.SendSettingsScreenAction("sound_on"); },
       "app_settings_screen_action|action:t|15|log"},
      {"app_rr_shown", [](C& c) { c.SendRateUsShown(12); }, "app_rr_shown|level:i|15|log"},
      {"app_rr_action", [](C& c) { c.SendRateUsAction(12, "rate"); },
       "app_rr_action|level:i action:t|15|log"},
      {"app_gamecenter_open", [](C& c) { c.SendGameCenterOpen("achievements"); },
       "app_gamecenter_open|type:t|15|log"},
      {"app_gamecenter_login", [](C& c) { c.SendGameCenterLogin(true, "silent"); },
       "app_gamecenter_login|result:t method:t|15|log"},
      {"app_context_menu", [](C& c) { c.ContextMenu("bonus"); }, "app_context_menu|action:t|15|log"},
      {"app_play_button", [](C& c) { c.SendPlayButton("menu"); }, "app_play_button|type:t|15|log"},
      {"app_gdpr1_shown", [](C& c) { c.GDPRShow(); }, "app_gdpr1_shown|time:f|15|log"},
      {"app_gdpr1_action", [](C& c) { c.GDPRAction("accept"); }, "app_gdpr1_action|action:t|15|log"},
      {"app_idfa_shown", [](C& c) { c.IDFAShow(); }, "app_idfa_shown||15|log"},
      {"app_idfa_action", [](C& c) { c.IDFAAction("allow"); }, "app_idfa_action|action:t|15|log"},
      {"app_idfa_permission_action", [](C& c) { c.IDFAPermissionAction("allow"); },
       "app_idfa_permission_action|action:t|15|log"},
      // Advertising
      {"ads_banner_requested", [](C& c) { c.SendBannerRequested("success"); },
       "ads_banner_requested|status:t|11|log"},
      {"ads_banner_potential", [](C& c) { c.SendBannerPotential("no_fill"); },
       "ads_banner_potential|status:t|11|log"},
      {"ads_banner_failed", [](C& c) { c.SendBannerFailed("timeout"); },
       "ads_banner_failed|mopub_status:t|15|log"},
      {"ads_banner_shown", [](C& c) { c.SendBannerShown("u", "cls", "cr", "n"); },
       "ads_banner_shown|ad_unit_id:t className:t third_party_id:t|11|log"},
      {"ads_banner_clicked", [](C& c) { c.SendBannerClicked("u", "cls", "cr", "n"); },
       "ads_banner_clicked|ad_unit_id:t className:t third_party_id:t|15|log"},
      {"ads_first_banner_delay", [](C& c) { c.SendFirstBannerShown(2.0f, 1.5f); },
       "ads_first_banner_delay|isEU:t time_shown:f time_loaded:f time_sdk:f|15|log"},
      {"ads_interstitial_requested", [](C& c) { c.SendInterstitalRequested("success"); },
       "ads_interstitial_requested|status:t|15|log"},
      {"ads_interstitial_potential", [](C& c) { c.SendInterstitialPotential("no_fill"); },
       "ads_interstitial_potential|status:t placement:t|15|log"},
      {"ads_interstitial_shown", [](C& c) { c.SendInterstitalShown("u", "cls", "cr", "n"); },
       "ads_interstitial_shown|" + Inter + "|15|log"},
      {"ads_interstitial_clicked", [](C& c) { c.SendInterstitalClicked("u", "cls", "cr", "n"); },
       "ads_interstitial_clicked|" + Inter + "|15|log"},
      {"ads_interstitial_closed", [](C& c) { c.SendInterstitalClosed("u", "cls", "cr", "n"); },
       "ads_interstitial_closed|" + Inter + "|15|log"},
      {"ads_interstitial_expired", [](C& c) { c.SendInterstitialExpired(); },
       "ads_interstitial_expired||15|log"},
      {"ads_interstitial_failed", [](C& c) { c.SendInterstitialFailed("no_fill"); },
       "ads_interstitial_failed|status:t|15|log"},
      {"ads_rewarded_requested", [](C& c) { c.SendRewardedRequested("success"); },
       "ads_rewarded_requested|status:t placement:t|15|log"},
      {"ads_rewarded_shown", [](C& c) { c.SendRewardedShown("u", "cls", "n"); },
       "ads_rewarded_shown|" + Rewarded + "|15|log"},
      {"ads_rewarded_clicked", [](C& c) { c.SendRewardedClicked("u", "cls", "n"); },
       "ads_rewarded_clicked|" + Rewarded + "|15|log"},
      {"ads_rewarded_closed", [](C& c) { c.SendRewardedClosed("u", "cls", "n"); },
       "ads_rewarded_closed|" + Rewarded + "|15|log"},
      {"ads_rewarded_failed", [](C& c) { c.SendRewardedFailed("no_fill"); },
       "ads_rewarded_failed|status:t placement:t|15|log"},
      {"ads_impression_shown", [](C&) { C::ImpressionTracked(Impression(0.01)); },
       "ads_impression_shown|revenue:f adgroup_type:t adgroup_id:t adgroup_name:t adgroup_priority:t "
       "adunit_format:t adunit_id:t adunit_name:t country:t currency:t id:t precision:t network_name:t "
       "network_placement_id:t mopub_ad_information:t placement:t|2|log"},
      {"ads_optimized_purchase", [](C&) { C::ImpressionTracked(Impression(0.01)); },
       "ads_optimized_purchase|valueToSum:f|6|log", [](AnalyticsEnv&) { C::SetImpressionCounter(998); },
       false},
      {"CUSTOM_EVENT_ON_AD_REVENUE", [](C&) { C::ImpressionTracked(Impression(0.25)); },
       "CUSTOM_EVENT_ON_AD_REVENUE|threshold:f revenue_in_usd:f|6|log",
       [](AnalyticsEnv&) { C::SetImpressionRevenueSum(998.9f); }, false},
  };
}

// What the providers received of one event: its parameters (the engine's and the social
// network's copies keep the exact types; the backend's are converted) and the mask.
struct Observed {
  // Written as in the golden strings, "name:letter" separated by single spaces and in the order
  // sent, without session_id.
  std::string parameters;
  // Built from who actually received the event, independently of the mask in the catalogue, so
  // that the two can be compared.
  int mask = 0;
  // Stays empty if the copy that was read carried no session_id, which then fails the comparison
  // with the controller's id.
  std::string sessionId;
  // Filled only from a copy of the engine or the social network. For an event that reached
  // neither, it stays empty and must not be checked against the catalogue.
  EventParameters exact;
};

// Collects the mask from all four recorders, then reads the parameters from the best copy
// available: the engine's, else the social network's, else the backend's. The pointers kept on the
// way lead into the recorders' lists, so no event may be sent while this runs.
Observed Observe(const AnalyticsEnv& env, const std::string& name) {
  // The last copy of the event: after the first session, so it carries the session id.
  Observed o;
  const EventParameters* exact = nullptr;
  const sdk::RecordingBackendAnalytics::Call* converted = nullptr;
  // Bound by reference, so the address kept in exact is that of the recorded element and is still
  // valid after the loop. With a binding by value it would point to a copy that is gone. Each
  // match overwrites the last, which leaves the newest copy.
  for (const auto& [n, p] : env.engineAnalytics.events) {
    if (n == name) o.mask |= 8, exact = &p;
  }
  const EventParameters* social = nullptr;
  for (const auto& e : env.social.events) {
    if (e.name == name) o.mask |= 1, social = &e.parameters;
  }
  // The engine gets no copy of the social network's own event, so there the social copy supplies
  // the exact types.
  if (!exact) exact = social;
  for (const auto& e : env.backend.events) {
    if (e.name == name) o.mask |= 2, converted = &e;
  }
  // Attribution contributes only its bit. Its parameters are not read, so a difference in them
  // would not be noticed here.
  for (const auto& e : env.attribution.sent) {
    if (e.name == name) o.mask |= 4;
  }
  if (exact) {
    for (const auto& [n, v] : *exact) {
      // Taken out of both the text and the exact list, because it is added to events in general
      // and belongs to neither the golden string nor the parameters checked by Conforms.
      if (n == "session_id") {
        o.sessionId = std::get<std::string>(v);
        continue;
      }
      o.parameters += (o.parameters.empty() ? "" : " ") + n + ":" + TypeLetter(v);
      o.exact.Set(n, v);
    }
  } else if (converted) {
    // Reached by events with mask 2 or 6, the ad revenue ones, which neither the engine nor the
    // social network receives.
    for (const auto& p : converted->parameters) {
      if (p.name == "session_id") {
        o.sessionId = std::get<std::string>(p.value);
        continue;
      }
      // The backend's value has its own order of types: integer at 0, double at 1, and the rest is
      // taken as text. A float was turned into a double on the way, so "f" here cannot tell the
      // two apart.
      const char* t = p.value.index() == 0 ? "i" : p.value.index() == 1 ? "f" : "t";
      o.parameters += (o.parameters.empty() ? "" : " ") + p.name + ":" + t;
    }
  }
  return o;
}

// Copies that reached the backend (the social network for its own event).
int CountNamed(const AnalyticsEnv& env, const std::string& name) {
  int n = 0;
  // Each mask in the table except 1 includes the backend's bit, so counting there finds one entry
  // per send.
  for (const auto& e : env.backend.events) n += e.name == name;
  // The name is tested as well because the social network also gets a copy of the events with mask
  // 11 or 15. Without that test each send of those would count twice.
  for (const auto& e : env.social.events) n += e.name == name && name == "fb_mobile_content_view";
  return n;
}

}  // namespace

// Takes each row through the life of a controller: called before the first session, released by
// it, called again, then compared with the golden string and the catalogue. At the end it turns
// round and checks that the catalogue has no event without a row.
TEST(AnalyticsCatalogue, EveryOperationProducesItsGoldenEvent) {
  const std::vector<Case> cases = Cases();
  std::set<std::string> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    covered.insert(c.event);
    const AnalyticsEventSpec* spec = AnalyticsCatalogue::Find(c.event);
    // Ends the whole test, not just this row, because the entry is dereferenced below.
    ASSERT_NE(spec, nullptr) << "not in the catalogue";

    // A new environment for each row, since an event sent once is remembered and the counters are
    // stored; leftovers from an earlier row would suppress or add events.
    AnalyticsEnv env;
    // Has to be set before Start, which passes the hooks on to the controller it makes.
    env.hooks.isPlacementInterActive = [](std::string_view) { return true; };
    if (c.setup) c.setup(env);
    // The engine is allowed to forward the events so that its bit can be seen. Otherwise a golden
    // mask of 15 would come out as 7.
    C& controller = env.Start(/*allowEngine=*/true);

    // Before the first session: held, except direct sends (and the social network's own event).
    if (c.call) {
      c.call(controller);
      // The two events that depend on a sum are decided only after the impression has been
      // counted, a frame after the report. The frames give that a chance to happen before the
      // copies are counted.
      env.RunFrames(3);
      const int early = CountNamed(env, c.event);
      if (spec->mode == AnalyticsSendMode::Direct || spec->mode == AnalyticsSendMode::Social) {
        EXPECT_EQ(early, 1) << "should go out at once";
      } else {
        EXPECT_EQ(early, 0) << "should be held until the first session";
      }
    }
    // Begins the first session, which sends its own events and then lets out those that were held.
    env.social.CompleteInit();
    ASSERT_TRUE(controller.SessionStarted());

    // The base for the second call. A logged event goes 0, 1, 2 over the three counts, a direct
    // one 1, 1, 2, and one sent once 0, 1, 1, so the difference below is 1, 1 and 0.
    const int afterFirst = CountNamed(env, c.event);
    // Rows without a call have nothing to repeat, as only the session start sends them.
    if (c.call && c.repeatable) {
      c.call(controller);
      env.RunFrames(3);
      const int again = CountNamed(env, c.event) - afterFirst;
      EXPECT_EQ(again, spec->mode == AnalyticsSendMode::Once ? 0 : 1) << "second call";
    }

    const Observed o = Observe(env, c.event);
    // Without any copy there would be no parameters to compare, and a row that cannot be repeated
    // has no earlier check that it was sent at all.
    ASSERT_GT(o.mask, 0) << "never sent";
    EXPECT_EQ(Line(c.event, *spec, o.parameters, o.mask), c.golden);
    // The golden string was compared with the observed mask, so the catalogue's own mask needs
    // this second comparison. Together they make all three agree.
    EXPECT_EQ(static_cast<int>(spec->mask), o.mask) << "catalogue mask";
    // The social network's own event is left out of this check. The id can be dereferenced because
    // the session was asserted to have started.
    if (spec->mode != AnalyticsSendMode::Social) {
      EXPECT_EQ(o.sessionId, *controller.SessionID()) << "session id";
    }
    // 9 is 8 + 1, the engine and the social network, whose copies keep the exact types. For a mask
    // of 2 or 6 the exact list is empty, and Conforms would report parameters as missing.
    if (o.mask & 9) {
      std::string why;
      EXPECT_TRUE(AnalyticsCatalogue::Conforms(*spec, o.exact, &why)) << why;
    }
  }
  // The loop above proves that each row is in the catalogue; this one proves the reverse, so an
  // event added to the catalogue without a row fails here by name.
  for (const AnalyticsEventSpec& spec : AnalyticsCatalogue::All()) {
    EXPECT_TRUE(covered.count(spec.name)) << spec.name << " has no golden case";
  }
  // Since covered is a set, a name listed twice in the catalogue would pass the loop above but
  // make the sizes differ.
  EXPECT_EQ(AnalyticsCatalogue::All().size(), covered.size());
}

// Checks the messages themselves, since they are what a failing golden case prints. The rows try a
// wrong type, a wrong order and a surplus parameter against an entry that expects collection,
// title and count.
TEST(AnalyticsCatalogue, ConformsNamesWhatDiffers) {
  const AnalyticsEventSpec* spec = AnalyticsCatalogue::Find("app_new_card");
  ASSERT_NE(spec, nullptr);
  struct Row {
    EventParameters parameters;
    bool ok;
    // The second row's 1.0f has the right value but the wrong type, and is still refused. In the
    // third, title and collection are swapped; the message names collection, the first one
    // expected, not title, the first one found.
    std::string why;
  } rows[] = {
      {{{"collection", std::string("a")}, {"title", std::string("b")}, {"count", int32_t{1}}}, true, ""},
      {{{"collection", std::string("a")}, {"title", std::string("b")}, {"count", 1.0f}},
       false,
       "app_new_card: \"count\" is float, expected int"},
      {{{"title", std::string("b")}, {"collection", std::string("a")}, {"count", int32_t{1}}},
       false,
       "app_new_card: \"collection\" missing or out of order"},
      {{{"collection", std::string("a")},
        {"title", std::string("b")},
        {"count", int32_t{1}},
        {"x", int32_t{1}}},
       false,
       "app_new_card: unexpected \"x\""},
  };
  for (const Row& row : rows) {
    // Declared anew for each row, so a text left by a failing row cannot reach the next. For the
    // row that conforms it must stay empty.
    std::string why;
    EXPECT_EQ(AnalyticsCatalogue::Conforms(*spec, row.parameters, &why), row.ok);
    EXPECT_EQ(why, row.why);
  }
}
