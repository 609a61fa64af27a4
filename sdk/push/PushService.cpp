/*
 * Provides the desktop's registration token and raises it to the game when Listen is called. Token
 * looks in memory first, then in the file, and otherwise makes a new one. A failed write is only
 * logged, and the new token still serves for this run.
 */
#include "sdk/push/PushService.h"

#include <random>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/files/FileIO.h"
#include "foundation/logging/DDebug.h"

namespace sdk {

DesktopPushService::DesktopPushService(std::string tokenPath, engine::MainThreadDispatcher* dispatcher)
    : _path(std::move(tokenPath)), _dispatcher(dispatcher) {}

DesktopPushService::~DesktopPushService() = default;

bool DesktopPushService::IsToken(std::string_view text) {
  if (text.size() < 16 || text.size() > 512) return false;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

const std::string& DesktopPushService::Token() {
  if (!_kept.empty()) return _kept;
  if (!_path.empty() && engine::FileIO::Exists(_path)) {
    std::string kept;
    if (engine::FileIO::ReadAllText(_path, kept, 1024).ok) {
      while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.pop_back();
      // The line end written after the token is stripped by now; IsToken would refuse it.
      if (IsToken(kept)) _kept = kept;
    }
    if (_kept.empty()) DDebug::LogWarning("[Push] the kept token is unreadable: a new one is made");
  }
  if (_kept.empty()) {
    std::random_device device;
    static constexpr char Hex[] = "0123456789abcdef";
    // The mask keeps the low four bits, 0 to 15, so each draw gives one hex digit.
    for (int i = 0; i < 64; ++i) _kept += Hex[device() & 0xF];
    if (!_path.empty()) {
      const engine::IoResult written =
          engine::FileIO::WriteAllTextAtomic(_path, _kept + "\n", engine::FileIO::Access::OwnerOnly);
      if (!written.ok) DDebug::LogError("[Push] cannot keep the token: " + written.error);
    }
  }
  return _kept;
}

void DesktopPushService::Listen() {
  // A dispatched call may run after this service is gone, so the lifetime handle is tested before
  // any member is touched.
  auto raise = [this, life = _lifetime.Handle()] {
    if (!life) return;
    _token.Invoke(Token());
  };
  if (_dispatcher) {
    _dispatcher->Invoke(raise);
  } else {
    raise();
  }
}

}  // namespace sdk
