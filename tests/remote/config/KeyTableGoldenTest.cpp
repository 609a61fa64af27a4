// The key table against a golden copy written by hand from the game's table of remote keys: every
// row's number, name, reading type and built-in default.
//
// Defaults: an integer or a real as written; a text in double quotes; "json:" and a JSON document
// (compared as JSON); "store:N" for N product ids of the application's store settings (ids
// joined by ","); "store:json" for a JSON default built from those settings, whose fields another
// test checks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "remote/config/RemoteDefaults.h"

namespace {

// One row per line, in the same order as the table, with number, name, type and default separated
// by bars. The numbers have gaps, for example from 22 to 24, so a row's place is not its number.
// The raw literal keeps quotes and brackets as written, but a closing parenthesis directly
// followed by a double quote would end it. Each line goes into the comparison, so notes cannot be
// placed inside.
const char* const Golden = R"(0|fps_threshold|int|10
1|fps_event_active|int|1
2|fps_report_frequency|int|60
3|sound_default|switch|1
4|music_default|switch|1
5|vibro_default|switch|1
6|banner_refresh|int|15
7|ad_inter_start|int|4
8|ad_inter_delay|int|35
9|booster_undo_count|int|5
10|booster_hint_count|int|5
11|booster_shuffle_count|int|5
12|booster_switch_count|int|5
13|booster_undo_lvl|int|2
14|booster_hint_lvl|int|3
15|booster_shuffle_lvl|int|7
16|booster_magnifier_lvl|int|5
17|booster_magnifier_active|switch|1
18|booster_switch_lvl|int|4
19|rate_us_counts|text|"6,12,20;20"
20|CUSTOM_EVENT_ON_AD_IMPRESSION_ENABLE|int as text|1
21|CUSTOM_EVENT_ON_AD_IMPRESSION_THRESHOLD|int|999
22|CUSTOM_EVENT_ON_AD_REVENUE_THRESHOLD|real|999.0
24|themes|text|"1-0,2-1,3-4,4-7,5-10"
25|currency_ticket|int|0
26|products|json|store:json
27|currency_slot_x2|int|0
28|invite_friend_bonus_count|int|5
29|mini_games_notification_rewards|json|json:{"sunday":{"game_id":"memo","amount":1,"text_id":1},"monday":{"game_id":"lotto","amount":1,"text_id":1},"tuesday":{"game_id":"memo","amount":1,"text_id":1},"wednesday":{"game_id":"memo","amount":1,"text_id":1},"thursday":{"game_id":"wheel","amount":1,"text_id":1},"friday":{"game_id":"lotto","amount":1,"text_id":1},"saturday":{"game_id":"slot","amount":1,"text_id":1}}
30|ads_on_banners|switch|1
31|ads_on_inter|switch|1
32|mg_slot_drums|json|json:[[1,2,7,4,6,5,3,8,7,4,10,6,5,9,10],[1,4,7,2,6,1,3,5,8,2,3,6,10,5,9,7,6,4,2,10],[7,4,1,5,3,2,8,4,5,2,6,7,1,4,8,2,3,10,7,8,2,3,9,10,5]]
33|mg_slot_on_three_equals|switch|1
34|ads_on_rewarded_buttons|switch|1
35|ads_on_rewarded_shop|switch|1
36|zoomtiles|switch|1
37|invite_on_shop|switch|1
38|server_postfix|text|""
39|daily_bonus_type|json|json:[{"id":0,"count":1},{"id":1,"count":1},{"id":2,"count":1},{"id":3,"count":20},{"id":3,"count":50},{"id":4,"count":1},{"id":5,"count":1},{"id":6,"count":1},{"id":7,"count":1}]
40|ads_inter_before_win|int|1
41|screenshot_match_skip|int|5
42|field_animation_type|int|2
43|ab_test_name|text|""
44|ab_group_name|text|""
45|hand_side|int|0
46|tiles_theme|int|2
47|ads_inter_show_placement|int|1
48|ads_reward_reset_inter_delay|int|0
49|booster_magnifier_timeout|real|2.0
50|crafting_bonus|json|json:[{"id":0,"count":1,"time":20},{"id":1,"count":1,"time":20},{"id":2,"count":1,"time":20},{"id":3,"count":20,"time":15},{"id":3,"count":50,"time":30},{"id":4,"count":1,"time":25},{"id":5,"count":1,"time":25},{"id":6,"count":1,"time":25},{"id":7,"count":1,"time":25}]
51|booster_ads|int|0
52|booster_hint_price|text|"3-198,10-594-660"
53|booster_shuffle_price|text|"3-99,10-297-330"
54|booster_undo_price|text|"3-120,10-360-400"
55|booster_switch_price|text|"3-150,10-1350-1500"
56|booster_sale_show|switch|1
57|booster_oldprice_show|switch|1
58|dificult_lvl_shuffle|int|2
59|dificult_lvl_switch|int|2
60|dificult_lvl_undo|int|2
61|dificult_lvl_hint|int|2
62|dificult_lvl_product|text|store:1
63|dificult_lvl_variant|switch|1
64|dificult_lvl_period|int|2
65|dificult_lvl_popup_on|switch|0
66|dificult_lvl_min|int|5
67|boosters_session_counts|text|"10,20,25,30,40,50,60,70,90"
68|boosters_session_on|switch|1
69|boosters_session_empty_on|switch|1
70|boosters_session_shuffle|int|3
71|boosters_session_hint|int|3
72|boosters_session_switch|int|3
73|boosters_session_undo|int|3
74|boosters_session_product|text|store:1
75|boosters_session_tickets|int|3
76|custom_offer|json|store:json
77|mgame_loto_show|int|4
78|mgame_memo_show|int|5
79|mgame_slot_show|int|8
80|mgame_wheel_show|int|7
81|mgame_loto_start|int|2
82|mgame_memo_start|int|2
83|mgame_slot_start|int|2
84|mgame_wheel_start|int|2
85|mgame_icons|int|4
86|mgame_icons_homescreen|int|1
87|mgame_slot_price|text|"1-0.5"
88|mgame_wheel_price|text|"1-0.5"
89|mgame_memo_price|text|"1-0.5"
90|mgame_loto_price|text|"1-0.5"
91|mgame_secret_min_chest_time|int|30
92|mg_animation_for|int|0
93|mg_animation_interval|int|5
94|forced_mg|int|0
95|mg_tiles_theme|int|0
96|chests_param_t0|int|1
97|chests_param_k|real|2.0
98|chests_rewards_json|text|"[3:2,0:2,4:2,1:4,6:4,7:4,2:4],[3:3,0:3,4:3,1:5,6:5,7:5,2:5],[3:4,0:4,4:4,1:6,6:6,7:6,2:6]"
99|collections_coef_x|int|1
100|collections_coef_y|int|1
101|collections_ask_timeout|int|30
102|share_rewards_active|int|0
103|share_rewards_collection|json|json:{"active":1,"type":1,"count":1}
104|share_rewards_card|json|json:{"active":1,"type":0,"count":1}
105|share_rewards_block|json|json:{"active":1,"type":5,"count":1}
106|share_rewards_achievement|json|json:{"active":1,"type":3,"count":1}
107|difficult_init|int|4
108|difficult_dynamic_start|int|8
109|difficult_delta_up|real|0.5
110|difficult_delta_down|real|0.75
111|price_delta|int|100
112|reward_delta_mg|int|50
113|reward_delta_other|int|100
114|notification_0d|int|15
116|challenge_cups|text|"0,1000,1500"
117|coolbox_rewards|json|json:{"0":{"levels":10,"rewards":[{"id":1,"amount":1}]},"1":{"levels":20,"rewards":[{"id":9,"amount":1}]},"2":{"levels":30,"rewards":[{"id":10,"amount":1}]},"3":{"levels":40,"repeat":10,"rewards":[{"id":9,"amount":1}]}}
118|piggybank_rewards|json|json:{"0":{"stars_need":100,"rewards":[{"id":0,"amount":1}]},"1":{"stars_need":300,"rewards":[{"id":10,"amount":1}]},"2":{"stars_need":400,"rewards":[{"id":4,"amount":1}]},"3":{"stars_need":500,"rewards":[{"id":2,"amount":1}]},"4":{"stars_need":1000,"rewards":[{"id":0,"amount":1},{"id":1,"amount":1}]},"5":{"stars_need":1000,"rewards":[{"id":3,"amount":0.5}]}}
122|booster_promo|text|store:3
123|buy_extra_hints_shown|int|0
124|pause_promo|text|store:3
125|x2_button_delay|int as real|0
126|x2_button_shown|int|1
128|buy_extra_hints_counter|switch|0
129|mew_memo_tries_start|int|12
130|mew_memo_tries_add|int|5
131|mew_memo_tries_price|real|0.5
132|mg_memo_reward|text|"0-1,0-2,1-1,1-2,2-1,2-2,3-0.25,3-0.50,3-1,4-1,5-1,6-1,9-1,10-1"
133|offer_pack_interval|int|-1
134|offer_pack_delay|int|5
135|offer_pack|text|store:3
137|autoswitch_lvl|int|10
138|offer_pack_lasthint|switch|0
140|oolifes_type|switch|0
141|ad_inter_placements_off|text|""
142|background_autoswitch|int|1
143|notification_old|switch|1
144|notification_new|switch|1
145|offer_inter_delay|switch|0
146|stars_type|int|0
147|ads_inter_placements|json|json:{"timers":{"1":{"delay":35,"start_type":0},"2":{"delay":15,"start_type":1},"3":{"delay":10,"start_type":0},"long":{"delay":60,"start_type":0}},"placements":{"rate_us":{"disable":true},"extra_hints":{"disable":true},"extra_lifes":{"disable":true},"extra_cell":{"disable":true},"pause_home":{"disable":true},"reward_popup":{"disable":true},"wheel_close":{"disable":true},"memo_close":{"disable":true},"slot_close":{"disable":true},"lottery_close":{"disable":true},"wheel_start":{"disable":true},"memo_start":{"disable":true},"slot_start":{"disable":true},"lottery_start":{"disable":true},"game_stop":{"disable":true},"settings_1":{"disable":true},"game_end_1":{"disable":true},"game_end_3":{"disable":true}}}
148|ads_game_stop|int|10
149|prediction_name|text|""
150|second_chance_promo|text|store:3
151|alt_stars_ratio|real|1.0
152|alt_stars_extra_time|int|30
153|alt_stars_combo_max|int|4
154|alt_stars_combo_time|real|4.0
155|ads_before_inter_popup|switch|1
)";

// One line of the golden text. The number is converted, while type and value stay as written,
// since how the value is read depends on its prefix, its quotes and the type.
struct GoldenRow {
  int number;
  std::string name, type, value;
};

// Splits the golden text into rows, keeping their order because the test pairs them with the table
// by position. Each row must have at least three bars and start with a number; std::stoi throws on
// anything else.
std::vector<GoldenRow> ReadGolden() {
  std::vector<GoldenRow> rows;
  std::istringstream in(Golden);
  std::string line;
  while (std::getline(in, line)) {
    // Empty lines are skipped, so blank lines at either end of the literal do no harm.
    if (line.empty()) continue;
    std::vector<std::string> cells;
    size_t start = 0;
    // Just the first three bars separate cells. From "13|booster_undo_lvl|int|2" the loop takes
    // "13", "booster_undo_lvl" and "int", and start is left at the "2".
    for (int i = 0; i < 3; ++i) {
      const size_t bar = line.find('|', start);
      cells.push_back(line.substr(start, bar - start));
      start = bar + 1;
    }
    // The rest of the line is the value, whatever it contains, so a bar inside a default would not
    // break the row.
    cells.push_back(line.substr(start));
    rows.push_back({std::stoi(cells[0]), cells[1], cells[2], cells[3]});
  }
  return rows;
}

// Turns the reading type into the word used in the golden text, so a mismatch is reported as two
// readable words. The words must stay the same as those in the third column.
std::string TypeWord(RemoteValueType type) {
  switch (type) {
    case RemoteValueType::Int:
      return "int";
    case RemoteValueType::Switch:
      return "switch";
    case RemoteValueType::Real:
      return "real";
    case RemoteValueType::Text:
      return "text";
    case RemoteValueType::Json:
      return "json";
    case RemoteValueType::IntAsText:
      return "int as text";
    case RemoteValueType::IntAsReal:
      return "int as real";
  }
  // Reached just for a value outside the listed ones. No golden row uses this word, so the
  // comparison would fail and show it.
  return "?";
}

// Returns one part more than there are separators and keeps empty parts: "a,,b" gives three, and
// an empty text gives one empty part. The test relies on this when it counts product ids.
std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t next = text.find(at, start);
    // For the last part next is npos, which makes the length far too large, and substr then stops
    // at the end of the text.
    parts.push_back(text.substr(start, next - start));
    if (next == std::string::npos) return parts;
    // Continues behind the separator. If that was the last character, start equals the text's
    // size, which substr allows, and the final part is empty.
    start = next + 1;
  }
}

// Compares position by position, so a row that was moved fails just like one that was changed. The
// number, name and type are compared directly, and the form of the golden value decides how the
// default is checked.
TEST(RemoteKeyTableGolden, EveryRowHasTheNumberNameTypeAndDefaultOfTheGameTable) {
  const std::vector<GoldenRow> golden = ReadGolden();
  const auto& table = RemoteDefaults::Table();
  // Guards the golden copy itself against a lost line. The numbers run from 0 to 155 with eight of
  // them unused, which leaves 148. Adding or removing a key means changing this count along with
  // the golden text.
  ASSERT_EQ(golden.size(), 148u);
  // An assertion and not an expectation, because the loop below uses one index for both lists.
  ASSERT_EQ(table.size(), golden.size());
  for (size_t i = 0; i < golden.size(); ++i) {
    const GoldenRow& g = golden[i];
    const RemoteKeyRow& row = table[i];
    // Adds the row, for example "111 price_delta", to each failure message, since the checks
    // themselves do not say which row they belong to.
    SCOPED_TRACE(std::to_string(g.number) + " " + g.name);
    EXPECT_EQ(static_cast<int>(row.key), g.number);
    EXPECT_EQ(ToString(row.key), g.name);
    EXPECT_EQ(TypeWord(row.type), g.type);
    // The typed default shows which kind is really stored, and the text form is used where the
    // content is compared as a string or as JSON.
    const auto& d = row.value.DefaultValue();
    const std::string text = row.value.DefaultAsString();
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. The prefixes are looked at before the type because a text or JSON row may have a
    // "store:" value.
    if (g.value.rfind("store:", 0) == 0) {
      // Six is the length of "store:", so what is left is either the word "json" or the number of
      // ids.
      const std::string what = g.value.substr(6);
      if (what == "json") {
        // Only the form is checked here: the text must parse as JSON, but its fields are not
        // compared.
        EXPECT_TRUE(nlohmann::json::accept(text)) << text;
      } else {
        const auto ids = Split(text, ',');
        // For "store:3" the default must split into three parts at the commas. The ids themselves
        // are not compared, so they can change in the settings without touching the golden text.
        EXPECT_EQ(ids.size(), static_cast<size_t>(std::stoi(what))) << text;
        // Needed besides the count, because an empty default still splits into one part and would
        // satisfy "store:1".
        for (const auto& id : ids) EXPECT_FALSE(id.empty()) << text;
      }
    } else if (g.value.rfind("json:", 0) == 0) {
      // Stops before the parse below, which would throw on malformed text and hide which row was
      // wrong.
      ASSERT_TRUE(nlohmann::json::accept(text)) << text;
      // Both sides are parsed first, so spacing and the order of fields in an object do not
      // matter, while the order in an array does. Five is the length of "json:".
      EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json::parse(g.value.substr(5)));
    } else if (g.value.front() == '"') {
      // A default such as "1-0.5" must be stored as text. The check on the stored kind comes
      // first, since an integer could look the same once turned into a string.
      ASSERT_TRUE(std::holds_alternative<std::string>(d));
      // The quotes are put back around the default, so an empty text matches the two bare quotes
      // in the golden row.
      EXPECT_EQ("\"" + text + "\"", g.value);
    } else if (g.type == "real") {
      ASSERT_TRUE(std::holds_alternative<float>(d));
      // Compared exactly, without a tolerance, as both sides are the same decimal rounded to
      // float.
      EXPECT_EQ(std::get<float>(d), std::stof(g.value));
    } else {
      // Takes in the rest: "int", "switch" and also "int as text" and "int as real". Those last
      // two describe how the value is read, while the built-in default is still an integer, as in
      // row 125 with its 0.
      ASSERT_TRUE(std::holds_alternative<int32_t>(d));
      EXPECT_EQ(std::get<int32_t>(d), std::stoi(g.value));
    }
  }
}

}  // namespace
