// The desktop's notification system: the schedule file (atomic, bounded, a damaged one reads as
// empty), one write per frame, the simulated tap, the device layer over it, the click data reader
// and the kept push token.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/files/FileIO.h"
#include "sdk/notifications/NotificationJson.h"
#include "sdk/notifications/NotificationSchedule.h"
#include "sdk/notifications/Notifications.h"
#include "sdk/push/PushService.h"
#include "tests/support/TempFolder.h"

using engine::DateTime;
using engine::DateTimeKind;
using sdk::NotificationSchedule;
using sdk::ScheduledNotification;

namespace {

// Builds an entry from its arguments alone, so two calls with the same arguments compare equal.
// The round trip test relies on this when it checks what was read against a freshly made entry.
ScheduledNotification Entry(int id, int64_t unixSeconds, std::string data = "") {
  ScheduledNotification e;
  e.id = id;
  e.kind = "Day1";
  e.title = "Title " + std::to_string(id);
  e.body = "Body";
  e.time = DateTime::FromUnixSeconds(unixSeconds, DateTimeKind::Utc);
  e.data = std::move(data);
  e.channel = "game_main_channel";
  e.group = "game_main_channel";
  return e;
}

TEST(NotificationScheduleTest, TheFileReadsBackAsWrittenInANewRun) {
  test_support::TempFolder folder("schedule");
  const std::string path = folder.File(NotificationSchedule::FileName);
  {
    // The inner scope stands for one run of the game. No frame loop is given and Flush is not
    // called, so the file depends on the destructor having written it before ReadFile looks.
    NotificationSchedule schedule(path);
    schedule.Schedule(Entry(12, 1800000000, R"({"on_open_screen":"local_2d_2"})"));
    ScheduledNotification repeat = Entry(65, 1790000000);
    repeat.repeatSeconds = 86400;
    // The three bytes are the UTF-8 form of U+2600, so the title shows that text outside ASCII
    // survives the file unchanged.
    repeat.title = "Guten Morgen \xE2\x98\x80";
    schedule.Schedule(repeat);
  }  // written when it goes
  const auto read = NotificationSchedule::ReadFile(path);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], Entry(12, 1800000000, R"({"on_open_screen":"local_2d_2"})"));
  EXPECT_EQ(read[1].title, "Guten Morgen \xE2\x98\x80");
  EXPECT_EQ(read[1].repeatSeconds, 86400);
  // An atomic write goes through a temporary file, which must be gone once the real one is in
  // place.
  EXPECT_FALSE(engine::FileIO::Exists(engine::FileIO::TempPathFor(path)));
  // The listing is by time.
  const std::string listing = NotificationSchedule::Listing(read);
  // Id 65 was added second and is second in the file, but its time, 1790000000, is before the
  // 1800000000 of id 12, so the listing puts it first.
  EXPECT_LT(listing.find("id 65"), listing.find("id 12"));
  // 86400 seconds divided by 3600 give the 24 hours in the text.
  EXPECT_NE(listing.find("every 24 h"), std::string::npos);
}

TEST(NotificationScheduleTest, ADamagedFileReadsAsAnEmptySchedule) {
  // The undamaged text has to parse first; otherwise the refusals below could come from a fault
  // common to all texts and would show nothing.
  const std::string good = NotificationSchedule::Serialize({Entry(11, 1800000000)});
  ASSERT_TRUE(NotificationSchedule::Parse(good));
  // One bad entry refuses the whole text, not just that entry. The cases cover a wrong root, a cut
  // text, another version, a missing or mistyped list, wrong field types, a time out of range, a
  // negative repeat, a missing group and very deep nesting. The id 4294967307 is 2^32 + 11, which
  // would become a plausible 11 if it were narrowed to 32 bits before the range check.
  const std::string cases[] = {
      "",
      "not json",
      "[]",
      good.substr(0, good.size() / 2),
      R"({"version":2,"notifications":[]})",
      R"({"version":1})",
      R"({"version":1,"notifications":{}})",
      R"({"version":1,"notifications":[1]})",
      R"({"version":1,"notifications":[{"id":"11","kind":"","title":"","body":"","time":0,"repeat_seconds":0,"channel":"","group":""}]})",
      R"({"version":1,"notifications":[{"id":11,"kind":"","title":"","body":"","time":1e300,"repeat_seconds":0,"channel":"","group":""}]})",
      R"({"version":1,"notifications":[{"id":11,"kind":"","title":"","body":"","time":0,"repeat_seconds":-1,"channel":"","group":""}]})",
      R"({"version":1,"notifications":[{"id":11,"kind":"","title":"","body":"","time":0,"repeat_seconds":0,"channel":""}]})",
      R"({"version":1,"notifications":[{"id":11,"kind":"","title":"","body":"","time":0,"repeat_seconds":0,"channel":"","group":"","data":5}]})",
      R"({"version":1,"notifications":[{"id":4294967307,"kind":"","title":"","body":"","time":0,"repeat_seconds":0,"channel":"","group":""}]})",
      std::string(R"({"version":1,"notifications":[)") + std::string(5000, '[') + "]}",
  };
  for (const std::string& text : cases) EXPECT_FALSE(NotificationSchedule::Parse(text)) << text.substr(0, 80);
  // An id twice is no schedule the game wrote.
  std::string twice = NotificationSchedule::Serialize({Entry(11, 1800000000), Entry(12, 1800000000)});
  // The replaced piece is exactly eight characters and includes the space that Serialize puts
  // after the colon. If that layout changes, find returns npos and replace throws, so this line
  // must follow the format.
  twice.replace(twice.find("\"id\": 12"), 8, "\"id\": 11");
  EXPECT_FALSE(NotificationSchedule::Parse(twice));

  test_support::TempFolder folder("schedule");
  const std::string path = folder.File("notifications.json");
  // The first 40 characters stand for a file cut off in the middle. ReadFile turns what Parse
  // refuses into an empty list, so a caller needs no separate error path.
  ASSERT_TRUE(engine::FileIO::WriteAllTextAtomic(path, good.substr(0, 40)).ok);
  EXPECT_TRUE(NotificationSchedule::ReadFile(path).empty());
  ASSERT_TRUE(engine::FileIO::WriteAllTextAtomic(path, std::string(NotificationSchedule::MaxFileBytes + 1, ' ')).ok);
  EXPECT_TRUE(NotificationSchedule::ReadFile(path).empty());
}

TEST(NotificationScheduleTest, WritesAreOnePerFrameAndTheSameIdReplaces) {
  test_support::TempFolder folder("schedule");
  engine::ManualClockSource clock;
  engine::FrameLoop loop(clock);
  NotificationSchedule schedule(folder.File("n.json"), &loop);
  for (int i = 0; i < 5; ++i) schedule.Schedule(Entry(20 + i, 1800000000 + i));
  // Id 20 is already waiting, so this sixth call replaces it: five entries reach the file, not
  // six.
  schedule.Schedule(Entry(20, 1700000000));
  EXPECT_EQ(schedule.WriteCount(), 0u);
  loop.RunFrame();
  // The count and the file are looked at after this wait, because a finished frame alone does not
  // promise a finished write.
  schedule.WaitForWrites();
  EXPECT_EQ(schedule.WriteCount(), 1u);
  loop.RunFrame();  // nothing changed
  schedule.WaitForWrites();
  EXPECT_EQ(schedule.WriteCount(), 1u);
  const auto read = NotificationSchedule::ReadFile(folder.File("n.json"));
  ASSERT_EQ(read.size(), 5u);
  // Id 20 was scheduled first and now also has the earliest time, so it is at the front whether
  // the entries are kept by insertion or by time.
  EXPECT_EQ(schedule.Entries().front().time, DateTime::FromUnixSeconds(1700000000));
  schedule.CancelAll();
  // Flush writes without a frame: no RunFrame follows CancelAll, yet the count goes from 1 to 2
  // and the file on disk is empty of entries.
  schedule.Flush();
  EXPECT_EQ(schedule.WriteCount(), 2u);
  EXPECT_TRUE(NotificationSchedule::ReadFile(folder.File("n.json")).empty());
}

TEST(NotificationScheduleTest, EntriesAndTextsAreBounded) {
  NotificationSchedule schedule("");
  // The ids run from 0 to MaxEntries - 1. The next two lines need id 1000 to be new and id 3 to be
  // taken, so the limit must stay between 4 and 1000 for this test to mean what it says.
  for (int i = 0; i < static_cast<int>(NotificationSchedule::MaxEntries); ++i) ASSERT_TRUE(schedule.Schedule(Entry(i, 1800000000)));
  EXPECT_FALSE(schedule.Schedule(Entry(1000, 1800000000)));
  EXPECT_TRUE(schedule.Schedule(Entry(3, 1800000001)));  // a replacement still fits
  ScheduledNotification big = Entry(3, 1800000000, std::string(NotificationSchedule::MaxDataBytes + 1, 'x'));
  // The title has MaxTextBytes - 1 letters and a two-byte character, one byte too many in all. A
  // cut exactly at the limit would leave half a character, so the whole character goes and the
  // letters stay.
  big.title = std::string(NotificationSchedule::MaxTextBytes - 1, 'a') + "\xC3\xA9";  // é across the limit
  schedule.Schedule(big);
  const auto entries = schedule.Entries();
  auto it = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.id == 3; });
  ASSERT_NE(it, entries.end());
  EXPECT_EQ(it->title, std::string(NotificationSchedule::MaxTextBytes - 1, 'a'));
  // Data that is too long is dropped entirely, unlike the title, since the front part of a JSON
  // text could not be read back.
  EXPECT_TRUE(it->data.empty());
  // Entries that went through the limits must still be acceptable to the reader, or one oversized
  // text would make the next run lose the whole schedule.
  EXPECT_TRUE(NotificationSchedule::Parse(NotificationSchedule::Serialize(entries)));
}

TEST(NotificationScheduleTest, ATapNamesAnEntryOfTheLastRunAndIsReportedOnce) {
  test_support::TempFolder folder("schedule");
  const std::string path = folder.File("n.json");
  {
    NotificationSchedule last(path);
    last.Schedule(Entry(114, 1800000000, R"({"on_open_screen":"chest_opened_push"})"));
  }
  // A second object on the same path stands for the next run. It knows id 114 from the file alone,
  // which is why the tap is accepted while id 7 is refused.
  NotificationSchedule schedule(path);
  EXPECT_FALSE(schedule.Tap(7));
  ASSERT_TRUE(schedule.Tap(114));
  // The tap happens before the device layer exists, so the schedule has to hold it until
  // Initialize asks for it.
  DeviceNotifications device(schedule);
  std::vector<NotificationClickData> clicks;
  engine::Subscription s = device.OnNotificationClicked.Subscribe([&](const NotificationClickData& d) { clicks.push_back(d); });
  int answers = 0;
  device.Initialize([&](bool) { ++answers; });  // the first initialisation reports it, unanswered
  ASSERT_EQ(clicks.size(), 1u);
  ASSERT_TRUE(clicks[0]);
  EXPECT_EQ(clicks[0]->at("on_open_screen"), "chest_opened_push");
  EXPECT_EQ(answers, 0);
  device.CancelAllNotifications();
  // The click has been handed over already, so checking again must not raise it a second time.
  device.CheckClick();
  EXPECT_EQ(clicks.size(), 1u);
  // A refusal would add 100, so a total of 1 proves both that there was one answer and that it was
  // true.
  device.Initialize([&](bool allowed) { answers += allowed ? 1 : 100; });
  EXPECT_EQ(answers, 1);
}

TEST(NotificationScheduleTest, TheDeviceLayerSchedulesOnlyOnceInitialisedAndCancelsAll) {
  NotificationSchedule schedule("");
  DeviceNotifications device(schedule);
  NotificationData n;
  n.NotificationDay = NotificationDay::MiniGameReward;
  n.Title = "Memo";
  n.Message = "Play";
  // The target is of Local kind while the entry must hold universal time, which the comparison
  // with ToUniversalTime checks further down.
  n.TargetTime = DateTime(2027, 1, 6, 19, 0, 0, 0, DateTimeKind::Utc).WithKind(DateTimeKind::Local);
  n.Repeat = engine::TimeSpan::FromDays(7);
  n.Data = std::map<std::string, std::string>{{"mini_game_id", "memo"}};
  n.SetId(213);
  // Before Initialize the call is dropped without an error, and the schedule stays empty.
  device.Schedule(n);
  EXPECT_TRUE(schedule.Entries().empty());
  device.Initialize(nullptr);
  device.Schedule(n);
  ASSERT_EQ(schedule.Entries().size(), 1u);
  const ScheduledNotification e = schedule.Entries()[0];
  EXPECT_EQ(e.id, 213);
  EXPECT_EQ(e.kind, "MiniGameReward");
  EXPECT_EQ(e.repeatSeconds, 7 * 86400);
  EXPECT_EQ(e.channel, "game_main_channel");
  EXPECT_EQ(e.time, n.TargetTime.ToUniversalTime());
  // The map is stored as JSON text in the entry, so it is read back through the same reader that a
  // click uses.
  EXPECT_EQ(sdk::NotificationJson::ReadClickData(e.data), n.Data);
  EXPECT_TRUE(device.IsNotificationsAllowed());
  device.CancelAllNotifications();
  EXPECT_TRUE(schedule.Entries().empty());
}

TEST(NotificationScheduleTest, ClickDataIsAnObjectOfTextsOrNone) {
  using Map = std::map<std::string, std::string>;
  struct Case {
    const char* text;
    NotificationClickData expected;
  };
  // Empty braces give a present but empty map, whereas anything that is not a flat object of texts
  // gives nullopt. A number is not turned into text: an amount of 1 without quotes refuses the
  // whole object.
  const Case cases[] = {
      {R"({"on_open_screen":"local_1d_2"})", Map{{"on_open_screen", "local_1d_2"}}},
      {"{}", Map{}},
      {R"({"mini_game_id":"memo","mini_game_amount":"1"})", Map{{"mini_game_id", "memo"}, {"mini_game_amount", "1"}}},
      {R"({"mini_game_amount":1})", std::nullopt},
      {R"({"a":{"b":"c"}})", std::nullopt},
      {R"(["on_open_screen"])", std::nullopt},
      {R"("text")", std::nullopt},
      {"{", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(sdk::NotificationJson::ReadClickData(c.text), c.expected) << c.text;
  // This is well-formed JSON of 5008 characters, so its length is the reason for the refusal.
  EXPECT_FALSE(sdk::NotificationJson::ReadClickData(R"({"k":")" + std::string(5000, 'x') + "\"}"));
  // The quote inside the value must be escaped by the writer, or the reader would see the text end
  // early.
  const Map data{{"on_open_screen", "chest_opened_push"}, {"quote", "a\"b"}};
  EXPECT_EQ(sdk::NotificationJson::ReadClickData(sdk::NotificationJson::WriteClickData(data)), data);
}

TEST(NotificationScheduleTest, UnreadableClickDataIsAClickWithoutData) {
  NotificationSchedule schedule("");
  // The data is valid JSON but a list. Schedule keeps it as it is; it is the reader at click time
  // that turns it down, and the click must still be reported.
  schedule.Schedule(Entry(11, 1800000000, "[1,2]"));
  ASSERT_TRUE(schedule.Tap(11));
  DeviceNotifications device(schedule);
  std::vector<NotificationClickData> clicks;
  engine::Subscription s = device.OnNotificationClicked.Subscribe([&](const NotificationClickData& d) { clicks.push_back(d); });
  device.Initialize(nullptr);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_FALSE(clicks[0]);
}

TEST(PushServiceTest, TheDesktopTokenIsMadeOnceKeptPrivateAndRenewedWhenDamaged) {
  test_support::TempFolder folder("push");
  const std::string path = folder.File(sdk::DesktopPushService::FileName);
  std::string first;
  {
    sdk::DesktopPushService service(path, nullptr);
    // The subscription comes before Listen, because the token is raised as a result of that call
    // and a later subscriber could miss it.
    engine::Subscription s = service.TokenReceived().Subscribe([&](const std::string& t) { first = t; });
    service.Listen();
  }
  EXPECT_EQ(first.size(), 64u);
  EXPECT_TRUE(sdk::DesktopPushService::IsToken(first));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask keeps the permission bits, and 0600 means that the owner alone may read and write the
  // token file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  sdk::DesktopPushService again(path, nullptr);
  EXPECT_EQ(again.Token(), first);
  // A damaged file is not repaired: the next service makes a different, valid token in its place.
  ASSERT_TRUE(engine::FileIO::WriteAllTextAtomic(path, "bad token\n").ok);
  sdk::DesktopPushService renewed(path, nullptr);
  EXPECT_NE(renewed.Token(), first);
  EXPECT_TRUE(sdk::DesktopPushService::IsToken(renewed.Token()));
  EXPECT_FALSE(sdk::DesktopPushService::IsToken("short"));
  // The slash and dots are characters of a path, and a text with them must not pass as a token.
  EXPECT_FALSE(sdk::DesktopPushService::IsToken(std::string(20, 'a') + "/.."));
}

}  // namespace
