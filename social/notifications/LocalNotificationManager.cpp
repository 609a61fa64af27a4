/*
 * Keeps the reminders scheduled on the device in step with the player's sessions. A start or
 * resume cancels the scheduled ones and builds the long series counted from the session start; a
 * pause adds the short-term ones. Both lists pass through StartRoutine to
 * InternalCreateNotifications, which leaves out times already past and hands the rest to the
 * device manager. The shared _generation ties them together: cancelling raises it, which stops a
 * routine started earlier. Clicks go the other way, from the device manager through OnClicked to a
 * static event.
 */
#include "social/notifications/LocalNotificationManager.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/core/CompositeFormat.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/StringExtensions.h"
#include "minigames/hub/MiniGamesManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/android/AndroidNativeHelper.h"

using engine::DateTime;
using engine::TimeSpan;
using Localization::LocalizationManager;

namespace {

constexpr int Day0Id = 10;
// Each group numbers its notifications upwards from its own base: with five weeks the Saturday
// series takes 310 to 314 and the Monday series 320 to 324. A longer series or a new group must
// not run into the next base.
constexpr int ChallengeFirstId = 22;
constexpr int ChestOpenFirstId = 114;
constexpr int SaturdayFirstId = 310;
constexpr int MondayFirstId = 320;
constexpr int MiniGameFirstId = 210;
constexpr int SeriesWeeks = 5;
constexpr size_t MaxRewardsText = 16 * 1024;

// Texts from the translation tables: one of `variants` drawn at random (one: the key itself); the
// drawn key goes into the data, so an opened notification names the screen it spoke of.
NotificationData Build(NotificationDay day, std::string_view key, int variants, DateTime time, int id) {
  const Localization::NotificationLocalize texts = LocalizationManager::GetNotification(key, variants);
  NotificationData n;
  n.NotificationDay = day;
  n.Title = texts.Title;
  n.Message = texts.Body;
  n.TargetTime = time;
  n.SetId(id);
  n.Data = std::map<std::string, std::string>{{LocalNotificationManager::OnOpenScreenKey, texts.Key}};
  return n;
}

// "start + d days": the same wall-clock time d calendar days later (local times are wall-clock).
DateTime AddCalendarDays(DateTime local, int days) {
  return local.WithKind(engine::DateTimeKind::Local).AddDays(days);
}

bool SameDate(DateTime a, DateTime b) {
  return a.Date() == b.Date();
}

// The weekly reminders: five candidates a week apart; one on the date of a reminder already in
// the list replaces it, unless that reminder is Day1, which stays.
void AddWeekly(std::vector<NotificationData>& list, DateTime firstCandidate, NotificationDay day, std::string_view key,
               int firstId) {
  // Example: for a start on Thursday the first Saturday is two days later, the date of Day2, so
  // the Saturday reminder takes its place. For a start on Friday that Saturday is the date of
  // Day1, so this week is left out and the series goes on a week later.
  DateTime candidate = firstCandidate;
  for (int k = 0; k < SeriesWeeks; ++k, candidate = AddCalendarDays(candidate, 7)) {
    // The window changes only the hour, never the date, so the comparison of dates below holds for
    // the final time.
    const DateTime time = LocalNotificationManager::ApplyHourWindow(candidate);
    auto same = std::find_if(list.begin(), list.end(), [&](const auto& n) { return SameDate(n.TargetTime, time); });
    if (same != list.end()) {
      if (same->NotificationDay == NotificationDay::Day1) continue;
      list.erase(same);
    }
    list.push_back(Build(day, key, 3, time, firstId + k));
  }
}

// Reads a count given as a number or as text: 5 and "5" both give 5. Text must be digits to its
// end, so "5a", " 5" and "" give none, as do fractions, negative values and anything above
// INT32_MAX.
std::optional<int> ReadCount(const nlohmann::ordered_json& entry, const char* name) {
  auto it = entry.find(name);
  if (it == entry.end()) return std::nullopt;
  // An unsigned number too large for int64_t turns negative in the conversion and is refused by
  // the range test below.
  int64_t value = -1;
  if (it->is_number_integer()) {
    value = it->get<int64_t>();
  } else if (it->is_string()) {
    const auto& text = it->get_ref<const std::string&>();
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (value < 0 || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<nlohmann::ordered_json> ParseRewards(std::string_view text) {
  if (text.size() > MaxRewardsText) return std::nullopt;
  // A false result from the callback only drops the value in question, so this flag is what
  // refuses the document as a whole. The final false argument makes a syntax error yield a
  // discarded value instead of an exception.
  bool tooDeep = false;
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(
      text,
      [&tooDeep](int depth, nlohmann::ordered_json::parse_event_t, nlohmann::ordered_json&) {
        if (depth > 4) tooDeep = true;
        return !tooDeep;
      },
      false);
  if (tooDeep || doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

// The remote weekday rewards; a value that cannot be read gives the built-in default.
nlohmann::ordered_json ReadMiniGameRewards() {
  if (auto doc = ParseRewards(RemoteConfigManager::GetString(RemoteKey::mini_games_notification_rewards))) return *doc;
  DDebug::LogWarning("[Notifications] mini_games_notification_rewards unreadable: the built-in value");
  if (auto doc = ParseRewards(
          RemoteConfigManager::DefaultRow(RemoteKey::mini_games_notification_rewards).DefaultAsString()))
    return *doc;
  // With an empty object the loop in BuildSeries finds no entries, so the other reminders are
  // still built.
  return nlohmann::ordered_json::object();
}

}  // namespace

LocalNotificationManager::LocalNotificationManager(engine::SignalBus& signalBus, engine::RoutineHost& routines,
                                                   Notifications& device, Neighbours neighbours)
    : _signalBus(signalBus), _routines(routines), _manager(device), _n(std::move(neighbours)) {
  // A resume reports the notification that brought the player back before any other service
  // handles the resume: the analytics session it may start must know it was opened by one.
  _resumeClickCheck = _signalBus.Subscribe<ApplicationUnpause>([this] {
    // Subscribed in the constructor but inactive until Initialize, because the device manager is
    // not set up before that.
    if (_initialized) _manager.CheckClick();
  });
  // Subscribed before Initialize starts the device manager, so a click reported during its set-up
  // already has a receiver.
  _clicked = _manager.OnNotificationClicked.Subscribe([this](const NotificationClickData& data) { OnClicked(data); });
}

LocalNotificationManager::~LocalNotificationManager() {
  Dispose();
}

void LocalNotificationManager::Initialize() {
  if (_initialized) return;
  _initialized = true;
  DDebug::Log("LocalNotificationManager Init()");
  _manager.Initialize([this](bool) {
    DDebug::Log([&] { return engine::Format("Notification: IsNotificationsAllowed = {0}", _manager.IsNotificationsAllowed()); });
  });
  _subscriptions += _signalBus.Subscribe<ApplicationPause>([this] { OnAppPause(); });
  _subscriptions += _signalBus.Subscribe<ApplicationUnpause>([this] { OnAppUnpause(); });
  _subscriptions += _signalBus.Subscribe<AppLaunchedSignal>([this] { LogPermission(); });
  // A start is handled like a resume: reminders left from the previous run are cancelled and the
  // series is built anew.
  OnAppUnpause();
}

void LocalNotificationManager::Dispose() {
  _subscriptions.Clear();
  _resumeClickCheck.Unsubscribe();
  _clicked.Unsubscribe();
  _running.Stop();
  // Raising the generation makes a routine that still gets to run leave at its next check; Flush
  // comes last, once nothing more is to be added.
  ++_generation;
  _manager.Flush();
}

void LocalNotificationManager::OnClicked(const NotificationClickData& data) {
  DDebug::Log("[deep_check] OnNotificationClicked CALL!");
  OnNotificationClicked.Invoke(data);
  AnalyticsController::StartSessionFromNotification = true;
}

void LocalNotificationManager::LogPermission() {
  if (_n.logRequestPushActionOnce) _n.logRequestPushActionOnce(_manager.IsNotificationsAllowed());
}

// Keeps times from 10:00 to 21:59 and moves others to 17:59 of the same date: 08:30 moves later,
// but 23:15 moves back. The result can therefore lie in the past, and InternalCreateNotifications
// then skips it.
DateTime LocalNotificationManager::ApplyHourWindow(DateTime time) {
  if (time.Hour() >= 10 && time.Hour() <= 21) return time;
  return time.Date().AddHours(17).AddMinutes(59);
}

std::vector<NotificationData> LocalNotificationManager::BuildPauseNotifications() const {
  std::vector<NotificationData> list;
  const DateTime now = DateTime::Now();
  const DateTime day0 = now.AddMinutes(RemoteConfigManager::GetInt(RemoteKey::notification_0d));
  // Unlike the series, this reminder is not moved into the window: if the delay ends at night, it
  // is left out. A pause at 21:30 with a delay of 60 minutes gives 22:30 and so no reminder.
  if (day0.Hour() >= 10 && day0.Hour() <= 21) {
    const bool inProgress = _n.existsInProgress && _n.existsInProgress();
    NotificationData n = Build(NotificationDay::Day0, inProgress ? "local_0d" : "local_0d_complete", 2, day0, Day0Id);
    n.ButtonText =
        LocalizationManager::TranslateKey(inProgress ? "notification_button_continue" : "notification_button_new");
    list.push_back(std::move(n));
  }
  if (RemoteConfigManager::GetBool(RemoteKey::notification_new)) ScheduleEverydayNotifications(list);
  const bool challengeOpened = _n.challengeAlreadyOnceOpened && _n.challengeAlreadyOnceOpened();
  // A missing challenge callback counts as "not opened", a missing tutorial callback as "not
  // completed", so without the latter there is no challenge reminder.
  if (!challengeOpened && _n.tutorialCompleted && _n.tutorialCompleted()) {
    // Without a completion time this is MinValue, and the reminder is dropped as past when the
    // list is scheduled. The same happens on a pause more than 30 minutes after the tutorial.
    const DateTime completed = _n.tutorialCompletedTime ? _n.tutorialCompletedTime() : DateTime::MinValue();
    list.push_back(Build(NotificationDay::ChallengeFirst, "local_first_challenge", 1,
                         completed.WithKind(engine::DateTimeKind::Local).AddMinutes(30), ChallengeFirstId));
  }
  if (_n.chests) {
    const std::vector<ChestState> chests = _n.chests();
    for (size_t i = 0; i < chests.size(); ++i) {
      if (!chests[i].opening) continue;
      // The id follows the chest's position, not the number of opening chests: if only the third
      // one is opening, its id is 116. The time is the exact end of the opening, even at night.
      list.push_back(Build(NotificationDay::ChestOpen, "chest_opened_push", 1, chests[i].endDate.ToLocalTime(),
                           ChestOpenFirstId + static_cast<int>(i)));
    }
  }
  return list;
}

void LocalNotificationManager::ScheduleEverydayNotifications(std::vector<NotificationData>& notifications) {
  static constexpr std::pair<int, const char*> Hours[] = {{10, "local_morning"}, {15, "local_afternoon"}, {19, "local_evening"}};
  const DateTime now = DateTime::Now();
  int id = 65;
  for (const auto& [hour, key] : Hours) {
    DateTime time = now.Date().AddHours(hour);
    // An hour already reached today starts tomorrow: at 16:00 the reminders for 10 and 15 begin
    // the next day and the one for 19 today.
    if (time <= now) time = AddCalendarDays(time, 1);
    NotificationData n = Build(NotificationDay::Everyday, key, 1, time, id++);
    n.Repeat = REPEAT_TIME;
    notifications.push_back(std::move(n));
  }
}

NotificationData LocalNotificationManager::GetNotificationMiniGameForDay(int dayOfWeek, DateTime startTime,
                                                                         CurrencyType currencyType, int amount,
                                                                         std::string_view localizationId) {
  const std::string gameId = MiniGamesManager::GetMiniGameIdNotification(currencyType);
  const DateTime reward = MiniGamesManager::RewardTime(startTime.WithKind(engine::DateTimeKind::Local));
  // Moves to the wanted weekday within the same Sunday-to-Saturday week, then a week on if that is
  // not after the reward time. With the reward on Wednesday (3), Monday (1) gives two days back
  // and so five days ahead, while Wednesday itself gives a full week.
  DateTime time = AddCalendarDays(reward, dayOfWeek - reward.DayOfWeek());
  if (time <= reward) time = AddCalendarDays(time, 7);
  // The text number comes from the configuration and is not drawn, so the key is complete here,
  // for example "local_slot_reward_2", and Build gets a single variant.
  const std::string key = "local_" + gameId + "_reward_" + std::string(localizationId);
  NotificationData n = Build(NotificationDay::MiniGameReward, key, 1, ApplyHourWindow(time), MiniGameFirstId + dayOfWeek);
  // One notification per weekday is enough because it repeats weekly, whereas the Saturday and
  // Monday series consist of five single ones.
  n.Repeat = TimeSpan::FromDays(7);
  (*n.Data)["mini_game_id"] = gameId;
  (*n.Data)["mini_game_amount"] = std::to_string(amount);
  return n;
}

std::vector<NotificationData> LocalNotificationManager::BuildSeries(DateTime startTime) const {
  std::vector<NotificationData> list;
  // With the series switched off the list is empty, yet a resume still cancels what was scheduled
  // before.
  if (!RemoteConfigManager::GetBool(RemoteKey::notification_old)) return list;
  const DateTime start = startTime.WithKind(engine::DateTimeKind::Local);
  const bool challenge = _n.challengeAlreadyOnceOpened && _n.challengeAlreadyOnceOpened();

  // Day1 is 24 hours of real time later (an hour off the wall clock across a clock change).
  const DateTime day1 = (start.ToUniversalTime() + TimeSpan::FromHours(24)).ToLocalTime();
  // The number of variants must fit the translations and the table of LocalDeepLinkManager, which
  // has a row for each drawn key: "local_1d" has 3 and "local_1d_challenge" 4.
  list.push_back(Build(NotificationDay::Day1, challenge ? "local_1d_challenge" : "local_1d", challenge ? 4 : 3,
                       ApplyHourWindow(day1), 11));
  auto day = [&](NotificationDay kind, int days, std::string_view key, int variants) {
    // The id is the enum value plus 10, so renumbering NotificationDay also changes the ids of
    // these reminders.
    list.push_back(Build(kind, key, variants, ApplyHourWindow(AddCalendarDays(start, days)), static_cast<int>(kind) + 10));
  };
  for (auto [kind, d] : {std::pair{NotificationDay::Day2, 2}, {NotificationDay::Day12, 12}, {NotificationDay::Day18, 18}})
    day(kind, d, challenge ? "local_2d_challenge" : "local_2d", challenge ? 4 : 2);
  day(NotificationDay::Day4, 4, "local_4d", 2);
  for (auto [kind, d] : {std::pair{NotificationDay::Day6, 6}, {NotificationDay::Day15, 15}, {NotificationDay::Day21, 21}})
    day(kind, d, "local_6d", 2);
  day(NotificationDay::Day9, 9, "local_9d", 2);

  const int weekday = start.DayOfWeek();
  DateTime saturday = AddCalendarDays(start, 6 - weekday);
  // Only an earlier day moves on a week, so a start on Saturday keeps the same day as its first
  // candidate: 08:00 becomes 17:59 that day. Monday below uses "<=" and then begins a week later.
  if (saturday < start) saturday = AddCalendarDays(saturday, 7);
  // The weekly series must follow the day reminders, since AddWeekly looks for dates already in
  // the list.
  AddWeekly(list, saturday, NotificationDay::Saturday, "local_sat_challenge", SaturdayFirstId);
  DateTime monday = AddCalendarDays(start, 1 - weekday);
  if (monday <= start) monday = AddCalendarDays(monday, 7);
  AddWeekly(list, monday, NotificationDay::Monday, "local_mon_challenge", MondayFirstId);

  const nlohmann::ordered_json rewards = ReadMiniGameRewards();
  for (auto it = rewards.begin(); it != rewards.end(); ++it) {
    const auto& entry = it.value();
    if (!entry.is_object()) continue;
    const auto gameId = entry.find("game_id");
    if (gameId == entry.end() || !gameId->is_string()) continue;
    const std::optional<CurrencyType> currency = MiniGamesManager::GetMiniGameByNotificationId(gameId->get<std::string>());
    const std::optional<int> amount = ReadCount(entry, "amount");
    const std::optional<int> textId = ReadCount(entry, "text_id");
    const std::optional<DayOfWeek> dayOfWeek = StringExtensions::TryParseDayOfWeek(it.key());
    // A faulty entry costs only itself: the remaining weekdays are still scheduled.
    if (!currency || !amount || !textId || !dayOfWeek) {
      DDebug::LogWarning("[Notifications] mini-game reward entry skipped: " + it.key());
      continue;
    }
    NotificationData n =
        GetNotificationMiniGameForDay(static_cast<int>(*dayOfWeek), start, *currency, *amount, std::to_string(*textId));
    DDebug::Log([&] { return n.ToString(); });
    list.push_back(std::move(n));
  }
  return list;
}

void LocalNotificationManager::OnAppPause() {
  // Cancels nothing, so these reminders join the series of the last resume. Without the wait for
  // frames the routine has no point at which it would pause, which matters because no further
  // frame may come.
  StartRoutine(BuildPauseNotifications(), false);
  // Before the pause handler returns: the game may not run again.
  _manager.Flush();
}

void LocalNotificationManager::OnAppUnpause() {
  // Cancelling comes first: it removes the reminders of the last pause, which make no sense while
  // the player is in the game, and raises the generation before the new routine takes it over.
  CancelNotifications();
  std::optional<DateTime> session = _n.sessionStartTime ? _n.sessionStartTime() : std::nullopt;
  CreateNotifications(session ? *session : DateTime::Now());
}

void LocalNotificationManager::CreateNotifications(DateTime startTime) {
  StartRoutine(BuildSeries(startTime), true);
}

void LocalNotificationManager::CancelNotifications() {
  _running.Stop();
  ++_generation;
  _manager.CancelAllNotifications();
}

void LocalNotificationManager::StartRoutine(std::vector<NotificationData> notifications, bool waitFrame) {
  // The routine receives the generation as it is now; a later CancelNotifications raises the
  // member, and the two no longer match.
  _running = _routines.Start(InternalCreateNotifications(std::move(notifications), waitFrame, _generation));
}

std::string LocalNotificationManager::FilterEmoji(std::string_view value) {
  return FilterEmoji(value, AndroidNativeHelper::AndroidSDKInt());
}

std::string LocalNotificationManager::FilterEmoji(std::string_view value, int sdkLevel) {
  // Texts are stripped only up to API level 22; above it they are returned unchanged.
  if (sdkLevel > 22) return std::string(value);
  // A character beyond the Basic Multilingual Plane is a surrogate pair in UTF-16 and a four-byte
  // sequence in UTF-8: drop those sequences whole.
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size();) {
    const auto lead = static_cast<unsigned char>(value[i]);
    if (lead >= 0xF0 && lead <= 0xF7) {
      // Takes the lead byte and at most three continuation bytes, so a sequence cut short loses
      // only its own bytes and the following character stays. Symbols of three bytes, such as E2
      // 9D A4, are kept.
      size_t j = i + 1;
      while (j < value.size() && j < i + 4 && (static_cast<unsigned char>(value[j]) & 0xC0) == 0x80) ++j;
      i = j;
      continue;
    }
    out += value[i++];
  }
  return out;
}

engine::Routine LocalNotificationManager::InternalCreateNotifications(std::vector<NotificationData> notifications,
                                                                      bool waitFrame, uint64_t generation) {
  // The list belongs to this routine alone: it was built before and nothing else touches it.
  for (NotificationData& n : notifications) {
    // Tested for each entry because a cancel can happen while the routine waits for the next
    // frame.
    if (generation != _generation) co_return;  // a later cancel has made this series stale
    // Catches candidates moved back by the hour window, and days already gone when the session
    // began long ago. Skipped entries do not use up a frame.
    if (n.TargetTime.WithKind(engine::DateTimeKind::Local).ToUniversalTime() < DateTime::UtcNow()) continue;
    n.Title = FilterEmoji(n.Title);
    n.Message = FilterEmoji(n.Message);
    _manager.Schedule(n);
    DDebug::Log([&] { return n.ToString(); });
    // Spreads the long series over frames, one notification in each, so that a resume does not
    // stall.
    if (waitFrame) co_await engine::NextFrame();
  }
}
