#pragma once
// The popup of every online action that cannot go ahead (a rewarded video, sharing, a purchase):
// a header, the message its caller gives and an OK button that closes it like the back key.
// Callers open it through the window manager and pass the translated text, most that of
// "no_connection", the store that of "no_connection_purchase".
#include <string>
#include <string_view>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "shell/windows/BaseWindow.h"

class WindowsManager;

class NoConnectionWindow : public BaseWindow {
 public:
  static constexpr const char* WindowName = "NoConnectionWindow";
  static constexpr const char* MessageKey = "no_connection";
  using BaseWindow::BaseWindow;

  void SetMessageText(engine::Label* label) { _messageText = label; }
  engine::Label* MessageText() const { return _messageText; }

  // The message, already translated.
  void Initialize(const std::string& message);

  // Opens the window with the translation of `key`; null when the window cannot be built (logged).
  static NoConnectionWindow* Open(WindowsManager& windows, std::string_view key = MessageKey);

  // "NoConnectionWindow": the window's fields and "messageText" (the label's path).
  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  engine::Label* _messageText = nullptr;
};
