#pragma once
// The backend's anonymous authentication as the game uses it: the user the service keeps from an
// earlier run, an anonymous sign-in, the user's id and an ID token for cloud requests.
//
// SignInAnonymously and GetIdToken complete on a worker thread of the service, never inside the
// call; callers hand the result to the main thread themselves. CurrentUser may be read from any
// thread.
#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace sdk {

struct AuthUser {
  std::string UserId;
  friend bool operator==(const AuthUser&, const AuthUser&) = default;
};

struct AuthResult {
  bool ok = false;
  std::optional<AuthUser> user;
  std::string error;  // why it failed; never holds a credential
};

struct TokenResult {
  bool ok = false;
  std::string token;
  std::string error;
};

class IAuthService {
 public:
  virtual ~IAuthService() = default;
  // The signed-in user, kept across runs; none before the first successful sign-in.
  virtual std::optional<AuthUser> CurrentUser() const = 0;
  virtual void SignInAnonymously(std::function<void(AuthResult)> done) = 0;
  // The current user's ID token; a cached one unless forceRefresh or it is about to expire.
  virtual void GetIdToken(bool forceRefresh, std::function<void(TokenResult)> done) = 0;
};

// The backend suite's own log level (how much its layers write about their requests).
enum class BackendLogLevel { Verbose = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Assert = 5 };

class BackendLog {
 public:
  static BackendLogLevel Level() {
    return static_cast<BackendLogLevel>(_level.load(std::memory_order_relaxed));
  }
  static void SetLevel(BackendLogLevel level) {
    _level.store(static_cast<int>(level), std::memory_order_relaxed);
  }
  static bool IsVerbose() { return Level() == BackendLogLevel::Verbose; }

 private:
  static inline std::atomic<int> _level{static_cast<int>(BackendLogLevel::Info)};
};

}  // namespace sdk
