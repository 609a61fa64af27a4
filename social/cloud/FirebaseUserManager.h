#pragma once
// The anonymous backend user of this installation. At start-up it signs in (or takes the user the
// authentication service kept from an earlier run) and tries again every 10 seconds, silently,
// until that works. It also gives the game its two identities: UserId, an id of this
// installation kept in the settings (also the analytics user id), and FirebaseUserId, the
// backend user id that every link naming its sender carries.
//
// Main thread only; the authentication service's answers are handed over to the main thread.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/SignalBus.h"
#include "sdk/analytics/AnalyticsServices.h"
#include "sdk/auth/AuthService.h"

namespace Corvanta {

class FirebaseUserManager {
 public:
  // Stored setting of the installation id.
  static constexpr const char* DEVICE_ID_KEY = "device_unique_id";
  static constexpr double RetrySeconds = 10.0;

  // backendAnalytics may be null (no analytics user id is set then). isBackendReady: whether the
  // backend suite is ready already; otherwise the sign-in waits for FirebaseInitializeSignal.
  FirebaseUserManager(engine::SignalBus& signalBus, engine::FrameLoop& loop, sdk::IAuthService& auth,
                      sdk::IBackendAnalytics* backendAnalytics, std::function<bool()> isBackendReady);
  ~FirebaseUserManager();
  FirebaseUserManager(const FirebaseUserManager&) = delete;
  FirebaseUserManager& operator=(const FirebaseUserManager&) = delete;

  void Initialize();
  void Dispose();

  const std::optional<sdk::AuthUser>& User() const { return _user; }
  const std::string& UserId() const { return _userId; }
  const std::string& FirebaseUserId() const { return _cachedFirebaseUserID; }
  bool IsInited() const { return _isInited; }

  // The installation id: 32 random hexadecimal digits made once and kept in the settings; a kept
  // value of another form is replaced.
  static std::string AppScopedUserId();

 private:
  void OnInitialize();
  engine::Routine CacheUser();

  engine::SignalBus& _signalBus;
  sdk::IAuthService& _auth;
  sdk::IBackendAnalytics* _backendAnalytics;
  std::function<bool()> _isBackendReady;
  std::optional<sdk::AuthUser> _user;
  std::string _userId;
  std::string _cachedFirebaseUserID;
  bool _firebaseInited = false;
  bool _isInited = false;
  engine::Subscription _initializeSignal;
  engine::RoutineHost _host;  // the sign-in loop; stopped with the service
};

}  // namespace Corvanta
