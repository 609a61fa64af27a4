// Random timelines played two ways, in one long frame and in many short ones, must call back in
// the same order and end on the same values: a long frame only skips the frames in between.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "engine/tween/TweenLog.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

struct Outcome {
  std::vector<std::string> log;
  std::array<float, 64> values{};
};

class Builder {
 public:
  Builder(TweenManager& tweens, Outcome& run, uint32_t seed) : _tweens(tweens), _run(run), _random(seed) {}

  Sequence Build(int depth) {
    Sequence s = _tweens.CreateSequence();
    const int items = Pick(1, 5);
    for (int i = 0; i < items; ++i) {
      const int kind = Pick(0, depth < 2 ? 6 : 5);
      const float at = Quarter(0, 8);
      switch (kind) {
        case 0:
          s.Append(MakeTween());
          break;
        case 1:
          s.Join(MakeTween());
          break;
        case 2:
          s.Insert(at, MakeTween());
          break;
        case 3:
          s.AppendInterval(Quarter(1, 4));
          break;
        case 4:
          s.AppendCallback(Note("cb"));
          break;
        case 5:
          s.InsertCallback(at, Note("icb"));
          break;
        default:
          s.Append(Build(depth + 1));
          break;
      }
    }
    if (Pick(0, 2) == 0) s.SetLoops(Pick(2, 3), static_cast<LoopType>(Pick(0, 2)));
    const std::string name = "S" + std::to_string(_names++);
    s.OnStart(Note(name + ".start"))
        .OnStepComplete(Note(name + ".step"))
        .OnComplete(Note(name + ".complete"));
    return s;
  }

 private:
  Tween MakeTween() {
    const size_t slot = _slot++ % _run.values.size();
    float* value = &_run.values[slot];
    const std::string name = "T" + std::to_string(slot);
    Tween t =
        _tweens
            .To([value] { return *value; }, [value](float v) { *value = v; }, Quarter(-8, 8), Quarter(0, 4))
            .SetEase(static_cast<Ease>(Pick(0, kEaseCount - 1)));
    if (Pick(0, 2) == 0) t.SetDelay(Quarter(1, 2));
    if (Pick(0, 2) == 0) t.SetLoops(Pick(2, 3), static_cast<LoopType>(Pick(0, 2)));
    if (Pick(0, 3) == 0) t.SetRelative();
    t.OnStart(Note(name + ".start"))
        .OnStepComplete(Note(name + ".step"))
        .OnComplete(Note(name + ".complete"));
    return t;
  }
  TweenCallback Note(std::string name) {
    return [this, name] { _run.log.push_back(name); };
  }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_random); }
  // Multiples of a quarter second: frame ends of 1/16 s land exactly on every step boundary.
  float Quarter(int lo, int hi) { return 0.25f * static_cast<float>(Pick(lo * 4, hi * 4)); }

  TweenManager& _tweens;
  Outcome& _run;
  std::mt19937 _random;
  size_t _slot = 0;
  int _names = 0;
};

// Plays the timeline of `seed` in frames of `step` seconds; step 0 completes it with callbacks.
Outcome Play(uint32_t seed, double step) {
  TweenManager tweens;
  Outcome run;
  Builder builder(tweens, run, seed);
  Sequence s = builder.Build(0);
  const float length = s.Duration();
  tweens.Update(0, 0);  // the frame it was made in
  if (step == 0) {
    s.Complete(true);
  } else {
    for (double t = 0; t < length + 1 && s.IsActive(); t += step) tweens.Update(step, step);
  }
  EXPECT_FALSE(s.IsActive()) << "seed " << seed;
  return run;
}

// The callback order of two runs, or where they first part.
std::string FirstDifference(const Outcome& a, const Outcome& b) {
  size_t same = 0;
  while (same < a.log.size() && same < b.log.size() && a.log[same] == b.log[same]) ++same;
  if (same == a.log.size() && same == b.log.size()) return "";
  return "first difference at " + std::to_string(same) + ": " + (same < a.log.size() ? a.log[same] : "-") +
         " / " + (same < b.log.size() ? b.log[same] : "-");
}

TEST(SequencePropertyTest, ALongFrameAndShortFramesAgree) {
  SetTweenWarningSink([](std::string_view) {});
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    const Outcome longFrame = Play(seed, 1000.0);
    // Frames that end on every step boundary, frames that never do, and Complete(true).
    for (const double step : {1.0 / 16, 1.0 / 60, 0.3, 0.0}) {
      const Outcome shortFrames = Play(seed, step);
      ASSERT_EQ(FirstDifference(longFrame, shortFrames), "") << "seed " << seed << " step " << step;
      for (size_t i = 0; i < longFrame.values.size(); ++i) {
        ASSERT_EQ(longFrame.values[i], shortFrames.values[i]) << "seed " << seed << " slot " << i;
      }
    }
  }
  SetTweenWarningSink(nullptr);
}

}  // namespace
}  // namespace engine
