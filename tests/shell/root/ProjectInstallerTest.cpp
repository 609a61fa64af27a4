// The application services of the game as ./play starts them, without a window: the device
// services are made and started with the others, the weekly challenge has this week's record,
// and the end of start-up starts the music and shows the status bar.
#include "shell/root/ProjectInstaller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/RecordingAudioDevice.h"
#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/device/DesktopDevice.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/device/capture/ScreenCapture.h"
#include "foundation/device/display/DisplayMetrics.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/device/statusbar/StatusBar.h"
#include "foundation/logging/DDebug.h"
#include "level/packs/CellsRendererSwitcher.h"
#include "progression/weekly/ChallengeController.h"
#include "progression/weekly/ChallengeTools.h"
#include "puzzle/view/ScriptableCellPack.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/chests/ChestLevel.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/chests/ChestStars.h"
#include "shop/wallet/ShopContainer.h"
#include "sdk/links/DesktopDynamicLinksService.h"
#include "sdk/notifications/NotificationSchedule.h"
#include "shell/launch/StartScreenManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "social/links/FirebaseLinkManger.h"
#include "shell/consent/GDPRWindow.h"
#include "social/friends/FirebaseInviteFriends.h"
#include "tests/support/TempFolder.h"
#include "tests/support/cloud/LocalCloudServer.h"

namespace {

// Not the phone's default density, so the value is seen to come from the device.
engine::DeviceProfile DensePhone() {
  // Starts from the stock phone and changes only the density. The two values agree with each
  // other: 3.5 times Android's baseline of 160 dpi is 560.
  engine::DeviceProfile profile = engine::DeviceProfile::Phone();
  profile.Density = 3.5f;
  profile.DensityDPI = 560;
  return profile;
}

// Holds all that the game's root needs from outside: a device profile, a clock moved by hand, a
// recording audio device and a software renderer. Each test starts the services itself, because
// the arguments differ, and some tests leave the fixture's own installer unstarted and build
// others on the same runtime.
class ProjectInstallerTest : public ::testing::Test {
 protected:
  ProjectInstallerTest() {
    // Audio, metrics and status bar keep static state, so it is cleared both before and after each
    // test to keep tests independent of their order.
    AudioManager::ResetStatics();
    DisplayMetrics::Reset();
    StatusBarWrapper::Reset();
    device.SetLength("snd/GameMusic1.ogg", 10.0);
    pack.GameMusic.push_back(audio.Clip("snd/GameMusic1.ogg"));
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    DDebug::SetSink(
        [this](DDebug::LogLevel, std::string_view, std::string_view text) { log.emplace_back(text); });
  }
  ~ProjectInstallerTest() override {
    // Comes first, while the runtime, the audio device and the log sink still exist. Tests that
    // have already disposed the services reach this as a second call.
    services.Dispose();
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
    AudioManager::ResetStatics();
    DisplayMetrics::Reset();
    StatusBarWrapper::Reset();
  }
  // The clock moves before the loop runs, so the frame sees the new time. Tweens and the audio
  // device are not driven by the loop here and are moved by the same 1/60 s.
  void Frame() {
    clock->Advance(1.0 / 60);
    runtime.Loop().RunFrame();
    tweens.Update(1.0f / 60, 1.0f / 60);
    device.Advance(1.0 / 60);
  }
  // Gives the index of the first line equal to the text, or the log's size when there is none.
  // Callers therefore check "less than size" for present and "equal to size" for absent.
  size_t Line(const std::string& text) const {
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i] == text) return i;
    return log.size();
  }

  engine::DeviceProfile profile = DensePhone();
  DesktopDevice desktop{profile, false};  // the current activity
  // The runtime below takes ownership of this clock. The raw pointer only lets tests move the time
  // and must not be deleted here.
  engine::ManualClockSource* clock = new engine::ManualClockSource();
  engine::Runtime runtime{std::unique_ptr<engine::IClockSource>(clock)};
  engine::RecordingAudioDevice device;
  engine::AudioSystem audio{device};
  AudioPack pack;
  engine::TweenManager tweens;
  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::CreateSoftware(108, 234);
  // The arguments are passed as writable char pointers, so the name sits in an array of its own:
  // four letters and the terminator.
  char name[5] = "game";
  char* argv[1] = {name};
  // Declared after the runtime and the arguments it is built from, so it is also destroyed before
  // them.
  ProjectInstaller services{runtime, 1, argv};
  // Destroyed before the services, as it is declared after them. That is why the destructor
  // disposes the services and removes the sink in its body, while this list is still there.
  std::vector<std::string> log;
};

TEST_F(ProjectInstallerTest, DeviceServicesStartWithTheOthers) {
  ASSERT_TRUE(renderer);
  // Both read zero before the start, so the values checked below can only come from Start.
  EXPECT_EQ(DisplayMetrics::Density(), 0);
  EXPECT_EQ(StatusBarWrapper::BarHeight(), 0);
  services.Start(profile, ZENDALO_RESOURCES_DIR, renderer.get());
  EXPECT_EQ(DisplayMetrics::Density(), 3.5f) << "the device profile's density";
  EXPECT_EQ(DisplayMetrics::DensityDPI(), 560);
  EXPECT_EQ(DisplayMetrics::WidthPixels(), profile.WidthPixels);
  EXPECT_EQ(StatusBarWrapper::BarHeight(), profile.StatusBarHeight) << "the adapter talks to the plugin";
  EXPECT_TRUE(desktop.Activity().StatusBar().Initialized);
  EXPECT_FALSE(desktop.Activity().StatusBar().Visible) << "shown only when the start-up ends";

  ASSERT_NE(services.ScreenCapture(), nullptr);
  CaptureCamera camera(
      [](engine::Renderer& r, int, int) {
        // Covers only one quarter of the 8 by 8 picture. Pixel (1, 1) then has to show the
        // rectangle and (6, 6) the camera's blue background, which proves that both the clear and
        // the drawing reached the texture.
        r.FillRect({0, 0, 4, 4}, {200, 10, 10, 255});
      },
      {0, 0, 255, 255});
  std::unique_ptr<Texture2D> shot;
  // Kept apart from the texture, so a callback that delivers null can be told from one that never
  // came.
  bool done = false;
  services.ScreenCapture()->MakeScreen(&camera, {8, 8}, [&](std::unique_ptr<Texture2D> t) {
    shot = std::move(t);
    done = true;
  });
  // The capture needs frames to complete. The limit of ten makes a stuck queue fail the next check
  // instead of hanging the test.
  for (int i = 0; i < 10 && !done; ++i) Frame();
  ASSERT_TRUE(done) << "the capture queue runs on the game's routines";
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->GetPixel(1, 1), (engine::Color32{200, 10, 10, 255}));
  EXPECT_EQ(shot->GetPixel(6, 6), (engine::Color32{0, 0, 255, 255}));

  // Disposed inside the test so the reset of the bar's height can be seen.
  services.Dispose();
  EXPECT_EQ(StatusBarWrapper::BarHeight(), 0) << "the adapter left with the services";
}

TEST_F(ProjectInstallerTest, TheTilePacksSwitchIsBoundByTheRootAndReachedByItsSetting) {
  std::string error;
  std::optional<ScriptableCellPack> cells = ScriptableCellPack::Load(ZENDALO_RESOURCES_DIR, &error);
  ASSERT_TRUE(cells) << error;
  // The test switches to index 1, which needs a second pack.
  ASSERT_GE(cells->Packs.size(), 2u);
  services.Start(profile, ZENDALO_RESOURCES_DIR, nullptr, nullptr, nullptr, &*cells);
  ASSERT_NE(services.CellsRenderer(), nullptr);
  // Moves away from the configured pack on purpose, so that switching the setting off has
  // something to change.
  cells->SetCurrentPackIndex(1);
  CellsRendererSwitcher::SetIsActive(false);  // the settings window's toggle
  EXPECT_EQ(cells->CurrentPackIndex(), RemoteConfigManager::GetInt(RemoteKey::tiles_theme));
  // If the configured index were 1 the check above would pass without any switch, so this one
  // rules that out.
  EXPECT_NE(cells->CurrentPackIndex(), 1);
  CellsRendererSwitcher::SetIsActive(true);
  // The packs are a local of this test and die before the fixture does, so the services holding a
  // pointer to them end first.
  services.Dispose();
}

TEST_F(ProjectInstallerTest, AStartWritesThisWeeksChallengeRecord) {
  // Other test programs start the game on the shared test folder at the same time and write this
  // week's record too: this start reads back its own, so it runs on a folder of its own.
  test_support::TempFolder own("week-record");
  engine::DataPaths::SetPersistentDataPathOverride(own.path.string());
  // A failed ASSERT returns from the test early, so the path is put back by a destructor rather
  // than by a last line. Declared after the folder, it runs before the folder goes away.
  struct Restore {
    ~Restore() { engine::DataPaths::SetPersistentDataPathOverride(""); }
  } restore;
  const int32_t key = ChallengeTools::DateToWeekKey(engine::DateTime::Today());
  {
    // The services are not started yet, so a file manager of the test's own works out the path
    // from the same two folders.
    FileManagerDesktop paths(engine::DataPaths::PersistentDataPath(), ZENDALO_RESOURCES_DIR);
    paths.Initialize();
    // With no record on disk, the one read back below has to come from this start.
    engine::FileIO::Delete(paths.GetWeekLevelInformationPath(key));
  }
  services.Start(profile, ZENDALO_RESOURCES_DIR, renderer.get());
  ASSERT_EQ(ChallengeController::Instance(), &services.Challenge());
  const WeekController* week = services.Challenge().GetWeekController();
  ASSERT_NE(week, nullptr);
  EXPECT_EQ(week->Key(), key);
  // Reads the file itself rather than asking the controller, which would only show what is in
  // memory.
  const std::unique_ptr<WeekData> disk =
      Serializer::Deserialize(services.Files().GetWeekLevelInformationPath(key),
                              DataFiles::ObjectRecord<WeekData>())
          .Record;
  ASSERT_NE(disk, nullptr) << "written at start";
  // Every level of every day is compared, so a record written before the week was filled in would
  // fail.
  for (int day = 0; day < WeekData::DAYS_IN_WEEK; ++day)
    for (int level = 0; level < DayData::LEVELS_IN_DAY; ++level)
      EXPECT_EQ(disk->Get(day, level).LevelID, week->Get(day, level).LevelID);
}

TEST_F(ProjectInstallerTest, TheEndOfStartUpStartsTheMusicAndShowsTheBarUntilAPause) {
  AudioManager manager(audio, tweens, pack, [](size_t) { return 0; });
  services.Start(profile, ZENDALO_RESOURCES_DIR, renderer.get());
  AudioManager::Initialize();
  // Asks for music while the audio has not been started: the request has to be remembered, and the
  // missing "[Audio] start" line shows that nothing began early.
  AudioManager::PlayGameMusic();  // before the start: chosen, not heard
  Frame();
  EXPECT_EQ(Line("[Audio] start"), log.size());
  services.FinishStartUp();
  // An assertion, because the checks after it mean nothing if the audio never started.
  ASSERT_LT(Line("[Audio] start"), log.size());
  EXPECT_LT(Line("[Audio] play"), log.size());
  // Half a second of frames lets the voice get going. Only a looping, active, unpaused voice with
  // a volume above zero counts, so one that started but is silent does not pass.
  for (int i = 0; i < 30; ++i) Frame();
  bool playing = false;
  for (const auto& voice : device.Voices())
    playing |= voice.loop && voice.active && !voice.paused && voice.volume > 0;
  EXPECT_TRUE(playing) << "the game music is heard";

  // A reference to the live state, so each later check reads what the signal just fired has
  // changed.
  const AndroidActivity::StatusBarState& bar = desktop.Activity().StatusBar();
  EXPECT_TRUE(bar.Visible);
  EXPECT_EQ(bar.Theme, static_cast<int>(StatusBarTheme::Light));
  runtime.Signals().Fire<ApplicationPause>();
  EXPECT_FALSE(bar.Visible) << "hidden while the game is in the background";
  runtime.Signals().Fire<ApplicationUnpause>();
  EXPECT_TRUE(bar.Visible);
  // The theme is checked again because showing the bar after a pause must not lose it.
  EXPECT_EQ(bar.Theme, static_cast<int>(StatusBarTheme::Light));
}

TEST_F(ProjectInstallerTest, AChestGrantedThroughTheWalletIsKeptInTheChestsFileAcrossARestart) {
  test_support::TempFolder data("app-chests");
  // The folder outlives both installers below, and this shared path is what lets the second one
  // find the first one's file.
  engine::DataPaths::SetPersistentDataPathOverride(data.path.string());
  services.Start(profile, ZENDALO_RESOURCES_DIR, nullptr);
  EXPECT_EQ(services.LevelChest().GetNeedLevel(), 10) << "the milestone chests read their tables";
  EXPECT_EQ(services.StarChest().GetStarsForChest(), 100);
  // The result carries the chest that was generated, and its rewards are the reference for the
  // comparison after the restart.
  const CurrencyConsumeResult grant = services.Wallet().AddCurrencyCount(CurrencyType::Chest, 1, true);
  EXPECT_TRUE(grant.IsConsumed);
  // Copied out before the disposal, so the path can be checked without the file manager.
  const std::string file = services.Files().GetChestsInfoPath();
  services.Dispose();
  // The chests file is written on a worker; the end of the run waits for its last write.
  EXPECT_TRUE(engine::FileIO::Exists(file));

  // A second installer on the same runtime stands for the next launch. It starts only after the
  // first has been disposed, so it knows the chest from the file alone.
  ProjectInstaller again{runtime, 1, argv};
  again.Start(profile, ZENDALO_RESOURCES_DIR, nullptr);
  ASSERT_EQ(again.TimedChests().GetChestsCopy().size(), 1u);
  // Equal rewards show that this is the granted chest and not a new one generated at the start.
  EXPECT_EQ(again.TimedChests().GetChestsCopy()[0]->Rewards, grant.GeneratedChest->Rewards);
  // The running index is stored too, so the next chest does not start again from zero.
  EXPECT_EQ(again.TimedChests().ChestIndex(), 1);
  again.Dispose();
  engine::DataPaths::SetPersistentDataPathOverride("");
}

// The cloud's answers come from worker threads in real time: frames run on a slowly moving
// clock until the condition holds or 20 s of real time have passed.
bool FramesUntil(engine::Runtime& runtime, engine::ManualClockSource& clock, const std::function<bool()>& done) {
  // The limit is real time, as the workers do not follow the manual clock. On a timeout the result
  // is false and the callers assert on it, so a silent server fails the test instead of hanging
  // it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // One millisecond of game time per turn, so timers in the game hardly advance however many
    // turns the wait takes.
    clock.Advance(0.001);
    runtime.Loop().RunFrame();
    std::this_thread::yield();
  }
  return true;
}

TEST_F(ProjectInstallerTest, InvitedFriendsAreBookedOnceInTheWalletAndThePopupWaitsForTheLaunch) {
  // One prefs store and one data folder serve all three runs, so each run sees what the one before
  // it kept, as on a real device.
  engine::ScopedPrefsStore prefs;
  test_support::TempFolder data("app-invites");
  engine::DataPaths::SetPersistentDataPathOverride(data.path.string());
  test_support::LocalCloudServer server;
  server.Start();
  // Has to be a named string that lives as long as the arguments, because they point straight into
  // its characters.
  std::string cloudFlag = "--cloud-url=" + server.Url();
  char* args[2] = {name, cloudFlag.data()};
  std::vector<int> popups;
  // Subscribed on the runtime, which outlives the single runs, so popups from all three end up in
  // the same list.
  engine::Subscription popupSignal = runtime.Signals().Subscribe<ShowInviteRewardPopupSignal>(
      [&](const ShowInviteRewardPopupSignal& s) { popups.push_back(s.NewUsersCount); });
  // Counts the requests for the player's data. Each run makes one, so the tests wait for 1 in the
  // first run and 3 in the last.
  const auto checks = [&] { return server.Requests("app", "user_info").size(); };

  // A first run signs the player in; nobody has come yet.
  {
    ProjectInstaller first{runtime, 2, args};
    first.Start(profile, ZENDALO_RESOURCES_DIR, nullptr);
    runtime.Signals().Fire<FirebaseInitializeSignal>();
    ASSERT_TRUE(FramesUntil(runtime, *clock, [&] { return checks() == 1; }));
    first.Dispose();
  }
  // The friends are attached to this one player, so the first run must have created exactly one
  // user.
  ASSERT_EQ(server.Users().size(), 1u);
  const std::string player = server.Users()[0];
  server.AddFriend(player, "friend_a", true);
  server.AddFriend(player, "friend_b", true);
  // Added with false, unlike the other two, so it must not be paid: only two rewards are expected.
  server.AddFriend(player, "friend_old", false);
  const int perFriend = Corvanta::FirebaseInviteFriends::DefaultCoinsPerFriend();
  // With zero coins per friend the wallet checks would pass without any payment.
  ASSERT_GT(perFriend, 0);

  // The next run pays the two new friends in the wallet; the popup waits for the launch.
  ProjectInstaller second{runtime, 2, args};
  second.Start(profile, ZENDALO_RESOURCES_DIR, nullptr);
  // Read after the start but before the signal that lets the cloud services begin, so the reward
  // cannot be in it yet.
  const int coinsBefore = second.Wallet().GetCurrencyCount(CurrencyType::Coin);
  runtime.Signals().Fire<FirebaseInitializeSignal>();
  // One acceptance for each new friend. Waiting for both makes sure the wallet is read after the
  // whole payment.
  ASSERT_TRUE(FramesUntil(runtime, *clock, [&] { return server.Requests("app", "rewards_accepted").size() == 2; }));
  EXPECT_EQ(second.Wallet().GetCurrencyCount(CurrencyType::Coin), coinsBefore + 2 * perFriend);
  EXPECT_TRUE(popups.empty());
  runtime.Signals().Fire<AppLaunchedSignal>();
  // Two friends give a single popup carrying the count 2, not two popups of 1.
  EXPECT_EQ(popups, std::vector<int>{2});
  second.Dispose();

  // A later run pays nobody again.
  ProjectInstaller third{runtime, 2, args};
  third.Start(profile, ZENDALO_RESOURCES_DIR, nullptr);
  runtime.Signals().Fire<FirebaseInitializeSignal>();
  ASSERT_TRUE(FramesUntil(runtime, *clock, [&] { return checks() == 3; }));
  // The data request alone does not prove that its answer has been handled, so some more frames
  // give a second payment the chance to show.
  for (int i = 0; i < 10; ++i) Frame();
  runtime.Signals().Fire<AppLaunchedSignal>();
  EXPECT_EQ(third.Wallet().GetCurrencyCount(CurrencyType::Coin), coinsBefore + 2 * perFriend);
  // The launch signal was fired again, yet the list still has its one entry: the popup is not
  // repeated in a later run.
  EXPECT_EQ(popups, std::vector<int>{2});
  third.Dispose();
  server.Stop();
  engine::DataPaths::SetPersistentDataPathOverride("");
}

TEST_F(ProjectInstallerTest, AnOpenedLinkWaitsForTheMenuAndTheConsentBeforeItsHandlerTakesIt) {
  engine::ScopedPrefsStore prefs;
  test_support::TempFolder data("app-link-readiness");
  engine::DataPaths::SetPersistentDataPathOverride(data.path.string());
  test_support::LocalCloudServer server;
  server.Start();
  // The inviter must be a known user, so that the server can tie the invited player to it.
  server.AddUser("friend_x");
  std::string cloudFlag = "--cloud-url=" + server.Url();
  char* args[2] = {name, cloudFlag.data()};
  ProjectInstaller game{runtime, 2, args};
  game.Start(profile, ZENDALO_RESOURCES_DIR, nullptr);
  // Set after the start, so that the start itself cannot change the answer this test depends on.
  GDPRWindow::SetGDPRAccepted(false);  // a player who has not answered the consent window
  runtime.Signals().Fire<FirebaseInitializeSignal>();
  // The player is signed in from here on, so the link can only be held back by the menu or the
  // consent.
  ASSERT_TRUE(FramesUntil(runtime, *clock, [&] { return server.Requests("app", "user_info").size() == 1; }));
  const auto reports = [&] { return server.Requests("app", "rewards").size(); };
  // Moves game time in steps of 0.1 s without waiting in real time: 6 s are 60 frames.
  const auto runSeconds = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
      clock->Advance(0.1);
      runtime.Loop().RunFrame();
    }
  };

  game.DynamicLinks().Open("https://links.zendalo.example/invite?invitedby=friend_x");
  // The link service works in real time, so the test lets it finish before moving the game's
  // clock.
  ASSERT_TRUE(game.DynamicLinks().WaitIdle(5.0));
  // Long enough to include a check of the waiting link, so a count of 1 means it was looked at and
  // kept.
  runSeconds(6.0);
  EXPECT_EQ(game.LinkManager().WaitingCount(), 1u) << "the menu is not up yet";
  runtime.Signals().Fire<AppLaunchedSignal>();
  runSeconds(6.0);
  // The menu alone is not enough: both conditions have to hold at the same check.
  EXPECT_EQ(game.LinkManager().WaitingCount(), 1u) << "no consent yet";
  GDPRWindow::SetGDPRAccepted(true);
  runSeconds(6.0);  // the next check of the waiting link
  EXPECT_EQ(game.LinkManager().WaitingCount(), 0u);
  ASSERT_TRUE(FramesUntil(runtime, *clock, [&] { return reports() == 1; }));
  // Looks up the inviter of the player who sent the report, which shows that the id in the link
  // went all the way to the server.
  EXPECT_EQ(server.InviterOf(server.Requests("app", "rewards")[0].uid), std::optional<std::string>("friend_x"));
  game.Dispose();
  server.Stop();
  engine::DataPaths::SetPersistentDataPathOverride("");
}

TEST_F(ProjectInstallerTest, TheDeveloperListingsTapOpensTheGameFromThatNotificationOnce) {
  engine::ScopedPrefsStore prefs;
  test_support::TempFolder data("app-notification-tap");
  engine::DataPaths::SetPersistentDataPathOverride(data.path.string());
  GDPRWindow::SetGDPRAccepted(true);  // past the first session: the launch takes requests
  // The platform's pause and resume reach the bus as in the game.
  ApplicationPauseExecute pauses(runtime.Loop().Lifecycle(), runtime.Signals());
  ProjectInstaller game{runtime, 1, argv};
  game.Start(profile, ZENDALO_RESOURCES_DIR, nullptr);
  sdk::ScheduledNotification chest;
  chest.id = 114;
  chest.kind = "Chest";
  // Two hours ahead, so the entry is still pending when it is tapped.
  chest.time = engine::DateTime::UtcNow().AddHours(2);
  // The screen to open travels in this data and is read at the tap, where it turns into the Chests
  // screen.
  chest.data = R"({"on_open_screen":"chest_opened_push"})";
  ASSERT_TRUE(game.NotificationSchedule().Schedule(chest));
  // A static flag that an earlier test may have left set. Cleared here, it can only become true
  // through the tap.
  AnalyticsController::StartSessionFromNotification = false;
  // An unknown id has to change nothing, so both the start screen and the session flag are checked
  // after it.
  EXPECT_FALSE(game.OpenFromNotification(115)) << "no such notification";
  EXPECT_EQ(game.StartScreen().StartScreen(), ScreenManager::ScreenType::None);
  EXPECT_FALSE(AnalyticsController::StartSessionFromNotification);
  ASSERT_TRUE(game.OpenFromNotification(114));
  EXPECT_EQ(game.StartScreen().StartScreen(), ScreenManager::ScreenType::Chests);
  EXPECT_EQ(game.StartScreen().Priority(), 2);
  EXPECT_TRUE(AnalyticsController::StartSessionFromNotification) << "the next session is opened by a push";
  // The resume cancelled the old schedule: the entry is gone, so a second tap names nothing.
  EXPECT_FALSE(game.OpenFromNotification(114));
  // Put back, because the flag outlives this game and would mark the session of a later test.
  AnalyticsController::StartSessionFromNotification = false;
  game.Dispose();
  engine::DataPaths::SetPersistentDataPathOverride("");
}

}  // namespace

namespace {

// The root's own record of what it did, in the order it did it.
std::vector<std::string> Only(const std::vector<std::string>& steps, std::string_view kind) {
  std::vector<std::string> out;
  // Searching backwards from position 0 finds the kind only at the very start, so this is a prefix
  // test. "log:3" with the kind "log:" gives "3".
  for (const std::string& s : steps)
    if (s.rfind(kind, 0) == 0) out.push_back(s.substr(kind.size()));
  return out;
}
size_t IndexOf(const std::vector<std::string>& steps, const std::string& step) {
  for (size_t i = 0; i < steps.size(); ++i)
    if (steps[i] == step) return i;
  // The size stands for "not found", as in the fixture's Line.
  return steps.size();
}

TEST_F(ProjectInstallerTest, BindsStartsTicksAndDisposesInOneFixedOrder) {
  test_support::TempFolder data("root-order");
  engine::DataPaths::SetPersistentDataPathOverride(data.path.string());
  services.Start(profile, ZENDALO_RESOURCES_DIR, renderer.get());
  Frame();
  // Ticked twice, yet the list below has each service once: the record notes a service's tick a
  // single time, so it does not grow while the game runs.
  services.Tick();
  services.Tick();
  services.Dispose();
  // Read after the disposal, so a single record covers bindings, start, ticks and end.
  const std::vector<std::string>& steps = services.Steps();

  EXPECT_EQ(Only(steps, "log:"),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
  // Each signal is declared between the log lines around its place in the bindings.
  const struct {
    const char* signal;
    const char* after;
    const char* before;
  } signals[] = {
      {"ApplicationPause", "log:2", "log:3"},          {"ApplicationUnpause", "log:2", "log:3"},
      {"ApplicationFocus", "log:2", "log:3"},          {"AppLaunchedSignal", "log:2", "log:3"},
      {"FirebaseInitializeSignal", "log:7", "log:8"},  {"FirebaseOnTokenReceivedSignal", "log:7", "log:8"},
      {"ShowInviteRewardPopupSignal", "log:7", "log:8"}, {"TouchManagerPause", "log:11", "log:12"},
      {"TouchManagerUnpause", "log:11", "log:12"},     {"PauseTilesAnimation", "log:11", "log:12"},
  };
  // Together with the search for each name below, the equal count means these ten are declared
  // once and no others.
  EXPECT_EQ(Only(steps, "signal:").size(), std::size(signals));
  for (const auto& s : signals) {
    const size_t at = IndexOf(steps, std::string("signal:") + s.signal);
    // A missing signal would get the size as its position, so the test stops before comparing it
    // with its neighbours.
    ASSERT_LT(at, steps.size()) << s.signal;
    // Both log lines are known to exist from the check above. Otherwise a missing one would count
    // as the last position and the upper bound would hold by accident.
    EXPECT_GT(at, IndexOf(steps, s.after)) << s.signal;
    EXPECT_LT(at, IndexOf(steps, s.before)) << s.signal;
  }
  // Checked after the disposal: the declarations belong to the runtime's bus and stay when the
  // services go.
  EXPECT_TRUE(runtime.Signals().IsDeclared<AppLaunchedSignal>());
  EXPECT_TRUE(runtime.Signals().IsDeclared<Signals::TouchManagerUnpause>());

  EXPECT_EQ(Only(steps, "init:"),
            (std::vector<std::string>{"DevManager", "FileManagerDesktop", "StatusBarAndroid", "ServerManager",
                                      "FirebaseUserManager", "FirebaseLinkManger", "FirebaseInviteFriends",
                                      "FirebaseMGSecret", "FirebaseCardShare", "FirebaseCardAsk", "CustomOfferManager", "StoreManager",
                                      "BackButton", "Screen",
                                      "AnalyticsController", "DenominationManager", "DinamicDifficult",
                                      "MainTimer", "LocalizationManager", "DisplayMetricsAndroid",
                                      "SocialPlatformAndroid", "Support", "StartScreenManager", "ProgressManager", "ChestLevel", "ChestStars",
                                      "ShopContainer", "ChestManager", "MGSecretManager", "CollectionManager", "ChallengeController", "AdsManager",
                                      "LocalDeepLinkManager", "LocalNotificationManager", "PushNotificationsManager",
                                      "FirebaseInAppMessagingManager", "LevelsManager", "ChapterManager", "AchievementManager", "ScreenCaptureManager"}));
  // This order is not the initialization order: analytics ticks before the back button although it
  // is initialized after it.
  EXPECT_EQ(Only(steps, "tick:"),
            (std::vector<std::string>{"AnalyticsController", "BackButton", "MainTimer", "ProgressManager"}));
  // The exact reverse of the initialization order for the services that need an end, so each goes
  // before the ones started ahead of it. FirebaseCloudHelper appears only here, as it has no
  // initialize step. A new service with an end belongs at the mirrored place.
  EXPECT_EQ(Only(steps, "dispose:"),
            (std::vector<std::string>{"ScreenCaptureManager", "AchievementManager", "LevelsManager", "LocalNotificationManager", "AdsManager", "CollectionManager", "MGSecretManager", "ChestManager",
                                      "ChestStars", "ChestLevel", "StartScreenManager", "SocialPlatformAndroid", "LocalizationManager",
                                      "MainTimer", "AnalyticsController", "FirebaseCardAsk", "FirebaseCardShare",
                                      "FirebaseMGSecret", "FirebaseInviteFriends", "FirebaseCloudHelper", "FirebaseLinkManger",
                                      "FirebaseUserManager", "ServerManager", "StatusBarAndroid"}));
  // Every binding is in place before the first Initialize step.
  EXPECT_LT(IndexOf(steps, "log:12"), IndexOf(steps, "init:FileManagerDesktop"));
  engine::DataPaths::SetPersistentDataPathOverride("");
}

TEST_F(ProjectInstallerTest, TheLoadingLinesCarryTheSecondsSinceStartWithFourDecimals) {
  test_support::TempFolder data("root-lines");
  engine::DataPaths::SetPersistentDataPathOverride(data.path.string());
  // Gives the lines a time other than zero, so a fixed or missing value would not match.
  clock->Advance(1.5);
  // Only the bindings run, without the start and without a frame. The clock stands still, so the
  // first and the last line carry the same 1.5000.
  services.InstallBindings({profile, ZENDALO_RESOURCES_DIR, nullptr, nullptr, nullptr});
  std::vector<std::string> lines;
  for (const std::string& l : log)
    if (l.rfind("[LOADING] ProjectInstaller.InstallBindings ", 0) == 0) lines.push_back(l);
  // Guards the reads of entries 0 and 11 below.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "[LOADING] ProjectInstaller.InstallBindings 1 1.5000");
  EXPECT_EQ(lines[11], "[LOADING] ProjectInstaller.InstallBindings 12 1.5000");
  engine::DataPaths::SetPersistentDataPathOverride("");
}

}  // namespace
