/*
 * Drives the settings window through a shared fixture: a test opens the window, works its toggles
 * and buttons as a player would, and compares the actions, pauses, interstitials and help openings
 * the fixture recorded with the values stored and shown. Opening and closing run over frames, so
 * checks placed before Settle pin down what must happen at once, and checks after it what holds
 * when the movement has ended. The records grow from step to step, so loops that press or close
 * repeatedly clear them before each round.
 */
#include <gtest/gtest.h>

#include "foundation/device/vibration/VibrationManager.h"
#include "tests/shell/settings/SettingsFixture.h"

namespace settings_test {
namespace {

using P = SettingsWindow::Parts;

TEST_F(SettingsFixture, EachSwitchStoresItsValueAndReportsItsAction) {
  SettingsWindow& w = Open();
  struct Case {
    engine::Toggle* P::*toggle;
    bool value;
    const char* action;
    std::function<bool()> stored;  // the stored value now
  };
  // The lookup is deferred: the inner lambda reads the store when stored() is called, after the
  // toggle has changed, not while the table is being built. It copies which, because the outer
  // lambda's parameter is gone by then.
  auto device = [this](DeviceSwitch which) {
    return [this, which] { return switches.Store.GetLocalBool(which); };
  };
  auto zoom = [] { return RemoteConfigManager::GetLocalBool(RemoteKey::zoomtiles); };
  const Case cases[] = {
      {&P::sounds, false, "sound_off", device(DeviceSwitch::Sound)},
      {&P::sounds, true, "sound_on", device(DeviceSwitch::Sound)},
      {&P::music, false, "music_off", device(DeviceSwitch::Music)},
      {&P::music, true, "music_on", device(DeviceSwitch::Music)},
      {&P::vibration, false, "vibration_off", device(DeviceSwitch::Vibration)},
      {&P::vibration, true, "vibration_on", device(DeviceSwitch::Vibration)},
      {&P::zoomTiles, false, "zoomtiles_off", zoom},
      {&P::zoomTiles, true, "zoomtiles_on", zoom},
      {&P::autoSwitch, false, "auto_switch_off", [this] { return autoSwitch; }},
      {&P::autoSwitch, true, "auto_switch_on", [this] { return autoSwitch; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    engine::Toggle* t = w.GetParts().*c.toggle;
    ASSERT_NE(t, nullptr);
    // Puts the toggle on the opposite value without a callback, so the SetIsOn below is a real
    // change whatever was stored before. For "sound_on" the toggle goes silently to false first,
    // and the step from false to true is what reports.
    t->SetIsOnWithoutNotify(!c.value);
    actions.clear();
    t->SetIsOn(c.value);  // as a tap
    // Comparing the whole list also catches an action that is reported twice.
    EXPECT_EQ(actions, std::vector<std::string>{c.action});
    EXPECT_EQ(c.stored(), c.value);
  }
  // They act at once: muted sounds, the music switch, the vibration switch.
  w.GetParts().sounds->SetIsOn(false);
  // The table left each of these switches on true, so turning it off here is a change and not a
  // repeat.
  w.GetParts().music->SetIsOn(false);
  w.GetParts().vibration->SetIsOn(false);
  EXPECT_FALSE(AudioManager::SoundsEnabled());
  EXPECT_FALSE(AudioManager::MusicEnabled());
  EXPECT_FALSE(VibrationManager::EnabledSettings());
}

TEST_F(SettingsFixture, EachButtonReportsItsActionAndHelpOpensTheHelp) {
  SettingsWindow& w = Open();
  const std::pair<engine::Button* P::*, const char*> cases[] = {
      {&P::support, "support"}, {&P::faq, "faq"}, {&P::terms, "terms"}, {&P::privacy, "privacy"}};
  for (const auto& [button, action] : cases) {
    actions.clear();
    ASSERT_NE(w.GetParts().*button, nullptr) << action;
    (w.GetParts().*button)->Press();
    EXPECT_EQ(actions, std::vector<std::string>{action});
  }
  // The loop does not reset this counter, so it covers all four presses: exactly one of them
  // opened the help.
  EXPECT_EQ(helpOpened, 1);
}

TEST_F(SettingsFixture, ShowingSetsTheSwitchesSilentlyAndPausesTheBoard) {
  // The stored values are mixed on purpose, two on and two off, so a window that ignored them and
  // showed every switch alike would fail.
  AudioManager::SetSoundsEnabled(false);
  VibrationManager::SetEnabledSettings(true);
  RemoteConfigManager::SetLocalBool(RemoteKey::zoomtiles, true);
  autoSwitch = false;
  SettingsWindow& w = Open("game");
  // Filling the switches from the stored values must not notify; otherwise opening the window
  // would report actions such as "sound_off" that nobody tapped.
  EXPECT_TRUE(actions.empty());
  EXPECT_EQ(shown, std::vector<std::string>{"game"});
  EXPECT_EQ(pauses, std::vector<bool>{true});
  const P& parts = w.GetParts();
  EXPECT_FALSE(parts.sounds->IsOn());
  EXPECT_TRUE(parts.vibration->IsOn());
  EXPECT_TRUE(parts.zoomTiles->IsOn());
  EXPECT_FALSE(parts.autoSwitch->IsOn());
  // The switches show those values at once.
  auto* sound = parts.sounds->GetNode().GetComponent<SwitchToggle>();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->State(), "switch-off");
  EXPECT_FLOAT_EQ(sound->GetLook().knob->AnchoredPosition().x, sound->GetLook().offX);
}

TEST_F(SettingsFixture, BackClosesThenResumesTheBoardAndAsksForTheInterstitialOfWhereItWas) {
  // Closing inside a level asks for the settings placement, and closing elsewhere for settings_1.
  for (const auto& [level, placement] : {std::pair{true, Placement::settings}, std::pair{false, Placement::settings_1}}) {
    SCOPED_TRACE(level);
    inLevel = level;
    interstitials.clear();
    pauses.clear();
    SettingsWindow& w = Open();
    w.OnBack();
    EXPECT_EQ(interstitials, std::vector<Placement>{placement});  // asked at once
    EXPECT_EQ(pauses, std::vector<bool>{true});                   // not before the close ends
    Settle();
    EXPECT_EQ(wm->Depth(), 0u);
    // The pause comes from the opening and the resume from the end of the close; a board resumed
    // twice would fail here too.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  }
}

TEST_F(SettingsFixture, TheAutomaticSwitchRowFollowsItsUnlockLevel) {
  for (const auto& [value, visible] : {std::pair{"-1", false}, std::pair{"0", true}, std::pair{"10", true}}) {
    SCOPED_TRACE(value);
    // Set before the window opens, since the row's visibility is checked right after opening. -1
    // hides the row, while 0 and 10 both show it.
    remote.Remote("autoswitch_lvl", value);
    SettingsWindow& w = Open();
    EXPECT_EQ(w.GetParts().autoSwitchRow->ActiveSelf(), visible);
    w.OnBack();
    Settle();
  }
}

TEST_F(SettingsFixture, TheHeaderSlidesInFromAboveAndOutAgain) {
  // Opened without settling, because the first check needs the header still on its way.
  SettingsWindow* w = SettingsButton::Open(*wm, &n, "main");
  ASSERT_NE(w, nullptr);
  engine::Node& header = *w->GetParts().topPanel;
  const float height = header.RectSize().y;
  // With no height, the hidden and the resting position would be the same and the checks below
  // would prove nothing.
  ASSERT_GT(height, 0);
  Frame();
  EXPECT_GT(header.AnchoredPosition().y, 0);  // on its way down
  Settle();
  EXPECT_FLOAT_EQ(header.AnchoredPosition().y, 0);
  w->OnBack();
  Settle();
  EXPECT_FLOAT_EQ(header.AnchoredPosition().y, height);
}

TEST_F(SettingsFixture, SwitchJumpsOnItsFirstChangeAndSlidesLater) {
  SettingsWindow& w = Open();
  engine::Toggle* t = w.GetParts().music;
  auto* sw = t->GetNode().GetComponent<SwitchToggle>();
  const SwitchToggle::Look& look = sw->GetLook();
  // Opening the window does not count as the first change, so the jump is still to come.
  ASSERT_FALSE(sw->Initialized());
  t->SetIsOn(!t->IsOn());
  EXPECT_TRUE(sw->Initialized());
  EXPECT_FLOAT_EQ(look.knob->AnchoredPosition().x, t->IsOn() ? look.onX : look.offX);  // at once
  const bool next = !t->IsOn();
  t->SetIsOn(next);
  EXPECT_EQ(sw->State(), SwitchToggle::StateName(next));
  // The state name changes at once but the knob follows over frames, so the choice is reversed
  // here: when next is true the knob is still at offX, and only after Settle at onX.
  EXPECT_FLOAT_EQ(look.knob->AnchoredPosition().x, next ? look.offX : look.onX);  // still where it was
  Settle();
  EXPECT_FLOAT_EQ(look.knob->AnchoredPosition().x, next ? look.onX : look.offX);
}

TEST_F(SettingsFixture, SignInOfflineOpensTheNoConnectionWindowWithoutAskingThePlatform) {
  int platformCalls = 0, noConnection = 0;
  bool online = false;
  // Keeps the platform's answer back, so the test decides when it arrives and can look at the
  // button while it waits.
  std::function<void(bool)> pending;
  n.isConnected = [&] { return online; };
  n.authenticate = [&](std::function<void(bool)> answer) {
    ++platformCalls;
    pending = std::move(answer);
  };
  n.openNoConnection = [&] { ++noConnection; };
  SettingsWindow& w = Open();
  engine::Button* login = w.GetParts().gameCenterLogin;
  login->Press();
  EXPECT_EQ(noConnection, 1);
  EXPECT_EQ(platformCalls, 0);
  online = true;
  login->Press();
  EXPECT_EQ(platformCalls, 1);
  EXPECT_FALSE(login->Interactable());  // until the answer
  // A refused sign-in gives the button back, enabled and still visible, so the player can try
  // again.
  pending(false);
  EXPECT_TRUE(login->Interactable());
  EXPECT_TRUE(login->GetNode().ActiveSelf());
}

}  // namespace
}  // namespace settings_test
