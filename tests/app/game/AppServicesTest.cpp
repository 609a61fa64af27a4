// The application services of the game as ./play starts them, without a window: the device
// services are made and started with the others, the weekly challenge has this week's record,
// and the end of start-up starts the music and shows the status bar.
#include "app/game/AppServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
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
#include "progression/weekly/ChallengeController.h"
#include "progression/weekly/ChallengeTools.h"
#include "rewards/chests/ChestLevel.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/chests/ChestStars.h"
#include "shop/wallet/ShopContainer.h"
#include "social/friends/FirebaseInviteFriends.h"
#include "tests/support/TempFolder.h"
#include "tests/support/cloud/LocalCloudServer.h"

namespace {

// Not the phone's default density, so the value is seen to come from the device.
engine::DeviceProfile DensePhone() {
  // Android's dpi is the density times 160, so 3.5 and 560 belong together and have to be changed
  // together.
  engine::DeviceProfile profile = engine::DeviceProfile::Phone();
  profile.Density = 3.5f;
  profile.DensityDPI = 560;
  return profile;
}

class AppServicesTest : public ::testing::Test {
 protected:
  AppServicesTest() {
    // These classes keep static state that outlives a test, so it is cleared both here and in the
    // destructor.
    AudioManager::ResetStatics();
    DisplayMetrics::Reset();
    StatusBarWrapper::Reset();
    // Gives the recorded device a 10 second length for the one clip in the pack.
    device.SetLength("snd/GameMusic1.ogg", 10.0);
    pack.GameMusic.push_back(audio.Clip("snd/GameMusic1.ogg"));
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    DDebug::SetSink(
        [this](DDebug::LogLevel, std::string_view, std::string_view text) { log.emplace_back(text); });
  }
  ~AppServicesTest() override {
    // Runs while the members are still alive. Some tests have already shut the services down or
    // never started them, so Shutdown has to bear both.
    services.Shutdown();
    // The sink writes to log, which is declared last and therefore destroyed first; it must be
    // detached before the members go.
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
    AudioManager::ResetStatics();
    DisplayMetrics::Reset();
    StatusBarWrapper::Reset();
  }
  // Moves every source of time by the same sixtieth of a second: the clock before the loop that
  // reads it, then the tweens and the audio device, which the test drives itself.
  void Frame() {
    clock->Advance(1.0 / 60);
    runtime.Loop().RunFrame();
    tweens.Update(1.0f / 60, 1.0f / 60);
    device.Advance(1.0 / 60);
  }
  // Index of the first line equal to the whole text, or log.size() when there is none. A result
  // below log.size() therefore means the line was logged.
  size_t Line(const std::string& text) const {
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i] == text) return i;
    return log.size();
  }

  engine::DeviceProfile profile = DensePhone();
  DesktopDevice desktop{profile, false};  // the current activity
  // The runtime below takes ownership through its unique_ptr; this plain pointer stays only to
  // move the time and must not be deleted.
  engine::ManualClockSource* clock = new engine::ManualClockSource();
  engine::Runtime runtime{std::unique_ptr<engine::IClockSource>(clock)};
  engine::RecordingAudioDevice device;
  engine::AudioSystem audio{device};
  AudioPack pack;
  engine::TweenManager tweens;
  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::CreateSoftware(108, 234);
  char name[5] = "game";
  char* argv[1] = {name};
  // Declared after the runtime and so destroyed before it.
  game::AppServices services{runtime, 1, argv};
  std::vector<std::string> log;
};

TEST_F(AppServicesTest, DeviceServicesStartWithTheOthers) {
  ASSERT_TRUE(renderer);
  // Read before Start, so the values that follow are known to come from it.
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
  // Paints a red 4 by 4 square in the corner of a blue background. In the 8 by 8 capture below,
  // pixel (1, 1) falls inside the square and (6, 6) outside.
  CaptureCamera camera(
      [](engine::Renderer& r, int, int) {
        r.FillRect({0, 0, 4, 4}, {200, 10, 10, 255});
      },
      {0, 0, 255, 255});
  std::unique_ptr<Texture2D> shot;
  bool done = false;
  services.ScreenCapture()->MakeScreen(&camera, {8, 8}, [&](std::unique_ptr<Texture2D> t) {
    // The flag is kept apart from the picture, so a callback that brings null ends the wait and
    // fails on its own check.
    shot = std::move(t);
    done = true;
  });
  // The capture is answered by a later frame; ten are allowed before the test gives up.
  for (int i = 0; i < 10 && !done; ++i) Frame();
  ASSERT_TRUE(done) << "the capture queue runs on the game's routines";
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->GetPixel(1, 1), (engine::Color32{200, 10, 10, 255}));
  EXPECT_EQ(shot->GetPixel(6, 6), (engine::Color32{0, 0, 255, 255}));

  services.Shutdown();
  EXPECT_EQ(StatusBarWrapper::BarHeight(), 0) << "the adapter left with the services";
}

TEST_F(AppServicesTest, AStartWritesThisWeeksChallengeRecord) {
  const int32_t key = ChallengeTools::DateToWeekKey(engine::DateTime::Today());
  {
    // A file manager of the test's own works out the record's path, because the services don't
    // exist in a started state yet. Deleting the file first proves that the one read later was
    // written by this start.
    FileManagerDesktop paths(engine::DataPaths::PersistentDataPath(), ZENDALO_RESOURCES_DIR);
    paths.Initialize();
    engine::FileIO::Delete(paths.GetWeekLevelInformationPath(key));
  }
  services.Start(profile, ZENDALO_RESOURCES_DIR, renderer.get());
  ASSERT_EQ(ChallengeController::Instance(), &services.Challenge());
  const WeekController* week = services.Challenge().GetWeekController();
  ASSERT_NE(week, nullptr);
  EXPECT_EQ(week->Key(), key);
  // Reads the record back from disk instead of trusting the controller's memory; the loops below
  // then compare the two level by level.
  const std::unique_ptr<WeekData> disk =
      Serializer::Deserialize(services.Files().GetWeekLevelInformationPath(key),
                              DataFiles::ObjectRecord<WeekData>())
          .Record;
  ASSERT_NE(disk, nullptr) << "written at start";
  for (int day = 0; day < WeekData::DAYS_IN_WEEK; ++day)
    for (int level = 0; level < DayData::LEVELS_IN_DAY; ++level)
      EXPECT_EQ(disk->Get(day, level).LevelID, week->Get(day, level).LevelID);
}

TEST_F(AppServicesTest, TheEndOfStartUpStartsTheMusicAndShowsTheBarUntilAPause) {
  // The picker always answers 0, which keeps the choice of music the same in each run.
  AudioManager manager(audio, tweens, pack, [](size_t) { return 0; });
  services.Start(profile, ZENDALO_RESOURCES_DIR, renderer.get());
  AudioManager::Initialize();
  AudioManager::PlayGameMusic();  // before the start: chosen, not heard
  Frame();
  // Equal to log.size() means the line is absent: asking for music ahead of the end of start-up
  // must not start it.
  EXPECT_EQ(Line("[Audio] start"), log.size());
  services.FinishStartUp();
  ASSERT_LT(Line("[Audio] start"), log.size());
  EXPECT_LT(Line("[Audio] play"), log.size());
  // Thirty frames are half a second, time for the voice to gain some volume.
  for (int i = 0; i < 30; ++i) Frame();
  bool playing = false;
  for (const auto& voice : device.Voices())
    playing |= voice.loop && voice.active && !voice.paused && voice.volume > 0;
  EXPECT_TRUE(playing) << "the game music is heard";

  // A reference, so the checks after each signal see the current state without fetching it again.
  const AndroidActivity::StatusBarState& bar = desktop.Activity().StatusBar();
  EXPECT_TRUE(bar.Visible);
  EXPECT_EQ(bar.Theme, static_cast<int>(StatusBarTheme::Light));
  runtime.Signals().Fire<ApplicationPause>();
  EXPECT_FALSE(bar.Visible) << "hidden while the game is in the background";
  runtime.Signals().Fire<ApplicationUnpause>();
  EXPECT_TRUE(bar.Visible);
  EXPECT_EQ(bar.Theme, static_cast<int>(StatusBarTheme::Light));
}

TEST_F(AppServicesTest, AChestGrantedThroughTheWalletIsKeptInTheChestsFileAcrossARestart) {
  test_support::TempFolder data("app-chests");
  // The override has to be in place before Start, so that both runs keep their files in the same
  // temporary folder.
  engine::DataPaths::SetPersistentDataPathOverride(data.path.string());
  services.Start(profile, ZENDALO_RESOURCES_DIR, nullptr);
  EXPECT_EQ(services.LevelChest().GetNeedLevel(), 10) << "the milestone chests read their tables";
  EXPECT_EQ(services.StarChest().GetStarsForChest(), 100);
  const CurrencyConsumeResult grant = services.Wallet().AddCurrencyCount(CurrencyType::Chest, 1, true);
  EXPECT_TRUE(grant.IsConsumed);
  const std::string file = services.Files().GetChestsInfoPath();
  // Checked before Shutdown: the grant itself has to write the file, not the closing of the
  // services.
  EXPECT_TRUE(engine::FileIO::Exists(file));
  services.Shutdown();

  // Stands for the restarted game. It shares the runtime, so the first services must be shut down
  // before it starts, and it can know the chest only from the file.
  game::AppServices again{runtime, 1, argv};
  again.Start(profile, ZENDALO_RESOURCES_DIR, nullptr);
  ASSERT_EQ(again.TimedChests().GetChestsCopy().size(), 1u);
  EXPECT_EQ(again.TimedChests().GetChestsCopy()[0]->Rewards, grant.GeneratedChest->Rewards);
  EXPECT_EQ(again.TimedChests().ChestIndex(), 1);
  again.Shutdown();
  engine::DataPaths::SetPersistentDataPathOverride("");
}

// The cloud's answers come from worker threads in real time: frames run on a slowly moving
// clock until the condition holds or 20 s of real time have passed.
bool FramesUntil(engine::Runtime& runtime, engine::ManualClockSource& clock, const std::function<bool()>& done) {
  // Real time, not the manual clock, which moves only a millisecond per frame here.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The condition is tested before the first frame, so one that already holds costs nothing.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    clock.Advance(0.001);
    runtime.Loop().RunFrame();
    // Lets the worker threads run between frames.
    std::this_thread::yield();
  }
  return true;
}

TEST_F(AppServicesTest, InvitedFriendsAreBookedOnceInTheWalletAndThePopupWaitsForTheLaunch) {
  engine::ScopedPrefsStore prefs;
  test_support::TempFolder data("app-invites");
  engine::DataPaths::SetPersistentDataPathOverride(data.path.string());
  test_support::LocalCloudServer server;
  server.Start();
  // The arguments point into this string's buffer, so it must outlive all three runs and stay
  // unchanged.
  std::string cloudFlag = "--cloud-url=" + server.Url();
  char* args[2] = {name, cloudFlag.data()};
  std::vector<int> popups;
  // Collects the popup signals of all three runs in one list; the subscription is held to the end
  // of the test.
  engine::Subscription popupSignal = runtime.Signals().Subscribe<ShowInviteRewardPopupSignal>(
      [&](const ShowInviteRewardPopupSignal& s) { popups.push_back(s.NewUsersCount); });
  // Counts over the server's whole life: the first run brings it to 1 and the third waits for 3.
  const auto checks = [&] { return server.Requests("app", "user_info").size(); };

  // A first run signs the player in; nobody has come yet.
  {
    game::AppServices first{runtime, 2, args};
    first.Start(profile, ZENDALO_RESOURCES_DIR, nullptr);
    // The test fires this signal itself in each run; the friend check follows from it.
    runtime.Signals().Fire<FirebaseInitializeSignal>();
    ASSERT_TRUE(FramesUntil(runtime, *clock, [&] { return checks() == 1; }));
    first.Shutdown();
  }
  ASSERT_EQ(server.Users().size(), 1u);
  const std::string player = server.Users()[0];
  server.AddFriend(player, "friend_a", true);
  server.AddFriend(player, "friend_b", true);
  server.AddFriend(player, "friend_old", false);
  const int perFriend = Corvanta::FirebaseInviteFriends::DefaultCoinsPerFriend();
  ASSERT_GT(perFriend, 0);

  // The next run pays the two new friends in the wallet; the popup waits for the launch.
  game::AppServices second{runtime, 2, args};
  second.Start(profile, ZENDALO_RESOURCES_DIR, nullptr);
  // Taken after Start but before the signal, so it holds the balance without the friends' coins.
  const int coinsBefore = second.Wallet().GetCurrencyCount(CurrencyType::Coin);
  runtime.Signals().Fire<FirebaseInitializeSignal>();
  // One acceptance per new friend; friend_old must not cause a third.
  ASSERT_TRUE(FramesUntil(runtime, *clock, [&] { return server.Requests("app", "rewards_accepted").size() == 2; }));
  // With 50 coins per friend this would be 100 more.
  EXPECT_EQ(second.Wallet().GetCurrencyCount(CurrencyType::Coin), coinsBefore + 2 * perFriend);
  EXPECT_TRUE(popups.empty());
  runtime.Signals().Fire<AppLaunchedSignal>();
  EXPECT_EQ(popups, std::vector<int>{2});
  second.Shutdown();

  // A later run pays nobody again.
  game::AppServices third{runtime, 2, args};
  third.Start(profile, ZENDALO_RESOURCES_DIR, nullptr);
  runtime.Signals().Fire<FirebaseInitializeSignal>();
  ASSERT_TRUE(FramesUntil(runtime, *clock, [&] { return checks() == 3; }));
  // The server has the request, but its answer may still be on the way; these frames give a second
  // payment the chance to show up.
  for (int i = 0; i < 10; ++i) Frame();
  runtime.Signals().Fire<AppLaunchedSignal>();
  // Measured against the balance from before the second run, so it proves both that the payment
  // was kept and that none was added.
  EXPECT_EQ(third.Wallet().GetCurrencyCount(CurrencyType::Coin), coinsBefore + 2 * perFriend);
  // Still the single entry of the second run: this launch showed no popup.
  EXPECT_EQ(popups, std::vector<int>{2});
  third.Shutdown();
  server.Stop();
  engine::DataPaths::SetPersistentDataPathOverride("");
}

}  // namespace
