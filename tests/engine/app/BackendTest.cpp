/*
 * Runs the frame loop under a headless backend and under an SDL window, and checks two helpers
 * separately: the translator from SDL events to lifecycle signals, and the rule for how long a
 * window may wait between frames. Phase handlers observe the loop from inside, and they or an SDL
 * quit event end the runs that have no frame limit to reach. The manual clock makes frame times
 * exact, while the idle test uses the steady clock because its wait and wake-up really happen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessBackend.h"
#include "engine/app/LifecycleTranslator.h"
#include "engine/app/WindowPacing.h"
#include "engine/core/Routine.h"

namespace {

using engine::FrameClock;
using engine::FramePhase;

TEST(HeadlessBackend, RunsTheRequestedFramesOnTheManualClock) {
  engine::ManualClockSource clock;
  engine::FrameLoop loop(clock);
  engine::RoutineHost host(loop);
  std::vector<double> times;
  auto record =
      loop.AddPhaseHandler(FramePhase::Update, [&](const FrameClock& c) { times.push_back(c.Time()); });
  bool waited = false;
  auto wait = [&]() -> engine::Routine {
    co_await engine::WaitSeconds(0.05);  // three frames of 1/60 s
    waited = true;
  };
  host.Start(wait());
  engine::HeadlessOptions options;
  options.frames = 4;
  // The run moves this clock on by itself; the test never advances it.
  options.manualClock = &clock;
  EXPECT_EQ(engine::HeadlessBackend::Run(loop, options), 4u);
  ASSERT_EQ(times.size(), 4u);
  // The first frame runs at time 0, so the fourth is at 3/60 = 0.05 s, just when the routine's
  // wait is over.
  EXPECT_DOUBLE_EQ(times[3], 3.0 / 60.0);
  EXPECT_TRUE(waited);
  EXPECT_EQ(loop.Clock().FrameCount(), 4u);
}

TEST(HeadlessBackend, StopsWhenAFrameAsksToQuit) {
  engine::ManualClockSource clock;
  engine::FrameLoop loop(clock);
  // Frames count from 1, and the frame that asks to quit is still counted, so the run returns 3
  // and not the 100 allowed.
  auto quit = loop.AddPhaseHandler(FramePhase::EndOfFrame, [&](const FrameClock& c) {
    if (c.FrameCount() == 3) loop.RequestQuit();
  });
  engine::HeadlessOptions options;
  options.frames = 100;
  options.manualClock = &clock;
  EXPECT_EQ(engine::HeadlessBackend::Run(loop, options), 3u);
}

SDL_Event AppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST(LifecycleTranslator, EachPauseAndFocusChangeIsReportedOnce) {
  engine::AppLifecycle lifecycle;
  std::vector<std::string> seen;
  auto p =
      lifecycle.PauseChanged.Subscribe([&](bool paused) { seen.push_back(paused ? "pause" : "unpause"); });
  auto f = lifecycle.FocusChanged.Subscribe([&](bool focus) { seen.push_back(focus ? "focus" : "blur"); });
  auto q = lifecycle.QuitRequested.Subscribe([&] { seen.push_back("quit"); });
  engine::LifecycleTranslator translator(lifecycle);
  // Eleven events give seven reports. Each background or foreground pair collapses into one,
  // minimising and restoring count as pause and unpause apart from focus, the second focus gain
  // changes nothing, and a move is ignored.
  const SDL_Event events[] = {
      AppEvent(SDL_APP_WILLENTERBACKGROUND),
      AppEvent(SDL_APP_DIDENTERBACKGROUND),  // one pause
      AppEvent(SDL_APP_WILLENTERFOREGROUND),
      AppEvent(SDL_APP_DIDENTERFOREGROUND),  // one unpause
      WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
      WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
      WindowEvent(SDL_WINDOWEVENT_RESTORED),
      WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
      WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
      WindowEvent(SDL_WINDOWEVENT_MOVED),
      AppEvent(SDL_QUIT),
  };
  for (const SDL_Event& e : events) translator.Handle(e);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"pause", "unpause", "blur", "pause", "unpause", "focus", "quit"}));
  EXPECT_TRUE(engine::LifecycleTranslator::IsAppEvent(AppEvent(SDL_APP_DIDENTERBACKGROUND)));
  // Quit is not an app event in this sense, although Handle does report it.
  EXPECT_FALSE(engine::LifecycleTranslator::IsAppEvent(AppEvent(SDL_QUIT)));
}

TEST(WindowPacing, AnimatingKeepsTheFrameRateAndIdleWaitsForTheWakeTimeOrOneSecond) {
  const engine::WindowPacing pacing;
  struct Case {
    const char* name;
    double frameStart, now;
    bool animating;
    std::optional<double> wakeAt;
    double expected;
  };
  // While animating, the wait is what remains of a 1/60 s frame: 16.67 ms less 6 ms leaves about
  // 10.67 ms, and a 30 ms frame leaves 0. When idle, it is the time to the deadline, held between
  // 0 and 1 s: 10.25 gives 0.25, 14.0 gives 1 and 9.0 gives 0.
  const Case cases[] = {
      {"animating, frame took 6 ms", 10.0, 10.006, true, std::nullopt, 1.0 / 60.0 - 0.006},
      {"animating, frame overran", 10.0, 10.030, true, std::nullopt, 0.0},
      {"idle, nothing due", 10.0, 10.002, false, std::nullopt, 1.0},
      {"idle, deadline in 0.25 s", 10.0, 10.0, false, 10.25, 0.25},
      {"idle, deadline after the idle limit", 10.0, 10.0, false, 14.0, 1.0},
      {"idle, deadline already past", 10.0, 10.0, false, 9.0, 0.0},
  };
  for (const Case& c : cases) {
    // The tolerance absorbs rounding in differences such as 10.006 - 10.0.
    EXPECT_NEAR(pacing.WaitSeconds(c.frameStart, c.now, c.animating, c.wakeAt), c.expected, 1e-9) << c.name;
  }
}

}  // namespace

#include <thread>

#include "engine/app/KeyState.h"
#include "engine/app/SdlWindowBackend.h"
#include "engine/core/MainThreadDispatcher.h"

namespace {

// The tests run with SDL_VIDEODRIVER=dummy: a real SDL window and renderer, nothing on screen.
TEST(SdlWindowBackend, IdleWindowWakesForAQueuedActionAndEndsOnQuit) {
  engine::SteadyClockSource clock;
  engine::FrameLoop loop(clock);
  engine::MainThreadDispatcher dispatcher;
  // Posted actions run here, on the thread that runs the loop, so they can append to the list of
  // seen events without a lock.
  auto drain = loop.AddPhaseHandler(FramePhase::Services, [&](const FrameClock&) { dispatcher.Drain(); });
  engine::SdlWindowBackend window;
  std::string error;
  engine::WindowOptions options;
  options.pacing.idleLimitSeconds = 3600;  // only the wake-up can end the idle wait
  ASSERT_TRUE(window.Open(options, error)) << error;
  std::vector<std::string> seen;
  auto pause =
      loop.Lifecycle().PauseChanged.Subscribe([&](bool p) { seen.push_back(p ? "pause" : "unpause"); });
  std::thread poster;
  auto firstFrame = loop.AddPhaseHandler(FramePhase::EndOfFrame, [&](const FrameClock& c) {
    // The thread is started once only; assigning over a std::thread that is still joinable would
    // terminate the program.
    if (c.FrameCount() != 1) return;
    // Nothing animates, so the window goes idle; an action posted from another thread wakes it,
    // and a minimise, a restore and a close follow through SDL's own queue.
    poster = std::thread([&] {
      dispatcher.Invoke([&] {
        seen.push_back("action");
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_MINIMIZED;
        // SDL copies the event into its queue, so the same struct can be changed and pushed again
        // for the restore.
        SDL_PushEvent(&e);
        e.window.event = SDL_WINDOWEVENT_RESTORED;
        SDL_PushEvent(&e);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      });
    });
  });
  // Blocks until the quit event arrives. The dispatcher is handed over so that a posted action can
  // end the idle wait.
  window.Run(loop, &dispatcher);
  // Must come before the thread object is destroyed, since destroying a joinable std::thread
  // terminates the program.
  poster.join();
  EXPECT_EQ(seen, (std::vector<std::string>{"action", "pause", "unpause"}));
  EXPECT_TRUE(loop.IsQuitRequested());
  // One frame starts the thread and at least one more follows the wake-up.
  EXPECT_GE(window.FramesDrawn(), 2u);
  EXPECT_NE(window.Renderer(), nullptr);
}

}  // namespace

namespace {

// A released back key counts in the frame that saw it, not in every frame after.
TEST(SdlWindowBackend, AReleasedKeyCountsForOneFrame) {
  engine::ManualClockSource clock;
  engine::FrameLoop loop(clock);
  engine::SdlWindowBackend window;
  std::string error;
  ASSERT_TRUE(window.Open(engine::WindowOptions{}, error)) << error;
  int framesWithEscape = 0;
  auto watch = loop.AddPhaseHandler(FramePhase::Update, [&](const FrameClock& c) {
    // Checked before the key event is pushed below, so the first frame cannot count it.
    if (engine::KeyState::Main().GetKeyUp(SDLK_ESCAPE)) ++framesWithEscape;
    // Keeps frames coming with nothing animating, so the run does not sit in the idle wait.
    loop.RequestNextFrame();
    if (c.FrameCount() == 1) {
      SDL_Event up{};
      up.type = SDL_KEYUP;
      up.key.keysym.sym = SDLK_ESCAPE;
      SDL_PushEvent(&up);
    }
    // Leaves several frames after the release, in which a key state that was not cleared would
    // push the count above 1.
    if (c.FrameCount() == 6) loop.RequestQuit();
  });
  window.Run(loop, nullptr);
  EXPECT_EQ(framesWithEscape, 1);
}

}  // namespace
