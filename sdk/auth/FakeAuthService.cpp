/*
 * Plays the authentication service from scripted values and counts the calls made to it. With auto
 * answers off, a call is queued until AnswerSignIns or AnswerTokens completes it; with them on, a
 * job on _worker does. Both ways build the result through MakeSignIn or MakeToken under _mutex and
 * run the callback after releasing it, so a callback may call the fake again.
 */
#include "sdk/auth/FakeAuthService.h"

namespace sdk {

std::optional<AuthUser> FakeAuthService::CurrentUser() const {
  std::lock_guard lock(_mutex);
  return _current;
}

void FakeAuthService::SetCurrentUser(std::optional<AuthUser> user) {
  std::lock_guard lock(_mutex);
  _current = std::move(user);
}

void FakeAuthService::SetSignInUser(AuthUser user) {
  std::lock_guard lock(_mutex);
  _signInUser = std::move(user);
}

void FakeAuthService::FailNextSignIns(int count) {
  std::lock_guard lock(_mutex);
  _signInFailures = count;
}

void FakeAuthService::SetToken(std::string token) {
  std::lock_guard lock(_mutex);
  _token = std::move(token);
}

// Affects later calls only; those already waiting still need AnswerSignIns or AnswerTokens.
void FakeAuthService::SetAutoAnswer(bool on) {
  std::lock_guard lock(_mutex);
  _auto = on;
}

int FakeAuthService::SignInCalls() const {
  std::lock_guard lock(_mutex);
  return _signInCalls;
}

int FakeAuthService::TokenCalls() const {
  std::lock_guard lock(_mutex);
  return _tokenCalls;
}

int FakeAuthService::ForcedTokenCalls() const {
  std::lock_guard lock(_mutex);
  return _forcedTokenCalls;
}

size_t FakeAuthService::WaitingCalls() const {
  std::lock_guard lock(_mutex);
  return _signIns.size() + _tokens.size();
}

// A failure uses up one count and leaves _current alone. After FailNextSignIns(2), two sign-ins
// fail and the third makes _signInUser the current user.
AuthResult FakeAuthService::MakeSignIn() {
  AuthResult result;
  if (_signInFailures > 0) {
    --_signInFailures;
    result.error = "scripted failure";
    return result;
  }
  _current = _signInUser;
  result.ok = true;
  result.user = _signInUser;
  return result;
}

TokenResult FakeAuthService::MakeToken() const {
  TokenResult result;
  result.ok = _current.has_value() && !_token.empty();
  if (result.ok) {
    result.token = _token;
  } else {
    result.error = "no token";
  }
  return result;
}

void FakeAuthService::SignInAnonymously(std::function<void(AuthResult)> done) {
  std::lock_guard lock(_mutex);
  ++_signInCalls;
  if (!_auto) {
    _signIns.push_back(std::move(done));
    return;
  }
  // The result is made when the job runs, not when the call is made, so script changes in between
  // still count.
  _worker.Post([this, done = std::move(done)] {
    AuthResult result;
    {
      std::lock_guard inner(_mutex);
      result = MakeSignIn();
    }
    if (done) done(std::move(result));
  });
}

void FakeAuthService::GetIdToken(bool forceRefresh, std::function<void(TokenResult)> done) {
  std::lock_guard lock(_mutex);
  ++_tokenCalls;
  if (forceRefresh) ++_forcedTokenCalls;
  if (!_auto) {
    _tokens.push_back(std::move(done));
    return;
  }
  _worker.Post([this, done = std::move(done)] {
    TokenResult result;
    {
      std::lock_guard inner(_mutex);
      result = MakeToken();
    }
    if (done) done(std::move(result));
  });
}

int FakeAuthService::AnswerSignIns() {
  std::vector<std::function<void(AuthResult)>> waiting;
  std::vector<AuthResult> results;
  {
    std::lock_guard lock(_mutex);
    // Swapping empties the queue first, so a sign-in started by a callback waits for the next
    // AnswerSignIns. Results are then made in call order: with one failure left and two calls
    // waiting, the first fails and the second succeeds.
    waiting.swap(_signIns);
    for (size_t i = 0; i < waiting.size(); ++i) results.push_back(MakeSignIn());
  }
  for (size_t i = 0; i < waiting.size(); ++i) {
    if (waiting[i]) waiting[i](std::move(results[i]));
  }
  return static_cast<int>(waiting.size());
}

int FakeAuthService::AnswerTokens() {
  std::vector<std::function<void(TokenResult)>> waiting;
  TokenResult result;
  {
    std::lock_guard lock(_mutex);
    waiting.swap(_tokens);
    // One result serves all the waiting calls, since MakeToken changes no state.
    result = MakeToken();
  }
  for (auto& done : waiting) {
    if (done) done(result);
  }
  return static_cast<int>(waiting.size());
}

}  // namespace sdk
