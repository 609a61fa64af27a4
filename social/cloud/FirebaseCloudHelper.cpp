/*
 * Sends authorised requests to the cloud endpoint, each as a routine on the frame loop. A request
 * is checked, waits for the user to be ready, obtains an identity token if none is cached, and
 * then starts the transfer and reports the outcome to its callback. The token and the deadline for
 * the user are shared by all requests of one helper. The token stays cached until the server
 * rejects it, and the rejected request is then sent once more.
 */
#include "social/cloud/FirebaseCloudHelper.h"

#include <memory>

#include "foundation/logging/DDebug.h"
#include "foundation/threading/ActionExtensions.h"
#include "foundation/utilities/StringExtensions.h"
#include "foundation/utilities/UriExtensions.h"
#include "social/cloud/CloudLog.h"
#include "social/cloud/WakingWait.h"

namespace Corvanta {
namespace {

bool IsHeaderNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Ends a transfer that its routine leaves behind (the service going, the time-out).
struct AbortOnExit {
  std::shared_ptr<engine::HttpTransfer> transfer;
  // Runs when the routine's frame is destroyed, also in the middle of a wait, so an unfinished
  // transfer does not go on without an owner.
  ~AbortOnExit() {
    if (transfer && !transfer->IsDone()) transfer->Abort();
  }
};

}  // namespace

FirebaseCloudHelper::FirebaseCloudHelper(engine::FrameLoop& loop, FirebaseUserManager& userManager,
                                         sdk::IAuthService& auth, const CloudSettings& settings,
                                         engine::HttpWorker* http)
    : _firebaseUserManager(userManager),
      _auth(auth),
      _http(http ? *http : engine::HttpWorker::Shared()),
      _mainUrl(settings.Endpoint()),
      _host(loop) {}

FirebaseCloudHelper::~FirebaseCloudHelper() {
  // Ended before the routines stop, so a token answer still queued for the main thread finds the
  // helper gone and does not write to it.
  _lifetime.End();
  _host.StopAll();
}

// Joins the parts to the base address, each encoded on its own, so a slash inside a part cannot
// start a new path segment: the parts "users" and "a b" give base + "/users/a%20b". One bad part
// refuses the whole address, which the empty result signals.
std::string FirebaseCloudHelper::BuildAddress(std::string_view mainUrl,
                                              const std::vector<std::string>& urlParts) {
  if (mainUrl.empty() || urlParts.empty() || urlParts.size() > MaxParts) return {};
  std::string address(mainUrl);
  for (const std::string& part : urlParts) {
    // An empty part would double the slash, and dot parts are resolved away as path steps, so
    // either could lead to a different function than the one named.
    if (part.empty() || part == "." || part == ".." || part.size() > MaxPartLength) return {};
    address += '/';
    address += UriExtensions::PercentEncode(part);
  }
  return address;
}

bool FirebaseCloudHelper::AreSafeHeaders(const Headers& headers) {
  for (const auto& [name, value] : headers) {
    // The authorisation header is refused in any letter case, since RequestRoutine adds it itself
    // and a second one would compete with the token.
    if (name.empty() || name.size() > 64 || StringExtensions::EqualsIgnoreCase(name, AUTH_HEADER_NAME))
      return false;
    for (char c : name) {
      if (!IsHeaderNameChar(c)) return false;
    }
    if (value.size() > 4096) return false;
    for (char c : value) {
      // A line break would end the header early and let the rest of the value pass as another
      // header.
      if (c == '\r' || c == '\n' || c == '\0') return false;
    }
  }
  return true;
}

// Wraps a callback so that it is dropped once its owner's lifetime has ended. An empty callback
// stays empty, so tests for one still work on the result.
FirebaseCloudHelper::RequestResult FirebaseCloudHelper::WhileAlive(engine::LifetimeHandle life,
                                                                   RequestResult callback) {
  if (!callback) return {};
  return [life = std::move(life), callback = std::move(callback)](bool result, const std::string& message) {
    if (life) callback(result, message);
  };
}

void FirebaseCloudHelper::SendRequest(std::vector<std::string> urlParts, RequestResult callback) {
  Start(std::move(urlParts), {}, std::move(callback), true);
}

void FirebaseCloudHelper::SendRequest(std::vector<std::string> urlParts) {
  Start(std::move(urlParts), {}, nullptr, true);
}

void FirebaseCloudHelper::SendRequest(std::vector<std::string> urlParts, Headers extraHeaders,
                                      RequestResult callback) {
  Start(std::move(urlParts), std::move(extraHeaders), std::move(callback), true);
}

void FirebaseCloudHelper::Start(std::vector<std::string> urlParts, Headers extraHeaders,
                                RequestResult callback, bool canResend) {
  _host.Start(RequestRoutine(std::move(urlParts), std::move(extraHeaders), std::move(callback), canResend));
}

// The parameters are taken by value because they live in the routine's frame across the waits;
// references to the caller's objects could dangle after the first one.
engine::Routine FirebaseCloudHelper::RequestRoutine(std::vector<std::string> urlParts, Headers extraHeaders,
                                                    RequestResult callback, bool canResend) {
  const auto answer = [&callback](bool result, const std::string& message) {
    if (callback) callback(result, message);
  };
  if (urlParts.empty()) co_return;
  const std::string address = BuildAddress(_mainUrl, urlParts);
  if (address.empty() || !AreSafeHeaders(extraHeaders)) {
    DDebug::LogWarning(_mainUrl.empty()
                           ? "[FirebaseCloudHelper] no usable cloud endpoint; nothing sent"
                           : "[FirebaseCloudHelper] refused a request path or header; nothing sent");
    answer(false, {});
    co_return;
  }

  // The first request sets this deadline and later ones share it, so waits do not add up. A
  // request made after it has passed fails at once while the user is still not ready.
  if (!_waiterUserDeadline) _waiterUserDeadline = Now() + UserWaitSeconds;
  if (!_firebaseUserManager.IsInited()) {
    const double deadline = *_waiterUserDeadline;
    while (!_firebaseUserManager.IsInited() && Now() < deadline)
      co_await WakingWait(deadline - Now(), [this] { return _firebaseUserManager.IsInited(); });
  }
  if (!_firebaseUserManager.IsInited()) {
    DDebug::LogError("[FirebaseCloudHelper] user = null");
    answer(false, {});
    co_return;
  }

  if (_cachedToken.empty() && _firebaseUserManager.User()) {
    // Shared with the answer, which may arrive after this routine has been stopped.
    auto done = std::make_shared<bool>(false);
    // The answer comes on the service's thread; the token is cached on the main thread only.
    _auth.GetIdToken(false, [this, done, life = _lifetime.Handle()](sdk::TokenResult result) {
      ActionExtensions::InvokeInMainThread([this, done, life, result = std::move(result)] {
        if (!life) return;
        // A failed answer leaves the cache empty but still ends the wait, and the check after it
        // reports the failure.
        if (result.ok) _cachedToken = result.token;
        *done = true;
      });
    });
    // The service always answers (its own time-outs); the post of the answer wakes the loop.
    while (!*done) co_await WakingWait(TotalTimeoutMs / 1000.0, [&done] { return *done; });
  }
  if (_cachedToken.empty()) {
    DDebug::LogError("[FirebaseCloudHelper] token = null");
    answer(false, {});
    co_return;
  }

  engine::HttpRequest request;
  request.url = address;
  request.headers.emplace_back(AUTH_HEADER_NAME, AUTH_HEADER_PREFIX + _cachedToken);
  // Copied, not moved, because a resend below needs the same headers again.
  for (auto& header : extraHeaders) request.headers.push_back(header);
  request.connectTimeoutMs = ConnectTimeoutMs;
  request.totalTimeoutMs = TotalTimeoutMs;
  request.lowSpeedBytesPerSecond = 0;
  request.lowSpeedSeconds = 0;
  request.maxBodyBytes = MaxBodyBytes;
  AbortOnExit guard{_http.Start(std::move(request))};
  const std::shared_ptr<engine::HttpTransfer> transfer = guard.transfer;
  // The total limit also on the game's clock, so a stalled answer ends even if the client's own
  // limit does not fire.
  const double deadline = Now() + TotalTimeoutMs / 1000.0;
  co_await engine::WaitUntil([this, &transfer, deadline] { return transfer->IsDone() || Now() >= deadline; });

  // Read once, so a transfer that finishes just after the deadline is still treated as timed out
  // throughout, with no response and an empty body.
  const bool done = transfer->IsDone();
  const engine::HttpResponse* response = done ? &transfer->Response() : nullptr;
  const std::string body = response ? response->body : std::string();
  // Only this exact answer is taken as a rejected token; another 403 is an ordinary failure. With
  // the cache cleared, the new routine asks for a token again, and its false flag makes a second
  // rejection final. The callback moves along, so it is answered by the new routine alone.
  if (canResend && response && response->error == engine::HttpError::None && response->status == 403 &&
      body == "Unauthorized" && !_cachedToken.empty()) {
    _cachedToken.clear();
    Start(std::move(urlParts), std::move(extraHeaders), std::move(callback), false);
    co_return;
  }
  // Tests the time-out first, because the other two apply only to a finished transfer. The log
  // gets shortened text while the callback gets the full body: a 404 is logged as "HTTP/1.1 404"
  // and answered with false and whatever the server sent.
  if (!done || transfer->IsHttpError() || transfer->IsNetworkError()) {
    std::string error;
    if (!done) {
      transfer->Abort();
      error = "Request timeout";
    } else if (transfer->IsHttpError()) {
      error = "HTTP/1.1 " + std::to_string(response->status);
    } else {
      error = std::string(engine::ToString(response->error)) +
              (response->errorText.empty() ? std::string() : ": " + CloudLog::Outside(response->errorText));
    }
    DDebug::LogEngineError("[FirebaseCloudHelper] SendWebRequest error: " + error +
                           "; message: " + CloudLog::Outside(body));
    answer(false, body);
    co_return;
  }
  answer(true, body);
}

}  // namespace Corvanta
