#include <gtest/gtest.h>

#include <vector>

#include "engine/app/HeadlessBackend.h"
#include "engine/app/KeyState.h"

namespace {

using engine::FrameClock;
using engine::FramePhase;

SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}

// Frame by frame: what arrives in the Input phase, and what a later phase (the back key's tick)
// sees in the same frame.
TEST(KeyState, AReleaseCountsForTheFrameItArrivedInOnly) {
  engine::ManualClockSource clock;
  engine::FrameLoop loop(clock);
  engine::KeyState keys;
  auto clearing = keys.AttachToFrameLoop(loop);
  const std::vector<std::vector<SDL_Event>> input = {
      {Key(SDL_KEYDOWN, SDLK_ESCAPE)},  // pressed: not released yet
      {Key(SDL_KEYUP, SDLK_ESCAPE)},    // released
      {},                               // nothing new
      {Key(SDL_KEYUP, SDLK_AC_BACK)},   // the Android back key
      {Key(SDL_KEYUP, SDLK_a)},         // a key nobody asks about
  };
  size_t frame = 0;
  auto feed = loop.AddPhaseHandler(FramePhase::Input, [&](const FrameClock&) {
    for (const SDL_Event& e : input[frame]) keys.HandleSdlEvent(e);
  });
  std::vector<std::pair<bool, bool>> seen;
  auto look = loop.AddPhaseHandler(FramePhase::Services, [&](const FrameClock&) {
    seen.emplace_back(keys.GetKeyUp(SDLK_ESCAPE), keys.GetKeyUp(SDLK_AC_BACK));
    EXPECT_FALSE(keys.GetKeyUp(SDLK_a));
    ++frame;
  });
  engine::HeadlessOptions options;
  options.frames = input.size();
  options.manualClock = &clock;
  engine::HeadlessBackend::Run(loop, options);
  const std::vector<std::pair<bool, bool>> expected = {
      {false, false}, {true, false}, {false, false}, {false, true}, {false, false}};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(keys.GetKeyUp(SDLK_AC_BACK)) << "cleared at the end of the frame";
}

}  // namespace
