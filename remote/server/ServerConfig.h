#pragma once
// The database server settings: the main server (the one that alone serves the host list) and
// the first path segment of database requests. Loaded from the built-in resource
// "Configs/ServerConfig"; --db-server=<url> or ZENDALO_DB_SERVER replace the main server (a local
// server in development and tests).
#include <functional>
#include <string>
#include <string_view>

namespace Server {

class ServerConfig {
 public:
  static constexpr const char* ResourcePath = "Configs/ServerConfig";
  static constexpr const char* DefaultMainServer = "http://127.0.0.1:8470";
  // Postfixes are one path segment's worth of plain characters.
  static constexpr size_t MaxPostfixLength = 64;

  ServerConfig();

  // Reads the resource; a missing or bad one keeps the defaults (logged).
  void LoadFromResources();
  void ApplyCommandLine(int argc, const char* const* argv);

  // "db_test" in developer mode, else "db"; the flag is read at every call.
  std::string DbPrefix() const;
  // Empty in developer mode; else the remote "server_postfix" trimmed, empty for "null" in any
  // letter case, and empty (logged) when it holds anything but letters, digits, '_', '-', '.'.
  std::string DbPostfix() const;

  const std::string& MainServer() const { return _mainServer; }
  // False (and nothing changed) for an address that is not a plain http(s) base address.
  bool SetMainServer(std::string_view host);

  // Wiring: the developer-mode flag and the source of the remote postfix (the remote
  // configuration's "server_postfix" by default).
  void SetDevModeSource(std::function<bool()> isDev) { _isDev = std::move(isDev); }
  void SetPostfixSource(std::function<std::string()> postfix) { _postfix = std::move(postfix); }

  static bool IsSafePostfix(std::string_view postfix);

  std::string _dbPrefixRelease = "db";
  std::string _dbPrefixTest = "db_test";

 private:
  bool IsDev() const { return _isDev && _isDev(); }
  std::string _mainServer = DefaultMainServer;
  std::function<bool()> _isDev;
  std::function<std::string()> _postfix;
};

}  // namespace Server
