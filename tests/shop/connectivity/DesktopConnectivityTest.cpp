// The desktop reachability check over route tables and live interfaces, and its override flag.
#include <gtest/gtest.h>

#include <string>

#include "sdk/connectivity/DesktopConnectivity.h"

namespace {

using sdk::DesktopConnectivity;

// Checks the reachability decision on hand-written route tables, then the command-line override.
// The first test passes an IPv4 table, an IPv6 table and a set of live interface names straight to
// the static Evaluate, so its results do not depend on the machine's own network. The second turns
// arguments into a mode and builds checkers with a fixed mode. Its last line is the one place
// where the machine's real interfaces are read.
const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(DesktopConnectivity, OnlineNeedsADefaultRouteThroughALiveInterface) {
  // The default route is the row whose destination and mask are both zero. The second row is the
  // local network, which alone must not count as online.
  const std::string v4Default = std::string(kRouteHeader) +
                                "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                                "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  const std::string v4LocalOnly =
      std::string(kRouteHeader) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  // Differs from the good default route only in the flags, 0002 instead of 0003: the lowest bit,
  // which marks a route as up, is clear.
  const std::string v4DefaultDown =
      std::string(kRouteHeader) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
  const std::string v6Default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "fd000000000000000000000000000001 "
      "00000400 00000002 00000000 00000003     wlan0\n";
  // Has the same all-zero destination and prefix as v6Default, so matching on the destination
  // alone would wrongly report online.
  const std::string v6LoopbackReject =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "00000000000000000000000000000000 "
      "ffffffff 00000001 00000000 00200201       lo\n";
  const struct {
    const char* name;
    std::string v4, v6;
    // The transparent comparator lets the set be searched by string views without building a
    // string.
    std::set<std::string, std::less<>> live;
    bool online;
  } cases[] = {
      {"IPv4 default route on a live interface", v4Default, "", {"eth0"}, true},
      {"the interface is down", v4Default, "", {}, false},
      {"only a local network route", v4LocalOnly, "", {"eth0"}, false},
      {"a default route that is not up", v4DefaultDown, "", {"eth0"}, false},
      {"IPv6 default route", v4LocalOnly, v6Default, {"eth0", "wlan0"}, true},
      {"IPv6 default through another interface", "", v6Default, {"eth0"}, false},
      {"loopback's unreachable route", "", v6LoopbackReject, {"eth0"}, false},
      {"no tables at all", "", "", {"eth0"}, false},
      {"garbage", "x\n\n\t\t\n00000000\n", "zz 00 zz", {"eth0"}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DesktopConnectivity::Evaluate(c.v4, c.v6, c.live), c.online) << c.name;
}

TEST(DesktopConnectivity, TheFlagPinsTheAnswer) {
  const char* online[] = {"zendalo", "--connectivity=online"};
  const char* offline[] = {"zendalo", "--connectivity=offline"};
  const char* bad[] = {"zendalo", "--connectivity=maybe"};
  // The count of 2 includes the program name in front of the flag.
  EXPECT_EQ(DesktopConnectivity::ModeFromArguments(2, const_cast<char**>(online)),
            DesktopConnectivity::Mode::Online);
  EXPECT_TRUE(DesktopConnectivity(DesktopConnectivity::Mode::Online).IsConnected());
  EXPECT_EQ(DesktopConnectivity::ModeFromArguments(2, const_cast<char**>(offline)),
            DesktopConnectivity::Mode::Offline);
  EXPECT_FALSE(DesktopConnectivity(DesktopConnectivity::Mode::Offline).IsConnected());
  std::string error;
  // An unknown value falls back to Auto, and the error text must quote the value so the user can
  // see what was refused.
  EXPECT_EQ(DesktopConnectivity::ModeFromArguments(2, const_cast<char**>(bad), &error),
            DesktopConnectivity::Mode::Auto);
  EXPECT_NE(error.find("maybe"), std::string::npos);
  EXPECT_EQ(DesktopConnectivity::LiveInterfaces().count("lo"), 0u);  // loopback never counts
}

}  // namespace
