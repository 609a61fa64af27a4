#pragma once
// Listens to the push-messaging service once the backend is ready and passes the device's
// registration token on as FirebaseOnTokenReceivedSignal (the invite service registers the device
// with it). The token is never logged. Incoming messages are only logged. Main thread only.
#include "engine/core/Event.h"
#include "engine/core/SignalBus.h"
#include "sdk/push/PushService.h"

class PushNotificationsManager {
 public:
  PushNotificationsManager(engine::SignalBus& signalBus, sdk::IPushService& service);
  PushNotificationsManager(const PushNotificationsManager&) = delete;
  PushNotificationsManager& operator=(const PushNotificationsManager&) = delete;

  void Initialize();
  void Subscribe();
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const sdk::PushMessage& message);

  // Never raised: the game shows no push message itself.
  engine::Event<const sdk::PushMessage&> OnNotificationReceived;
  bool Subscribed() const { return m_subscribed; }

 private:
  engine::SignalBus& _signalBus;
  sdk::IPushService& _service;
  bool m_subscribed = false;
  engine::Subscription _initializeSignal;
  engine::SubscriptionBag _serviceEvents;
};

namespace Corvanta {

// Where the backend's in-app messages would be held back; the game shows none, so it does nothing.
class FirebaseInAppMessagingManager {
 public:
  void Initialize() {}
  void SetSuppressed(bool isSuppressed, bool saveState) {
    if (saveState) _isSuppressedLast = isSuppressed;
  }
  void RestoreSuppressed() {}
  bool IsSuppressedLast() const { return _isSuppressedLast; }

 private:
  bool _isSuppressedLast = false;
};

}  // namespace Corvanta
