// Callbacks that kill, complete, restart, pause, jump and make tweens at random, and owners that
// die at random, while the manager updates. Checked: nothing touches a dead owner's value, no
// tween calls back after its OnKill, and everything can be cleared at the end.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "engine/tween/TweenLog.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// Plays one random run. Each choice is drawn from the single seeded _random, so on one build a
// failing seed replays the same run. Adding, removing or reordering a Pick call changes what each
// seed does from there on.
class Stress {
 public:
  explicit Stress(uint32_t seed) : _random(seed) {
    for (auto& owner : _owners) owner = std::make_unique<Lifetime>();
  }

  // About one frame in four makes a tween and one in 41 replaces an owner. The delta is 0 to 1 s
  // in quarters, or now and then 5 s. That is longer than the 2 s a property tween's loop can
  // last, so several loops and their callbacks can fall into one Update.
  void Run(int frames) {
    for (int f = 0; f < frames; ++f) {
      if (Pick(0, 3) == 0) Make(0);
      if (Pick(0, 40) == 0) ReplaceOwner(static_cast<size_t>(Pick(0, kOwners - 1)));
      const double dt = Pick(0, 10) == 0 ? 5.0 : 0.25 * Pick(0, 4);
      _tweens.Update(dt, dt);
    }
  }

  TweenManager& Manager() { return _tweens; }
  int violations = 0;

 private:
  static constexpr int kOwners = 6;

  // What a tween's callbacks know about it. They share it by pointer, so a change made after they
  // were created still reaches them.
  struct Record {
    bool killed = false;
    int owner = -1;  // the target's owner, when the tween has one
    // The owner's _generation when tied; a different number there now means that owner has been
    // replaced.
    int generation = 0;
  };

  void Tie(Record& record, size_t owner) {
    record.owner = static_cast<int>(owner);
    record.generation = _generation[owner];
  }

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_random); }

  // The old Lifetime dies in the assignment, while _alive is false, so an access made from inside
  // its death counts as a violation. Afterwards _alive is true again for the new owner, and the
  // raised generation is what gives away a tween of the old one.
  void ReplaceOwner(size_t i) {
    _alive[i] = false;  // its old values must not be touched again
    _owners[i] = std::make_unique<Lifetime>();
    _values[i] = {};
    _alive[i] = true;
    _generation[i]++;
  }

  // A callback that does something at random, and checks that its tween was not killed before.
  TweenCallback Chaos(std::shared_ptr<Record> record, int depth) {
    return [this, record, depth] {
      if (record->killed) ++violations;
      if (record->owner >= 0 && _generation[static_cast<size_t>(record->owner)] != record->generation)
        ++violations;
      if (_handles.empty()) return;
      // The chosen tween may be the caller's own, or one that is long dead.
      Tween& other = _handles[static_cast<size_t>(Pick(0, static_cast<int>(_handles.size()) - 1))];
      switch (Pick(0, 12)) {
        case 0:
          other.Kill();
          break;
        case 1:
          other.Kill(true);
          break;
        case 2:
          other.Complete(Pick(0, 1) == 1);
          break;
        case 3:
          other.Pause();
          break;
        case 4:
          other.Play();
          break;
        case 5:
          other.Restart();
          break;
        case 6:
          other.Goto(0.25f * static_cast<float>(Pick(0, 12)), Pick(0, 1) == 1);
          break;
        case 7:
          // A callback made at depth 3 makes no further tweens.
          if (depth < 3) Make(depth + 1);
          break;
        case 8:
          _tweens.KillTarget(_owners[static_cast<size_t>(Pick(0, kOwners - 1))]->Handle(), Pick(0, 1) == 1);
          break;
        case 9:
          ReplaceOwner(static_cast<size_t>(Pick(0, kOwners - 1)));
          break;
        default:
          break;
      }
    };
  }

  Tween MakeProperty(int depth, std::shared_ptr<Record> record) {
    const size_t owner = static_cast<size_t>(Pick(0, kOwners - 1));
    const size_t slot = static_cast<size_t>(Pick(0, 3));
    const int generation = _generation[owner];
    Tie(*record, owner);
    float* value = &_values[owner][slot];
    // The float lives in _values and outlasts its owner, so a late read or write would not crash.
    // This check, run by both getter and setter, is what notices it.
    auto check = [this, owner, generation] {
      if (!_alive[owner] || _generation[owner] != generation) ++violations;
    };
    Tween t =
        _tweens
            .To([value, check] { return check(), *value; }, [value, check](float v) { check(), *value = v; },
                static_cast<float>(Pick(-5, 5)), 0.25f * static_cast<float>(Pick(0, 8)))
            .SetTarget(_owners[owner]->Handle());
    if (Pick(0, 2) == 0) t.SetLoops(Pick(2, 4), static_cast<LoopType>(Pick(0, 2)));
    if (Pick(0, 3) == 0) t.SetDelay(0.5f);
    if (Pick(0, 2) == 0) t.OnUpdate(Chaos(record, depth));
    return t;
  }

  Sequence MakeSequence(int depth, const std::shared_ptr<Record>& record) {
    Sequence s = _tweens.CreateSequence();
    const int items = Pick(1, 4);
    for (int i = 0; i < items; ++i) {
      switch (Pick(0, 4)) {
        case 0:
          // Children get records of their own, tied to their own targets. Nothing sets killed on
          // those, because OnKill is hooked up in Make, so for children the owner check is the one
          // that can fail.
          s.Append(MakeProperty(depth, std::make_shared<Record>()));
          break;
        case 1:
          s.Join(MakeProperty(depth, std::make_shared<Record>()));
          break;
        case 2:
          s.AppendInterval(0.25f);
          break;
        case 3:
          s.AppendCallback(Chaos(record, depth));
          break;
        default:
          if (depth < 2) s.Append(MakeSequence(depth + 1, std::make_shared<Record>()));
          break;
      }
    }
    // Only an outermost sequence can draw -1, which loops for ever; nested ones draw 1 to 3.
    if (Pick(0, 2) == 0) s.SetLoops(Pick(depth == 0 ? -1 : 1, 3), static_cast<LoopType>(Pick(0, 2)));
    if (Pick(0, 2) == 0) {
      const auto owner = static_cast<size_t>(Pick(0, kOwners - 1));
      s.SetTarget(_owners[owner]->Handle());
      Tie(*record, owner);
    }
    return s;
  }

  void Make(int depth) {
    auto record = std::make_shared<Record>();
    Tween made;
    if (Pick(0, 1) == 0) {
      made = MakeProperty(depth, record);
    } else {
      made = MakeSequence(0, record);
    }
    made.OnStart(Chaos(record, depth)).OnStepComplete(Chaos(record, depth)).OnComplete(Chaos(record, depth));
    // A second OnKill is a violation, and so is one that comes after the owner was replaced.
    made.OnKill([this, record] {
      if (record->killed) ++violations;
      if (record->owner >= 0 && _generation[static_cast<size_t>(record->owner)] != record->generation)
        ++violations;
      record->killed = true;
    });
    if (_handles.size() < 64) {
      _handles.push_back(made);
    } else {
      // Overwriting a handle does not kill its tween, which plays on out of reach of the random
      // picks.
      _handles[static_cast<size_t>(Pick(0, 63))] = made;
    }
  }

  TweenManager _tweens;
  std::mt19937 _random;
  std::array<std::unique_ptr<Lifetime>, kOwners> _owners;
  std::array<std::array<float, 4>, kOwners> _values{};
  std::array<bool, kOwners> _alive{true, true, true, true, true, true};
  std::array<int, kOwners> _generation{};
  std::vector<Tween> _handles;
};

TEST(TweenStressTest, RandomCallbacksNeverTouchTheDeadOrCallBackAfterKill) {
  SetTweenWarningSink([](std::string_view) {});
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Stress stress(seed);
    stress.Run(400);
    EXPECT_EQ(stress.violations, 0) << "seed " << seed;
    stress.Manager().KillAll();
    // KillAll can run OnKill callbacks, so violations are compared again after this last frame.
    stress.Manager().Update(0.25, 0.25);
    EXPECT_EQ(stress.Manager().ActiveCount(), 0u) << "seed " << seed;
    EXPECT_FALSE(stress.Manager().IsAnimating()) << "seed " << seed;
    EXPECT_EQ(stress.violations, 0) << "seed " << seed;
  }
  SetTweenWarningSink(nullptr);
}

}  // namespace
}  // namespace engine
