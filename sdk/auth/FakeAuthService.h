#pragma once
// A scriptable authentication service for tests. Calls are recorded and wait until the test
// answers them, or, with auto answers on, are answered on the fake's own worker thread (as the
// real service does) from the scripted results.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SerialWorker.h"
#include "sdk/auth/AuthService.h"

namespace sdk {

class FakeAuthService final : public IAuthService {
 public:
  std::optional<AuthUser> CurrentUser() const override;
  void SignInAnonymously(std::function<void(AuthResult)> done) override;
  void GetIdToken(bool forceRefresh, std::function<void(TokenResult)> done) override;

  // --- script ---
  void SetCurrentUser(std::optional<AuthUser> user);
  // The user a sign-in makes; while failures remain, a sign-in fails instead.
  void SetSignInUser(AuthUser user);
  void FailNextSignIns(int count);
  // What a token request answers (an empty token is a failure, as is having no user).
  void SetToken(std::string token);
  // Answers on the worker thread at once instead of waiting for Answer*().
  void SetAutoAnswer(bool on);

  // Answers every waiting call of that kind now, on the calling thread; returns how many.
  int AnswerSignIns();
  int AnswerTokens();

  int SignInCalls() const;
  int TokenCalls() const;
  int ForcedTokenCalls() const;
  // Calls waiting for Answer*() (not those of the worker).
  size_t WaitingCalls() const;
  // Blocks until the worker has answered what it was given (auto answers).
  bool WaitIdle(double seconds) const { return _worker.WaitIdle(seconds); }

 private:
  AuthResult MakeSignIn();  // with _mutex held
  TokenResult MakeToken() const;

  mutable std::mutex _mutex;
  std::optional<AuthUser> _current;
  AuthUser _signInUser{"fake-user"};
  int _signInFailures = 0;
  std::string _token = "fake-token-0123456789";
  bool _auto = false;
  std::vector<std::function<void(AuthResult)>> _signIns;
  std::vector<std::function<void(TokenResult)>> _tokens;
  int _signInCalls = 0;
  int _tokenCalls = 0;
  int _forcedTokenCalls = 0;
  engine::SerialWorker _worker;  // last: stopped before the rest goes
};

}  // namespace sdk
