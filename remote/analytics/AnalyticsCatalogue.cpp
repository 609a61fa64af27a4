/*
 * Holds the table of analytics events, each with its ordered, typed parameters, destinations and
 * send mode, and checks actual parameters against it. The events are written as compact text rows,
 * which All turns into specs on its first call. Find looks a spec up by name through an index over
 * that same table, and Conforms then walks the spec and the given parameters side by side. Table
 * and index are built once and stay unchanged until the program ends, so pointers from Find can be
 * kept.
 */
#include "remote/analytics/AnalyticsCatalogue.h"

#include <unordered_map>

#include "engine/core/CompositeFormat.h"
#include "foundation/logging/DDebug.h"

namespace {

// These short names serve the rows below. Inside the member functions of AnalyticsCatalogue, a
// plain All means the member function, not this constant.
constexpr Analytics All = Analytics::All;
// Destinations are flags joined with |, so one event can go to several services. A row that gives
// no mask gets All.
constexpr Analytics Banner = Analytics::Facebook | Analytics::Firebase | Analytics::Engine;  // 11
constexpr Analytics Revenue = Analytics::Firebase | Analytics::Branch;                       // 6
constexpr Analytics BackendOnly = Analytics::Firebase;                                       // 2
constexpr AnalyticsSendMode Log = AnalyticsSendMode::Log;
constexpr AnalyticsSendMode Once = AnalyticsSendMode::Once;
constexpr AnalyticsSendMode Direct = AnalyticsSendMode::Direct;

// Parameter lists are written "name:type" with i (int), f (float), t (text); a trailing "?"
// marks a parameter that some calls leave out.
const std::string LevelSet = "level_id:i chapter:i? level:i? try:i";
const std::string WalletSet = "tickets:i undo:i hint:i shuffle:i switch:i difficulty:f icon_pack:i";
// Strings in one file are initialised from top to bottom, so LevelSet has to stand above this
// line. For the same reason All must not be called from a static initialiser in another file,
// where these sets may not be filled yet.
const std::string BoosterSet = LevelSet + " booster_id:t";
const std::string InterAd = "ad_unit_id:t class_name:t creative:t third_party_id:t placement:t";
const std::string RewardedAd = "ad_unit_id:t class_name:t third_party_id:t placement:t";
// This set says className where the two above say class_name. Conforms compares names letter by
// letter, so the spelling here and in the calling code must change together.
const std::string BannerAd = "ad_unit_id:t className:t third_party_id:t";
// The literals are joined with nothing between them, so each piece but the last ends in a space.
// Without it, "adunit_id:t" and "adunit_name:t" would be read as one parameter.
const std::string Impression =
    "revenue:f adgroup_type:t adgroup_id:t adgroup_name:t adgroup_priority:t adunit_format:t adunit_id:t "
    "adunit_name:t country:t currency:t id:t precision:t network_name:t network_placement_id:t "
    "mopub_ad_information:t placement:t";
const std::string Challenge = "is_today:t is_install_today:t";

// The member order is the order of values in a row, and members left off the end take the defaults
// below. {"app_pause_shown", ""} thus goes to All in Log mode. A mode can be given only after a
// mask, which is why the Once rows spell out All.
struct Row {
  std::string name;
  std::string parameters;
  Analytics mask = All;
  AnalyticsSendMode mode = Log;
  // Matters for Once rows alone; left empty, it stands for the event name.
  std::string onceKey = {};
};

// Builds a new list at each call; All calls it once and keeps the result in the same order. The
// order inside a parameter text counts as well, since Conforms demands it. The shared sets have no
// space at either end, so a row that joins them to other parameters must supply one. Each event
// name should appear once, because Find sees only the first row of a name.
std::vector<Row> Rows() {
  return {
      // Session and application
      {"app_session", "open_by:t count:i theme:i"},
      {"app_open", "open_by:t destination:t"},
      {"ads_session_1", ""},
      {"ads_session_5", ""},
      {"ads_session_10", ""},
      {"ads_session_1_2", "", All, Once},
      {"app_anr", ""},
      {"app_fps_dropped", ""},
      {"app_push_request_action", "action:t", All, Once},
      {"app_ab_test", "testName:t groupName:t"},
      {"app_prediction", "prediction:t"},
      {"app_oocontent", "", All, Once, "out_of_content_7"},
      {"fb_mobile_content_view", "", Analytics::Facebook, AnalyticsSendMode::Social},
      // Level play
      {"app_game_started", "placement:t " + LevelSet + " type:t? " + WalletSet + " day:t?"},
      {"app_game_started_first", "level_id:i chapter:i?", All, Once},
      {"app_game_continue", "placement:t " + LevelSet + " type:t?"},
      {"app_game_continue_2_first", "placement:t", All, Once},
      {"app_game_ended_complete", LevelSet + " stars:i " + WalletSet + " result:t"},
      {"app_game_ended", LevelSet + " stars:i " + WalletSet + " result:t"},
      {"app_game_ended_success", LevelSet + " " + WalletSet + " time_spend:i date:t"},
      {"app_game_ended_fail", LevelSet + " " + WalletSet + " time_spend:i date:t moves:i"},
      {"app_game_ended_first", "level_id:i chapter:i?", All, Once},
      {"app_game_ended_2", "", All, Once},
      {"app_game_ended_5", "", All, Once},
      {"app_game_ended_10", "", All, Once},
      {"app_game_quit", "placement:t " + LevelSet + " type:t?"},
      {"app_game_restarted", "placement:t " + LevelSet + " type:t? icon_pack:i"},
      {"app_game_error", "level_id:i level:i chapter:i"},
      {"app_game_screen_action_first", "level_id:i chapter:i? try:i", All, Once},
      {"app_game_booster_used", BoosterSet + " continuous_count:i"},
      {"app_game_undo_used", BoosterSet + " continuous_count:i"},
      {"app_game_hint_used", BoosterSet + " continuous_count:i"},
      {"app_game_shuffle_used", BoosterSet + " continuous_count:i"},
      {"app_game_switch_used", BoosterSet + " continuous_count:i icon_pack_original:i icon_pack_switched:i"},
      {"app_game_booster_shown", BoosterSet},
      {"app_game_booster_action", BoosterSet + " action:t"},
      {"app_extra_hints_shown", "level:i level_id:i"},
      {"app_extra_hints_action", "level:i level_id:i action:t count:i type:t"},
      {"app_second_chance_shown", "level:i level_id:i try:i shown_count:i"},
      {"app_second_chance_action", "action:t level:i level_id:i try:i shown_count:i continue_count:i"},
      {"app_pause_shown", ""},
      {"app_pause_action", "action:t"},
      {"app_eighth_tile_tap", "level:i levelId:i", All, Direct},
      {"app_eighth_tile_open", "level:i levelId:i", All, Direct},
      {"app_difficult_level", "button:t price:t"},
      {"app_tutorial_completed_first", "type:t", All, Once},
      {"app_2players_game_start", "level_id:i"},
      {"app_2players_game_end", "level_id:i timespent:i reason:t"},
      {"app_2players_winscreentap", "button:t"},
      // Weekly challenge
      {"app_challenge_started_first", Challenge, All, Once},
      {"app_challenge_game_ended_first", Challenge, All, Once},
      {"app_challenge_day_ended_first", Challenge, All, Once},
      {"app_challenge_week_ended_first", "", All, Once},
      {"app_challenge_month_ended_first", "", All, Once},
      {"app_challenge_completed", "day:t"},
      {"app_challenge_reward_collected", "reward:t levels:i stars:i"},
      // Rewards
      {"app_chest_unlock", ""},
      {"app_chest_end", "prize:t count:t"},
      {"app_chest_open_now", ""},
      {"app_chest_open_now_tap", "button:t count:i"},
      {"app_chest_no_place", ""},
      {"app_chest_no_place_tap", "button:t count:i"},
      {"app_coolbox_unlock", ""},
      {"app_coolbox_open", "prize:t count:t"},
      {"app_piggybank_unlock", ""},
      {"app_piggybank_open", "prize:t count:t"},
      {"app_new_card", "collection:t title:t count:i"},
      {"app_collection_tap", "collection:t"},
      {"app_card_tap", "collection:t title:t"},
      {"app_card_share", "collection:t title:t button:t"},
      {"app_collection_end", "collection:t prize:t count:t"},
      {"app_achievement_received", "title:t level:i"},
      {"app_sharing_shown", "type:t"},
      {"app_sharing", "type:t result:t fail_fb_answer:t?"},
      {"app_tutorial_popup", "placement:t"},
      // Mini games
      {"app_game_lottery_open", "placement:t"},
      {"app_game_memo_open", "placement:t"},
      {"app_game_slots_open", "placement:t"},
      {"app_game_wheel_open", "placement:t"},
      {"app_game_wheel_start", ""},
      {"app_game_memo_start", ""},
      {"app_game_slots_start", ""},
      {"app_game_lottery_start", ""},
      {"app_game_wheel_end", "prize:t count:i"},
      {"app_game_memo_end", "prize:t count:i"},
      {"app_game_slots_end", "prize:t count:t"},
      {"app_game_lottery_end", "prize:t count:t"},
      {"app_game_secretcode_open", "placement:t"},
      {"app_game_secretcode_tap", "button:t"},
      {"app_game_secretcode_help", ""},
      {"app_game_secretcode_start", ""},
      {"app_game_secretcode_end", "prize:t count:t"},
      // Shop, bonuses and offers
      {"app_tickets_store_open", "placement:t"},
      {"app_tickets_store_tap", "button:t price:t"},
      {"app_daily_bonus_action", "prize:t count:i"},
      {"app_crafting_bonus_action", "prize:t count:i type:t"},
      {"app_special_offer_show", ""},
      {"app_special_offer_close", ""},
      {"app_special_offer_use_button", ""},
      {"app_custom_offer_shown", "offer_ID:t product_id:t shown_count:i session_count:i"},
      {"app_custom_offer_action", "offer_ID:t product_id:t action:t shown_count:i session_count:i"},
      {"app_offer_offer_pack_shown", "placement:t", All, Direct},
      {"app_offer_offer_pack_action", "placement:t product_id:t action:t shown_count:i", All, Direct},
      {"app_offer_offer_pack_buy", "placement:t product_id:t shown_count:i", All, Direct},
      // Menu, settings and consent
      {"app_tab_opened", "tab:t"},
      {"app_settings_screen_shown", "placement:t"},
      {"app_settings_screen_action", "action:t"},
      {"app_rr_shown", "level:i"},
      {"app_rr_action", "level:i action:t"},
      {"app_gamecenter_open", "type:t"},
      {"app_gamecenter_login", "result:t method:t"},
      {"app_context_menu", "action:t"},
      {"app_play_button", "type:t"},
      {"app_gdpr1_shown", "time:f"},
      {"app_gdpr1_action", "action:t"},
      {"app_idfa_shown", ""},
      {"app_idfa_action", "action:t"},
      {"app_idfa_permission_action", "action:t"},
      // Advertising
      {"ads_banner_requested", "status:t", Banner},
      {"ads_banner_potential", "status:t", Banner},
      {"ads_banner_failed", "mopub_status:t"},
      {"ads_banner_shown", BannerAd, Banner},
      {"ads_banner_clicked", BannerAd},
      {"ads_first_banner_delay", "isEU:t time_shown:f time_loaded:f time_sdk:f"},
      {"ads_interstitial_requested", "status:t"},
      {"ads_interstitial_potential", "status:t placement:t"},
      {"ads_interstitial_shown", InterAd},
      {"ads_interstitial_clicked", InterAd},
      {"ads_interstitial_closed", InterAd},
      {"ads_interstitial_expired", ""},
      {"ads_interstitial_failed", "status:t"},
      {"ads_rewarded_requested", "status:t placement:t"},
      {"ads_rewarded_shown", RewardedAd},
      {"ads_rewarded_clicked", RewardedAd},
      {"ads_rewarded_closed", RewardedAd},
      {"ads_rewarded_failed", "status:t placement:t"},
      {"ads_impression_shown", Impression, BackendOnly},
      {"ads_optimized_purchase", "valueToSum:f", Revenue},
      {"CUSTOM_EVENT_ON_AD_REVENUE", "threshold:f revenue_in_usd:f", Revenue},
  };
}

// Cuts the text at spaces and reads each piece as a name, a type letter and an optional mark.
// "chapter:i? try:i" gives chapter as an optional Int and try as a required Int. An empty text
// gives an empty list, which means that the event takes no parameters.
std::vector<AnalyticsParamSpec> ParseParameters(const std::string& text) {
  std::vector<AnalyticsParamSpec> result;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t end = text.find(' ', i);
    // The last item has no space after it, so it runs to the end of the text.
    if (end == std::string::npos) end = text.size();
    // False when the rest of the text was only spaces. The test also keeps an empty item away from
    // back(), which needs at least one character.
    if (end > i) {
      std::string item = text.substr(i, end - i);
      AnalyticsParamSpec spec;
      if (item.back() == '?') {
        spec.optional = true;
        item.pop_back();
      }
      // Every item needs a colon with a letter after it. Without a colon the whole item becomes
      // the name, and colon + 1 wraps round to 0, so the first letter of the name would choose the
      // type.
      const size_t colon = item.rfind(':');
      spec.name = item.substr(0, colon);
      const char type = item[colon + 1];
      // Any letter other than i and f means text, so a mistyped letter gives no error here; it
      // shows up when Conforms compares the types.
      spec.type = type == 'i'   ? AnalyticsParamType::Int
                  : type == 'f' ? AnalyticsParamType::Float
                                : AnalyticsParamType::Text;
      result.push_back(std::move(spec));
    }
    i = end;
  }
  return result;
}

// The stored type must match exactly, with no conversion. A whole number meant for the float
// parameter "difficulty" must be passed as a float, since an int32_t is refused.
bool IsOfType(const sdk::AnalyticsValue& value, AnalyticsParamType type) {
  switch (type) {
    case AnalyticsParamType::Int:
      return std::holds_alternative<int32_t>(value);
    case AnalyticsParamType::Float:
      return std::holds_alternative<float>(value);
    case AnalyticsParamType::Text:
      return std::holds_alternative<std::string>(value);
  }
  // Reached only by a type that has no case above; such a type matches no value.
  return false;
}

}  // namespace

const std::vector<AnalyticsEventSpec>& AnalyticsCatalogue::All() {
  // A local static is initialised once, on the first call, even when several threads arrive
  // together. Later calls return the same vector.
  static const std::vector<AnalyticsEventSpec> table = [] {
    std::vector<AnalyticsEventSpec> specs;
    // The list is a temporary, but the loop keeps it alive until the last row is done.
    for (Row& row : Rows()) {
      AnalyticsEventSpec spec;
      spec.name = row.name;
      spec.parameters = ParseParameters(row.parameters);
      spec.mask = row.mask;
      spec.mode = row.mode;
      // The key is filled for Once rows alone: ads_session_1_2 uses its own name, app_oocontent
      // uses "out_of_content_7", and app_open, a Log row, gets an empty key.
      spec.onceKey = row.mode == Once ? (row.onceKey.empty() ? row.name : row.onceKey) : std::string();
      specs.push_back(std::move(spec));
    }
    return specs;
  }();
  return table;
}

const AnalyticsEventSpec* AnalyticsCatalogue::Find(std::string_view eventName) {
  static const std::unordered_map<std::string_view, const AnalyticsEventSpec*> index = [] {
    std::unordered_map<std::string_view, const AnalyticsEventSpec*> map;
    // The keys are views into the names held by the static table, and the values point at its
    // specs, so both rely on that table never changing. For a repeated name, emplace keeps the
    // first spec.
    for (const AnalyticsEventSpec& spec : All()) map.emplace(spec.name, &spec);
    return map;
  }();
  // The match is exact and case-sensitive. An unknown name gives null, which the caller must test
  // before using the result.
  auto it = index.find(eventName);
  return it == index.end() ? nullptr : it->second;
}

bool AnalyticsCatalogue::Conforms(const AnalyticsEventSpec& spec, const EventParameters& parameters,
                                  std::string* why) {
  // Returns false so that a failed check can report and leave in one statement. `why` may be null,
  // and it is left untouched on success.
  auto fail = [&](std::string reason) {
    if (why) *why = spec.name + ": " + reason;
    return false;
  };
  // Index of the next given parameter not yet matched. A match moves both lists on; an absent
  // optional parameter moves only the spec. For "level_id chapter? level? try", the list level_id,
  // level, try passes by skipping chapter. The list level_id, try, level fails: try is matched
  // after both optional ones were skipped, and level is left over.
  size_t p = 0;
  for (const AnalyticsParamSpec& expected : spec.parameters) {
    // The size test comes first so that no entry past the end is read. Once the given parameters
    // run out, the remaining optional ones pass and a required one fails.
    if (p < parameters.Size() && parameters.Entries()[p].first == expected.name) {
      // A parameter marked optional may be left out, but when it is present its type must still be
      // right.
      if (!IsOfType(parameters.Entries()[p].second, expected.type)) {
        return fail(engine::Format("\"{0}\" is {1}, expected {2}", expected.name,
                                   sdk::ValueTypeName(parameters.Entries()[p].second),
                                   ToString(expected.type)));
      }
      ++p;
    } else if (!expected.optional) {
      // The walk never looks ahead, so it cannot tell a missing parameter from a misplaced one,
      // and the message names both.
      return fail("\"" + expected.name + "\" missing or out of order");
    }
  }
  // Whatever is left matched nothing in the spec: an unknown name, a repeat, or an optional
  // parameter that came too late. Only the first leftover is named.
  if (p < parameters.Size()) return fail("unexpected \"" + parameters.Entries()[p].first + "\"");
  return true;
}

// Gives the type name that Conforms puts in its mismatch message. The result is a string literal,
// never null, and the caller must not free it; a value without a case gives "?".
const char* AnalyticsCatalogue::ToString(AnalyticsParamType type) {
  switch (type) {
    case AnalyticsParamType::Int:
      return "int";
    case AnalyticsParamType::Float:
      return "float";
    case AnalyticsParamType::Text:
      return "text";
  }
  return "?";
}

const char* AnalyticsCatalogue::ToString(AnalyticsSendMode mode) {
  switch (mode) {
    case AnalyticsSendMode::Log:
      return "log";
    case AnalyticsSendMode::Once:
      return "once";
    case AnalyticsSendMode::Direct:
      return "direct";
    case AnalyticsSendMode::Social:
      return "social";
  }
  return "?";
}
