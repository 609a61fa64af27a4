/*
 * Covers the single-threaded event: listeners run in subscription order, and the list may change,
 * or the event itself may die, in the middle of a raise. The Subscription returned by Subscribe is
 * what ends a listener, and it may outlive the event.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(Event, ListenersRunInSubscriptionOrderUntilUnsubscribed) {
  engine::Event<int> event;
  std::vector<std::string> calls;
  auto a = event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  auto b = event.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  event(1);
  a.Unsubscribe();
  event(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
  EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(Event, ListenerThatLeavesAndAddsAnotherDuringRaise) {
  engine::Event<> event;
  std::vector<std::string> calls;
  // Declared ahead of the lambdas so that a listener can capture its own subscription by reference
  // and end it.
  engine::Subscription self, added, later;
  self = event.Subscribe([&] {
    calls.push_back("self");
    self.Unsubscribe();
    added = event.Subscribe([&] { calls.push_back("added"); });
  });
  later = event.Subscribe([&] { calls.push_back("later"); });
  event();  // the new listener waits for the next raise
  event();
  // The first raise calls self and later, the second later and added.
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "later", "later", "added"}));
}

TEST(Event, ListenerRemovedDuringRaiseIsNotCalled) {
  engine::Event<> event;
  int secondCalls = 0;
  engine::Subscription second;
  // This listener runs first and removes one that the same raise has not reached yet.
  auto first = event.Subscribe([&] { second.Unsubscribe(); });
  second = event.Subscribe([&] { ++secondCalls; });
  event();
  EXPECT_EQ(secondCalls, 0);
}

TEST(Event, SubscriptionOutlivingItsEventAndEventDestroyedByListener) {
  engine::Subscription survivor;
  {
    engine::Event<> event;
    survivor = event.Subscribe([] {});
  }
  survivor.Unsubscribe();  // harmless
  EXPECT_FALSE(survivor.IsActive());

  auto owned = std::make_unique<engine::Event<>>();
  int after = 0;
  // The listener destroys the event that is calling it, so Invoke must not touch its members once
  // this returns.
  auto killer = owned->Subscribe([&] { owned.reset(); });
  auto next = owned->Subscribe([&] { ++after; });
  owned->Invoke();
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(after, 0);  // a destroyed event calls nobody else, and nothing touches freed memory
}

}  // namespace
