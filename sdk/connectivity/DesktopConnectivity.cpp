/*
 * Decides whether the machine looks online from its routing tables and network interfaces, without
 * sending anything. In Auto mode IsConnected reads both route files and the live interfaces afresh
 * on each call and passes them to Evaluate, which needs a default route that is up on a live
 * interface. Evaluate works only on its arguments, so it can be tried with made-up tables. The
 * Online and Offline modes skip all of this.
 */
#include "sdk/connectivity/DesktopConnectivity.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace sdk {
namespace {

// The route tables are a few lines; anything past this is not looked at.
constexpr size_t kMaxRouteText = 64 * 1024;

// A file that does not open gives empty text, which Evaluate takes as no routes. It is read until
// the end because files under /proc report no useful size; short reads can overshoot the limit,
// hence the final cut.
std::string ReadSmallFile(const char* path) {
  std::string text;
  FILE* f = std::fopen(path, "rb");
  if (!f) return text;
  char buffer[4096];
  size_t n;
  while (text.size() < kMaxRouteText && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    text.append(buffer, n);
  std::fclose(f);
  if (text.size() > kMaxRouteText) text.resize(kMaxRouteText);
  return text;
}

// Runs of blanks count as one separator, so padded columns give no empty fields. The views point
// into the caller's text and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    f(text.substr(start, end - start));
    start = end + 1;
  }
}

bool IsAllZero(std::string_view hex) {
  if (hex.empty()) return false;
  for (char c : hex)
    if (c != '0') return false;
  return true;
}

// RTF_UP in the flags column (hexadecimal).
bool RouteUp(std::string_view flags) {
  const std::string text(flags);
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 16);
  return end && *end == '\0' && (value & 0x1u) != 0;
}

}  // namespace

// The last known value wins, and an unknown one keeps the mode found so far:
// "--connectivity=offline" followed by "--connectivity=x" returns Offline and fills error.
DesktopConnectivity::Mode DesktopConnectivity::ModeFromArguments(int argc, char** argv, std::string* error) {
  constexpr std::string_view prefix = "--connectivity=";
  Mode mode = Mode::Auto;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.substr(0, prefix.size()) != prefix) continue;
    const std::string_view value = a.substr(prefix.size());
    if (value == "auto") {
      mode = Mode::Auto;
    } else if (value == "online") {
      mode = Mode::Online;
    } else if (value == "offline") {
      mode = Mode::Offline;
    } else if (error) {
      *error = "unknown --connectivity value '" + std::string(value) + "' (auto, online or offline)";
    }
  }
  return mode;
}

bool DesktopConnectivity::IsConnected() const {
  switch (_mode) {
    case Mode::Online:
      return true;
    case Mode::Offline:
      return false;
    case Mode::Auto:
      break;
  }
  return Evaluate(ReadSmallFile("/proc/net/route"), ReadSmallFile("/proc/net/ipv6_route"), LiveInterfaces());
}

bool DesktopConnectivity::Evaluate(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                   const std::set<std::string, std::less<>>& liveInterfaces) {
  bool found = false;
  // "Iface Destination Gateway Flags ...": a default route has destination 00000000.
  ForEachLine(ipv4Routes, [&](std::string_view line) {
    const std::vector<std::string_view> f = Fields(line);
    if (found || f.size() < 4 || f[0] == "Iface") return;
    // A row such as "eth0 00000000 0102A8C0 0003" counts if eth0 is live: the destination is all
    // zeros and the lowest flag bit is set. With flags 0002 it would not.
    if (IsAllZero(f[1]) && RouteUp(f[3]) && liveInterfaces.count(f[0])) found = true;
  });
  if (found) return true;
  // "dest prefix-length src src-length next-hop metric refcnt use flags iface": ::/0.
  ForEachLine(ipv6Routes, [&](std::string_view line) {
    const std::vector<std::string_view> f = Fields(line);
    if (found || f.size() < 10) return;
    // An IPv6 address is 32 hexadecimal digits here, and the prefix length "00" is what makes the
    // zero destination a default route. Such a row on the loopback does not count, as
    // LiveInterfaces leaves that out.
    if (f[0].size() == 32 && IsAllZero(f[0]) && f[1] == "00" && RouteUp(f[8]) && liveInterfaces.count(f[9]))
      found = true;
  });
  return found;
}

std::set<std::string, std::less<>> DesktopConnectivity::LiveInterfaces() {
  std::set<std::string, std::less<>> names;
  ifaddrs* list = nullptr;
  // On failure the set stays empty, so Auto mode reports not connected.
  if (getifaddrs(&list) != 0) return names;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // getifaddrs may list an interface without an address, so the pointer is checked before its
    // family is read.
    if (!a->ifa_name || !a->ifa_addr) continue;
    const int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = a->ifa_flags;
    // The list has one entry per address, so an interface with both IPv4 and IPv6 comes up more
    // than once; the set keeps one copy of its name, which outlives freeifaddrs.
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) names.insert(a->ifa_name);
  }
  freeifaddrs(list);
  return names;
}

}  // namespace sdk
