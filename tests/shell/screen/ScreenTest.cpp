// The interaction lock, the back key it blocks, the lock helper for sequences and the metrics.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/SignalBus.h"
#include "engine/device/DeviceProfile.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "foundation/device/statusbar/StatusBar.h"
#include "puzzle/input/TouchSource.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/LockedSequence.h"
#include "shell/screen/Screen.h"
#include "tests/puzzle/support/LogCapture.h"

namespace {

using GlobalSettings::Screen;

// Each member is built from one declared above it (events from ui, back from keys, screen from
// back), so the declaration order matters. The constructor then connects the event system that the
// lock switches.
struct Lock {
  engine::UiSystem ui;
  engine::EventSystem events{ui};
  engine::KeyState keys;
  BackButton back{keys};
  Screen screen{back};
  Lock() {
    back.Initialize();
    screen.SetEventSystem(&events);
  }
};

enum class Op { Take, Release, Force };

// Input goes off when the count rises from 0 to 1 and comes back only when it returns to 0. The
// holds in between change the number alone.
TEST(InteractionLock, CountsHoldersAndSwitchesInputOnlyAtTheEnds) {
  struct Step {
    Op op;
    int count;
    bool input;  // the event system is on
    // The screen stops the back button once however many holders there are: at a count of 3 this
    // is still 1.
    int stoppers;
  };
  const std::vector<std::vector<Step>> table = {
      {{Op::Take, 1, false, 1},
       {Op::Take, 2, false, 1},
       {Op::Release, 1, false, 1},
       {Op::Release, 0, true, 0},
       {Op::Release, 0, true, 0}},  // an unmatched release: nothing changes, nothing reported
      {{Op::Take, 1, false, 1},
       {Op::Take, 2, false, 1},
       {Op::Take, 3, false, 1},
       {Op::Force, 0, true, 0},
       {Op::Release, 0, true, 0}},
  };
  for (const auto& steps : table) {
    // A new lock for each row, so the counts in the table start from zero.
    Lock l;
    int n = 0;
    for (const Step& s : steps) {
      ++n;
      switch (s.op) {
        case Op::Take:
          l.screen.DisableInteractions();
          break;
        case Op::Release:
          l.screen.EnableInteractions();
          break;
        case Op::Force:
          // A forced release drops all holds at once, here from 3 to 0. The ordinary release after
          // it finds nothing to give back and must not take the count below zero.
          l.screen.EnableInteractions(true);
          break;
      }
      EXPECT_EQ(l.screen.LockCount(), s.count) << "step " << n;
      EXPECT_EQ(l.screen.IsInteractable(), s.count == 0) << "step " << n;
      EXPECT_EQ(l.events.IsEnabled(), s.input) << "step " << n;
      EXPECT_EQ(l.back.Stoppers(), s.stoppers) << "step " << n;
    }
  }
}

TEST(InteractionLock, TheBackKeyIsDeadWhileHeld) {
  Lock l;
  int backs = 0;
  auto sub = l.back.OnBack.Subscribe([&] { ++backs; });
  // One frame of input: the release is recorded, Tick reads it, and EndFrame forgets it. Without
  // EndFrame the next Tick would see the same key again.
  auto press = [&](SDL_Keycode key) {
    l.keys.Release(key);
    l.back.Tick();
    l.keys.EndFrame();
  };
  press(SDLK_ESCAPE);
  press(SDLK_AC_BACK);
  EXPECT_EQ(backs, 2);
  l.back.Tick();
  EXPECT_EQ(backs, 2) << "nothing released this frame";
  l.screen.DisableInteractions();
  l.screen.DisableInteractions();
  press(SDLK_ESCAPE);
  l.screen.EnableInteractions();
  // The count is still 1 here, so this key is swallowed like the one before.
  press(SDLK_AC_BACK);
  EXPECT_EQ(backs, 2) << "held twice, released once";
  l.screen.EnableInteractions();
  // Keys pressed during the hold are lost rather than kept for later: this one alone takes the
  // number from 2 to 3.
  press(SDLK_ESCAPE);
  EXPECT_EQ(backs, 3);
}

TEST(InteractionLock, AnEventSystemHandedOverWhileHeldIsSwitchedOff) {
  Lock l;
  l.screen.DisableInteractions();
  engine::UiSystem otherUi;
  engine::EventSystem other(otherUi);
  // The new event system takes on the lock's present state at once, without waiting for the next
  // take, and the last release switches it on again.
  l.screen.SetEventSystem(&other);
  EXPECT_FALSE(other.IsEnabled());
  l.screen.EnableInteractions();
  EXPECT_TRUE(other.IsEnabled());
}

// A sequence of interval 0.1 s, callback, interval 0.1 s between the lock's take and release,
// killed after `frames` frames of 0.05 s; another holder keeps one hold all along.
TEST(LockedSequence, AKilledSequenceLeavesTheCountAsItWas) {
  // The intervals add up to 0.2 s, or four frames of 0.05 s, so the kill falls before the first
  // update, along the way and past the natural end.
  for (int frames = 0; frames <= 6; ++frames) {
    Lock l;
    engine::TweenManager tweens;
    l.screen.DisableInteractions();
    int middle = 0;
    // A value no real count can have; it is checked only in the rounds where the callback ran.
    int heldInMiddle = -1;
    engine::Sequence s = GlobalSettings::LockedSequence(tweens, l.screen, [&](engine::Sequence& seq) {
      seq.AppendInterval(0.1f).AppendCallback([&] {
        ++middle;
        heldInMiddle = l.screen.LockCount();
      });
      seq.AppendInterval(0.1f);
    });
    for (int f = 0; f < frames; ++f) tweens.Update(0.05, 0.05);
    s.Kill();
    // One more update after the kill, so that a release arriving late would still show in the
    // count.
    tweens.Update(0.05, 0.05);
    // The remaining 1 belongs to the other holder: 0 would mean a release too many, 2 a release
    // missing.
    EXPECT_EQ(l.screen.LockCount(), 1) << "killed after " << frames << " frames";
    if (middle) {
      EXPECT_EQ(heldInMiddle, 2) << "the sequence held the lock on top of the other holder";
    }
  }
}

TEST(LockedSequence, PlayedToItsEndOrDroppedWithItsTargetItGivesTheLockBackOnce) {
  Lock l;
  engine::TweenManager tweens;
  engine::Sequence played =
      GlobalSettings::LockedSequence(tweens, l.screen, [](engine::Sequence& s) { s.AppendInterval(0.1f); });
  tweens.Update(0, 0);  // the frame it was made in
  // Half of the 0.1 s interval has passed, so the hold is still there; the 0.2 s step below
  // carries the sequence past its end.
  tweens.Update(0.05, 0.05);
  EXPECT_EQ(l.screen.LockCount(), 1);
  tweens.Update(0.2, 0.2);
  EXPECT_EQ(l.screen.LockCount(), 0);
  EXPECT_FALSE(played.IsActive());
  // Its owner goes mid-way: the tween manager drops it without a kill callback.
  auto owner = std::make_unique<engine::Lifetime>();
  GlobalSettings::LockedSequence(tweens, l.screen, [](engine::Sequence& s) {
    s.AppendInterval(1);
  }).SetTarget(owner->Handle());
  tweens.Update(0, 0);
  tweens.Update(0.05, 0.05);
  EXPECT_EQ(l.screen.LockCount(), 1);
  // Only 0.05 s of the one-second interval has been played, so the release seen after the next
  // update can only come from the drop.
  owner.reset();
  tweens.Update(0.05, 0.05);
  EXPECT_EQ(l.screen.LockCount(), 0);
  EXPECT_TRUE(l.events.IsEnabled());
}

// Killed from inside another tween's callback (the tween manager is busy then, so the sequence's
// slot goes back to the pool only after the update): the lock is free right after the kill.
TEST(LockedSequence, AKillFromACallbackGivesTheLockBackAtOnce) {
  Lock l;
  engine::TweenManager tweens;
  engine::Sequence held =
      GlobalSettings::LockedSequence(tweens, l.screen, [](engine::Sequence& s) { s.AppendInterval(5); });
  int seen = -1;
  // The sequence lasts 5 s and the loop below only 0.5 s, so its own end cannot free the lock. The
  // count is read inside the callback, straight after the kill and before the update returns.
  tweens.DelayedCall(0.1f, [&] {
    held.Kill();
    seen = l.screen.LockCount();
  });
  for (int f = 0; f < 10; ++f) tweens.Update(0.05, 0.05);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(l.screen.LockCount(), 0);
}

// The height of 96 differs from the safe area's top of 120, which lets the test tell the two
// sources of the top offset apart.
struct FakeStatusBar : Wrappers::IStatusBar {
  void SetActive(bool, StatusBarTheme) override {}
  void SetTheme(StatusBarTheme) override {}
  int BarHeight() override { return 96; }
};

TEST(ScreenMetrics, InitializeSwitchesMultiTouchOffAndMeasuresTheDevice) {
  engine::DeviceProfile device;
  device.HeightPixels = 2400;
  device.SafeArea = {0, 120, 0, 40};
  // The current profile is shared by the whole process, so the phone profile is set again at the
  // end.
  engine::DeviceProfile::SetCurrent(device);
  engine::SignalBus signals;
  FakeStatusBar bar;
  StatusBarWrapper::Initialize(&bar, signals);
  Touches::SdlTouchSource touches(1080, 2400);
  LogCapture log;
  {
    // The inner scope destroys the screen before the status bar and the profile it was measured
    // against are reset.
    Lock l;
    // Handed over before Initialize, so that switching multi-touch off reaches the board's touches
    // as well as the event system.
    l.screen.SetTouchSource(&touches);
    l.screen.Initialize();
    EXPECT_FALSE(l.events.MultiTouch());
    EXPECT_FALSE(touches.MultiTouch()) << "the board's touches follow the switch";
    EXPECT_TRUE(log.Has(DDebug::LogLevel::Debug, "[Screen] MultiTouch Enabled = False"));
    EXPECT_FLOAT_EQ(Screen::ScreenHeight(), 2400);
    EXPECT_FLOAT_EQ(Screen::BottomOffset(), 40);
    EXPECT_FLOAT_EQ(Screen::TopOffset(), 96) << "the status bar, not the safe area's top";
    EXPECT_FALSE(Screen::IsIpad());
  }
  StatusBarWrapper::Reset();
  engine::DeviceProfile::SetCurrent(engine::DeviceProfile::Phone());
}

}  // namespace
