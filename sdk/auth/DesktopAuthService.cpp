/*
 * Signs an anonymous user in over HTTP, keeps that user in a file and hands out ID tokens for it.
 * The constructor loads the kept user; SignInAnonymously and GetIdToken only queue jobs, and
 * DoSignIn and DoToken do the requests on _worker. DoToken sends the refresh credential held in
 * _user, so a token needs a kept user or an earlier successful sign-in. _user is shared with the
 * callers' threads under _mutex, while _token and _tokenEnd are touched on the worker alone and
 * need no lock.
 */
#include "sdk/auth/DesktopAuthService.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/files/FileIO.h"
#include "engine/http/HttpClient.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/IdChecks.h"
#include "foundation/utilities/UriExtensions.h"

namespace sdk {
namespace {

// Both length bounds are inclusive. Only ASCII letters, digits, '-', '_' and '.' pass, so an
// accepted refresh credential has no line break that could split the header DoToken puts it in.
bool IsCredential(std::string_view value, size_t min, size_t max) {
  if (value.size() < min || value.size() > max) return false;
  for (char c : value) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// The size is checked before any parsing. The last argument of parse turns exceptions off, so
// malformed JSON comes back as discarded and gives none, as does an array or a bare number.
std::optional<nlohmann::json> ParseObject(std::string_view json) {
  if (json.size() > DesktopAuthSettings::MaxBodyBytes) return std::nullopt;
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

// A steady clock does not jump when the system time is set, so _tokenEnd stays comparable for the
// whole run.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

engine::HttpRequest MakeRequest(const DesktopAuthSettings& settings, const char* path,
                                const std::atomic<bool>* cancel) {
  engine::HttpRequest request;
  request.url = settings.endpoint + path;
  request.connectTimeoutMs = settings.connectTimeoutMs;
  request.totalTimeoutMs = settings.totalTimeoutMs;
  request.lowSpeedBytesPerSecond = 0;
  request.maxBodyBytes = DesktopAuthSettings::MaxBodyBytes;
  request.cancel = cancel;
  return request;
}

std::string DescribeFailure(const engine::HttpResponse& response) {
  return response.error == engine::HttpError::None ? "HTTP " + std::to_string(response.status)
                                                   : std::string(engine::ToString(response.error));
}

void LogRequest(std::string_view path, const engine::HttpResponse& response) {
  if (!BackendLog::IsVerbose()) return;
  DDebug::Log([&] {
    return "[Auth] GET " + std::string(path) + " -> " +
           (response.error == engine::HttpError::None ? std::to_string(response.status)
                                                      : std::string(engine::ToString(response.error)));
  });
}

}  // namespace

std::optional<KeptUser> DesktopAuthService::ReadKeptUser(std::string_view json) {
  const auto doc = ParseObject(json);
  if (!doc) return std::nullopt;
  const auto uid = doc->find("uid");
  const auto refresh = doc->find("refresh");
  if (uid == doc->end() || refresh == doc->end() || !uid->is_string() || !refresh->is_string())
    return std::nullopt;
  KeptUser user{uid->get<std::string>(), refresh->get<std::string>()};
  if (!IdChecks::IsUserId(user.uid) || !IsCredential(user.refresh, 16, 256)) return std::nullopt;
  return user;
}

std::optional<std::pair<std::string, double>> DesktopAuthService::ReadToken(std::string_view json) {
  const auto doc = ParseObject(json);
  if (!doc) return std::nullopt;
  const auto token = doc->find("token");
  const auto expires = doc->find("expires_in");
  if (token == doc->end() || expires == doc->end() || !token->is_string() || !expires->is_number())
    return std::nullopt;
  const double seconds = expires->get<double>();
  std::string text = token->get<std::string>();
  if (!IsCredential(text, 16, 4096) || !(seconds >= 1.0 && seconds <= 86400.0)) return std::nullopt;
  return std::make_pair(std::move(text), seconds);
}

// _settings is declared before _endpointSafe, so the check reads the endpoint after it was moved
// in. _user is set without the lock because no job is posted yet and no other thread has the
// object.
DesktopAuthService::DesktopAuthService(DesktopAuthSettings settings)
    : _settings(std::move(settings)), _endpointSafe(UriExtensions::IsSecureBaseAddress(_settings.endpoint)) {
  if (!_endpointSafe && !_settings.endpoint.empty())
    DDebug::LogWarning("[Auth] the cloud host is neither https nor 127.0.0.1: sign-in is off");
  if (!_settings.userFilePath.empty() && engine::FileIO::Exists(_settings.userFilePath)) {
    std::string text;
    if (engine::FileIO::ReadAllText(_settings.userFilePath, text, DesktopAuthSettings::MaxBodyBytes)) {
      _user = ReadKeptUser(text);
      if (!_user) DDebug::LogWarning("[Auth] the kept user does not read; a new one will sign in");
    }
  }
}

DesktopAuthService::~DesktopAuthService() {
  // Each request holds a pointer to this flag, so it is raised before the members go. _worker,
  // declared last, is then destroyed first, while the members its jobs use still exist.
  _cancel = true;
}

std::optional<AuthUser> DesktopAuthService::CurrentUser() const {
  std::lock_guard lock(_mutex);
  if (!_user) return std::nullopt;
  return AuthUser{_user->uid};
}

void DesktopAuthService::SignInAnonymously(std::function<void(AuthResult)> done) {
  _worker.Post([this, done = std::move(done)] { DoSignIn(done); });
}

void DesktopAuthService::GetIdToken(bool forceRefresh, std::function<void(TokenResult)> done) {
  _worker.Post([this, forceRefresh, done = std::move(done)] { DoToken(forceRefresh, done); });
}

void DesktopAuthService::DoSignIn(const std::function<void(AuthResult)>& done) {
  AuthResult result;
  if (!_endpointSafe) {
    result.error = "no usable cloud host";
  } else {
    const engine::HttpRequest request = MakeRequest(_settings, DesktopAuthSettings::SignInPath, &_cancel);
    const engine::HttpResponse response = engine::HttpClient::Get(request);
    LogRequest(DesktopAuthSettings::SignInPath, response);
    if (!response.Ok()) {
      result.error = DescribeFailure(response);
    } else if (auto user = ReadKeptUser(response.body)) {
      // A failed write is only logged: the sign-in still succeeds, and the user lasts in memory
      // for this run.
      if (!_settings.userFilePath.empty()) {
        const nlohmann::json file{{"uid", user->uid}, {"refresh", user->refresh}};
        if (auto w = engine::FileIO::WriteAllTextAtomic(_settings.userFilePath, file.dump(),
                                                        engine::FileIO::Access::OwnerOnly);
            !w) {
          DDebug::LogWarning("[Auth] the signed-in user could not be kept: " + w.error);
        }
      }
      {
        // The lock covers just the assignment, so CurrentUser on another thread does not wait for
        // the request or the file write.
        std::lock_guard lock(_mutex);
        _user = *user;
      }
      // A cached token belongs to the user before this one; if it stayed, DoToken could hand it
      // out for the new user.
      _token.clear();
      result.ok = true;
      result.user = AuthUser{user->uid};
    } else {
      result.error = "the sign-in answer does not read";
    }
  }
  if (done) done(std::move(result));
}

// Answers from the cache while the token has more than the margin left: with a lifetime of 3600 s
// and a margin of 60 s it is reused until 3540 s after it was asked for. A failed request other
// than the unknown-user answer leaves _user and the cached token as they are.
void DesktopAuthService::DoToken(bool forceRefresh, const std::function<void(TokenResult)>& done) {
  TokenResult result;
  std::optional<KeptUser> user;
  {
    std::lock_guard lock(_mutex);
    user = _user;
  }
  if (!user) {
    result.error = "no user";
  } else if (!forceRefresh && !_token.empty() &&
             SteadySeconds() + _settings.refreshMarginSeconds < _tokenEnd) {
    result.ok = true;
    result.token = _token;
  } else if (!_endpointSafe) {
    result.error = "no usable cloud host";
  } else {
    engine::HttpRequest request = MakeRequest(_settings, DesktopAuthSettings::TokenPath, &_cancel);
    request.headers.emplace_back(DesktopAuthSettings::RefreshHeader, user->refresh);
    // Taken before the request, so the time the answer needs shortens the cached life instead of
    // stretching it.
    const double asked = SteadySeconds();
    const engine::HttpResponse response = engine::HttpClient::Get(request);
    LogRequest(DesktopAuthSettings::TokenPath, response);
    if (response.Ok()) {
      if (auto token = ReadToken(response.body)) {
        _token = token->first;
        _tokenEnd = asked + token->second;
        result.ok = true;
        result.token = _token;
      } else {
        result.error = "the token answer does not read";
      }
    } else if (response.error == engine::HttpError::None && response.status == 401 &&
               response.body == "unknown_user") {
      // The host no longer knows this user: forget it, so that the next run signs in anew.
      {
        std::lock_guard lock(_mutex);
        _user.reset();
      }
      // The token and the file go with the user; a file left behind would bring the same user back
      // in the next run's constructor.
      _token.clear();
      if (!_settings.userFilePath.empty()) (void)engine::FileIO::Delete(_settings.userFilePath);
      result.error = "unknown user";
    } else {
      result.error = DescribeFailure(response);
    }
  }
  if (done) done(std::move(result));
}

}  // namespace sdk
