#pragma once
// The push-messaging service as the game uses it: the device's registration token and the
// messages the server sends, both raised on the main thread. Listening starts the service; it then
// reports the token (on every start, as the phone's service may).
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"

namespace engine {
class MainThreadDispatcher;
}

namespace sdk {

struct PushMessage {
  std::string from;  // the sender
  std::string messageId;
};

class IPushService {
 public:
  virtual ~IPushService() = default;
  engine::Event<const std::string&>& TokenReceived() { return _token; }
  engine::Event<const PushMessage&>& MessageReceived() { return _message; }
  // Called once the game listens to both events.
  virtual void Listen() = 0;

 protected:
  engine::Event<const std::string&> _token;
  engine::Event<const PushMessage&> _message;
};

// The desktop's service: a token of 64 random hex digits made once and kept in a file of the data
// folder only this user may read, raised through the main-thread dispatcher after Listen. No
// server sends messages to the desktop.
class DesktopPushService final : public IPushService {
 public:
  static constexpr const char* FileName = "push_token";
  // tokenPath: the kept token's file (empty: a token for this run only). dispatcher: where the
  // token is raised (none: at once).
  DesktopPushService(std::string tokenPath, engine::MainThreadDispatcher* dispatcher);
  ~DesktopPushService() override;
  void Listen() override;

  // The kept token, made and written on the first call.
  const std::string& Token();
  // A kept token of the form we write: 16 to 512 characters of [A-Za-z0-9:_-].
  static bool IsToken(std::string_view text);

 private:
  std::string _path;
  engine::MainThreadDispatcher* _dispatcher;
  std::string _kept;
  engine::Lifetime _lifetime;
};

// Tests: Listen is counted; RaiseToken and RaiseMessage raise at once.
class FakePushService final : public IPushService {
 public:
  void Listen() override { ++listens; }
  void RaiseToken(const std::string& token) { _token.Invoke(token); }
  void RaiseMessage(const PushMessage& message) { _message.Invoke(message); }
  int listens = 0;
};

}  // namespace sdk
