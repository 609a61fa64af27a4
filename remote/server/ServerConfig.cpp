/*
 * Settles which main server and which first path segment database requests use. The constructor
 * takes the environment's address, the resource may then replace the defaults, and command line
 * flags override whatever was set before them, so they have to be applied last. The developer flag
 * and the postfix come from callbacks asked at each use, so a change in them needs no reload.
 */
#include "remote/server/ServerConfig.h"

#include <cctype>
#include <cstdlib>
#include <exception>

#include <nlohmann/json.hpp>

#include "foundation/logging/DDebug.h"
#include "remote/config/RemoteConfigManager.h"
#include "remote/server/ResourceText.h"
#include "remote/server/ServersInfo.h"

namespace Server {
namespace {
// The casts matter because std::isspace is undefined for negative char values.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
// An empty postfix is fine, but an empty prefix would leave the path without its first segment.
bool IsSafePrefix(const std::string& s) { return ServerConfig::IsSafePostfix(s) && !s.empty(); }
}  // namespace

ServerConfig::ServerConfig()
    : _postfix([] { return RemoteConfigManager::GetString(RemoteKey::server_postfix); }) {
  if (const char* env = std::getenv("ZENDALO_DB_SERVER"); env && *env) SetMainServer(env);
}

void ServerConfig::LoadFromResources() {
  std::string text;
  if (!ResourceText::Load(ResourcePath, text)) {
    DDebug::LogWarning("ServerConfig: no Configs/ServerConfig resource, using the defaults");
    return;
  }
  // A value that is not a string makes get throw, which ends the reading but keeps what was
  // already taken: with a number in _dbPrefixTest, _dbPrefixRelease stays applied and MainServer
  // is not reached.
  try {
    const nlohmann::json doc = nlohmann::json::parse(text);
    if (!doc.is_object()) throw std::invalid_argument("not an object");
    if (auto it = doc.find("_dbPrefixRelease"); it != doc.end() && IsSafePrefix(it->get<std::string>()))
      _dbPrefixRelease = it->get<std::string>();
    if (auto it = doc.find("_dbPrefixTest"); it != doc.end() && IsSafePrefix(it->get<std::string>()))
      _dbPrefixTest = it->get<std::string>();
    const char* env = std::getenv("ZENDALO_DB_SERVER");
    if (auto it = doc.find("MainServer"); it != doc.end() && !(env && *env)) {
      if (!SetMainServer(it->get<std::string>())) DDebug::LogError("ServerConfig: MainServer is not a base address");
    }
  } catch (const std::exception& e) {
    DDebug::LogError(std::string("ServerConfig: Configs/ServerConfig does not read: ") + e.what());
  }
}

void ServerConfig::ApplyCommandLine(int argc, const char* const* argv) {
  constexpr std::string_view flag = "--db-server=";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    // A repeated flag replaces the earlier one, so the last valid address wins.
    if (arg.rfind(flag, 0) == 0 && !SetMainServer(arg.substr(flag.size())))
      DDebug::LogError("ServerConfig: --db-server is not a base address");
  }
}

bool ServerConfig::SetMainServer(std::string_view host) {
  if (!ServersInfo::IsValidHost(host)) return false;
  _mainServer = std::string(host);
  return true;
}

std::string ServerConfig::DbPrefix() const { return IsDev() ? _dbPrefixTest : _dbPrefixRelease; }

bool ServerConfig::IsSafePostfix(std::string_view postfix) {
  if (postfix.size() > MaxPostfixLength) return false;
  for (char c : postfix) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  // Dots are allowed inside a value, as in "v1.2", but a value that is only "." or ".." would be a
  // path step when used as a whole prefix.
  return postfix != "." && postfix != "..";
}

std::string ServerConfig::DbPostfix() const {
  if (IsDev() || !_postfix) return {};
  const std::string raw = _postfix();
  // value is a view into raw, so raw has to live until the return copies it. " NULL " trims to
  // four characters, lowers to "null" and counts as no postfix.
  std::string_view value = TrimBlanks(raw);
  if (value.size() == 4) {
    std::string lower;
    for (char c : value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "null") return {};
  }
  if (!IsSafePostfix(value)) {
    DDebug::LogWarning([&] { return "ServerConfig: server_postfix \"" + std::string(value.substr(0, 40)) +
                                    "\" holds characters a path cannot carry; ignored"; });
    return {};
  }
  return std::string(value);
}

}  // namespace Server
