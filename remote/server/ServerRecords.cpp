/*
 * Reads the update metadata and host list of server records from JSON and merges a fetched record
 * into the live one. A ReadJson checks types and ranges and reports a bad document by throwing
 * std::invalid_argument. The host list passes through IsValidHost entry by entry and is stored
 * only once the whole list has passed. Merge first takes over the metadata, then leaves the rest
 * to the record's own MergeInternal.
 */
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "remote/server/AInfoFromServer.h"
#include "remote/server/ServersInfo.h"

namespace Server {

namespace {
// A JSON whole number that fits T. A real (also 1e300 or 5.0), a number beyond T (2^64 - 1) or any
// other type throws: the document is a bad answer, never a wrapped or undefined value.
template <class T>
T BoundedInteger(const nlohmann::json& value, const char* name) {
  // The unsigned test must come first, because is_number_integer is also true for unsigned values:
  // 2^64 - 1 read as int64_t would become -1 and pass the signed range test.
  if (value.is_number_unsigned()) {
    const auto v = value.get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(v);
  } else if (value.is_number_integer()) {
    const auto v = value.get<int64_t>();
    if (v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max()) return static_cast<T>(v);
  }
  throw std::invalid_argument(std::string("\"") + name + "\" is no whole number within its range");
}
}  // namespace

void DbMeta::ReadJson(const nlohmann::json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("\"meta\" is not an object");
  // A missing or null entry leaves the field at the value it already had.
  if (auto it = doc.find("lastupdate"); it != doc.end() && !it->is_null()) {
    LastUpdated = BoundedInteger<int64_t>(*it, "lastupdate");
  }
  if (auto it = doc.find("count"); it != doc.end() && !it->is_null())
    Count = BoundedInteger<int32_t>(*it, "count");
}

void AInfoFromServer::Merge(AInfoFromServer* newData) {
  // A new record without metadata resets Meta to a default DbMeta instead of keeping the old
  // stamp. A null newData leaves Meta alone but is still handed to MergeInternal, so overrides
  // have to accept null.
  if (newData) Meta = newData->Meta ? *newData->Meta : DbMeta{};
  MergeInternal(newData);
}

void AInfoFromServer::ReadBaseJson(const nlohmann::json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("the document is not an object");
  auto it = doc.find("meta");
  if (it == doc.end() || it->is_null()) return;
  // Read into a local first, so that a throw leaves Meta as it was.
  DbMeta meta;
  meta.ReadJson(*it);
  Meta = meta;
}

void ServersInfo::MergeInternal(AInfoFromServer* newData) {
  // The list is moved out, so newData must not be used for its hosts afterwards. For null or
  // another record type the cast gives null and nothing changes.
  if (auto* other = dynamic_cast<ServersInfo*>(newData)) _hosts = std::move(other->_hosts);
}

bool ServersInfo::SetSuccessHost(const std::string& host) {
  auto it = std::find(_hosts.begin(), _hosts.end(), host);
  if (it == _hosts.end() || it == _hosts.begin()) return false;
  // The others keep their relative order: A, B, C with C successful becomes C, A, B. host must not
  // refer to an element of _hosts, since erase shifts the elements before insert reads it.
  _hosts.erase(it);
  _hosts.insert(_hosts.begin(), host);
  return true;
}

namespace {
bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
}  // namespace

bool ServersInfo::IsValidHost(std::string_view host) {
  if (host.empty() || host.size() > MaxHostLength) return false;
  std::string_view rest;
  if (host.rfind("http://", 0) == 0) {
    rest = host.substr(7);
  } else if (host.rfind("https://", 0) == 0) {
    rest = host.substr(8);
  } else {
    return false;
  }
  const size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  // host[:port]
  const size_t colon = authority.find(':');
  std::string_view name = authority.substr(0, colon);
  if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-' || name.back() == '.' ||
      name.back() == '-')
    return false;
  // This also stops '?', '#' and '@' from slipping in through the host name.
  for (char c : name) {
    if (!IsAlnum(c) && c != '.' && c != '-') return false;
  }
  if (name.find("..") != std::string_view::npos) return false;
  if (colon != std::string_view::npos) {
    std::string_view port = authority.substr(colon + 1);
    // At most five digits keeps value at 99999 or less, so the sum cannot overflow before the
    // range test.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
  }
  if (!path.empty()) {
    if (path.back() == '/') return false;  // the game adds the separator itself
    size_t start = 1;
    // path starts with '/', so segments begin at 1. For "/a//b" the first is "a", then start and
    // end are both 3, and the empty segment is refused.
    while (start <= path.size()) {
      size_t end = path.find('/', start);
      if (end == std::string_view::npos) end = path.size();
      std::string_view segment = path.substr(start, end - start);
      if (segment.empty() || segment == "." || segment == "..") return false;
      for (char c : segment) {
        if (!IsAlnum(c) && c != '_' && c != '-' && c != '.' && c != '~') return false;
      }
      start = end + 1;
    }
  }
  return true;
}

void ServersInfo::ReadJson(const nlohmann::json& doc) {
  ReadBaseJson(doc);
  auto it = doc.find("servers");
  if (it == doc.end() || !it->is_array()) throw std::invalid_argument("\"servers\" is not a list");
  if (it->empty()) throw std::invalid_argument("\"servers\" is empty");
  // Counts the entries as sent, before duplicates are dropped.
  if (it->size() > MaxHosts) throw std::invalid_argument("\"servers\" holds more than 16 hosts");
  std::vector<std::string> hosts;
  for (const auto& entry : *it) {
    if (!entry.is_string()) throw std::invalid_argument("a host is not a text");
    std::string host = entry.get<std::string>();
    if (!IsValidHost(host)) throw std::invalid_argument("bad host address \"" + host.substr(0, 80) + "\"");
    // A repeated host keeps its first place, which preserves the order in which hosts are tried.
    if (std::find(hosts.begin(), hosts.end(), host) == hosts.end()) hosts.push_back(std::move(host));
  }
  _hosts = std::move(hosts);
}

}  // namespace Server
