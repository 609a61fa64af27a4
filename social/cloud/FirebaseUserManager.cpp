/*
 * Settles the id of this installation and then signs in until a usable backend user is held.
 * Initialize reads or makes the id first, then goes on to OnInitialize, at once when the backend
 * is ready and otherwise on FirebaseInitializeSignal. OnInitialize hands the id to analytics and
 * starts CacheUser, the routine that fills _user and _cachedFirebaseUserID before it sets
 * _isInited. Dispose ends both the subscription and the routine.
 */
#include "social/cloud/FirebaseUserManager.h"

#include <memory>
#include <random>

#include "engine/prefs/PrefsStore.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/logging/DDebug.h"
#include "foundation/threading/ActionExtensions.h"
#include "foundation/utilities/IdChecks.h"
#include "social/cloud/CloudLog.h"
#include "social/cloud/WakingWait.h"

namespace Corvanta {

FirebaseUserManager::FirebaseUserManager(engine::SignalBus& signalBus, engine::FrameLoop& loop,
                                         sdk::IAuthService& auth, sdk::IBackendAnalytics* backendAnalytics,
                                         std::function<bool()> isBackendReady)
    : _signalBus(signalBus),
      _auth(auth),
      _backendAnalytics(backendAnalytics),
      _isBackendReady(std::move(isBackendReady)),
      _host(loop) {}

FirebaseUserManager::~FirebaseUserManager() = default;

std::string FirebaseUserManager::AppScopedUserId() {
  std::string id = engine::PlayerPrefs::GetString(DEVICE_ID_KEY);
  // An empty string, 31 digits or an uppercase "A" all fail here, and a new id is stored over the
  // old value.
  const bool kept = id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
  if (kept) return id;
  static constexpr char Hex[] = "0123456789abcdef";
  std::random_device random;
  id.clear();
  // The low four bits of a draw pick the digit: a draw ending in 1010 gives 10, so "a".
  for (int i = 0; i < 32; ++i) id += Hex[random() & 15];
  engine::PlayerPrefs::SetString(DEVICE_ID_KEY, id);
  return id;
}

void FirebaseUserManager::Initialize() {
  _userId = AppScopedUserId();
  CloudLog::Ids([&] { return "[Invite] _userId = " + _userId; });
  if (_isBackendReady && _isBackendReady()) {
    OnInitialize();
  } else {
    _initializeSignal = _signalBus.Subscribe<FirebaseInitializeSignal>([this] { OnInitialize(); });
  }
}

void FirebaseUserManager::Dispose() {
  _initializeSignal.Unsubscribe();
  _host.StopAll();
}

void FirebaseUserManager::OnInitialize() {
  _initializeSignal.Unsubscribe();
  // A repeated call must not start a second sign-in loop beside the first.
  if (_firebaseInited || _userId.empty()) return;
  _firebaseInited = true;
  // A failure in analytics is only logged, so the sign-in below still starts.
  try {
    if (_backendAnalytics) _backendAnalytics->SetUserId(_userId);
  } catch (const std::exception& e) {
    DDebug::LogException(e);
  }
  _host.Start(CacheUser());
}

engine::Routine FirebaseUserManager::CacheUser() {
  struct Answer {
    bool done = false;
    sdk::AuthResult result;
  };
  while (!_isInited) {
    std::optional<sdk::AuthUser> user = _auth.CurrentUser();
    if (!user) {
      // Owned by the routine and the callback together, so an answer arriving after the routine
      // was stopped still finds live memory.
      auto answer = std::make_shared<Answer>();
      // Arrives on the service's thread; only the main thread touches the answer.
      _auth.SignInAnonymously([answer](sdk::AuthResult result) {
        ActionExtensions::InvokeInMainThread([answer, result = std::move(result)]() mutable {
          answer->result = std::move(result);
          answer->done = true;
        });
      });
      while (!answer->done) co_await WakingWait(60.0, [&answer] { return answer->done; });
      if (answer->result.ok) user = answer->result.user;
    }
    // A user whose id fails the check counts as a failed sign-in and leads to the retry wait.
    if (user && IdChecks::IsUserId(user->UserId)) {
      _user = user;
      _cachedFirebaseUserID = user->UserId;
      _isInited = true;
      // Requests and links waiting for the user look again in the next frame.
      _host.Loop().RequestNextFrame();
      break;
    }
    co_await engine::WaitSecondsRealtime(RetrySeconds);
  }
}

}  // namespace Corvanta
