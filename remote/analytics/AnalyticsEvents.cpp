// The event operations: each builds its parameters in the catalogue's order; mask and send mode
// come from the catalogue.
#include <algorithm>
#include <cmath>

#include "engine/prefs/PrefsStore.h"
#include "foundation/utilities/EnumExtensions.h"
#include "remote/analytics/AnalyticsCatalogue.h"
#include "remote/analytics/AnalyticsController.h"

namespace {

using P = EventParameters;

// Copies the view into an owned string. An event may be held in the queue until the first session
// starts, long after the caller's buffer is gone, so no parameter may keep a view.
std::string Text(std::string_view v) {
  return std::string(v);
}
const char* YesNo(bool v) {
  return v ? "yes" : "no";
}

// Turns a reward list into the prize and count pair. No list gives prize "no" with the caller's
// noCount, while an empty list gives prize "no" with an empty count, so count alone tells these
// two cases apart.
P RewardParams(const std::optional<AnalyticsController::RewardList>& rewards, const char* noCount) {
  if (!rewards) return P{{"prize", Text("no")}, {"count", Text(noCount)}};
  if (rewards->empty()) return P{{"prize", Text("no")}, {"count", Text("")}};
  auto [prize, count] = AnalyticsTools::RewardTexts(*rewards);
  return P{{"prize", prize}, {"count", count}};
}

// The common start of the level events: placement first, then the level set, then the type. The
// placement is a separate argument because a continue from the loss screen and a restart may
// report another one than info.Placement.
P LevelPlacementSet(const AnalyticsLevelInfo& info, std::string_view placement) {
  P p{{"placement", Text(placement)}};
  AnalyticsTools::AddLevelSet(p, info);
  AnalyticsTools::LevelInfoAddType(p, info);
  return p;
}

// Names the booster by its analytics text on top of the booster data of the level. Callers then
// add what only their own event carries.
P BoosterSet(const AnalyticsLevelInfo& info, CurrencyType booster) {
  P p = AnalyticsTools::GetEventDataBooster(info);
  p.Set("booster_id", Text(EnumExtensions::ToAnalyticsString(booster)));
  return p;
}

// Rounds to one decimal in double and only then narrows to float: 12.34 becomes 123.4, then 123,
// then 12.3. Halves go away from zero, so 12.25 also gives 12.3.
float RoundTenth(double v) {
  return static_cast<float>(std::round(v * 10.0) / 10.0);
}

}  // namespace

// ---- Session and application ----

void AnalyticsController::LogRequestPushActionOnce(bool allowed) {
  // No flag is kept here, nor in the methods whose names end in First. Whether a repeat goes out
  // is settled in Emit by the event's row, so a new event of this kind needs its row set to match.
  Emit("app_push_request_action", P{{"action", Text(allowed ? "allow" : "cancel")}});
}

void AnalyticsController::ABTest(std::string_view testName, std::string_view groupName) {
  Emit("app_ab_test", P{{"testName", Text(testName)}, {"groupName", Text(groupName)}});
}

void AnalyticsController::SendPrediction(std::string_view prediction) {
  Emit("app_prediction", P{{"prediction", Text(prediction)}});
}

void AnalyticsController::SendOutOfContent() {
  Emit("app_oocontent", {});
}

// ---- Level play ----

void AnalyticsController::SendGameStarted(const AnalyticsLevelInfo& info, const AnalyticsWallet& wallet) {
  P p = LevelPlacementSet(info, info.Placement);
  AnalyticsTools::AddWallet(p, wallet);
  AnalyticsTools::LevelInfoAddDayChallenge(p, info);
  Emit("app_game_started", std::move(p));
}

void AnalyticsController::SendGameStartedFirst(const AnalyticsLevelInfo& info) {
  P p;
  AnalyticsTools::LevelInfoAddLevelID(p, info);
  AnalyticsTools::LevelInfoAddChapter(p, info);
  Emit("app_game_started_first", std::move(p));
}

void AnalyticsController::SendGameContinue(const AnalyticsLevelInfo& info, bool fromLossScreen) {
  constexpr const char* ContinueKey = "app_game_continue";
  Emit("app_game_continue", LevelPlacementSet(info, fromLossScreen ? "oolifes" : info.Placement));
  // The counter lives in the preferences and so counts over all runs. before is the number of
  // earlier continues: 0 on the first call, which stores 1; 1 on the second, which stores 2 and
  // sends the milestone; from 2 on only the ordinary event goes out.
  const int before = engine::PlayerPrefs::GetInt(ContinueKey, 0);
  engine::PlayerPrefs::SetInt(ContinueKey, before + 1);
  // Tests the value read before the increment; testing the stored one would make the milestone
  // fire on the first continue.
  if (before == 1) Emit("app_game_continue_2_first", P{{"placement", info.Placement}});
}

void AnalyticsController::SendGameEnded(const AnalyticsLevelInfo& info, const AnalyticsWallet& wallet,
                                        int stars, bool success, int moves) {
  // Every finished game sends three events from two parameter sets. A loss with 12 moves sends
  // "app_game_ended_complete" and "app_game_ended" with result "fail", then "app_game_ended_fail"
  // with moves 12.
  P ended;
  AnalyticsTools::AddLevelSet(ended, info);
  AnalyticsTools::LevelInfoAddStarsCount(ended, stars);
  AnalyticsTools::AddWallet(ended, wallet);
  ended.Set("result", Text(success ? "success" : "fail"));
  // Emit takes its parameters by value, so passing the set without a move leaves it whole for the
  // second event.
  Emit("app_game_ended_complete", ended);
  Emit("app_game_ended", ended);

  // This set is built afresh: it leaves out the stars and result steps, as the event name already
  // tells the outcome, and adds the two time steps.
  P result;
  AnalyticsTools::AddLevelSet(result, info);
  AnalyticsTools::AddWallet(result, wallet);
  AnalyticsTools::LevelInfoAddTimeSpend(result, info);
  AnalyticsTools::LevelInfoAddTimeNow(result);
  if (success) {
    Emit("app_game_ended_success", std::move(result));
  } else {
    result.Set("moves", int32_t{moves});
    Emit("app_game_ended_fail", std::move(result));
  }
}

void AnalyticsController::SendGameEndedMilestones(const AnalyticsLevelInfo& info, int completedLevels) {
  // Matches the exact count, not a threshold: going from 4 to 6 completed levels would miss the
  // event for 5. The count must already include the level just won, so the first win passes 1; 0,
  // 3 and other counts send nothing.
  switch (completedLevels) {
    case 1: {
      P p;
      AnalyticsTools::LevelInfoAddLevelID(p, info);
      AnalyticsTools::LevelInfoAddChapter(p, info);
      Emit("app_game_ended_first", std::move(p));
      // The first win also counts as viewed content. This call does not depend on the Emit above,
      // so it is made whenever the method gets 1, whatever the row of "app_game_ended_first" says.
      LogViewedContent();
      break;
    }
    case 2:
      Emit("app_game_ended_2", {});
      break;
    case 5:
      Emit("app_game_ended_5", {});
      break;
    case 10:
      Emit("app_game_ended_10", {});
      break;
    default:
      break;
  }
}

void AnalyticsController::SendGameQuit(const AnalyticsLevelInfo& info) {
  Emit("app_game_quit", LevelPlacementSet(info, info.Placement));
}

void AnalyticsController::SendGameRestarted(const AnalyticsLevelInfo& info, std::string_view gamePlacement,
                                            int iconPack, std::optional<int> triesBeforeWin) {
  P p = LevelPlacementSet(info, gamePlacement);
  p.Set("icon_pack", int32_t{iconPack});
  // The test is for presence, not for a value, so 0 tries is still sent as "try" 0 and only a
  // missing number leaves the parameter out.
  if (triesBeforeWin) p.Set("try", int32_t{*triesBeforeWin});
  Emit("app_game_restarted", std::move(p));
}

void AnalyticsController::SendGameError(int levelId, int levelIndex) {
  // Chapters are blocks of 20 levels counted from 1, by integer division: index 0 to 19 gives
  // chapter 1, 20 gives 2 and 45 gives 3. The level itself goes out as the index, without adding
  // one.
  Emit("app_game_error", P{{"level_id", int32_t{levelId}},
                           {"level", int32_t{levelIndex}},
                           {"chapter", int32_t{levelIndex / 20 + 1}}});
}

void AnalyticsController::SendFirstActionInGame(const AnalyticsLevelInfo& info) {
  P p;
  AnalyticsTools::LevelInfoAddLevelID(p, info);
  AnalyticsTools::LevelInfoAddChapter(p, info);
  AnalyticsTools::LevelInfoAddTryCount(p, info);
  Emit("app_game_screen_action_first", std::move(p));
}

void AnalyticsController::SendBoosterUsed(const AnalyticsLevelInfo& info, CurrencyType booster,
                                          int continuousCount) {
  P p = BoosterSet(info, booster);
  p.Set("continuous_count", int32_t{continuousCount});
  // Both events get the same parameters. The general one takes a copy; at most one case below then
  // moves the set, so it is never used after the move.
  Emit("app_game_booster_used", p);
  switch (booster) {
    case CurrencyType::Back:
      Emit("app_game_undo_used", std::move(p));
      break;
    case CurrencyType::Hint:
      Emit("app_game_hint_used", std::move(p));
      break;
    case CurrencyType::Shuffle:
      Emit("app_game_shuffle_used", std::move(p));
      break;
    // Other boosters get the general event alone. Switch is reported through SendSwitchUsed, which
    // has extra parameters; passing it here would send no "app_game_switch_used".
    default:
      break;
  }
}

void AnalyticsController::SendSwitchUsed(const AnalyticsLevelInfo& info, int continuousCount,
                                         int iconPackOriginal, int iconPackSwitched) {
  P p = BoosterSet(info, CurrencyType::Switch);
  p.Set("continuous_count", int32_t{continuousCount});
  // Sent before the icon packs are added, so the general event has the same parameters for a
  // switch as for the other boosters and only "app_game_switch_used" shows both packs.
  Emit("app_game_booster_used", p);
  p.Set("icon_pack_original", int32_t{iconPackOriginal});
  p.Set("icon_pack_switched", int32_t{iconPackSwitched});
  Emit("app_game_switch_used", std::move(p));
}

void AnalyticsController::SendBoosterShown(const AnalyticsLevelInfo& info, CurrencyType booster) {
  Emit("app_game_booster_shown", BoosterSet(info, booster));
}

void AnalyticsController::SendBoosterAction(const AnalyticsLevelInfo& info, CurrencyType booster,
                                            std::string_view action) {
  P p = BoosterSet(info, booster);
  p.Set("action", Text(action));
  Emit("app_game_booster_action", std::move(p));
}

void AnalyticsController::SendBuyExtraHintsShow(int level, int levelId) {
  Emit("app_extra_hints_shown", P{{"level", int32_t{level}}, {"level_id", int32_t{levelId}}});
}

void AnalyticsController::SendBuyExtraHintsAction(int level, int levelId, std::string_view action, int count,
                                                  CurrencyType currencyType) {
  // With a count of 0 or less no currency is named: the type is "none" whatever currencyType
  // holds, while a count of 3 sends the currency's analytics text. The count itself is sent
  // unchanged, even when negative.
  Emit("app_extra_hints_action",
       P{{"level", int32_t{level}},
         {"level_id", int32_t{levelId}},
         {"action", Text(action)},
         {"count", int32_t{count}},
         {"type", count <= 0 ? Text("none") : Text(EnumExtensions::ToAnalyticsString(currencyType))}});
}

void AnalyticsController::SendSecondChanceShown(int level, int levelId, int tryNum, int showCount) {
  // The level is taken as counted from zero and reported from one, so 0 goes out as 1 and 14 as
  // 15, while level_id stays as given. SendSecondChanceAction shifts the same way, and the two
  // must agree for shown and action to meet on one level. The extra hints events do not shift.
  Emit("app_second_chance_shown", P{{"level", int32_t{level + 1}},
                                    {"level_id", int32_t{levelId}},
                                    {"try", int32_t{tryNum}},
                                    {"shown_count", int32_t{showCount}}});
}

void AnalyticsController::SendSecondChanceAction(std::string_view action, int level, int levelId, int tryNum,
                                                 int showCount, int continueCount) {
  Emit("app_second_chance_action", P{{"action", Text(action)},
                                     {"level", int32_t{level + 1}},
                                     {"level_id", int32_t{levelId}},
                                     {"try", int32_t{tryNum}},
                                     {"shown_count", int32_t{showCount}},
                                     {"continue_count", int32_t{continueCount}}});
}

void AnalyticsController::SendPauseShown() {
  Emit("app_pause_shown", {});
}
void AnalyticsController::SendPauseAction(std::string_view action) {
  Emit("app_pause_action", P{{"action", Text(action)}});
}

void AnalyticsController::SendAdditionalCellClick(int level, int levelId) {
  // Here and in the open event the id is named "levelId", while the extra hints and second chance
  // events name it "level_id"; reports must ask for each under its own name.
  Emit("app_eighth_tile_tap", P{{"level", int32_t{level}}, {"levelId", int32_t{levelId}}});
}
void AnalyticsController::SendAdditionalCellOpen(int level, int levelId) {
  Emit("app_eighth_tile_open", P{{"level", int32_t{level}}, {"levelId", int32_t{levelId}}});
}

void AnalyticsController::SendDifficultLevel(std::string_view button, std::string_view price) {
  Emit("app_difficult_level", P{{"button", Text(button)}, {"price", Text(price)}});
}

void AnalyticsController::SendTutorialCompletedFirst() {
  Emit("app_tutorial_completed_first", P{{"type", Text("finished")}});
}

void AnalyticsController::SendTwoPlayersGameStart(int levelId) {
  Emit("app_2players_game_start", P{{"level_id", int32_t{levelId}}});
}
void AnalyticsController::SendTwoPlayersGameEnd(int levelId, int timespent, std::string_view reason) {
  Emit("app_2players_game_end",
       P{{"level_id", int32_t{levelId}}, {"timespent", int32_t{timespent}}, {"reason", Text(reason)}});
}
void AnalyticsController::SendTwoPlayersWinScreenTap(std::string_view button) {
  Emit("app_2players_winscreentap", P{{"button", Text(button)}});
}

// ---- Weekly challenge ----

void AnalyticsController::SendChallengeStartedFirst(bool isToday, bool isInstallToday) {
  Emit("app_challenge_started_first",
       P{{"is_today", Text(YesNo(isToday))}, {"is_install_today", Text(YesNo(isInstallToday))}});
}
void AnalyticsController::SendChallengeGameEndedFirst(bool isToday, bool isInstallToday) {
  Emit("app_challenge_game_ended_first",
       P{{"is_today", Text(YesNo(isToday))}, {"is_install_today", Text(YesNo(isInstallToday))}});
}
void AnalyticsController::SendChallengeDayEndedFirst(bool isToday, bool isInstallToday) {
  Emit("app_challenge_day_ended_first",
       P{{"is_today", Text(YesNo(isToday))}, {"is_install_today", Text(YesNo(isInstallToday))}});
}
void AnalyticsController::SendChallengeWeekEndedFirst() {
  // No parameters: unlike the day event, a finished week or month is not marked as today's or the
  // install day's.
  Emit("app_challenge_week_ended_first", {});
}
void AnalyticsController::SendChallengeMonthEndedFirst() {
  Emit("app_challenge_month_ended_first", {});
}
void AnalyticsController::SendChallengeCompleted(std::string_view day) {
  Emit("app_challenge_completed", P{{"day", Text(day)}});
}
void AnalyticsController::SendChallengeRewardCollected(std::string_view reward, int levels, int stars) {
  Emit("app_challenge_reward_collected",
       P{{"reward", Text(reward)}, {"levels", int32_t{levels}}, {"stars", int32_t{stars}}});
}

// ---- Rewards ----

void AnalyticsController::SendChestAdded() {
  Emit("app_chest_unlock", {});
}
void AnalyticsController::SendChestEnd(const std::optional<RewardList>& rewards) {
  Emit("app_chest_end", RewardParams(rewards, "no"));
}
void AnalyticsController::SendFastOpenWindowOpened() {
  Emit("app_chest_open_now", {});
}
void AnalyticsController::SendFastOpenWindowTapped(std::string_view button, int price) {
  // The price goes out under "count", here and in SendOpenDropWindowTapped, so anyone reading
  // these taps finds the cost there.
  Emit("app_chest_open_now_tap", P{{"button", Text(button)}, {"count", int32_t{price}}});
}
void AnalyticsController::SendOpenDropWindowOpened() {
  Emit("app_chest_no_place", {});
}
void AnalyticsController::SendOpenDropWindowTapped(std::string_view button, int price) {
  Emit("app_chest_no_place_tap", P{{"button", Text(button)}, {"count", int32_t{price}}});
}
void AnalyticsController::SendCoolBoxUnlocked() {
  Emit("app_coolbox_unlock", {});
}
void AnalyticsController::SendCoolBoxOpened(const RewardList& rewards) {
  // The list is required here and goes straight to RewardTexts, past RewardParams. For an empty
  // one the texts are whatever RewardTexts makes of it, not the fixed "no" of RewardParams.
  // SendPiggyBankOpened works the same way.
  auto [prize, count] = AnalyticsTools::RewardTexts(rewards);
  Emit("app_coolbox_open", P{{"prize", prize}, {"count", count}});
}
void AnalyticsController::SendPiggyBankUnlocked() {
  Emit("app_piggybank_unlock", {});
}
void AnalyticsController::SendPiggyBankOpened(const RewardList& rewards) {
  auto [prize, count] = AnalyticsTools::RewardTexts(rewards);
  Emit("app_piggybank_open", P{{"prize", prize}, {"count", count}});
}
void AnalyticsController::SendOnGotCard(std::string_view collectionKey, std::string_view cardKey, int count) {
  Emit("app_new_card",
       P{{"collection", Text(collectionKey)}, {"title", Text(cardKey)}, {"count", int32_t{count}}});
}
void AnalyticsController::SendOnCollectionTapped(std::string_view collectionKey) {
  Emit("app_collection_tap", P{{"collection", Text(collectionKey)}});
}
void AnalyticsController::SendOnCardTapped(std::string_view collectionKey, std::string_view cardKey) {
  Emit("app_card_tap", P{{"collection", Text(collectionKey)}, {"title", Text(cardKey)}});
}
void AnalyticsController::SendOnCardDuplicateTapped(std::string_view collectionKey, std::string_view cardKey,
                                                    std::string_view button) {
  Emit("app_card_share",
       P{{"collection", Text(collectionKey)}, {"title", Text(cardKey)}, {"button", Text(button)}});
}
void AnalyticsController::SendOnCollectionCompleted(std::string_view collectionKey,
                                                    const std::optional<RewardList>& rewards) {
  std::optional<RewardList> summed;
  if (rewards) {
    // Makes an empty list before any entry is read, so a reward list without entries still reaches
    // RewardParams as present and gets the empty count. Without a list this step is skipped and
    // both values become "no".
    summed.emplace();
    for (const auto& [currency, count] : *rewards) {
      // Named apart: older compilers cannot capture a structured binding.
      const CurrencyType type = currency;
      // A linear search keeps the currencies in the order they came, where a std::map would sort
      // them by key. Hint 2, Back 1, Hint 3 becomes Hint 5, Back 1.
      auto it = std::find_if(summed->begin(), summed->end(), [type](const auto& e) { return e.first == type; });
      if (it == summed->end()) {
        summed->emplace_back(currency, count);
      } else {
        it->second += count;
      }
    }
  }
  P p{{"collection", Text(collectionKey)}};
  // The collection is put in first, then the reward pair is copied behind it. The helper runs once
  // and its result lives until the loop ends.
  for (const auto& [name, value] : RewardParams(summed, "no")) p.Set(name, value);
  Emit("app_collection_end", std::move(p));
}
void AnalyticsController::SendOnAchievementsReceived(const std::optional<std::string>& achievementKey,
                                                     int lvl) {
  if (!achievementKey) return;
  Emit("app_achievement_received", P{{"title", *achievementKey}, {"level", int32_t{lvl}}});
}
void AnalyticsController::SharingShown(std::string_view shareType) {
  Emit("app_sharing_shown", P{{"type", Text(shareType)}});
}
void AnalyticsController::Sharing(std::string_view shareType, std::string_view resultType,
                                  std::string_view errorMessage) {
  P p{{"type", Text(shareType)}, {"result", Text(resultType)}};
  // An empty text counts as no message: the parameter is then left out instead of being sent
  // empty.
  if (!errorMessage.empty()) p.Set("fail_fb_answer", Text(errorMessage));
  Emit("app_sharing", std::move(p));
}
void AnalyticsController::TutorialPopupShow(std::string_view placement) {
  Emit("app_tutorial_popup", P{{"placement", Text(placement)}});
}

// ---- Mini games ----

void AnalyticsController::SendMiniGameOpen(int miniGameType, std::string_view placement) {
  // The null name marks a type without an event and keeps Emit from being called for it. The
  // numbers are a contract with the callers, so a new game needs a new number, not a reordering.
  const char* name = miniGameType == 1   ? "app_game_lottery_open"
                     : miniGameType == 2 ? "app_game_memo_open"
                     : miniGameType == 3 ? "app_game_slots_open"
                     : miniGameType == 4 ? "app_game_wheel_open"
                                         : nullptr;
  if (name) Emit(name, P{{"placement", Text(placement)}});
}
void AnalyticsController::SendGameWheelStart() {
  Emit("app_game_wheel_start", {});
}
void AnalyticsController::SendGameMemoStart() {
  Emit("app_game_memo_start", {});
}
void AnalyticsController::SendGameSlotStart() {
  Emit("app_game_slots_start", {});
}
void AnalyticsController::SendGameLottoStart() {
  Emit("app_game_lottery_start", {});
}
void AnalyticsController::SendGameWheelEnd(CurrencyType currencyType, int count) {
  Emit("app_game_wheel_end",
       P{{"prize", Text(EnumExtensions::ToAnalyticsString(currencyType))}, {"count", int32_t{count}}});
}
void AnalyticsController::SendGameMemoEnd(CurrencyType currencyType, int count) {
  Emit("app_game_memo_end",
       P{{"prize", Text(EnumExtensions::ToAnalyticsString(currencyType))}, {"count", int32_t{count}}});
}
void AnalyticsController::SendGameSlotEnd(const std::optional<RewardList>& won) {
  // Folds an empty list into no list, so a spin without a win always sends prize "no" and count
  // "0", never the empty count. SendGameLottoEnd passes its list on as it is and keeps the two
  // cases apart: count "no" without a list, empty with an empty one.
  Emit("app_game_slots_end", RewardParams(won && !won->empty() ? won : std::nullopt, "0"));
}
void AnalyticsController::SendGameLottoEnd(const std::optional<RewardList>& won) {
  Emit("app_game_lottery_end", RewardParams(won, "no"));
}
void AnalyticsController::SendOnMgSecretOpened() {
  Emit("app_game_secretcode_open", P{{"placement", Text("main")}});
}
void AnalyticsController::SendOnMgSecretTapped(std::string_view button) {
  Emit("app_game_secretcode_tap", P{{"button", Text(button)}});
}
void AnalyticsController::SendOnMgSecretHelpClicked() {
  Emit("app_game_secretcode_help", {});
}
void AnalyticsController::SendOnMgSecretStarted() {
  Emit("app_game_secretcode_start", {});
}
void AnalyticsController::SendOnMgSecretEnded(const std::optional<RewardList>& rewards) {
  Emit("app_game_secretcode_end", RewardParams(rewards, "no"));
}

// ---- Shop, bonuses and offers ----

void AnalyticsController::SendTicketStoreOpen(std::string_view placement) {
  Emit("app_tickets_store_open", P{{"placement", Text(placement)}});
}
void AnalyticsController::SendTicketsStoreTap(std::string_view button, std::string_view price) {
  Emit("app_tickets_store_tap", P{{"button", Text(button)}, {"price", Text(price)}});
}
void AnalyticsController::SendDailyBonusAction(CurrencyType currency, int count) {
  Emit("app_daily_bonus_action",
       P{{"prize", Text(EnumExtensions::ToAnalyticsString(currency))}, {"count", int32_t{count}}});
}
void AnalyticsController::SendCraftingBonusAction(CurrencyType currency, int count, std::string_view type) {
  Emit("app_crafting_bonus_action", P{{"prize", Text(EnumExtensions::ToAnalyticsString(currency))},
                                      {"count", int32_t{count}},
                                      {"type", Text(type)}});
}
void AnalyticsController::SendSpecialOfferShow() {
  Emit("app_special_offer_show", {});
}
void AnalyticsController::SendSpecialOfferClose() {
  Emit("app_special_offer_close", {});
}
void AnalyticsController::SendSpecialOfferUseButton() {
  Emit("app_special_offer_use_button", {});
}
void AnalyticsController::SendCustomOfferShown(std::string_view designId, std::string_view productId,
                                               int showCount) {
  // The session number is read now, while the event is built. If the event is held, it keeps the
  // number of this moment, not that of the later sending.
  Emit("app_custom_offer_shown", P{{"offer_ID", Text(designId)},
                                   {"product_id", Text(productId)},
                                   {"shown_count", int32_t{showCount}},
                                   {"session_count", int32_t{SessionNumber()}}});
}
void AnalyticsController::SendCustomOfferAction(std::string_view designId, std::string_view productId,
                                                int showCount, bool isBuyAction) {
  Emit("app_custom_offer_action", P{{"offer_ID", Text(designId)},
                                    {"product_id", Text(productId)},
                                    {"action", Text(isBuyAction ? "buy" : "close")},
                                    {"shown_count", int32_t{showCount}},
                                    {"session_count", int32_t{SessionNumber()}}});
}
void AnalyticsController::SendOfferPackShown(std::string_view placement) {
  Emit("app_offer_offer_pack_shown", P{{"placement", Text(placement)}});
}
void AnalyticsController::SendOfferPackAction(std::string_view placement, std::string_view productId,
                                              std::string_view action, int shownCount) {
  Emit("app_offer_offer_pack_action", P{{"placement", Text(placement)},
                                        {"product_id", Text(productId)},
                                        {"action", Text(action)},
                                        {"shown_count", int32_t{shownCount}}});
}
void AnalyticsController::SendOfferPackBuy(std::string_view placement, std::string_view productId, int shownCount) {
  // A purchase is an event of its own. SendOfferPackAction does not send it, even when its action
  // text says so; a caller that wants both must call both.
  Emit("app_offer_offer_pack_buy", P{{"placement", Text(placement)},
                                     {"product_id", Text(productId)},
                                     {"shown_count", int32_t{shownCount}}});
}

// ---- Menu, settings and consent ----

void AnalyticsController::SendTabOpened(std::string_view tab) {
  Emit("app_tab_opened", P{{"tab", Text(tab)}});
}
void AnalyticsController::SendSettingsScreenShown(std::string_view placement) {
  Emit("app_settings_screen_shown", P{{"placement", Text(placement)}});
}
void AnalyticsController::SendSettingsScreenAction(std::string_view action) {
  Emit("app_settings_screen_action", P{{"action", Text(action)}});
}
void AnalyticsController::SendRateUsShown(int level) {
  // Reporting only: storing the time of the last showing is left to SetRateUsLastShownDateTime,
  // and SendRateUsAction likewise leaves SetRateUsSubmitted to the caller.
  Emit("app_rr_shown", P{{"level", int32_t{level}}});
}
void AnalyticsController::SendRateUsAction(int level, std::string_view action) {
  Emit("app_rr_action", P{{"level", int32_t{level}}, {"action", Text(action)}});
}
void AnalyticsController::SendGameCenterOpen(std::string_view type) {
  Emit("app_gamecenter_open", P{{"type", Text(type)}});
}
void AnalyticsController::SendGameCenterLogin(bool result, std::string_view method) {
  Emit("app_gamecenter_login", P{{"result", Text(result ? "success" : "fail")}, {"method", Text(method)}});
}
void AnalyticsController::ContextMenu(std::string_view action) {
  Emit("app_context_menu", P{{"action", Text(action)}});
}
void AnalyticsController::SendPlayButton(std::string_view type) {
  Emit("app_play_button", P{{"type", Text(type)}});
}
void AnalyticsController::GDPRShow() {
  // The time is taken at the call, not at sending, so an event held for the first session still
  // tells when the window was shown.
  Emit("app_gdpr1_shown", P{{"time", static_cast<float>(RealtimeSinceStartup())}});
}
void AnalyticsController::GDPRAction(std::string_view action) {
  Emit("app_gdpr1_action", P{{"action", Text(action)}});
}
void AnalyticsController::IDFAShow() {
  Emit("app_idfa_shown", {});
}
void AnalyticsController::IDFAAction(std::string_view action) {
  Emit("app_idfa_action", P{{"action", Text(action)}});
}
void AnalyticsController::IDFAPermissionAction(std::string_view action) {
  Emit("app_idfa_permission_action", P{{"action", Text(action)}});
}

// ---- Advertising ----

void AnalyticsController::SendBannerRequested(std::string_view status) {
  // A request without a connection is not reported. The match is exact, so only this spelling is
  // dropped. SendInterstitalRequested filters the same way, while the potential and failed events
  // and SendRewardedRequested let every status through.
  if (status == "no_internet") return;
  Emit("ads_banner_requested", P{{"status", Text(status)}});
}
void AnalyticsController::SendBannerPotential(std::string_view status) {
  Emit("ads_banner_potential", P{{"status", Text(status)}});
}
void AnalyticsController::SendBannerFailed(std::string_view mopubStatus) {
  Emit("ads_banner_failed", P{{"mopub_status", Text(mopubStatus)}});
}
void AnalyticsController::SendBannerShown(std::string_view adUnitId, std::string_view className,
                                          std::string_view /*creativeId*/, std::string_view networkAdId) {
  // Banner events name the class "className" and carry no placement; the shown, clicked and closed
  // events of interstitials and rewarded ads name it "class_name" and add one.
  Emit("ads_banner_shown", P{{"ad_unit_id", Text(adUnitId)},
                             {"className", Text(className)},
                             {"third_party_id", Text(networkAdId)}});
}
void AnalyticsController::SendBannerClicked(std::string_view adUnitId, std::string_view className,
                                            std::string_view /*creativeId*/, std::string_view networkAdId) {
  Emit("ads_banner_clicked", P{{"ad_unit_id", Text(adUnitId)},
                               {"className", Text(className)},
                               {"third_party_id", Text(networkAdId)}});
}
void AnalyticsController::SendFirstBannerShown(float timeBeetweenSdkInitAndShowing,
                                               float timeBeetweenSdkInitAndLoading) {
  // Read once, so both times below are measured from the same moment.
  const double shown = RealtimeSinceStartup();
  // The SDK's start lies at shown minus the first argument, and loading ended the second argument
  // after it. With shown 12.34, showing 5.0 and loading 3.2 the SDK started at 7.34 and the banner
  // was loaded at 10.54; 12.3 and 10.5 are sent. time_sdk sends 3.2 as given, without rounding.
  Emit("ads_first_banner_delay",
       P{{"isEU", Text("no")},
         {"time_shown", RoundTenth(shown)},
         {"time_loaded", RoundTenth(shown - timeBeetweenSdkInitAndShowing + timeBeetweenSdkInitAndLoading)},
         {"time_sdk", timeBeetweenSdkInitAndLoading}});
}
void AnalyticsController::SendInterstitalRequested(std::string_view status) {
  if (status == "no_internet") return;
  Emit("ads_interstitial_requested", P{{"status", Text(status)}});
}
void AnalyticsController::SendInterstitialPotential(std::string_view status) {
  // Tests the hook before calling it, because calling an empty std::function throws. Without a
  // hook, or when it answers false for the current placement, nothing is sent. The caller must
  // therefore have set the placement with SetInterstitialPlacement first; until then it is
  // "settings".
  if (!_hooks.isPlacementInterActive || !_hooks.isPlacementInterActive(_interstitialPlacement)) return;
  Emit("ads_interstitial_potential", P{{"status", Text(status)}, {"placement", _interstitialPlacement}});
}
void AnalyticsController::SendInterstitialAdEvent(std::string_view name, std::string_view adUnitId,
                                                  std::string_view className, std::string_view creativeId,
                                                  std::string_view networkAdId) {
  // Shown, clicked and closed share this gate. Requested, expired and failed have none, so their
  // numbers can also include placements for which the hook answers false.
  if (!_hooks.isPlacementInterActive || !_hooks.isPlacementInterActive(_interstitialPlacement)) return;
  // The placement is read at each call, so changing it between showing and closing would put the
  // two events of one ad under different placements.
  Emit(name, P{{"ad_unit_id", Text(adUnitId)},
               {"class_name", Text(className)},
               {"creative", Text(creativeId)},
               {"third_party_id", Text(networkAdId)},
               {"placement", _interstitialPlacement}});
}
void AnalyticsController::SendInterstitalShown(std::string_view adUnitId, std::string_view className,
                                               std::string_view creativeId, std::string_view networkAdId) {
  SendInterstitialAdEvent("ads_interstitial_shown", adUnitId, className, creativeId, networkAdId);
}
void AnalyticsController::SendInterstitalClicked(std::string_view adUnitId, std::string_view className,
                                                 std::string_view creativeId, std::string_view networkAdId) {
  SendInterstitialAdEvent("ads_interstitial_clicked", adUnitId, className, creativeId, networkAdId);
}
void AnalyticsController::SendInterstitalClosed(std::string_view adUnitId, std::string_view className,
                                                std::string_view creativeId, std::string_view networkAdId) {
  SendInterstitialAdEvent("ads_interstitial_closed", adUnitId, className, creativeId, networkAdId);
}
void AnalyticsController::SendInterstitialExpired() {
  Emit("ads_interstitial_expired", {});
}
void AnalyticsController::SendInterstitialFailed(std::string_view status) {
  Emit("ads_interstitial_failed", P{{"status", Text(status)}});
}
void AnalyticsController::SendRewardedRequested(std::string_view status) {
  // Rewarded events ask no hook and drop no status: each call reaches Emit under the placement
  // last set by SetRewardPlacement, or "settings" if none was.
  Emit("ads_rewarded_requested", P{{"status", Text(status)}, {"placement", _rewardPlacement}});
}
void AnalyticsController::SendRewardedAdEvent(std::string_view name, std::string_view adUnitId,
                                              std::string_view className, std::string_view networkAdId) {
  // The rewarded counterpart of SendInterstitialAdEvent, without the gate and without a creative
  // id, which its callers are not given either.
  Emit(name, P{{"ad_unit_id", Text(adUnitId)},
               {"class_name", Text(className)},
               {"third_party_id", Text(networkAdId)},
               {"placement", _rewardPlacement}});
}
void AnalyticsController::SendRewardedShown(std::string_view adUnitId, std::string_view className,
                                            std::string_view networkAdId) {
  SendRewardedAdEvent("ads_rewarded_shown", adUnitId, className, networkAdId);
}
void AnalyticsController::SendRewardedClicked(std::string_view adUnitId, std::string_view className,
                                              std::string_view networkAdId) {
  SendRewardedAdEvent("ads_rewarded_clicked", adUnitId, className, networkAdId);
}
void AnalyticsController::SendRewardedClosed(std::string_view adUnitId, std::string_view className,
                                             std::string_view networkAdId) {
  SendRewardedAdEvent("ads_rewarded_closed", adUnitId, className, networkAdId);
}
void AnalyticsController::SendRewardedFailed(std::string_view status) {
  // A failure names the placement too, so requests and failures can be compared per placement;
  // SendInterstitialFailed sends the status alone.
  Emit("ads_rewarded_failed", P{{"status", Text(status)}, {"placement", _rewardPlacement}});
}
