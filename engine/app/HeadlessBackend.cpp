/*
 * Runs frames one after another and, after each, either advances the manual clock or sleeps until
 * a deadline.
 */
#include "engine/app/HeadlessBackend.h"

#include <chrono>
#include <thread>

namespace engine {

uint64_t HeadlessBackend::Run(FrameLoop& loop, const HeadlessOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  const auto frame = std::chrono::duration<double>(options.frameSeconds);
  uint64_t ran = 0;
  while (ran < options.frames && !loop.IsQuitRequested()) {
    loop.RunFrame();
    ++ran;
    if (options.manualClock) {
      options.manualClock->Advance(options.frameSeconds);
    } else if (options.frameSeconds > 0) {
      // The deadline is counted from the start, so oversleeping does not add up: at 0.5 s per
      // frame, frame 3 ends at 1.5 s.
      std::this_thread::sleep_until(
          start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame * ran));
    }
  }
  return ran;
}

}  // namespace engine
