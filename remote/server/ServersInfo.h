#pragma once
// The host list: base addresses of the database hosts in the order they are tried. It is itself
// a server database ("servers"), asked of the main server only. A list from outside is taken only
// when every entry is a plain http(s) base address and the count is sane; otherwise the whole
// document is refused, so one bad entry can neither redirect requests nor empty the list.
#include <string>
#include <string_view>
#include <vector>

#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>

#include "foundation/data/files/Serializer.h"
#include "remote/server/AInfoFromServer.h"

namespace Server {

class ServersInfo final : public AInfoFromServer {
 public:
  static constexpr size_t MaxHosts = 16;
  static constexpr size_t MaxHostLength = 200;

  std::string DbUrl() const override { return "servers"; }
  void MergeInternal(AInfoFromServer* newData) override;

  // Moves host to the front; false when it is not in the list or already first.
  bool SetSuccessHost(const std::string& host);

  const std::vector<std::string>& Hosts() const { return _hosts; }
  void SetHosts(std::vector<std::string> hosts) { _hosts = std::move(hosts); }

  // "http://" or "https://", a host of letters, digits, '.', '-' (or an IPv4 address), an optional
  // port, an optional path of safe segments; no trailing slash, query, fragment or credentials.
  static bool IsValidHost(std::string_view host);

  // Throws std::invalid_argument when "servers" is missing, empty, too long or holds a bad entry.
  void ReadJson(const nlohmann::json& doc);

  template <class A>
  void serialize(A& ar) {
    SerializeBase(ar);
    ar(_hosts);
  }

 private:
  std::vector<std::string> _hosts;
};

}  // namespace Server

template <>
struct DataFiles::RecordType<Server::ServersInfo> {
  static constexpr uint32_t Tag = DataFiles::FourCC("SRVS");
  static constexpr uint16_t Schema = 1;
};
