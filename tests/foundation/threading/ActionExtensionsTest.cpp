/*
 * Checks that actions handed over from any thread run later on the main thread. InvokeInMainThread
 * stores the action with copies of its arguments in the runtime's dispatcher, and the fixture's
 * Frame() drains that queue in the order of the calls. BindToMainThread wraps a callback so that
 * each later call of the wrapper is queued the same way. Whatever an action captures by reference
 * must therefore live until the frame that runs it.
 */
#include "foundation/threading/ActionExtensions.h"

#include <functional>
#include <string>
#include <thread>

#include "ThreadingFixture.h"

namespace {

using InvokeInMainThread = ThreadingTest;

TEST_F(InvokeInMainThread, EveryArityCopiesItsArgumentsAndRunsAtTheNextDrain) {
  std::vector<std::string> calls;
  std::string text = "first";
  ActionExtensions::InvokeInMainThread([&] { calls.push_back("none"); });
  ActionExtensions::InvokeInMainThread(
      std::function<void(bool)>([&](bool b) { calls.push_back(b ? "true" : "false"); }), true);
  ActionExtensions::InvokeInMainThread(
      [&](const std::string& a, int n) { calls.push_back(a + std::to_string(n)); }, text, 2);
  ActionExtensions::InvokeInMainThread(
      [&](int a, int b, int c) { calls.push_back(std::to_string(a + b + c)); }, 1, 2, 3);
  ActionExtensions::InvokeInMainThread(
      [&](char a, char b, char c, char d) {
        // The braces build a string from the four characters, "abcd".
        calls.push_back(std::string{a, b, c, d});
      },
      'a', 'b', 'c', 'd');
  text = "changed later";  // the value at the time of the call was captured
  // Even a call made on the main thread does not run at once; it waits for the drain.
  EXPECT_TRUE(calls.empty());
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"none", "true", "first2", "6", "abcd"}));
}

// An empty std::function, with or without arguments, and a null function pointer are dropped at
// the call, so the drain never meets one.
TEST_F(InvokeInMainThread, NullActionsQueueNothing) {
  std::function<void()> none;
  std::function<void(int)> noneWithArgument;
  void (*nullPointer)() = nullptr;
  ActionExtensions::InvokeInMainThread(none);
  ActionExtensions::InvokeInMainThread(noneWithArgument, 5);
  ActionExtensions::InvokeInMainThread(nullPointer);
  EXPECT_EQ(_runtime->Dispatcher().PendingCount(), 0u);
}

TEST_F(InvokeInMainThread, CallsFromAWorkerRunOnTheMainThread) {
  std::thread::id ranOn;
  std::thread worker(
      [&] { ActionExtensions::InvokeInMainThread([&](int) { ranOn = std::this_thread::get_id(); }, 1); });
  // Joining first makes sure the action is queued before the frame, and that ranOn is written and
  // read on this thread alone.
  worker.join();
  Frame();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(InvokeInMainThread, BoundCallbackRepostsEachAnswerToTheMainThread) {
  std::vector<std::string> answers;
  std::vector<std::thread::id> threads;
  std::function<void(bool, std::string)> onAnswer = [&](bool ok, std::string text) {
    answers.push_back((ok ? "ok:" : "fail:") + text);
    threads.push_back(std::this_thread::get_id());
  };
  // The wrapper takes the same arguments as onAnswer, so a worker can call it without knowing
  // about threads.
  auto workerSide = ActionExtensions::BindToMainThread(onAnswer);
  std::thread worker([&] {
    workerSide(true, "saved");
    workerSide(false, "disk full");
  });
  worker.join();
  EXPECT_TRUE(answers.empty());
  Frame();
  EXPECT_EQ(answers, (std::vector<std::string>{"ok:saved", "fail:disk full"}));
  EXPECT_EQ(threads, (std::vector<std::thread::id>{std::this_thread::get_id(), std::this_thread::get_id()}));
  // Binding an empty callback gives an empty function again, so a caller can still test whether
  // there is anything to call.
  EXPECT_FALSE(static_cast<bool>(ActionExtensions::BindToMainThread(std::function<void(int)>())));
}

}  // namespace
