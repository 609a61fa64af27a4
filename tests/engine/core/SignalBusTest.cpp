/*
 * Checks a bus that delivers signals by their C++ type to the listeners subscribed to that type.
 * Subscribe returns a handle that ends the subscription, and listeners may take the signal or no
 * argument.
 */
#include "engine/core/SignalBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ApplicationPause {};
struct ApplicationFocus {
  bool hasFocus = false;
};

TEST(SignalBus, TypedSignalsReachTheirOwnListenersInSubscriptionOrder) {
  engine::SignalBus bus;
  std::vector<std::string> calls;
  auto a = bus.Subscribe<ApplicationFocus>(
      [&](const ApplicationFocus& f) { calls.push_back(f.hasFocus ? "a:1" : "a:0"); });
  auto p = bus.Subscribe<ApplicationPause>([&] { calls.push_back("pause"); });
  auto b = bus.Subscribe<ApplicationFocus>([&](const ApplicationFocus&) { calls.push_back("b"); });
  bus.Fire(ApplicationFocus{true});
  bus.Fire<ApplicationPause>();
  a.Unsubscribe();
  bus.Fire(ApplicationFocus{false});
  // The second focus signal reaches b alone because a has left by then, so the list ends in a
  // single "b".
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b", "pause", "b"}));
  EXPECT_EQ(bus.ListenerCount<ApplicationFocus>(), 1u);
}

TEST(SignalBus, FiringWithoutListenersOrDeclarationIsFine) {
  engine::SignalBus bus;
  EXPECT_FALSE(bus.IsDeclared<ApplicationPause>());
  bus.Fire<ApplicationPause>();
  bus.Declare<ApplicationPause>();
  EXPECT_TRUE(bus.IsDeclared<ApplicationPause>());
  bus.Fire<ApplicationPause>();
  EXPECT_EQ(bus.ListenerCount<ApplicationPause>(), 0u);
  // Calling an empty std::function throws std::bad_function_call, so the last Fire also shows that
  // the bus does not call it.
  std::function<void()> none;
  auto s = bus.Subscribe<ApplicationPause>(none);
  EXPECT_FALSE(s.IsActive());
  bus.Fire<ApplicationPause>();
}

TEST(SignalBus, ListenerMayUnsubscribeItselfWhileTheSignalFires) {
  engine::SignalBus bus;
  int first = 0, second = 0;
  // Declared ahead of the Subscribe calls so that the first listener can capture s1 by reference
  // and use the handle assigned later.
  engine::Subscription s1, s2;
  s1 = bus.Subscribe<ApplicationPause>([&] {
    ++first;
    s1.Unsubscribe();
  });
  s2 = bus.Subscribe<ApplicationPause>([&] { ++second; });
  bus.Fire<ApplicationPause>();
  bus.Fire<ApplicationPause>();
  EXPECT_EQ(first, 1);
  // A count of 2 shows that the second listener is not skipped in the round where the first one
  // removes itself.
  EXPECT_EQ(second, 2);
}

}  // namespace
