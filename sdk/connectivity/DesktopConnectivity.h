#pragma once
// Reachability on a Linux desktop: online when a network interface other than loopback is up and
// running with an address, and a default route (IPv4 or IPv6) leaves through one of them. Nothing
// is sent over the network. --connectivity=online|offline pins the answer for developer runs;
// auto (the default) checks.
#include <set>
#include <string>
#include <string_view>

#include "sdk/connectivity/IConnectivity.h"

namespace sdk {

class DesktopConnectivity final : public IConnectivity {
 public:
  enum class Mode { Auto, Online, Offline };

  explicit DesktopConnectivity(Mode mode = Mode::Auto) : _mode(mode) {}
  // Reads --connectivity=auto|online|offline; an unknown value is reported in *error and keeps auto.
  static Mode ModeFromArguments(int argc, char** argv, std::string* error = nullptr);

  bool IsConnected() const override;
  Mode GetMode() const { return _mode; }

  // The check itself over the texts of /proc/net/route and /proc/net/ipv6_route and the names of
  // the interfaces that are up, running, not loopback and have an address.
  static bool Evaluate(std::string_view ipv4Routes, std::string_view ipv6Routes,
                       const std::set<std::string, std::less<>>& liveInterfaces);
  // The interfaces of this machine that count (getifaddrs).
  static std::set<std::string, std::less<>> LiveInterfaces();

 private:
  Mode _mode;
};

}  // namespace sdk
