/*
 * Maps remote-configuration keys to their text names and supplies the built-in default, read type
 * and optional validator kept for them. Control runs lazily from Find to Table: the first lookup
 * loads the store settings from the resources, BuildTable turns them into rows, and Find keeps an
 * array of pointers into that table indexed by the key's number. The store settings reach the rows
 * as product ids, promo lists and two generated JSON texts. Validators are only closures at this
 * point; they are stored in the rows and run later against fetched values. A new key needs both a
 * case in ToString and a row in BuildTable, since neither is derived from the other.
 */
#include "remote/config/RemoteDefaults.h"

#include <array>
#include <nlohmann/json.hpp>

#include "remote/config/RemoteValueValidators.h"

// The views returned point at string literals, so they stay valid for the whole run and may be
// kept without copying. The switch has no default label, which lets a compiler warn when an
// enumerator is added without a case. The text is also part of the storage name of a local
// override, so editing a literal makes overrides saved under the old name unreachable.
std::string_view ToString(RemoteKey key) {
  switch (key) {
    case RemoteKey::fps_threshold: return "fps_threshold";
    case RemoteKey::fps_event_active: return "fps_event_active";
    case RemoteKey::fps_report_frequency: return "fps_report_frequency";
    case RemoteKey::sound_default: return "sound_default";
    case RemoteKey::music_default: return "music_default";
    case RemoteKey::vibro_default: return "vibro_default";
    case RemoteKey::banner_refresh: return "banner_refresh";
    case RemoteKey::ad_inter_start: return "ad_inter_start";
    case RemoteKey::ad_inter_delay: return "ad_inter_delay";
    case RemoteKey::booster_undo_count: return "booster_undo_count";
    case RemoteKey::booster_hint_count: return "booster_hint_count";
    case RemoteKey::booster_shuffle_count: return "booster_shuffle_count";
    case RemoteKey::booster_switch_count: return "booster_switch_count";
    case RemoteKey::booster_undo_lvl: return "booster_undo_lvl";
    case RemoteKey::booster_hint_lvl: return "booster_hint_lvl";
    case RemoteKey::booster_shuffle_lvl: return "booster_shuffle_lvl";
    case RemoteKey::booster_magnifier_lvl: return "booster_magnifier_lvl";
    case RemoteKey::booster_magnifier_active: return "booster_magnifier_active";
    case RemoteKey::booster_switch_lvl: return "booster_switch_lvl";
    case RemoteKey::rate_us_counts: return "rate_us_counts";
    // Upper case is part of this name, and the comparison of stored names is by exact text. The
    // row of this key pairs the read type IntAsText with an int32_t default of 1, so the type a
    // reader uses and the type the default is held in differ here.
    case RemoteKey::CUSTOM_EVENT_ON_AD_IMPRESSION_ENABLE: return "CUSTOM_EVENT_ON_AD_IMPRESSION_ENABLE";
    case RemoteKey::CUSTOM_EVENT_ON_AD_IMPRESSION_THRESHOLD: return "CUSTOM_EVENT_ON_AD_IMPRESSION_THRESHOLD";
    case RemoteKey::CUSTOM_EVENT_ON_AD_REVENUE_THRESHOLD: return "CUSTOM_EVENT_ON_AD_REVENUE_THRESHOLD";
    case RemoteKey::themes: return "themes";
    case RemoteKey::currency_ticket: return "currency_ticket";
    case RemoteKey::products: return "products";
    case RemoteKey::currency_slot_x2: return "currency_slot_x2";
    case RemoteKey::invite_friend_bonus_count: return "invite_friend_bonus_count";
    case RemoteKey::mini_games_notification_rewards: return "mini_games_notification_rewards";
    case RemoteKey::ads_on_banners: return "ads_on_banners";
    case RemoteKey::ads_on_inter: return "ads_on_inter";
    case RemoteKey::mg_slot_drums: return "mg_slot_drums";
    case RemoteKey::mg_slot_on_three_equals: return "mg_slot_on_three_equals";
    case RemoteKey::ads_on_rewarded_buttons: return "ads_on_rewarded_buttons";
    case RemoteKey::ads_on_rewarded_shop: return "ads_on_rewarded_shop";
    case RemoteKey::zoomtiles: return "zoomtiles";
    case RemoteKey::invite_on_shop: return "invite_on_shop";
    case RemoteKey::server_postfix: return "server_postfix";
    case RemoteKey::daily_bonus_type: return "daily_bonus_type";
    case RemoteKey::ads_inter_before_win: return "ads_inter_before_win";
    case RemoteKey::screenshot_match_skip: return "screenshot_match_skip";
    case RemoteKey::field_animation_type: return "field_animation_type";
    case RemoteKey::ab_test_name: return "ab_test_name";
    case RemoteKey::ab_group_name: return "ab_group_name";
    case RemoteKey::hand_side: return "hand_side";
    case RemoteKey::tiles_theme: return "tiles_theme";
    case RemoteKey::ads_inter_show_placement: return "ads_inter_show_placement";
    case RemoteKey::ads_reward_reset_inter_delay: return "ads_reward_reset_inter_delay";
    case RemoteKey::booster_magnifier_timeout: return "booster_magnifier_timeout";
    case RemoteKey::crafting_bonus: return "crafting_bonus";
    case RemoteKey::booster_ads: return "booster_ads";
    case RemoteKey::booster_hint_price: return "booster_hint_price";
    case RemoteKey::booster_shuffle_price: return "booster_shuffle_price";
    case RemoteKey::booster_undo_price: return "booster_undo_price";
    case RemoteKey::booster_switch_price: return "booster_switch_price";
    case RemoteKey::booster_sale_show: return "booster_sale_show";
    case RemoteKey::booster_oldprice_show: return "booster_oldprice_show";
    // The dificult_lvl_ names have one f, while difficult_init and its neighbours further down
    // have two. They are separate keys, and the spelling has to stay: an override of this one is
    // stored as remote_dificult_lvl_shuffle, and a corrected literal would no longer find it.
    case RemoteKey::dificult_lvl_shuffle: return "dificult_lvl_shuffle";
    case RemoteKey::dificult_lvl_switch: return "dificult_lvl_switch";
    case RemoteKey::dificult_lvl_undo: return "dificult_lvl_undo";
    case RemoteKey::dificult_lvl_hint: return "dificult_lvl_hint";
    case RemoteKey::dificult_lvl_product: return "dificult_lvl_product";
    case RemoteKey::dificult_lvl_variant: return "dificult_lvl_variant";
    case RemoteKey::dificult_lvl_period: return "dificult_lvl_period";
    case RemoteKey::dificult_lvl_popup_on: return "dificult_lvl_popup_on";
    case RemoteKey::dificult_lvl_min: return "dificult_lvl_min";
    case RemoteKey::boosters_session_counts: return "boosters_session_counts";
    case RemoteKey::boosters_session_on: return "boosters_session_on";
    case RemoteKey::boosters_session_empty_on: return "boosters_session_empty_on";
    case RemoteKey::boosters_session_shuffle: return "boosters_session_shuffle";
    case RemoteKey::boosters_session_hint: return "boosters_session_hint";
    case RemoteKey::boosters_session_switch: return "boosters_session_switch";
    case RemoteKey::boosters_session_undo: return "boosters_session_undo";
    case RemoteKey::boosters_session_product: return "boosters_session_product";
    case RemoteKey::boosters_session_tickets: return "boosters_session_tickets";
    case RemoteKey::custom_offer: return "custom_offer";
    // The game is written loto in the key names, lotto as a game_id in the notification default,
    // and lottery in the placement names of kAdsInterPlacements. These are independent literals,
    // so renaming one leaves the others as they were, and a search for one spelling misses the
    // rest.
    case RemoteKey::mgame_loto_show: return "mgame_loto_show";
    case RemoteKey::mgame_memo_show: return "mgame_memo_show";
    case RemoteKey::mgame_slot_show: return "mgame_slot_show";
    case RemoteKey::mgame_wheel_show: return "mgame_wheel_show";
    case RemoteKey::mgame_loto_start: return "mgame_loto_start";
    case RemoteKey::mgame_memo_start: return "mgame_memo_start";
    case RemoteKey::mgame_slot_start: return "mgame_slot_start";
    case RemoteKey::mgame_wheel_start: return "mgame_wheel_start";
    case RemoteKey::mgame_icons: return "mgame_icons";
    case RemoteKey::mgame_icons_homescreen: return "mgame_icons_homescreen";
    case RemoteKey::mgame_slot_price: return "mgame_slot_price";
    case RemoteKey::mgame_wheel_price: return "mgame_wheel_price";
    case RemoteKey::mgame_memo_price: return "mgame_memo_price";
    case RemoteKey::mgame_loto_price: return "mgame_loto_price";
    case RemoteKey::mgame_secret_min_chest_time: return "mgame_secret_min_chest_time";
    case RemoteKey::mg_animation_for: return "mg_animation_for";
    case RemoteKey::mg_animation_interval: return "mg_animation_interval";
    case RemoteKey::forced_mg: return "forced_mg";
    case RemoteKey::mg_tiles_theme: return "mg_tiles_theme";
    case RemoteKey::chests_param_t0: return "chests_param_t0";
    case RemoteKey::chests_param_k: return "chests_param_k";
    case RemoteKey::chests_rewards_json: return "chests_rewards_json";
    case RemoteKey::collections_coef_x: return "collections_coef_x";
    case RemoteKey::collections_coef_y: return "collections_coef_y";
    case RemoteKey::collections_ask_timeout: return "collections_ask_timeout";
    case RemoteKey::share_rewards_active: return "share_rewards_active";
    case RemoteKey::share_rewards_collection: return "share_rewards_collection";
    case RemoteKey::share_rewards_card: return "share_rewards_card";
    case RemoteKey::share_rewards_block: return "share_rewards_block";
    case RemoteKey::share_rewards_achievement: return "share_rewards_achievement";
    case RemoteKey::difficult_init: return "difficult_init";
    case RemoteKey::difficult_dynamic_start: return "difficult_dynamic_start";
    case RemoteKey::difficult_delta_up: return "difficult_delta_up";
    case RemoteKey::difficult_delta_down: return "difficult_delta_down";
    case RemoteKey::price_delta: return "price_delta";
    case RemoteKey::reward_delta_mg: return "reward_delta_mg";
    case RemoteKey::reward_delta_other: return "reward_delta_other";
    case RemoteKey::notification_0d: return "notification_0d";
    case RemoteKey::challenge_cups: return "challenge_cups";
    case RemoteKey::coolbox_rewards: return "coolbox_rewards";
    case RemoteKey::piggybank_rewards: return "piggybank_rewards";
    case RemoteKey::booster_promo: return "booster_promo";
    case RemoteKey::buy_extra_hints_shown: return "buy_extra_hints_shown";
    case RemoteKey::pause_promo: return "pause_promo";
    // The row for this key holds an int32_t 0 but is tagged IntAsReal, so its default has to be
    // converted when it is asked for as a float.
    case RemoteKey::x2_button_delay: return "x2_button_delay";
    case RemoteKey::x2_button_shown: return "x2_button_shown";
    case RemoteKey::buy_extra_hints_counter: return "buy_extra_hints_counter";
    // The three mew_memo_tries_ keys do not share a prefix with mg_memo_reward below or with the
    // mgame_memo_ keys above. Code that selects keys by prefix has to name each of these
    // separately.
    case RemoteKey::mew_memo_tries_start: return "mew_memo_tries_start";
    case RemoteKey::mew_memo_tries_add: return "mew_memo_tries_add";
    case RemoteKey::mew_memo_tries_price: return "mew_memo_tries_price";
    case RemoteKey::mg_memo_reward: return "mg_memo_reward";
    case RemoteKey::offer_pack_interval: return "offer_pack_interval";
    case RemoteKey::offer_pack_delay: return "offer_pack_delay";
    case RemoteKey::offer_pack: return "offer_pack";
    case RemoteKey::autoswitch_lvl: return "autoswitch_lvl";
    case RemoteKey::offer_pack_lasthint: return "offer_pack_lasthint";
    case RemoteKey::oolifes_type: return "oolifes_type";
    case RemoteKey::ad_inter_placements_off: return "ad_inter_placements_off";
    case RemoteKey::background_autoswitch: return "background_autoswitch";
    case RemoteKey::notification_old: return "notification_old";
    case RemoteKey::notification_new: return "notification_new";
    case RemoteKey::offer_inter_delay: return "offer_inter_delay";
    case RemoteKey::stars_type: return "stars_type";
    case RemoteKey::ads_inter_placements: return "ads_inter_placements";
    case RemoteKey::ads_game_stop: return "ads_game_stop";
    case RemoteKey::prediction_name: return "prediction_name";
    case RemoteKey::second_chance_promo: return "second_chance_promo";
    case RemoteKey::alt_stars_ratio: return "alt_stars_ratio";
    case RemoteKey::alt_stars_extra_time: return "alt_stars_extra_time";
    case RemoteKey::alt_stars_combo_max: return "alt_stars_combo_max";
    case RemoteKey::alt_stars_combo_time: return "alt_stars_combo_time";
    case RemoteKey::ads_before_inter_popup: return "ads_before_inter_popup";
  }
  // Reached when the key holds a number that matches no case, for example one cast from an
  // integer. The empty view is the signal IsDefined tests for, so no real key may ever be given an
  // empty name.
  return {};
}

// There is no separate list of valid keys: a key counts as defined exactly when ToString has a
// case for it. This says nothing about a default row; Find answers that question, and the two can
// disagree if only one of them is updated.
bool IsDefined(RemoteKey key) { return !ToString(key).empty(); }

namespace {

using V = Remote::RemoteValueValidators;
using Validator = RemoteConfigManager::Validator;

// Validator makers for the table.
struct Check {
  // Like the other makers here, this checks nothing itself. It returns a closure that the row
  // keeps and calls later with a fetched value, so the bound is captured by value; a reference to
  // the parameter would dangle as soon as the maker returned.
  static Validator IsGreaterThen(int n) {
    return [n](const sdk::ConfigValue& v) { return V::IsGreaterThen(v, n); };
  }
  // The table passes 0 here for counts such as booster_undo_count, and 0 to IsGreaterThen for
  // price_delta and the two reward_delta keys. The two makers differ only in which validator they
  // forward to, so picking the wrong one changes whether the bound itself is accepted.
  static Validator IsGreaterOrEqualThen(int n) {
    return [n](const sdk::ConfigValue& v) { return V::IsGreaterOrEqualThen(v, n); };
  }
  // from <= value < to
  static Validator IsRange(int from, int to) {
    // With the bounds 1 and 1000 used for mew_memo_tries_start, the smallest accepted value is 1
    // and the largest whole number is 999, because the upper bound is excluded.
    return [from, to](const sdk::ConfigValue& v) { return V::IsRange(v, from, to); };
  }
  // The argument types choose between this overload and the int one, so both bounds must be
  // floats, as in IsRange(0.0f, 10000.0f). Mixing an int with a float, or passing two doubles,
  // makes the call ambiguous and it does not compile.
  static Validator IsRange(float from, float to) {
    return [from, to](const sdk::ConfigValue& v) { return V::IsRange(v, from, to); };
  }
  // Single quotes select this overload and double quotes the next one: '-' hands over one
  // character, while ",-" hands over a set of characters.
  static Validator IsSplitedBy(char c) {
    return [c](const sdk::ConfigValue& v) { return V::IsSplitedBy(v, c); };
  }
  // Used where a text has more than one level of separators. The default of rate_us_counts,
  // "6,12,20;20", contains both characters of its set ",;", and the themes default
  // "1-0,2-1,3-4,4-7,5-10" contains both of ",-".
  static Validator IsSplitedBy(const char* set) {
    // The closure copies the characters into its own std::string, so it does not depend on how
    // long the caller's pointer lives. The view is made afresh on each call and refers to that
    // owned copy, which also keeps it correct after the closure is copied along with its row.
    return [set = std::string(set)](const sdk::ConfigValue& v) { return V::IsSplitedBy(v, std::string_view(set)); };
  }
  // The count comes first and the separator second, and a char converts silently to int, so
  // swapped arguments would still compile. challenge_cups asks for 3 and ',', and its default
  // "0,1000,1500" has exactly three parts.
  static Validator IsSplitedByWithMinCount(int count, char c) {
    return [count, c](const sdk::ConfigValue& v) { return V::IsSplitedByWithMinCount(v, count, c); };
  }
};

// The read type and the variant alternative of the default are given separately and nothing here
// checks that they agree. The alternative follows from the argument: int32_t{10} is held as an
// int32_t, 2.0f as a float, and a const char* constant becomes a std::string. The f suffix
// matters, because a plain double does not convert to this variant. Leaving out the validator
// stores an empty function, which HasCustomValidation reports as false.
RemoteKeyRow Row(RemoteKey key, RemoteValueType type, RemoteConfigManager::RemoteValue::Default value,
            Validator validator = {}, bool couldBeEmpty = false) {
  // Both parameters were taken by value, so moving them avoids a second copy of the long JSON
  // texts. The braces fill RemoteKeyRow by position: key, read type, then the value.
  return RemoteKeyRow{key, type, RemoteConfigManager::RemoteValue(std::move(value), std::move(validator), couldBeEmpty)};
}

// Structured defaults, carried as the texts the service is given.
constexpr const char* kMiniGamesNotificationRewards =
    R"({"sunday":{"game_id":"memo","amount":1,"text_id":1},"monday":{"game_id":"lotto","amount":1,"text_id":1},)"
    R"("tuesday":{"game_id":"memo","amount":1,"text_id":1},"wednesday":{"game_id":"memo","amount":1,"text_id":1},)"
    R"("thursday":{"game_id":"wheel","amount":1,"text_id":1},"friday":{"game_id":"lotto","amount":1,"text_id":1},)"
    R"("saturday":{"game_id":"slot","amount":1,"text_id":1}})";
// A JSON array of three number arrays with 15, 20 and 25 entries, so code that walks them must use
// each array's own length. The numbers run from 1 to 10 and repeat within an array. Adjacent
// literals are joined with nothing between them, so the comma that separates the second array from
// the third has to stay at the end of its piece.
constexpr const char* kSlotDrums =
    "[[1,2,7,4,6,5,3,8,7,4,10,6,5,9,10],[1,4,7,2,6,1,3,5,8,2,3,6,10,5,9,7,6,4,2,10],"
    "[7,4,1,5,3,2,8,4,5,2,6,7,1,4,8,2,3,10,7,8,2,3,9,10,5]]";
// Nine entries but only eight different ids: id 3 appears twice, with counts 20 and 50. The
// position in the array, not the id, identifies an entry, and loading the list into a map keyed by
// id would lose one of the two.
constexpr const char* kDailyBonusType =
    R"([{"id":0,"count":1},{"id":1,"count":1},{"id":2,"count":1},{"id":3,"count":20},{"id":3,"count":50},)"
    R"({"id":4,"count":1},{"id":5,"count":1},{"id":6,"count":1},{"id":7,"count":1}])";
// Holds the same nine id and count pairs in the same order as kDailyBonusType, with a time added
// to each. Here too id 3 occurs twice, as 20 with time 15 and 50 with time 30. Nothing links the
// two texts, so a change to one list does not reach the other.
constexpr const char* kCraftingBonus =
    R"([{"id":0,"count":1,"time":20},{"id":1,"count":1,"time":20},{"id":2,"count":1,"time":20},)"
    R"({"id":3,"count":20,"time":15},{"id":3,"count":50,"time":30},{"id":4,"count":1,"time":25},)"
    R"({"id":5,"count":1,"time":25},{"id":6,"count":1,"time":25},{"id":7,"count":1,"time":25}])";
// Despite the name of its key, this is not standard JSON: the bracketed groups hold bare pairs
// such as 3:2 and have no enclosing array. Its row is therefore tagged Text and has no validator.
// The three groups list the same seven left-hand numbers in the same order, and each right-hand
// number rises by one per group, so the pair 3:2 becomes 3:3 and then 3:4.
constexpr const char* kChestsRewards =
    "[3:2,0:2,4:2,1:4,6:4,7:4,2:4],[3:3,0:3,4:3,1:5,6:5,7:5,2:5],[3:4,0:4,4:4,1:6,6:6,7:6,2:6]";
// The level chest's own default table.
constexpr const char* kCoolboxRewards =
    R"({"0":{"levels":10,"rewards":[{"id":1,"amount":1}]},"1":{"levels":20,"rewards":[{"id":9,"amount":1}]},)"
    R"("2":{"levels":30,"rewards":[{"id":10,"amount":1}]},"3":{"levels":40,"repeat":10,"rewards":[{"id":9,"amount":1}]}})";
// The star chest's own default table.
constexpr const char* kPiggybankRewards =
    R"({"0":{"stars_need":100,"rewards":[{"id":0,"amount":1}]},"1":{"stars_need":300,"rewards":[{"id":10,"amount":1}]},)"
    R"("2":{"stars_need":400,"rewards":[{"id":4,"amount":1}]},"3":{"stars_need":500,"rewards":[{"id":2,"amount":1}]},)"
    R"("4":{"stars_need":1000,"rewards":[{"id":0,"amount":1},{"id":1,"amount":1}]},)"
    R"("5":{"stars_need":1000,"rewards":[{"id":3,"amount":0.5}]}})";
// One object with two parts: four timers, named "1", "2", "3" and "long", each with a delay and a
// start_type, and then placements, each of which carries only a disable flag set to true. The
// delay of 35 in timer "1" equals the default of ad_inter_delay, but they are separate values and
// must be changed separately. When adding an entry, keep the comma inside the raw string, since
// the pieces are joined as they stand.
constexpr const char* kAdsInterPlacements =
    R"({"timers":{"1":{"delay":35,"start_type":0},"2":{"delay":15,"start_type":1},"3":{"delay":10,"start_type":0},)"
    R"("long":{"delay":60,"start_type":0}},"placements":{"rate_us":{"disable":true},"extra_hints":{"disable":true},)"
    R"("extra_lifes":{"disable":true},"extra_cell":{"disable":true},"pause_home":{"disable":true},)"
    R"("reward_popup":{"disable":true},"wheel_close":{"disable":true},"memo_close":{"disable":true},)"
    R"("slot_close":{"disable":true},"lottery_close":{"disable":true},"wheel_start":{"disable":true},)"
    R"("memo_start":{"disable":true},"slot_start":{"disable":true},"lottery_start":{"disable":true},)"
    R"("game_stop":{"disable":true},"settings_1":{"disable":true},"game_end_1":{"disable":true},)"
    R"("game_end_3":{"disable":true}}})";

}  // namespace

// Produces an array of eight objects, the rewarded entry followed by seven packs, all with the
// same eleven fields. Only the product id and default price of the packs come from the store
// argument; the rest is fixed here. The ordered JSON type keeps fields in the order they are
// written, where the plain type would sort them by name, so equal store settings give identical
// text.
std::string RemoteDefaults::ProductsJson(const StoreProducts& store) {
  using ordered = nlohmann::ordered_json;
  // Made an array explicitly, so that its type is fixed before the first push_back and does not
  // depend on how braces are interpreted.
  ordered list = ordered::array();
  // A braced list whose elements are all pairs starting with a string becomes a JSON object, which
  // is how these entries get their shape. This is the only entry with available_daily above zero
  // (5) and the only one without rewards. The empty reward list has to be ordered::array() so that
  // it is written as [] and readers find an array in every entry.
  list.push_back(ordered{{"icon_id", 0},
                         {"is_special_offer", 0},
                         {"title_key", "rewarded"},
                         {"product_id", "rewarded"},
                         {"tickets", 1},
                         {"visible", 1},
                         {"available", 0},
                         {"available_daily", 5},
                         {"default_price", 0},
                         {"limited_offer", nullptr},
                         {"rewards", ordered::array()}});
  // Holds the part of an entry that varies between packs. It is filled by position, so the order
  // of these members is the order of the columns in the table below, and swapping two int members
  // would compile without complaint.
  struct Pack {
    const char* titleKey;
    int icon;
    // A double because of the casual pack's 1.5; whole amounts are turned back into integers when
    // the entry is written.
    double tickets;
    int count;
    int special;
    int available;
    // A reference into the store argument rather than a copy, so a Pack is only usable while that
    // argument lives. That holds here because the packs never leave this function.
    const StoreProduct& product;
  };
  // Columns are title key, icon, tickets, count, special, available and product. Reading
  // iap_big_pack that way gives icon 4, 6 tickets, a count of 5, not special, available 0. The
  // rows are written out in this order after the rewarded entry. The big and large packs share
  // icon 4, so the icon does not identify a pack.
  const Pack packs[] = {
      {"iap_starter_pack", 0, 1, 1, 1, 1, store.starterPack}, {"iap_casual_pack", 1, 1.5, 1, 0, 0, store.casualPack},
      {"iap_small_pack", 2, 2, 2, 0, 0, store.smallPack},     {"iap_medium_pack", 3, 3, 3, 0, 0, store.mediumPack},
      {"iap_big_pack", 4, 6, 5, 0, 0, store.bigPack},         {"iap_large_pack", 4, 7, 7, 0, 0, store.largePack},
      {"iap_huge_pack", 5, 20, 20, 1, 0, store.hugePack},
  };
  for (const Pack& p : packs) {
    ordered rewards = ordered::array();
    // Each pack grants the same four reward ids, all with the pack's single count, so iap_big_pack
    // becomes ids 0, 1, 2 and 11 with a count of 5 each. Giving one id a different amount needs
    // another column in Pack.
    for (int id : {0, 1, 2, 11}) rewards.push_back(ordered{{"id", id}, {"count", p.count}});
    // Whole ticket amounts are stored as integers, because a double would be written with a
    // decimal point: 3 would come out as 3.0. For the medium pack 3 equals its truncated value and
    // is written as 3; for the casual pack 1.5 truncates to 1, differs, and stays 1.5.
    ordered tickets = p.tickets == static_cast<int>(p.tickets) ? ordered(static_cast<int>(p.tickets)) : ordered(p.tickets);
    list.push_back(ordered{{"icon_id", p.icon},
                           {"is_special_offer", p.special},
                           {"title_key", p.titleKey},
                           {"product_id", p.product.productId},
                           {"tickets", tickets},
                           {"visible", 1},
                           {"available", p.available},
                           {"available_daily", 0},
                           {"default_price", p.product.defaultPrice},
                           {"limited_offer", nullptr},
                           {"rewards", rewards}});
  }
  // Without an indent argument the text is compact and on one line. The library throws if a string
  // is not valid UTF-8, so the product ids taken from the store have to be.
  return list.dump();
}

// Only id_inn_app and default_price come from the store settings; the design names, bonus, session
// numbers and reward amounts are constants. The result is a single object, not a list as in
// ProductsJson.
std::string RemoteDefaults::CustomOfferJson(const StoreProducts& store) {
  // The braces become an object because each element is a pair that starts with a string; adding
  // an element of any other shape would turn the whole text into an array. price_bonus is
  // fractional and shown_count is negative, so readers need a floating-point type for the first
  // and a signed one for the second.
  nlohmann::ordered_json offer{{"id_design", "lumenfall_girl"},
                               {"id_inn_app", store.customOffer.productId},
                               {"inn_app_alias", "lumenfall_girl_light"},
                               {"default_price", store.customOffer.defaultPrice},
                               {"price_bonus", 1.66},
                               {"price_sale", 0},
                               {"session_start", 0},
                               {"session_repeat", 5},
                               {"shown_count", -1},
                               {"reward_coin", 500},
                               {"reward_undo", 100},
                               {"reward_hint", 100},
                               {"reward_shuffle", 100},
                               {"reward_magnifier", 100}};
  return offer.dump();
}

// Depends only on its argument and returns a new table on each call, so rows can be built for any
// store settings without touching the shared table. It must not call Table or Find itself: Table
// runs it while initialising its static, and re-entering that initialisation is undefined
// behaviour.
std::vector<RemoteKeyRow> RemoteDefaults::BuildTable(const StoreProducts& store) {
  // Row(key, type, default[, validator[, empty text allowed]]) in key order.
  using V = Check;
  // Inside this function V means Check and hides the file-level alias, so V::IsRange(1, 1000)
  // makes a validator instead of running one. Five rows, server_postfix, ab_test_name,
  // ab_group_name, ad_inter_placements_off and prediction_name, have an empty default and allow an
  // empty text; they pass {} for the validator to reach that last argument. Nothing here runs a
  // validator on its own default, so a new default must be checked by hand against the rule beside
  // it. Each key should appear once, because Find keeps only the last row of a repeated key.
  std::vector<RemoteKeyRow> rows{
      Row(RemoteKey::fps_threshold, RemoteValueType::Int, int32_t{10}),
      Row(RemoteKey::fps_event_active, RemoteValueType::Int, int32_t{1}),
      Row(RemoteKey::fps_report_frequency, RemoteValueType::Int, int32_t{60}),
      Row(RemoteKey::sound_default, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::music_default, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::vibro_default, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::banner_refresh, RemoteValueType::Int, int32_t{15}),
      Row(RemoteKey::ad_inter_start, RemoteValueType::Int, int32_t{4}),
      Row(RemoteKey::ad_inter_delay, RemoteValueType::Int, int32_t{35}),
      Row(RemoteKey::booster_undo_count, RemoteValueType::Int, int32_t{5}, V::IsGreaterOrEqualThen(0)),
      Row(RemoteKey::booster_hint_count, RemoteValueType::Int, int32_t{5}, V::IsGreaterOrEqualThen(0)),
      Row(RemoteKey::booster_shuffle_count, RemoteValueType::Int, int32_t{5}, V::IsGreaterOrEqualThen(0)),
      Row(RemoteKey::booster_switch_count, RemoteValueType::Int, int32_t{5}, V::IsGreaterOrEqualThen(0)),
      Row(RemoteKey::booster_undo_lvl, RemoteValueType::Int, int32_t{2}),
      Row(RemoteKey::booster_hint_lvl, RemoteValueType::Int, int32_t{3}),
      Row(RemoteKey::booster_shuffle_lvl, RemoteValueType::Int, int32_t{7}),
      Row(RemoteKey::booster_magnifier_lvl, RemoteValueType::Int, int32_t{5}),
      Row(RemoteKey::booster_magnifier_active, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::booster_switch_lvl, RemoteValueType::Int, int32_t{4}),
      Row(RemoteKey::rate_us_counts, RemoteValueType::Text, std::string("6,12,20;20"), V::IsSplitedBy(",;")),
      Row(RemoteKey::CUSTOM_EVENT_ON_AD_IMPRESSION_ENABLE, RemoteValueType::IntAsText, int32_t{1}),
      Row(RemoteKey::CUSTOM_EVENT_ON_AD_IMPRESSION_THRESHOLD, RemoteValueType::Int, int32_t{999}),
      Row(RemoteKey::CUSTOM_EVENT_ON_AD_REVENUE_THRESHOLD, RemoteValueType::Real, 999.0f),
      Row(RemoteKey::themes, RemoteValueType::Text, std::string("1-0,2-1,3-4,4-7,5-10"), V::IsSplitedBy(",-")),
      Row(RemoteKey::currency_ticket, RemoteValueType::Int, int32_t{0}, V::IsGreaterOrEqualThen(0)),
      Row(RemoteKey::products, RemoteValueType::Json, ProductsJson(store)),
      Row(RemoteKey::currency_slot_x2, RemoteValueType::Int, int32_t{0}, V::IsGreaterOrEqualThen(0)),
      Row(RemoteKey::invite_friend_bonus_count, RemoteValueType::Int, int32_t{5}, V::IsGreaterOrEqualThen(0)),
      Row(RemoteKey::mini_games_notification_rewards, RemoteValueType::Json, kMiniGamesNotificationRewards),
      Row(RemoteKey::ads_on_banners, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::ads_on_inter, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::mg_slot_drums, RemoteValueType::Json, kSlotDrums),
      Row(RemoteKey::mg_slot_on_three_equals, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::ads_on_rewarded_buttons, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::ads_on_rewarded_shop, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::zoomtiles, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::invite_on_shop, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::server_postfix, RemoteValueType::Text, std::string(), {}, true),
      Row(RemoteKey::daily_bonus_type, RemoteValueType::Json, kDailyBonusType),
      Row(RemoteKey::ads_inter_before_win, RemoteValueType::Int, int32_t{1}),
      Row(RemoteKey::screenshot_match_skip, RemoteValueType::Int, int32_t{5}),
      Row(RemoteKey::field_animation_type, RemoteValueType::Int, int32_t{2}),
      Row(RemoteKey::ab_test_name, RemoteValueType::Text, std::string(), {}, true),
      Row(RemoteKey::ab_group_name, RemoteValueType::Text, std::string(), {}, true),
      Row(RemoteKey::hand_side, RemoteValueType::Int, int32_t{0}),
      Row(RemoteKey::tiles_theme, RemoteValueType::Int, int32_t{2}),
      Row(RemoteKey::ads_inter_show_placement, RemoteValueType::Int, int32_t{1}),
      Row(RemoteKey::ads_reward_reset_inter_delay, RemoteValueType::Int, int32_t{0}),
      Row(RemoteKey::booster_magnifier_timeout, RemoteValueType::Real, 2.0f),
      Row(RemoteKey::crafting_bonus, RemoteValueType::Json, kCraftingBonus),
      Row(RemoteKey::booster_ads, RemoteValueType::Int, int32_t{0}),
      Row(RemoteKey::booster_hint_price, RemoteValueType::Text, std::string("3-198,10-594-660"), V::IsSplitedBy('-')),
      Row(RemoteKey::booster_shuffle_price, RemoteValueType::Text, std::string("3-99,10-297-330"), V::IsSplitedBy('-')),
      Row(RemoteKey::booster_undo_price, RemoteValueType::Text, std::string("3-120,10-360-400"), V::IsSplitedBy('-')),
      Row(RemoteKey::booster_switch_price, RemoteValueType::Text, std::string("3-150,10-1350-1500"), V::IsSplitedBy('-')),
      Row(RemoteKey::booster_sale_show, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::booster_oldprice_show, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::dificult_lvl_shuffle, RemoteValueType::Int, int32_t{2}),
      Row(RemoteKey::dificult_lvl_switch, RemoteValueType::Int, int32_t{2}),
      Row(RemoteKey::dificult_lvl_undo, RemoteValueType::Int, int32_t{2}),
      Row(RemoteKey::dificult_lvl_hint, RemoteValueType::Int, int32_t{2}),
      Row(RemoteKey::dificult_lvl_product, RemoteValueType::Text, store.difficultLevelProduct),
      Row(RemoteKey::dificult_lvl_variant, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::dificult_lvl_period, RemoteValueType::Int, int32_t{2}),
      Row(RemoteKey::dificult_lvl_popup_on, RemoteValueType::Switch, int32_t{0}),
      Row(RemoteKey::dificult_lvl_min, RemoteValueType::Int, int32_t{5}),
      Row(RemoteKey::boosters_session_counts, RemoteValueType::Text, std::string("10,20,25,30,40,50,60,70,90"), V::IsSplitedBy(',')),
      Row(RemoteKey::boosters_session_on, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::boosters_session_empty_on, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::boosters_session_shuffle, RemoteValueType::Int, int32_t{3}),
      Row(RemoteKey::boosters_session_hint, RemoteValueType::Int, int32_t{3}),
      Row(RemoteKey::boosters_session_switch, RemoteValueType::Int, int32_t{3}),
      Row(RemoteKey::boosters_session_undo, RemoteValueType::Int, int32_t{3}),
      Row(RemoteKey::boosters_session_product, RemoteValueType::Text, store.boostersSessionProduct),
      Row(RemoteKey::boosters_session_tickets, RemoteValueType::Int, int32_t{3}),
      Row(RemoteKey::custom_offer, RemoteValueType::Json, CustomOfferJson(store)),
      Row(RemoteKey::mgame_loto_show, RemoteValueType::Int, int32_t{4}),
      Row(RemoteKey::mgame_memo_show, RemoteValueType::Int, int32_t{5}),
      Row(RemoteKey::mgame_slot_show, RemoteValueType::Int, int32_t{8}),
      Row(RemoteKey::mgame_wheel_show, RemoteValueType::Int, int32_t{7}),
      Row(RemoteKey::mgame_loto_start, RemoteValueType::Int, int32_t{2}, V::IsGreaterOrEqualThen(0)),
      Row(RemoteKey::mgame_memo_start, RemoteValueType::Int, int32_t{2}, V::IsGreaterOrEqualThen(0)),
      Row(RemoteKey::mgame_slot_start, RemoteValueType::Int, int32_t{2}, V::IsGreaterOrEqualThen(0)),
      Row(RemoteKey::mgame_wheel_start, RemoteValueType::Int, int32_t{2}, V::IsGreaterOrEqualThen(0)),
      Row(RemoteKey::mgame_icons, RemoteValueType::Int, int32_t{4}),
      Row(RemoteKey::mgame_icons_homescreen, RemoteValueType::Int, int32_t{1}),
      Row(RemoteKey::mgame_slot_price, RemoteValueType::Text, std::string("1-0.5"), V::IsSplitedBy('-')),
      Row(RemoteKey::mgame_wheel_price, RemoteValueType::Text, std::string("1-0.5"), V::IsSplitedBy('-')),
      Row(RemoteKey::mgame_memo_price, RemoteValueType::Text, std::string("1-0.5"), V::IsSplitedBy('-')),
      Row(RemoteKey::mgame_loto_price, RemoteValueType::Text, std::string("1-0.5"), V::IsSplitedBy('-')),
      Row(RemoteKey::mgame_secret_min_chest_time, RemoteValueType::Int, int32_t{30}),
      Row(RemoteKey::mg_animation_for, RemoteValueType::Int, int32_t{0}),
      Row(RemoteKey::mg_animation_interval, RemoteValueType::Int, int32_t{5}),
      Row(RemoteKey::forced_mg, RemoteValueType::Int, int32_t{0}),
      Row(RemoteKey::mg_tiles_theme, RemoteValueType::Int, int32_t{0}),
      Row(RemoteKey::chests_param_t0, RemoteValueType::Int, int32_t{1}),
      Row(RemoteKey::chests_param_k, RemoteValueType::Real, 2.0f),
      Row(RemoteKey::chests_rewards_json, RemoteValueType::Text, kChestsRewards),
      Row(RemoteKey::collections_coef_x, RemoteValueType::Int, int32_t{1}),
      Row(RemoteKey::collections_coef_y, RemoteValueType::Int, int32_t{1}),
      Row(RemoteKey::collections_ask_timeout, RemoteValueType::Int, int32_t{30}),
      Row(RemoteKey::share_rewards_active, RemoteValueType::Int, int32_t{0}),
      Row(RemoteKey::share_rewards_collection, RemoteValueType::Json, std::string(R"({"active":1,"type":1,"count":1})")),
      Row(RemoteKey::share_rewards_card, RemoteValueType::Json, std::string(R"({"active":1,"type":0,"count":1})")),
      Row(RemoteKey::share_rewards_block, RemoteValueType::Json, std::string(R"({"active":1,"type":5,"count":1})")),
      Row(RemoteKey::share_rewards_achievement, RemoteValueType::Json, std::string(R"({"active":1,"type":3,"count":1})")),
      Row(RemoteKey::difficult_init, RemoteValueType::Int, int32_t{4}),
      Row(RemoteKey::difficult_dynamic_start, RemoteValueType::Int, int32_t{8}),
      Row(RemoteKey::difficult_delta_up, RemoteValueType::Real, 0.5f),
      Row(RemoteKey::difficult_delta_down, RemoteValueType::Real, 0.75f),
      Row(RemoteKey::price_delta, RemoteValueType::Int, int32_t{100}, V::IsGreaterThen(0)),
      Row(RemoteKey::reward_delta_mg, RemoteValueType::Int, int32_t{50}, V::IsGreaterThen(0)),
      Row(RemoteKey::reward_delta_other, RemoteValueType::Int, int32_t{100}, V::IsGreaterThen(0)),
      Row(RemoteKey::notification_0d, RemoteValueType::Int, int32_t{15}, V::IsGreaterOrEqualThen(0)),
      Row(RemoteKey::challenge_cups, RemoteValueType::Text, std::string("0,1000,1500"), V::IsSplitedByWithMinCount(3, ',')),
      Row(RemoteKey::coolbox_rewards, RemoteValueType::Json, kCoolboxRewards),
      Row(RemoteKey::piggybank_rewards, RemoteValueType::Json, kPiggybankRewards),
      Row(RemoteKey::booster_promo, RemoteValueType::Text, store.PromoList(), V::IsSplitedBy(',')),
      Row(RemoteKey::buy_extra_hints_shown, RemoteValueType::Int, int32_t{0}),
      Row(RemoteKey::pause_promo, RemoteValueType::Text, store.PromoList(), V::IsSplitedBy(',')),
      Row(RemoteKey::x2_button_delay, RemoteValueType::IntAsReal, int32_t{0}),
      Row(RemoteKey::x2_button_shown, RemoteValueType::Int, int32_t{1}),
      Row(RemoteKey::buy_extra_hints_counter, RemoteValueType::Switch, int32_t{0}, V::IsGreaterOrEqualThen(0)),
      // A game needs a try to begin with and a sale must add one; neither may run away.
      Row(RemoteKey::mew_memo_tries_start, RemoteValueType::Int, int32_t{12}, V::IsRange(1, 1000)),
      Row(RemoteKey::mew_memo_tries_add, RemoteValueType::Int, int32_t{5}, V::IsRange(1, 1000)),
      Row(RemoteKey::mew_memo_tries_price, RemoteValueType::Real, 0.5f, V::IsRange(0.0f, 10000.0f)),
      Row(RemoteKey::mg_memo_reward, RemoteValueType::Text, std::string("0-1,0-2,1-1,1-2,2-1,2-2,3-0.25,3-0.50,3-1,4-1,5-1,6-1,9-1,10-1"), V::IsSplitedBy(",-")),
      Row(RemoteKey::offer_pack_interval, RemoteValueType::Int, int32_t{-1}),
      Row(RemoteKey::offer_pack_delay, RemoteValueType::Int, int32_t{5}),
      Row(RemoteKey::offer_pack, RemoteValueType::Text, store.PromoList()),
      Row(RemoteKey::autoswitch_lvl, RemoteValueType::Int, int32_t{10}),
      Row(RemoteKey::offer_pack_lasthint, RemoteValueType::Switch, int32_t{0}),
      Row(RemoteKey::oolifes_type, RemoteValueType::Switch, int32_t{0}),
      Row(RemoteKey::ad_inter_placements_off, RemoteValueType::Text, std::string(), {}, true),
      Row(RemoteKey::background_autoswitch, RemoteValueType::Int, int32_t{1}),
      Row(RemoteKey::notification_old, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::notification_new, RemoteValueType::Switch, int32_t{1}),
      Row(RemoteKey::offer_inter_delay, RemoteValueType::Switch, int32_t{0}),
      Row(RemoteKey::stars_type, RemoteValueType::Int, int32_t{0}),
      Row(RemoteKey::ads_inter_placements, RemoteValueType::Json, kAdsInterPlacements),
      Row(RemoteKey::ads_game_stop, RemoteValueType::Int, int32_t{10}),
      Row(RemoteKey::prediction_name, RemoteValueType::Text, std::string(), {}, true),
      Row(RemoteKey::second_chance_promo, RemoteValueType::Text, store.PromoList()),
      Row(RemoteKey::alt_stars_ratio, RemoteValueType::Real, 1.0f),
      Row(RemoteKey::alt_stars_extra_time, RemoteValueType::Int, int32_t{30}),
      Row(RemoteKey::alt_stars_combo_max, RemoteValueType::Int, int32_t{4}),
      Row(RemoteKey::alt_stars_combo_time, RemoteValueType::Real, 4.0f),
      Row(RemoteKey::ads_before_inter_popup, RemoteValueType::Switch, int32_t{1}),
  };
  return rows;
}

// The returned reference, and pointers to its rows, stay valid because the vector is constant and
// lives until the program ends. Find relies on this when it stores row addresses.
const std::vector<RemoteKeyRow>& RemoteDefaults::Table() {
  // The resources are read on the first call only, so they must be available by then, and later
  // changes to them are not picked up. The language makes this initialisation run once even with
  // several threads. If loading or building throws, the static stays unset and the next call tries
  // again.
  static const std::vector<RemoteKeyRow> table = BuildTable(StoreProducts::LoadFromResources());
  return table;
}

// Returns null instead of failing when there is no row, so callers must test the result before
// using it. After the first call a lookup is one array access, and the row order in BuildTable has
// no effect on it.
const RemoteKeyRow* RemoteDefaults::Find(RemoteKey key) {
  static const std::array<const RemoteKeyRow*, RemoteKeyLimit> index = [] {
    // The braces set every slot to null. Slots whose number has no row keep that null, which is
    // what makes gaps in the key numbering safe to look up.
    std::array<const RemoteKeyRow*, RemoteKeyLimit> a{};
    // The loop variable has to be a reference: the address of a copy would be invalid after each
    // pass. The key is used as an index without a check, so each key in the table must be at least
    // 0 and below RemoteKeyLimit; a key numbered higher needs the limit raised first.
    for (const RemoteKeyRow& row : Table()) a[static_cast<size_t>(row.key)] = &row;
    return a;
  }();
  // The number is kept signed so that a negative key can be recognised; converted straight to
  // size_t, -1 would become a huge index.
  const auto i = static_cast<int32_t>(key);
  // The range test comes first, so the array is read only for numbers from 0 to RemoteKeyLimit -
  // 1. Both -1 and RemoteKeyLimit itself give null, the same answer as a number within range that
  // has no row.
  return i >= 0 && i < RemoteKeyLimit ? index[static_cast<size_t>(i)] : nullptr;
}
