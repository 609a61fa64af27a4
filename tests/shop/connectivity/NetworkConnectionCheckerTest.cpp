// The online test and the one-shot watch for coming online, on a manual clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "shop/connectivity/NetworkConnectionChecker.h"

namespace {

class CheckerTest : public ::testing::Test {
 protected:
  CheckerTest() { NetworkConnectionChecker::Reset(); }
  ~CheckerTest() override {
    subscription.Unsubscribe();
    NetworkConnectionChecker::Reset();
  }

  // Frames of a quarter second up to `until` seconds; `online` from `onlineAt` on.
  void RunUntil(double until, double onlineAt = 1e9) {
    while (clock.Now() < until - 1e-9) {
      clock.Advance(0.25);
      if (clock.Now() >= onlineAt - 1e-9) connectivity.Set(true);
      loop.RunFrame();
    }
  }
  void Listen() {
    subscription = NetworkConnectionChecker::OnInternetConnected().Subscribe(
        [this] { raisedAt.push_back(clock.Now()); });
  }

  engine::ManualClockSource clock{0.0};
  engine::FrameLoop loop{clock};
  engine::RoutineHost host{loop};
  sdk::FakeConnectivity connectivity{false};
  std::vector<double> raisedAt;
  engine::Subscription subscription;
};

TEST_F(CheckerTest, OfflineAtFirstUseAndOnlineAt12SecondsRaisesOnceAtThe15SecondCheck) {
  NetworkConnectionChecker::Configure(&connectivity, &host);
  loop.RunFrame();
  EXPECT_FALSE(NetworkConnectionChecker::IsConnected());  // first use: the watch starts
  Listen();
  EXPECT_TRUE(NetworkConnectionChecker::IsWatching());

  RunUntil(14.75, 12.0);
  EXPECT_TRUE(raisedAt.empty());
  EXPECT_TRUE(NetworkConnectionChecker::IsConnected());  // read live, before the watch notices
  RunUntil(40.0);
  ASSERT_EQ(raisedAt.size(), 1u);
  EXPECT_NEAR(raisedAt[0], 15.0, 0.26);
  EXPECT_FALSE(NetworkConnectionChecker::IsWatching());

  // Offline and online again later: nothing more is raised.
  connectivity.Set(false);
  EXPECT_FALSE(NetworkConnectionChecker::IsConnected());
  RunUntil(60.0, 50.0);
  EXPECT_EQ(raisedAt.size(), 1u);
}

TEST_F(CheckerTest, OnlineAtFirstUseNeverRaises) {
  connectivity.Set(true);
  NetworkConnectionChecker::Configure(&connectivity, &host);
  Listen();  // subscribing is a use
  EXPECT_FALSE(NetworkConnectionChecker::IsWatching());
  connectivity.Set(false);
  RunUntil(10.0);
  EXPECT_FALSE(NetworkConnectionChecker::IsConnected());
  RunUntil(30.0, 20.0);
  EXPECT_TRUE(raisedAt.empty());
}

TEST_F(CheckerTest, TheWatchChecksEveryFiveSeconds) {
  NetworkConnectionChecker::Configure(&connectivity, &host);
  Listen();
  const int firstReads = connectivity.Reads();
  RunUntil(20.0);
  // Checks at 5, 10, 15 and 20 s after the one at first use.
  EXPECT_EQ(connectivity.Reads() - firstReads, 4);
}

TEST_F(CheckerTest, WithoutAConnectivitySourceTheDeviceCountsAsOnline) {
  EXPECT_TRUE(NetworkConnectionChecker::IsConnected());
  EXPECT_FALSE(NetworkConnectionChecker::IsWatching());
}

}  // namespace
