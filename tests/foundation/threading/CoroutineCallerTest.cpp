/*
 * Checks a queue that runs groups of coroutines one after another on the frame loop. Append opens
 * a new group and Join adds to the last waiting one; the routines of a group run side by side. A
 * runner pauses one frame, takes the next group, starts its members and waits until all have
 * ended. The tests record marks with frame numbers, so the expected lists fix the timing as well
 * as the order.
 */
#include "foundation/threading/CoroutineCaller.h"

#include <stdexcept>
#include <string>

#include "ThreadingFixture.h"

namespace {

using Marks = std::vector<std::string>;

class CoroutineCallerTest : public ThreadingTest {
 protected:
  uint64_t FrameNo() const { return _runtime->Loop().Clock().FrameCount(); }
};

// A test routine that marks its start, waits the given number of frames and marks its end; with 0
// frames both marks fall in one frame. The name is taken by value because the coroutine outlives
// the call, while marks and loop are references and must outlive the routine.
engine::Routine Member(Marks& marks, const engine::FrameLoop& loop, std::string name, int frames,
                       bool fail = false) {
  marks.push_back(name + " start@" + std::to_string(loop.Clock().FrameCount()));
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  // Throws before the end mark, so a failed member leaves only its start in the list.
  if (fail) throw std::runtime_error(name + " failed");
  marks.push_back(name + " end@" + std::to_string(loop.Clock().FrameCount()));
}

TEST_F(CoroutineCallerTest, GroupEndsAfterItsLastRoutineAndTheNextPausesOneFrame) {
  CoroutineCaller caller(_runtime->Routines(), true);
  Marks marks;
  const engine::FrameLoop& loop = _runtime->Loop();
  caller.Append(Member(marks, loop, "a", 1)).Join(Member(marks, loop, "b", 3));
  caller.Append(Member(marks, loop, "c", 0));
  EXPECT_EQ(caller.QueuedGroupCount(), 2u);
  EXPECT_TRUE(marks.empty());  // the one-frame pause comes first
  for (int i = 0; i < 8; ++i) Frame();
  // Frame 1: a and b start together; b ends in frame 4; the runner (checked before its members)
  // sees the group done in frame 5, and c's group, after its one-frame pause, starts in frame 6.
  EXPECT_EQ(marks, (Marks{"a start@1", "b start@1", "a end@2", "b end@4", "c start@6", "c end@6"}));
  EXPECT_FALSE(caller.IsActive());
}

TEST_F(CoroutineCallerTest, ThrowingMemberStillCountsDownSoTheQueueGoesOn) {
  CoroutineCaller caller(_runtime->Routines(), true);
  Marks marks;
  const engine::FrameLoop& loop = _runtime->Loop();
  caller.Append(Member(marks, loop, "bad", 1, true)).Join(Member(marks, loop, "good", 1));
  caller.Append(Member(marks, loop, "next", 0));
  for (int i = 0; i < 6; ++i) Frame();
  // Both members are over in frame 2, one by its exception. The runner sees that in frame 3,
  // pauses, and starts the next group in frame 4. Without the countdown for "bad" the group would
  // never count as done.
  EXPECT_EQ(marks, (Marks{"bad start@1", "good start@1", "good end@2", "next start@4", "next end@4"}));
  bool logged = false;
  // The exception does not come out of Frame(); it ends up in the log.
  for (const std::string& line : Log()) logged = logged || line.find("bad failed") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(CoroutineCallerTest, NullRoutinesJoinWhenNothingWaitsAndManualStart) {
  CoroutineCaller caller(_runtime->Routines(), false);
  Marks marks;
  const engine::FrameLoop& loop = _runtime->Loop();
  EXPECT_EQ(&caller.Append(engine::Routine()), &caller);
  EXPECT_EQ(caller.QueuedGroupCount(), 0u);
  caller.Join(Member(marks, loop, "x", 0));  // nothing waits: a new group
  caller.Join(Member(marks, loop, "y", 0));  // joins it
  EXPECT_EQ(caller.QueuedGroupCount(), 1u);
  Frame();
  EXPECT_TRUE(marks.empty());  // AutoCall off: nothing runs until the owner starts the runner
  // StartCall only returns the runner's routine, which the owner has to start. That happens after
  // frame 1, so the members run in frame 2, in the order they joined.
  _runtime->Routines().Start(caller.StartCall());
  Frame();
  EXPECT_EQ(marks, (Marks{"x start@2", "x end@2", "y start@2", "y end@2"}));
}

TEST_F(CoroutineCallerTest, ClearQueueDropsWaitingGroups) {
  CoroutineCaller caller(_runtime->Routines(), true);
  Marks marks;
  const engine::FrameLoop& loop = _runtime->Loop();
  caller.Append(Member(marks, loop, "first", 2));
  caller.Append(Member(marks, loop, "dropped", 0));
  Frame();  // "first" starts
  // The running group has already left the queue, so only "dropped" goes. "first" still ends in
  // frame 3, the runner notices in frame 4, and the group added after the clear starts in frame 5.
  caller.ClearQueue();
  caller.Append(Member(marks, loop, "after clear", 0));
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(marks, (Marks{"first start@1", "first end@3", "after clear start@5", "after clear end@5"}));
}

}  // namespace
