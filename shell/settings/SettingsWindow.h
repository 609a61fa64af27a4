#pragma once
// The settings window: the player's switches (sound, music, vibration, tile zoom, the automatic
// tile-pack switch), the support, help, terms and privacy buttons, the platform's game services
// and, in developer mode, the developer panel. Its header slides in from the top. Every control
// reports "app_settings_screen_action". A hidden gesture switches developer mode: three taps on
// the header's left corner, then three on its right corner, within five seconds (builds with
// developer switches only).
//
// What the window reaches beyond the window manager comes through `Neighbours`, bound in the
// scene's container: the services that exist, and the least forms of those still to come.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SignalBus.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "shell/settings/SwitchToggle.h"
#include "shell/windows/BaseWindow.h"
#include "shop/ads/Placement.h"

class ThemeTabSystem;

class SettingsWindow : public BaseWindow {
 public:
  static constexpr const char* WindowName = "SettingsWindow";
  static constexpr float SlideSeconds = 0.2f;
  // The gesture: this many taps on each corner, all within GestureSeconds.
  static constexpr int GestureTaps = 3;
  static constexpr float GestureSeconds = 5.0f;
  static constexpr const char* CrashMessage = "test exception please ignore";

  // The notification listing shows at most this many rows (the earliest).
  static constexpr int MaxListedNotifications = 12;
  struct ScheduledNotificationLine {
    int id = 0;
    std::string text;
  };

  struct Neighbours {
    engine::SignalBus* signals = nullptr;
    // "app_settings_screen_action" and "app_gamecenter_open".
    std::function<void(std::string_view action)> sendAction;
    std::function<void(std::string_view type)> sendGameCenterOpen;
    // "app_settings_screen_shown" with the opening button's placement.
    std::function<void(std::string_view placement)> sendShown;
    // A level is in play (the interstitial's placement on the way out).
    std::function<bool()> levelActive;
    std::function<void(Placement)> showInterstitial;
    // The automatic tile-pack switch.
    std::function<bool()> autoSwitch;
    std::function<void(bool)> setAutoSwitch;
    // The help window.
    std::function<void()> openHelp;
    // Game services: online, signed in, the sign-in with its answer, the no-connection window,
    // the two platform screens.
    std::function<bool()> isConnected;
    std::function<bool()> signedIn;
    std::function<void(std::function<void(bool)>)> authenticate;
    std::function<void()> openNoConnection;
    std::function<void()> openAchievements;
    std::function<void()> openLeaderboards;
    // Developer panel: the catalogue knows a level id; level index 0's record written for it; the
    // way back to the menu at once (its sequence); level index 0 started from the menu.
    std::function<bool(int)> levelExists;
    std::function<void(int levelId)> writeCustomLevel;
    std::function<engine::Sequence()> toMenuFast;
    std::function<void()> startCustomLevel;
    std::function<void()> testAnr;
    // The test video at placement `test` through the ad policy.
    std::function<void()> testVideo;
    // The scheduled notifications by time, each with its listing line; a tap on one of them, as
    // if the player had opened the game from it.
    std::function<std::vector<ScheduledNotificationLine>()> scheduledNotifications;
    std::function<void(int id)> tapNotification;
    // A link opened as if it had come from outside (the dynamic-links service's event).
    std::function<void(std::string url)> openLink;
    // The reward popup's theme view (its show), and the interaction lock it gives back.
    std::function<engine::Tween(int themeId)> showTheme;
    // The chapters completed so far (the screen themes open by them).
    std::function<int()> chaptersCompleted;
    std::function<void()> lock;
    std::function<void()> unlock;
  };

  // The parts the template names.
  struct Parts {
    engine::Node* topPanel = nullptr;
    engine::Toggle* sounds = nullptr;
    engine::Toggle* music = nullptr;
    engine::Toggle* vibration = nullptr;
    engine::Node* vibrationRow = nullptr;
    engine::Toggle* zoomTiles = nullptr;
    engine::Toggle* autoSwitch = nullptr;
    engine::Node* autoSwitchRow = nullptr;
    engine::Button* support = nullptr;
    engine::Button* faq = nullptr;
    engine::Button* terms = nullptr;
    engine::Button* privacy = nullptr;
    engine::Button* gameCenterLogin = nullptr;
    engine::Button* gameCenterAchievements = nullptr;
    engine::Button* gameCenterLeaderboards = nullptr;
    engine::Node* devPanel = nullptr;
    engine::Button* openAllChapters = nullptr;
    engine::InputField* levelIdInput = nullptr;
    engine::Button* startCustomLevel = nullptr;
    engine::Button* testAnr = nullptr;
    engine::Button* testCrash = nullptr;
    engine::Button* randomLevel = nullptr;
    engine::Button* testThemes = nullptr;
    engine::Button* testVideo = nullptr;
    // The notification listing: its button, and the page its rows are built on.
    engine::Button* notifications = nullptr;
    engine::Node* notificationList = nullptr;
    // The link field and its button.
    engine::InputField* linkInput = nullptr;
    engine::Button* openLink = nullptr;
    engine::Slider* fieldAnimationSlider = nullptr;
    engine::Label* fieldAnimationText = nullptr;
    // The gesture's corners, by index.
    engine::Button* devAreaLeft = nullptr;
    engine::Button* devAreaRight = nullptr;
    // The Themes section: open themes apply at a tap, locked ones say which chapter opens them.
    ThemeTabSystem* themeTabs = nullptr;
  };

  using BaseWindow::BaseWindow;
  ~SettingsWindow() override;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  // After every open: the support button's injection the first time, the developer panel, the
  // themes' locks (their unlock list is pinned at the first open).
  void Initialize();
  void OnDevButtonClicked(int btnIndex);
  void LoginGameCenter();
  void UpdateGameCenterView();
  void ShowAchievementsUI();
  void ShowLeaderboardsUI();
  void TestCrash();
  void TestThemeReward();
  void OnChangeFieldAnimation(float value);
  void ChangeDevVisible(bool ignore = false);
  // The listing page: shown with a row per scheduled notification (a tap on a row taps that
  // notification), or hidden.
  void ToggleNotificationList();
  // The listing's rows: their ids, in order (tests).
  const std::vector<int>& ListedNotificationIds() const { return _listedIds; }
  int CurrentThemeId() const { return _currentThemeId; }

  void OnBack() override;
  void HideFast() override;
  void ShowFast() override;
  engine::Tween Hide() override;
  engine::Tween Show() override;
  void OnStartShow() override;
  void Update(float deltaTime) override;

 private:
  void WireControls();
  void Send(std::string_view action) const;
  void Toast(const std::string& title, const std::string& text);
  void StartCustomLevel();
  float HiddenY() const;

  Neighbours _none;
  const Neighbours* _n = &_none;
  Parts _parts;
  bool _wired = false;
  bool _themesSetUp = false;
  int _currentThemeId = 0;
  // The hidden gesture: taps counted so far and when the first came.
  int _gestureTaps = 0;
  float _gestureStart = 0;
  float _clock = 0;
  void BuildNotificationRows();
  std::vector<int> _listedIds;
  engine::Node* _rows = nullptr;
  engine::SubscriptionBag _rowClicks;
  engine::SubscriptionBag _controls;
  engine::Subscription _devChanged;
  // The four risky developer controls: set while developer mode is on, dropped when it goes.
  engine::Subscription _anrClick, _crashClick, _themesClick, _sliderChange;
};
