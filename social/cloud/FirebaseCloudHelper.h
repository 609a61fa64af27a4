#pragma once
// The one door to the backend's cloud functions. A request is an HTTP GET of the endpoint and the
// request's parts, one path segment each, authorised by the anonymous user's ID token
// ("Authorization: Bearer <token>"). Every request runs as a routine on the main thread:
//  - it waits for the user; the wait's 30-second deadline is set once, by the first request of
//    the run, so requests made after it fail at once while no user is known;
//  - it asks the authentication service for the token when none is cached; the answer is handed
//    to the main thread and cached there (memory only);
//  - a 403 answer "Unauthorized" to a cached token drops the token and sends the request once more;
//  - it gives up after 10 s without a connection or 30 s in all, as a network error.
// Callbacks always come from the routine, on the main thread: (true, body) on success, (false,
// body) on an HTTP or network error, (false, "") when nothing could be sent. A request without
// parts sends nothing and never calls back.
//
// Parts are percent-encoded as one segment each, so no value can add a level or leave the path;
// an empty part, "." and ".." are refused (callback false, nothing sent).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/http/HttpWorker.h"
#include "sdk/auth/AuthService.h"
#include "social/cloud/CloudSettings.h"
#include "social/cloud/FirebaseUserManager.h"

namespace Corvanta {

class FirebaseCloudHelper {
 public:
  static constexpr const char* AUTH_HEADER_NAME = "Authorization";
  static constexpr const char* AUTH_HEADER_PREFIX = "Bearer ";
  static constexpr double UserWaitSeconds = 30.0;
  static constexpr long ConnectTimeoutMs = 10000;
  static constexpr long TotalTimeoutMs = 30000;
  static constexpr size_t MaxBodyBytes = 1u << 20;
  static constexpr size_t MaxParts = 16;
  static constexpr size_t MaxPartLength = 1024;

  using RequestResult = std::function<void(bool result, const std::string& resultMessage)>;
  using Headers = std::vector<std::pair<std::string, std::string>>;

  // http: the worker of the transfers (the shared one when null).
  FirebaseCloudHelper(engine::FrameLoop& loop, FirebaseUserManager& userManager, sdk::IAuthService& auth,
                      const CloudSettings& settings, engine::HttpWorker* http = nullptr);
  // Stops the requests in flight (their transfers are aborted, nobody is called back).
  ~FirebaseCloudHelper();
  FirebaseCloudHelper(const FirebaseCloudHelper&) = delete;
  FirebaseCloudHelper& operator=(const FirebaseCloudHelper&) = delete;

  void SendRequest(std::vector<std::string> urlParts, RequestResult callback);
  void SendRequest(std::vector<std::string> urlParts);
  // Every extra pair is set after the authorization header; a name that is not a plain header
  // name, "Authorization" again, or a value with a line break refuses the request.
  void SendRequest(std::vector<std::string> urlParts, Headers extraHeaders, RequestResult callback);

  const std::string& UserToken() const { return _cachedToken; }
  // The endpoint of the requests (empty when the settings gave none usable).
  const std::string& MainUrl() const { return _mainUrl; }

  // mainUrl + "/" + each part encoded; empty when a part is refused or there are too many.
  static std::string BuildAddress(std::string_view mainUrl, const std::vector<std::string>& urlParts);
  static bool AreSafeHeaders(const Headers& headers);
  // The callback, called only while `life` lasts: for services that may go before their
  // requests answer.
  static RequestResult WhileAlive(engine::LifetimeHandle life, RequestResult callback);

  // Requests whose routine is still running.
  size_t RunningCount() const { return _host.RunningCount(); }

 private:
  engine::Routine RequestRoutine(std::vector<std::string> urlParts, Headers extraHeaders,
                                 RequestResult callback, bool canResend);
  void Start(std::vector<std::string> urlParts, Headers extraHeaders, RequestResult callback, bool canResend);
  double Now() const { return _host.Clock().RealtimeSinceStartup(); }

  FirebaseUserManager& _firebaseUserManager;
  sdk::IAuthService& _auth;
  engine::HttpWorker& _http;
  const std::string _mainUrl;
  std::optional<double> _waiterUserDeadline;  // set by the first request of the run
  std::string _cachedToken;
  engine::Lifetime _lifetime;
  engine::RoutineHost _host;
};

}  // namespace Corvanta
