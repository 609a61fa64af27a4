/*
 * Hooks the game up to the push service and turns each registration token into a signal on the
 * bus, while messages end in the log. Handlers are attached before listening starts, so a token
 * delivered during that call is not missed.
 */
#include "social/notifications/PushNotificationsManager.h"

#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/logging/DDebug.h"

PushNotificationsManager::PushNotificationsManager(engine::SignalBus& signalBus, sdk::IPushService& service)
    : _signalBus(signalBus), _service(service) {}

void PushNotificationsManager::Initialize() {
  _initializeSignal = _signalBus.Subscribe<FirebaseInitializeSignal>([this] { Subscribe(); });
  Subscribe();
}

void PushNotificationsManager::Subscribe() {
  // A second pass would attach both handlers again and fire the token signal twice for one token.
  if (m_subscribed) return;
  _serviceEvents += _service.TokenReceived().Subscribe([this](const std::string& token) { OnTokenReceived(token); });
  _serviceEvents += _service.MessageReceived().Subscribe(
      [this](const sdk::PushMessage& message) { OnMessageReceived(message); });
  m_subscribed = true;
  _initializeSignal.Unsubscribe();
  _service.Listen();
}

void PushNotificationsManager::OnTokenReceived(const std::string& token) {
  DDebug::Log("[Push] Received a registration token");
  _signalBus.Fire(FirebaseOnTokenReceivedSignal{token});
}

void PushNotificationsManager::OnMessageReceived(const sdk::PushMessage& message) {
  DDebug::Log("Received a new message from: " + message.from);
}
