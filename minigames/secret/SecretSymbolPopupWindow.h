#pragma once
// The popup that shows one secret symbol: the one a friend's link just gave, or the one on a
// friend's card of the home page.
#include "engine/ui/Graphic.h"
#include "shell/windows/BaseWindow.h"

class WindowsManager;

class SecretSymbolPopupWindow final : public BaseWindow {
 public:
  static constexpr const char* WindowName = "SecretSymbolPopupWindow";
  using BaseWindow::BaseWindow;
  void SetIcon(engine::Image* icon) { _icon = icon; }
  engine::Image* Icon() const { return _icon; }
  // A null picture keeps the template's own.
  void Initialize(const engine::Sprite* picture);

  // Opens the popup with the picture; false when the window cannot be built.
  static bool Open(WindowsManager& windows, const engine::Sprite* picture);

 private:
  engine::Image* _icon = nullptr;
  const engine::Sprite* _templatePicture = nullptr;
  bool _keptTemplatePicture = false;
};
