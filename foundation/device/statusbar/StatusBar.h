#pragma once
// The system status bar: shown once the menu has loaded, hidden while the application is in the
// background, shown again on return. StatusBarWrapper is the static facade the game uses; the
// adapter behind it talks to the maker's plugin (StatusBarAndroid) or does nothing (editor, iOS).
#include "engine/core/Event.h"
#include "engine/core/SignalBus.h"

enum class StatusBarTheme : int { Light = 0, Black = 1 };

namespace Wrappers {

class IStatusBar {
 public:
  virtual ~IStatusBar() = default;
  virtual void SetActive(bool active, StatusBarTheme theme) = 0;
  virtual void SetTheme(StatusBarTheme theme) = 0;
  virtual int BarHeight() = 0;
};

}  // namespace Wrappers

// Before Initialize (and after its adapter ended) the calls reach no adapter: SetActive still
// remembers the wanted state, BarHeight is 0. Main thread only.
class StatusBarWrapper {
 public:
  static void Initialize(Wrappers::IStatusBar* statusBar, engine::SignalBus& signalBus);
  static void SetActive(bool active, StatusBarTheme theme);
  static void SetTheme(StatusBarTheme theme);
  static int BarHeight();

  // An adapter that ends takes itself out; the signals stay subscribed but reach no adapter.
  static void Release(const Wrappers::IStatusBar* statusBar);
  // Back to the state at start (tests).
  static void Reset();

  static bool RememberedActive() { return _active; }
  static StatusBarTheme RememberedTheme() { return _theme; }

 private:
  static void OnAppPause();
  static void OnAppUnpause();

  static inline Wrappers::IStatusBar* _statusBar = nullptr;
  static inline bool _active = true;
  static inline StatusBarTheme _theme = StatusBarTheme::Light;
  static inline engine::SubscriptionBag _subscriptions;
};

namespace Wrappers {

// Over the plugin class com.corvanta.quillon.StatusBar of the current activity (on the desktop,
// its stand-in: the bar of the device profile's height). A container service, started third.
class StatusBarAndroid final : public IStatusBar {
 public:
  explicit StatusBarAndroid(engine::SignalBus& signalBus) : _signalBus(signalBus) {}
  ~StatusBarAndroid() override;
  void Initialize();
  void SetActive(bool active, StatusBarTheme theme) override;
  void SetTheme(StatusBarTheme theme) override;
  int BarHeight() override;
  void Log();

 private:
  engine::SignalBus& _signalBus;
  const char* _class = nullptr;
};

// Builds without the plugin: nothing is shown and the bar has no height.
class StatusBarEditor final : public IStatusBar {
 public:
  explicit StatusBarEditor(engine::SignalBus& signalBus) : _signalBus(signalBus) {}
  ~StatusBarEditor() override { StatusBarWrapper::Release(this); }
  void Initialize() { StatusBarWrapper::Initialize(this, _signalBus); }
  void SetActive(bool, StatusBarTheme) override {}
  void SetTheme(StatusBarTheme) override {}
  int BarHeight() override { return 0; }

 private:
  engine::SignalBus& _signalBus;
};

class StatusBarIOS final : public IStatusBar {
 public:
  explicit StatusBarIOS(engine::SignalBus& signalBus) : _signalBus(signalBus) {}
  ~StatusBarIOS() override { StatusBarWrapper::Release(this); }
  void Initialize() { StatusBarWrapper::Initialize(this, _signalBus); }
  void SetActive(bool, StatusBarTheme) override {}
  void SetTheme(StatusBarTheme) override {}
  int BarHeight() override { return 0; }

 private:
  engine::SignalBus& _signalBus;
};

}  // namespace Wrappers
