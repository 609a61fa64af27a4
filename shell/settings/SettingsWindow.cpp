/*
 * Runs the settings window: it shows the stored settings on its controls, writes changes back and
 * hosts the developer tools. Initialize hooks the developer event and sets up the theme tabs,
 * while OnStartShow wires the controls once and reloads their values on each show. A toggle's
 * change is applied first and then reported to analytics. Outside services are reached through
 * optional callbacks in _n, each tested before its call. The hidden tap gesture flips the flag in
 * DevManager, whose event comes back to ChangeDevVisible and shows or hides the developer panel.
 */
#include "shell/settings/SettingsWindow.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ExceptionReport.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/device/anr/AnrCatcher.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/device/vibration/VibrationManager.h"
#include "foundation/utilities/StringExtensions.h"
#include "puzzle/view/FieldRenderer.h"
#include "puzzle/view/PauseTilesAnimation.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/themes/ThemeTabs.h"
#include "shell/settings/DevManager.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

namespace {

std::string OnOff(bool value) { return value ? "on" : "off"; }
std::string OnOffTitle(bool value) { return value ? "On" : "Off"; }

}  // namespace

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::Inject(const Windows::DiContainer& container) {
  BaseWindow::Inject(container);
  // When the container holds no Neighbours, _n keeps its earlier value. The other methods read _n
  // without a null check, so a null must not get in here.
  if (const Neighbours* n = container.Resolve<Neighbours>()) _n = n;
}

void SettingsWindow::Send(std::string_view action) const {
  if (_n->sendAction) _n->sendAction(action);
}

void SettingsWindow::Initialize() {
  // Subscribed once: an open per subscription would run a developer tap once per open.
  if (!_devChanged.IsActive())
    _devChanged = DevManager::OnDevChanged.Subscribe([this](bool) { ChangeDevVisible(); });
  // The event reports changes only, so the current state is applied by hand on every open.
  ChangeDevVisible();
  if (ThemeTabSystem* themes = _parts.themeTabs) {
    if (!_themesSetUp) {
      _themesSetUp = true;
      // The tabs need their chapter data and window manager before the one-time setup runs; the
      // Initialize below it runs on every open.
      themes->SetChaptersCompleted(_n->chaptersCompleted);
      themes->SetWindowsManager(_windowsManager);
      themes->FirstInitialize();
    }
    themes->Initialize();
  }
}

// OnStartShow calls this once, guarded by _wired: a second pass would subscribe every control
// again, and one flick would then be applied and reported twice. A null part is skipped, so a
// layout may leave controls out.
void SettingsWindow::WireControls() {
  _wired = true;
  auto toggle = [this](Toggle* t, std::string prefix, std::function<void(bool)> effect) {
    if (!t) return;
    _controls += t->OnValueChanged.Subscribe([this, prefix, effect](bool value) {
      // The prefix and the new state make the action name: "sound_" and true give "sound_on".
      effect(value);
      Send(prefix + OnOff(value));
    });
  };
  toggle(_parts.sounds, "sound_", [](bool v) { AudioManager::SetSoundsEnabled(v); });
  toggle(_parts.music, "music_", [](bool v) { AudioManager::SetMusicEnabled(v); });
  toggle(_parts.vibration, "vibration_", [](bool v) { VibrationManager::SetEnabledSettings(v); });
  toggle(_parts.zoomTiles, "zoomtiles_", [](bool v) { RemoteConfigManager::SetLocalBool(RemoteKey::zoomtiles, v); });
  toggle(_parts.autoSwitch, "auto_switch_", [this](bool v) {
    if (_n->setAutoSwitch) _n->setAutoSwitch(v);
  });
  auto button = [this](Button* b, std::function<void()> effect) {
    if (b) _controls += b->OnClick.Subscribe(std::move(effect));
  };
  // Support, terms and privacy open their mail or page through their own link parts.
  button(_parts.support, [this] { Send("support"); });
  button(_parts.faq, [this] {
    Send("faq");
    if (_n->openHelp) _n->openHelp();
  });
  button(_parts.terms, [this] { Send("terms"); });
  button(_parts.privacy, [this] { Send("privacy"); });
  button(_parts.gameCenterLogin, [this] { LoginGameCenter(); });
  button(_parts.gameCenterAchievements, [this] { ShowAchievementsUI(); });
  button(_parts.gameCenterLeaderboards, [this] { ShowLeaderboardsUI(); });
  button(_parts.devAreaLeft, [this] { OnDevButtonClicked(0); });
  button(_parts.devAreaRight, [this] { OnDevButtonClicked(1); });

  // The developer buttons answer only in developer mode, hidden panel or not.
  button(_parts.openAllChapters, [this] {
    if (!DevManager::IsDev()) return;
    DevManager::SetChaptersUnlock(!DevManager::IsChapterUnlocked());
    // Read back after the flip, so the toast names the new state.
    Toast("Success", "All unlocked " + OnOffTitle(DevManager::IsChapterUnlocked()));
  });
  button(_parts.randomLevel, [this] {
    if (!DevManager::IsDev()) return;
    DevManager::SetRandomOnlyLevel(!DevManager::IsRandomLevelOnly());
    Toast("Success", "All Levels Random: " + OnOffTitle(DevManager::IsRandomLevelOnly()));
  });
  button(_parts.startCustomLevel, [this] {
    if (DevManager::IsDev()) StartCustomLevel();
  });
  button(_parts.testVideo, [this] {
    if (DevManager::IsDev() && _n->testVideo) _n->testVideo();
  });
  button(_parts.notifications, [this] {
    if (DevManager::IsDev()) ToggleNotificationList();
  });
  // The typed link goes the way of an outside link: the link manager checks it as any other.
  button(_parts.openLink, [this] {
    if (!DevManager::IsDev() || !_parts.linkInput || !_n->openLink) return;
    const std::string url = _parts.linkInput->Text();
    if (url.empty()) return;
    _n->openLink(url);
  });
}

void SettingsWindow::ToggleNotificationList() {
  if (!_parts.notificationList) return;
  if (_parts.notificationList->ActiveSelf()) {
    _parts.notificationList->SetActive(false);
    return;
  }
  // Built again on each opening, so the rows show what is scheduled at that moment; a list left
  // open does not follow later changes.
  BuildNotificationRows();
  _parts.notificationList->SetActive(true);
}

void SettingsWindow::BuildNotificationRows() {
  Node& list = *_parts.notificationList;
  // The click subscriptions are dropped before the old buttons go, and the ids with them, so both
  // collections describe just the rows built below.
  _rowClicks.Clear();
  _listedIds.clear();
  // The old rows go at the end of the frame; the new ones are built on a fresh node.
  if (_rows) _rows->Destroy();
  _rows = list.CreateChild("Rows");
  _rows->Stretch();
  std::vector<ScheduledNotificationLine> lines;
  if (_n->scheduledNotifications) lines = _n->scheduledNotifications();
  constexpr float RowHeight = 84, Gap = 8, Top = 90;
  // Rows hang from the list's top centre and count from 0: row 2 starts 90 + 2 x (84 + 8) = 274
  // below the top edge. Taking 40 off the width leaves 20 free on each side. A tappable row
  // returns its button, a plain notice returns null.
  auto row = [&](int index, const std::string& text, bool tappable) {
    Node* r = _rows->CreateChild("Row" + std::to_string(index));
    r->SetAnchors({0.5f, 1}, {0.5f, 1});
    r->SetPivot({0.5f, 1});
    r->SetSizeDelta({list.RectSize().x - 40, RowHeight});
    r->SetAnchoredPosition({0, -(Top + index * (RowHeight + Gap))});
    auto* back = r->AddComponent<Image>(nullptr, tappable ? Color(0.20f, 0.60f, 0.86f) : Color(0.50f, 0.55f, 0.55f));
    Node* t = r->CreateChild("Text");
    t->Stretch();
    t->SetOffsetMin({16, 0});
    // Three wrapped lines of the small size fit a row: a notification line with its data runs long.
    auto* label = t->AddComponent<Label>(text, 18, Color::White());
    label->SetAlignment(TextAnchor::MiddleLeft);
    label->SetWrap(true);
    // The text takes no taps itself, so they reach the coloured image behind it, which is the
    // button's graphic.
    label->SetRaycastTarget(false);
    if (!tappable) return static_cast<Button*>(nullptr);
    auto* b = r->AddComponent<Button>();
    b->SetTargetGraphic(back);
    return b;
  };
  if (lines.empty()) row(0, "No notifications scheduled", false);
  // Lines past the limit get no row of their own. With three too many, the closing notice takes
  // the next index and starts with "... and 3 more".
  const int shown = std::min(static_cast<int>(lines.size()), MaxListedNotifications);
  for (int i = 0; i < shown; ++i) {
    // Copied into the click handler, because the vector of lines is gone by the time a row is
    // tapped.
    const int id = lines[i].id;
    _listedIds.push_back(id);
    Button* b = row(i, lines[i].text, true);
    _rowClicks += b->OnClick.Subscribe([this, id] {
      if (!DevManager::IsDev()) return;
      if (_parts.notificationList) _parts.notificationList->SetActive(false);
      if (_n->tapNotification) _n->tapNotification(id);
    });
  }
  if (static_cast<int>(lines.size()) > shown)
    row(shown, "... and " + std::to_string(lines.size() - shown) + " more (zendalo --list-notifications)", false);
}

void SettingsWindow::StartCustomLevel() {
  if (!_parts.levelIdInput) return;
  const std::optional<int> id = _parts.levelIdInput->IntValue();
  if (!id) return;  // not a whole number: nothing
  // Without a callback to check levels, any id counts as wrong, so an unchecked id is neither
  // written nor started.
  if (!_n->levelExists || !_n->levelExists(*id)) {
    _parts.levelIdInput->SetText("");
    Toast("Error", "Wrong level Id");
    return;
  }
  // Written before the trip to the menu: the start callback takes no id and runs after this.
  if (_n->writeCustomLevel) _n->writeCustomLevel(*id);
  if (!_n->toMenuFast) return;
  Sequence toMenu = _n->toMenuFast();
  // A copy, so the step needs neither this window nor _n when the trip to the menu ends. With a
  // live sequence the start is its last step; with an empty one it runs at once.
  auto start = _n->startCustomLevel;
  if (toMenu)
    toMenu.AppendCallback([start] {
      if (start) start();
    });
  else if (start)
    start();
}

void SettingsWindow::Toast(const std::string& title, const std::string& text) {
  if (!_windowsManager) return;
  if (auto* toast = _windowsManager->OpenWindow<ToastInfoWindow>()) toast->Initialize(title, text, "Ok", nullptr);
}

// Runs on each open and on each OnDevChanged; it reads the flag itself and ignores its argument.
// With developer mode off it drops the four test subscriptions, with it on it renews them. An open
// notification list stays open only in developer mode.
void SettingsWindow::ChangeDevVisible(bool) {
  const bool dev = DevManager::IsDev();
  if (_parts.devPanel) _parts.devPanel->SetActive(dev);
  if (_parts.notificationList && (!dev || !_parts.notificationList->ActiveSelf()))
    _parts.notificationList->SetActive(false);
  if (!dev) {
    _anrClick = {};
    _crashClick = {};
    _themesClick = {};
    _sliderChange = {};
    return;
  }
  // Set, never added: each open would otherwise add one more run of every tap.
  if (_parts.testAnr) _anrClick = _parts.testAnr->OnClick.Subscribe([this] {
    if (_n->testAnr) _n->testAnr();
  });
  if (_parts.testCrash) _crashClick = _parts.testCrash->OnClick.Subscribe([this] { TestCrash(); });
  if (_parts.testThemes) _themesClick = _parts.testThemes->OnClick.Subscribe([this] { TestThemeReward(); });
  if (_parts.fieldAnimationSlider) {
    // The current number is put on the slider silently, so showing the panel does not count as a
    // choice.
    _parts.fieldAnimationSlider->SetValueWithoutNotify(static_cast<float>(FieldRenderer::AnimationType));
    _sliderChange =
        _parts.fieldAnimationSlider->OnValueChanged.Subscribe([this](float v) { OnChangeFieldAnimation(v); });
  }
  if (_parts.fieldAnimationText) _parts.fieldAnimationText->SetText(std::to_string(FieldRenderer::AnimationType));
}

void SettingsWindow::TestCrash() {
  // The crash report gets the exception; nothing may escape a frame, so the game goes on.
  try {
    throw std::runtime_error(CrashMessage);
  } catch (...) {
    ReportException(std::current_exception());
  }
}

void SettingsWindow::TestThemeReward() {
  // A local value wins over the remote one. Further on only the number of entries matters, not
  // their keys or values.
  const std::string text = RemoteConfigManager::HasLocalKey(RemoteKey::themes)
                               ? RemoteConfigManager::GetLocalString(RemoteKey::themes)
                               : RemoteConfigManager::GetString(RemoteKey::themes);
  const std::map<int, int> themes = StringExtensions::ToIntDictionary(text);
  ++_currentThemeId;
  if (_currentThemeId >= static_cast<int>(themes.size())) _currentThemeId = 1;
  // Tested before the lock is taken, so leaving here owes no release.
  if (!_n->showTheme) return;
  // The lock is taken here and given back once the popup has shown (the popup balances its own).
  if (_n->lock) _n->lock();
  Sequence s = _tweens.CreateSequence();
  // When no popup tween comes back, the sequence is just the half-second pause and the unlock.
  if (Tween shown = _n->showTheme(_currentThemeId)) s.Append(shown);
  s.AppendInterval(0.5f);
  auto unlock = _n->unlock;
  bool released = false;
  auto release = [unlock, released]() mutable {
    if (released) return;
    released = true;
    if (unlock) unlock();
  };
  s.AppendCallback(release);
  s.OnKill(release);
}

// The cast drops the fraction, so 2.9 selects animation 2. The number is static in FieldRenderer,
// so it outlasts this window.
void SettingsWindow::OnChangeFieldAnimation(float value) {
  FieldRenderer::AnimationType = static_cast<int>(value);
  if (_parts.fieldAnimationText) _parts.fieldAnimationText->SetText(std::to_string(FieldRenderer::AnimationType));
}

// The gesture is GestureTaps taps on the left area (0), then as many on the right (1). If
// GestureTaps were 3, the order 0 0 0 1 1 1 would flip the mode. A fourth left tap would break the
// series and count as the first of a new one; a right tap that comes too early only resets it.
void SettingsWindow::OnDevButtonClicked(int btnIndex) {
  if (!DevManager::SwitchesAllowed()) return;
  // The time runs from the first tap, not the latest. An expired series is reset before the
  // expected area is worked out, so this tap is judged as a first one.
  if (_gestureTaps > 0 && _clock - _gestureStart > GestureSeconds) _gestureTaps = 0;
  const int expected = _gestureTaps < GestureTaps ? 0 : 1;
  if (btnIndex != expected) {
    _gestureTaps = 0;
    if (btnIndex != 0) return;
  }
  if (_gestureTaps == 0) _gestureStart = _clock;
  if (++_gestureTaps < 2 * GestureTaps) return;
  _gestureTaps = 0;
  DevManager::SetDev(!DevManager::IsDev());
  Toast("Success", "Test mode " + OnOffTitle(DevManager::IsDev()));
}

// The gesture's clock is a sum of frame times, so it advances only while this window is updated.
void SettingsWindow::Update(float deltaTime) { _clock += deltaTime; }

void SettingsWindow::LoginGameCenter() {
  // A missing connection check counts as offline.
  if (!_n->isConnected || !_n->isConnected()) {
    if (_n->openNoConnection) _n->openNoConnection();
    return;
  }
  if (!_n->authenticate) return;
  // Off until the answer comes, so a second tap cannot start another sign-in meanwhile.
  if (_parts.gameCenterLogin) _parts.gameCenterLogin->SetInteractable(false);
  LifetimeHandle alive = GetNode().Handle();
  _n->authenticate([this, alive](bool success) {
    // The answer may come after the window's node is gone, so the handle is tested before anything
    // is read through the captured pointer.
    if (!alive.IsAlive()) return;
    if (success) UpdateGameCenterView();
    // Done after a failure too, so the player can try again.
    if (_parts.gameCenterLogin) _parts.gameCenterLogin->SetInteractable(true);
  });
}

// The login button shows exactly when the other two are hidden. A missing signedIn callback counts
// as signed out.
void SettingsWindow::UpdateGameCenterView() {
  const bool signedIn = _n->signedIn && _n->signedIn();
  if (_parts.gameCenterLogin) _parts.gameCenterLogin->GetNode().SetActive(!signedIn);
  if (_parts.gameCenterAchievements) _parts.gameCenterAchievements->GetNode().SetActive(signedIn);
  if (_parts.gameCenterLeaderboards) _parts.gameCenterLeaderboards->GetNode().SetActive(signedIn);
}

void SettingsWindow::ShowAchievementsUI() {
  if (_n->sendGameCenterOpen) _n->sendGameCenterOpen("achievements");
  if (_n->openAchievements) _n->openAchievements();
}

void SettingsWindow::ShowLeaderboardsUI() {
  if (_n->sendGameCenterOpen) _n->sendGameCenterOpen("leaderboard");
  if (_n->openLeaderboards) _n->openLeaderboards();
}

void SettingsWindow::OnStartShow() {
  if (!_wired) WireControls();
  // The values are set without notifying: a normal set would run the handlers from WireControls,
  // writing settings back and reporting changes the player never made.
  if (_parts.sounds) _parts.sounds->SetIsOnWithoutNotify(AudioManager::SoundsEnabled());
  if (_parts.music) _parts.music->SetIsOnWithoutNotify(AudioManager::MusicEnabled());
  if (_parts.vibrationRow) _parts.vibrationRow->SetActive(VibrationManager::IsSupport());
  if (_parts.vibration) _parts.vibration->SetIsOnWithoutNotify(VibrationManager::EnabledSettings());
  if (_parts.zoomTiles) _parts.zoomTiles->SetIsOnWithoutNotify(RemoteConfigManager::GetLocalBool(RemoteKey::zoomtiles));
  // A negative level hides the row: -1 hides it, 0 shows it.
  if (_parts.autoSwitchRow) _parts.autoSwitchRow->SetActive(RemoteConfigManager::GetInt(RemoteKey::autoswitch_lvl) >= 0);
  if (_parts.autoSwitch) _parts.autoSwitch->SetIsOnWithoutNotify(_n->autoSwitch && _n->autoSwitch());
  // The silent sets above raise no change event, so each switch's look is brought in line by hand.
  for (Toggle* t : {_parts.sounds, _parts.music, _parts.vibration, _parts.zoomTiles, _parts.autoSwitch})
    if (t)
      if (auto* look = t->GetNode().GetComponent<SwitchToggle>()) look->Sync(t->IsOn());
  UpdateGameCenterView();
  if (_n->signals) _n->signals->Fire(PauseTilesAnimation(true));
}

void SettingsWindow::OnBack() {
  if (_windowsManager) {
    Sequence closing = _windowsManager->CloseLast();
    // The tile pause sent by OnStartShow is lifted as the last step of the closing. The bus
    // pointer is copied out, so that step does not read this window.
    SignalBus* signals = _n->signals;
    if (closing)
      closing.AppendCallback([signals] {
        if (signals) signals->Fire(PauseTilesAnimation(false));
      });
  }
  // This part does not wait for the closing sequence; the placement depends on whether a level is
  // active now.
  const bool inLevel = _n->levelActive && _n->levelActive();
  if (_n->showInterstitial) _n->showInterstitial(inLevel ? Placement::settings : Placement::settings_1);
}

// The panel rests at 0 when shown and at its own height when hidden, so one 900 high slides
// between 0 and 900. The height is read on each call and so follows the layout.
float SettingsWindow::HiddenY() const { return _parts.topPanel ? _parts.topPanel->RectSize().y : 0.0f; }

void SettingsWindow::HideFast() {
  if (_parts.topPanel) _parts.topPanel->SetAnchoredPosition({_parts.topPanel->AnchoredPosition().x, HiddenY()});
  BaseWindow::HideFast();
}

void SettingsWindow::ShowFast() {
  if (_parts.topPanel) _parts.topPanel->SetAnchoredPosition({_parts.topPanel->AnchoredPosition().x, 0});
  BaseWindow::ShowFast();
}

// The slide starts from wherever the panel stands, so Hide or HideFast must have moved it out for
// the full travel to be seen.
Tween SettingsWindow::Show() {
  Sequence s = NewSequence();
  if (_parts.topPanel) s.Append(DOAnchorPosY(_tweens, *_parts.topPanel, 0, SlideSeconds).SetEase(Ease::OutCubic));
  // Joined, so the base window's show runs alongside the slide.
  s.Join(BaseWindow::Show());
  return s;
}

Tween SettingsWindow::Hide() {
  Sequence s = NewSequence();
  if (_parts.topPanel)
    s.Append(DOAnchorPosY(_tweens, *_parts.topPanel, HiddenY(), SlideSeconds).SetEase(Ease::InCubic));
  // Appended, unlike in Show: the base window's hide waits until the panel has slid out, which
  // keeps the slide visible.
  s.Append(BaseWindow::Hide());
  return s;
}
