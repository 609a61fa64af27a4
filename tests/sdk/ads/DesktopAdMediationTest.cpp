// The desktop test ad: the SDK's events in order for each --ads= mode, the countdown, the close
// button, taps from the platform's events, the impression from a worker, and how it looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/ThreadPool.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Node.h"
#include "engine/ui/UiSystem.h"
#include "sdk/ads/DesktopAdMediation.h"

namespace {

using sdk::DesktopAdMediation;
using sdk::DesktopAdsMode;

// Turns each callback into a short text so a test can compare a whole sequence at once. The
// impression arrives on a worker thread while the test reads, so the list is touched only under
// the mutex.
class RecordingListener final : public sdk::IAdMediationListener {
 public:
  void OnSdkInitializedEvent(const std::string& u) override { Add("initialized " + u); }
  void OnRewardedVideoLoadedEvent(const std::string& u) override { Add("loaded " + u); }
  void OnRewardedVideoFailedEvent(const std::string&, const std::string& e) override { Add("failed " + e); }
  void OnRewardedVideoFailedToPlayEvent(const std::string&, const std::string& e) override {
    Add("failed to play " + e);
  }
  void OnRewardedVideoShownEvent(const sdk::AdEventInfo& i) override { Add("shown " + i.className); }
  void OnRewardedVideoClickedEvent(const sdk::AdEventInfo&) override { Add("clicked"); }
  void OnRewardedVideoClosedEvent(const sdk::AdEventInfo&) override { Add("closed"); }
  void OnRewardedVideoExpiredEvent(const std::string&) override { Add("expired"); }
  void OnRewardedVideoReceivedRewardEvent(const std::string&, const std::string&, float) override {
    Add("reward");
  }
  void OnWebviewCrashedEvent(const std::string&) override { Add("crashed"); }
  void OnImpressionTrackedEvent(const std::string& u, const sdk::AdImpressionData& d) override {
    std::lock_guard lock(_mutex);
    // The public fields are filled under the lock before the notify, so a test may read them
    // without it once WaitForImpression has returned true.
    impressionThread = std::this_thread::get_id();
    impressionJson = d.jsonRepresentation.value_or("");
    impressionUnitName = d.adUnitName.value_or("");
    events.push_back("impression " + u);
    _cv.notify_all();
  }
  // Waits for a non-empty JSON text, so an impression without one counts as none. After the first
  // impression it returns true at once, also for later ads.
  bool WaitForImpression() {
    std::unique_lock lock(_mutex);
    return _cv.wait_for(lock, std::chrono::seconds(10), [&] { return !impressionJson.empty(); });
  }
  // Hands out a copy, which stays stable while the worker may still be adding.
  std::vector<std::string> Events() {
    std::lock_guard lock(_mutex);
    return events;
  }

  std::thread::id impressionThread;
  std::string impressionJson;
  std::string impressionUnitName;

 private:
  void Add(std::string e) {
    std::lock_guard lock(_mutex);
    events.push_back(std::move(e));
  }
  std::mutex _mutex;
  std::condition_variable _cv;
  std::vector<std::string> events;
};

// Time moves only when Run advances the manual clock, so countdowns do not depend on the machine's
// speed. The mediation is declared last and so destroyed first, while the loop, pool, UI and
// listener it was given still exist.
class DesktopAdTest : public ::testing::Test {
 protected:
  // May be called again within a test to change the mode. The mediation is replaced, but the
  // listener keeps the events it already has.
  void Make(DesktopAdsMode mode, engine::UiSystem* onUi = nullptr) {
    media = std::make_unique<DesktopAdMediation>(loop, onUi ? *onUi : ui, mode, &pool);
    media->SetListener(&listener);
    ui.SetScreenSize(1080, 1920);
    loop.RunFrame();
  }
  void Run(double seconds) {
    // The small slack stops rounding from adding a step: ten additions of 0.1 give slightly less
    // than 1.0, which would otherwise cost Run(1.0) an eleventh frame.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      clock.Advance(0.1);
      loop.RunFrame();
    }
  }
  // Initialised and loaded.
  void Load() {
    media->InitializeSdk({"banner-unit", sdk::AdLogLevel::None, {}});
    media->RequestRewardedVideo("rewarded-unit");
    // Takes eleven steps, so 1.1 seconds pass: enough for an answer in the Fill and NoFill modes,
    // too early for Late.
    Run(1.05);
  }
  // The UI measures y from the bottom and taps measure it from the top, so y is flipped: on a
  // screen 1920 high, a centre at 1900 becomes 20.
  engine::Vector2 ScreenCentre(const engine::Node& n) {
    const engine::Vector2 w = n.TransformPoint(n.GetRect().center());
    return {w.x, static_cast<float>(ui.ScreenHeight()) - w.y};
  }

  engine::ManualClockSource clock{100.0};
  engine::FrameLoop loop{clock};
  engine::ThreadPool pool{2};
  engine::UiSystem ui;
  RecordingListener listener;
  std::unique_ptr<DesktopAdMediation> media;
};

TEST_F(DesktopAdTest, AFilledVideoFiresTheSdkEventsInOrder) {
  Make(DesktopAdsMode::Fill);
  Load();
  EXPECT_TRUE(media->HasRewardedVideo("rewarded-unit"));
  media->ShowRewardedVideo("rewarded-unit");
  EXPECT_TRUE(media->IsShowing());
  EXPECT_FALSE(media->HasRewardedVideo("rewarded-unit"));  // the video is used up
  EXPECT_EQ(media->CountdownText(), "5");
  Run(0.1);
  // Waiting here, before the first tap, fixes the impression's place in the list; a slow worker
  // could otherwise report it after a click.
  ASSERT_TRUE(listener.WaitForImpression());
  EXPECT_NE(listener.impressionThread, std::this_thread::get_id());
  EXPECT_NE(listener.impressionJson.find("\"adunit_id\":\"rewarded-unit\""), std::string::npos);
  EXPECT_EQ(listener.impressionUnitName, "rewarded");

  media->TapAt(ScreenCentre(*media->AdPanel()));  // a tap on the ad
  Run(2.0);
  // The ad has been up for 2.1 seconds, so 2.9 of the 5 remain, and the text rounds up.
  EXPECT_EQ(media->CountdownText(), "3");
  EXPECT_FALSE(media->IsCloseButtonShown());
  media->TapAt(ScreenCentre(*media->CloseButton()));  // hidden: a tap there is a click on the ad
  // Brings the total to 5.1 seconds, just past the countdown.
  Run(3.0);
  EXPECT_TRUE(media->IsCloseButtonShown());
  EXPECT_EQ(media->SecondsLeft(), 0);

  // The last tap goes through a real SDL release instead of TapAt, to cover the way from the event
  // to the button. A result of true means the ad took the event.
  SDL_Event up{};
  up.type = SDL_MOUSEBUTTONUP;
  up.button.button = SDL_BUTTON_LEFT;
  const engine::Vector2 close = ScreenCentre(*media->CloseButton());
  up.button.x = static_cast<int>(close.x);
  up.button.y = static_cast<int>(close.y);
  EXPECT_TRUE(media->HandleSdlEvent(up));
  EXPECT_FALSE(media->IsShowing());
  // Two clicks are expected: the tap on the panel and the one where the button was still hidden.
  // The tap that closes the ad adds none, and the reward must come before the close.
  EXPECT_EQ(listener.Events(), (std::vector<std::string>{"initialized banner-unit", "loaded rewarded-unit",
                                                         "shown DesktopTestAd", "impression rewarded-unit",
                                                         "clicked", "clicked", "reward", "closed"}));
  EXPECT_FALSE(media->HandleSdlEvent(up));  // nothing on screen: the game's again
}

// The modes share one listener and one clock, so the checks look at the last event or the current
// state, never at the whole list.
TEST_F(DesktopAdTest, EachModeAnswersAsItsName) {
  {
    SCOPED_TRACE("no-fill");
    Make(DesktopAdsMode::NoFill);
    Load();
    EXPECT_EQ(listener.Events().back(), "failed no fill");
    EXPECT_FALSE(media->HasRewardedVideo("rewarded-unit"));
  }
  {
    SCOPED_TRACE("late");
    Make(DesktopAdsMode::Late);
    Load();
    EXPECT_FALSE(media->HasRewardedVideo("rewarded-unit"));
    // Together with the 1.1 seconds spent in Load this makes 10.1 seconds, by which time the late
    // video has to be there.
    Run(9.0);
    EXPECT_TRUE(media->HasRewardedVideo("rewarded-unit"));
  }
  {
    SCOPED_TRACE("fail-to-play");
    Make(DesktopAdsMode::FailToPlay);
    Load();
    // This mode loads normally and fails only once shown; within 0.3 seconds the ad must be off
    // the screen again and the failure reported.
    media->ShowRewardedVideo("rewarded-unit");
    Run(0.3);
    EXPECT_FALSE(media->IsShowing());
    EXPECT_EQ(listener.Events().back(), "failed to play test video failed to play");
  }
}

TEST_F(DesktopAdTest, ANeverClosingVideoGoesAwayWithoutItsCloseAndGivesTheGameBack) {
  Make(DesktopAdsMode::NeverClose);
  std::vector<bool> focus;
  engine::Subscription s = loop.Lifecycle().FocusChanged.Subscribe([&](bool f) { focus.push_back(f); });
  Load();
  media->ShowRewardedVideo("rewarded-unit");
  Run(5.1);
  EXPECT_TRUE(focus.empty());  // the countdown is never cut short
  media->TapAt(ScreenCentre(*media->CloseButton()));
  EXPECT_FALSE(media->IsShowing());
  // The listener never hears of a close in this mode, so the one focus event is what tells the
  // game it is in front again. The reward must still arrive exactly once.
  EXPECT_EQ(focus, std::vector<bool>{true});
  ASSERT_TRUE(listener.WaitForImpression());
  const std::vector<std::string> events = listener.Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "reward"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "closed"), 0);
}

TEST_F(DesktopAdTest, WhileTheAdIsUpEveryPointerEventIsItsOwn) {
  Make(DesktopAdsMode::Fill);
  Load();
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // The same finger event is offered before and after the ad goes up, to show that only a visible
  // ad takes it. Keys pass through to the game even then.
  EXPECT_FALSE(media->HandleSdlEvent(down));
  media->ShowRewardedVideo("rewarded-unit");
  EXPECT_TRUE(media->HandleSdlEvent(down));
  EXPECT_FALSE(media->HandleSdlEvent(key));
  Run(0.1);
  // The impression has to be in before the next step, or it could land after the failure and
  // become the last event.
  ASSERT_TRUE(listener.WaitForImpression());
  // Showing without a loaded video fails to play.
  media->ShowRewardedVideo("rewarded-unit");
  Run(0.1);
  EXPECT_EQ(listener.Events().back(), "failed to play no video to show");
}

TEST_F(DesktopAdTest, TheModeFlag) {
  const char* argv[] = {"zendalo", "--ads=never-close"};
  EXPECT_EQ(DesktopAdMediation::ModeFromArguments(2, const_cast<char**>(argv)), DesktopAdsMode::NeverClose);
  // A missing flag falls back to Fill without complaint. An unknown word falls back too, but is
  // named in the error text, which the caller may leave out.
  const char* none[] = {"zendalo"};
  EXPECT_EQ(DesktopAdMediation::ModeFromArguments(1, const_cast<char**>(none)), DesktopAdsMode::Fill);
  const char* bad[] = {"zendalo", "--ads=sometimes"};
  std::string error;
  EXPECT_EQ(DesktopAdMediation::ModeFromArguments(2, const_cast<char**>(bad), &error), DesktopAdsMode::Fill);
  EXPECT_NE(error.find("sometimes"), std::string::npos);
}

TEST_F(DesktopAdTest, TheAdCoversTheScreenWithItsPanelCountdownAndCloseButton) {
  // Builds its own screen and ad for each size instead of using Make. They hang on the fixture's
  // loop, so Run still drives them.
  for (const auto& [name, w, h] : {std::tuple{"phone", 1080, 2340}, std::tuple{"tablet", 1600, 2560}}) {
    SCOPED_TRACE(name);
    auto renderer = engine::Renderer::CreateSoftware(w, h);
    ASSERT_NE(renderer, nullptr);
    engine::FontLibrary fonts;
    engine::SpriteLibrary sprites(*renderer);
    sprites.BuildStandardShapes();
    engine::UiSystem screen(engine::UiResources{&fonts, &sprites});
    screen.SetScreenSize(w, h);
    DesktopAdMediation ad(loop, screen, DesktopAdsMode::Fill, &pool);
    ad.InitializeSdk({"banner-unit", sdk::AdLogLevel::None, {}});
    ad.RequestRewardedVideo("rewarded-unit");
    Run(1.05);
    ad.ShowRewardedVideo("rewarded-unit");
    // Past the five-second countdown, so the close button is visible in the picture.
    Run(5.1);
    // Update and Layout come before Render so that the frame is drawn with the current texts and
    // positions.
    screen.Update(0);
    screen.Layout();
    // A light blue stands in for the game. Its channels add up to 498, so a corner below 120 can
    // only come from the ad drawing over it.
    renderer->Clear(engine::Color32{0x6E, 0x9C, 0xE8, 0xFF});
    screen.Render(*renderer);
    const engine::Color32 corner = renderer->ReadPixel(10, 10);
    EXPECT_LT(corner.r + corner.g + corner.b, 120) << "the game behind is covered";
    // Reads a point a fifth of the height above the middle: on the phone, 1170 - 468 gives row
    // 702. Pure white would sum to 765, so 600 leaves room for shading.
    const engine::Color32 panel = renderer->ReadPixel(w / 2, h / 2 - static_cast<int>(0.2f * h));
    EXPECT_GT(panel.r + panel.g + panel.b, 600) << "the white panel";
    // ScreenCentre cannot be used here because it flips y with the height of the fixture's UI, not
    // with this screen's.
    const engine::Vector2 close = [&] {
      const engine::Vector2 c = ad.CloseButton()->TransformPoint(ad.CloseButton()->GetRect().center());
      return engine::Vector2{c.x, static_cast<float>(h) - c.y};
    }();
    const engine::Color32 button =
        renderer->ReadPixel(static_cast<int>(close.x) - 150, static_cast<int>(close.y) + 15);
    // Compares green with red instead of with a fixed colour, so the shade may change; the white
    // panel, with both equal, would fail.
    EXPECT_GT(button.g, button.r + 60) << "the green close button";
    const char* dir = std::getenv("ZENDALO_TEST_DATA_DIR");
    EXPECT_TRUE(renderer->SaveScreenshot(std::string(dir ? dir : "/tmp") + "/test_ad_" + name + ".png"));
  }
}

}  // namespace
