/*
 * Answers online or offline from the connectivity source and, after an offline first look, polls
 * that source until it can tell the listeners once. Both IsConnected and OnInternetConnected pass
 * through EnsureStarted, so whichever is called first decides whether the watch starts. The static
 * state they share lasts until Reset.
 */
#include "shop/connectivity/NetworkConnectionChecker.h"

#include <memory>

#include "foundation/logging/DDebug.h"
#include "foundation/threading/TaskHelper.h"

namespace CorvantaPurchasing {
namespace {

// Held by pointer so that Reset can drop the listeners by swapping in a new event; a reference
// taken before Reset dangles afterwards.
std::unique_ptr<engine::Event<>>& ConnectedEvent() {
  static std::unique_ptr<engine::Event<>> event = std::make_unique<engine::Event<>>();
  return event;
}

}  // namespace

void NetworkConnectionChecker::Configure(sdk::IConnectivity* connectivity, engine::RoutineHost* host) {
  _connectivity = connectivity;
  _host = host;
}

bool NetworkConnectionChecker::IsConnected() {
  EnsureStarted();
  return !_connectivity || _connectivity->IsConnected();
}

engine::Event<>& NetworkConnectionChecker::OnInternetConnected() {
  EnsureStarted();
  return *ConnectedEvent();
}

bool NetworkConnectionChecker::IsWatching() {
  return _watch.IsRunning();
}

void NetworkConnectionChecker::Reset() {
  _watch.Stop();
  _watch = {};
  _started = false;
  _connectivity = nullptr;
  _host = nullptr;
  ConnectedEvent() = std::make_unique<engine::Event<>>();
}

void NetworkConnectionChecker::EnsureStarted() {
  // Without a source the first look is not used up, so a later Configure still gets it.
  if (_started || !_connectivity) return;
  _started = true;
  if (_connectivity->IsConnected()) return;
  DDebug::Log("[Network] offline at start, watching for a connection");
  if (_host) _watch = _host->Start(Watch());
}

engine::Routine NetworkConnectionChecker::Watch() {
  while (_connectivity && !_connectivity->IsConnected()) co_await TaskHelper::WaitTime(WatchIntervalSeconds);
  DDebug::Log("[Network] online");
  ConnectedEvent()->Invoke();
}

}  // namespace CorvantaPurchasing
