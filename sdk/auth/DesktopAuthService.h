#pragma once
// Anonymous authentication on the desktop, against the cloud host of the game (our local cloud
// server in development): GET <endpoint>/auth/anonymous makes a user and answers
// {"uid": ..., "refresh": ...}; GET <endpoint>/auth/token with the header X-Refresh-Token answers
// {"token": ..., "expires_in": seconds}.
//
// The user is kept in a file of the data folder that only this user may read (the desktop form of
// the phone's private app storage): its id and the refresh credential. ID tokens stay in memory.
// Requests run one at a time on the service's own worker thread, with 10 s to connect and 30 s
// in all, so a dead host never holds a thread of the game's pool; completions arrive there.
// Credentials go only to https hosts or to 127.0.0.1.
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/SerialWorker.h"
#include "sdk/auth/AuthService.h"

namespace sdk {

struct DesktopAuthSettings {
  // Base address of the cloud host, no trailing "/"; an unsafe or empty one fails every call.
  std::string endpoint;
  // The kept user's file; empty keeps the user in memory only.
  std::string userFilePath;
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  // A token this close to its end is fetched anew.
  double refreshMarginSeconds = 60.0;

  static constexpr const char* UserFileName = "auth_user.json";
  static constexpr const char* SignInPath = "/auth/anonymous";
  static constexpr const char* TokenPath = "/auth/token";
  static constexpr const char* RefreshHeader = "X-Refresh-Token";
  static constexpr size_t MaxBodyBytes = 16 * 1024;
};

// What the sign-in answer and the kept file hold.
struct KeptUser {
  std::string uid;
  std::string refresh;
};

class DesktopAuthService final : public IAuthService {
 public:
  explicit DesktopAuthService(DesktopAuthSettings settings);
  // Stops the worker; a request in flight is cancelled and its completion not called.
  ~DesktopAuthService() override;
  DesktopAuthService(const DesktopAuthService&) = delete;
  DesktopAuthService& operator=(const DesktopAuthService&) = delete;

  std::optional<AuthUser> CurrentUser() const override;
  void SignInAnonymously(std::function<void(AuthResult)> done) override;
  void GetIdToken(bool forceRefresh, std::function<void(TokenResult)> done) override;

  // Calls queued or running (tests wait for 0).
  size_t PendingCount() const { return _worker.PendingCount(); }
  bool WaitIdle(double seconds) const { return _worker.WaitIdle(seconds); }

  // The sign-in answer or the kept file: a user id of the usual form and a refresh credential of
  // 16 to 256 plain characters; none otherwise.
  static std::optional<KeptUser> ReadKeptUser(std::string_view json);
  // A token answer: a token of 16 to 4096 printable characters and a lifetime of 1 s to 1 day.
  static std::optional<std::pair<std::string, double>> ReadToken(std::string_view json);

 private:
  void DoSignIn(const std::function<void(AuthResult)>& done);
  void DoToken(bool forceRefresh, const std::function<void(TokenResult)>& done);

  const DesktopAuthSettings _settings;
  const bool _endpointSafe;

  mutable std::mutex _mutex;
  std::optional<KeptUser> _user;  // guarded by _mutex
  std::atomic<bool> _cancel{false};

  // Worker only.
  std::string _token;
  double _tokenEnd = 0.0;
  engine::SerialWorker _worker;  // last: stopped before the rest goes
};

}  // namespace sdk
