/*
 * Runs the consent and rate-us windows in a live window manager and checks what they report, store
 * and open. The constructor fills two sets of callbacks that write into vectors and counters, then
 * binds them before a window opens; a test presses buttons or calls the window and compares those
 * records. Accepted state and pending callbacks are reached through static members of GDPRWindow,
 * so they are shared between tests unless reset. Closing takes frames, so a test calls Settle
 * before it looks at what a closed window left behind.
 */
#include <gtest/gtest.h>

#include "shell/consent/GDPRWindow.h"
#include "shell/consent/RateUsWindow.h"
#include "shell/consent/RichTextLinker.h"
#include "tests/shell/settings/SettingsFixture.h"

namespace consent_test {
namespace {

class ConsentTest : public settings_test::SettingsFixture {
 public:
  // The statics are reset first, before anything of this test touches them. Each struct is filled
  // before it is bound, so it makes no difference whether Bind copies it or refers to it. The
  // language callback reads the member when called, which lets a test change the language between
  // two windows.
  ConsentTest() {
    GDPRWindow::ResetStatics();
    g.sendShown = [this] { events.push_back("shown"); };
    g.sendAction = [this](std::string_view a) { events.push_back(std::string(a)); };
    g.openUrl = [this](const std::string& url) { opened.push_back(url); };
    g.termsUrl = "https://example.org/terms";
    g.privacyUrl = "https://example.org/privacy";
    g.language = [this] { return language; };
    g.setBannerActive = [this](bool on) { banners.push_back(on); };
    container.Bind(g);
    r.sendShown = [this](int level) { events.push_back("rr_shown " + std::to_string(level)); };
    r.sendAction = [this](int level, std::string_view a) {
      events.push_back("rr_action " + std::to_string(level) + " " + std::string(a));
    };
    r.storeShownNow = [this] { ++shownStored; };
    r.storeSubmitted = [this] { ++submitted; };
    r.openUrl = [this](const std::string& url) { opened.push_back(url); };
    r.storeLink = "market://details?id=com.example";
    container.Bind(r);
  }
  // The accept callbacks of a test capture its locals by reference, so none may stay pending in
  // the statics for the next test.
  ~ConsentTest() override { GDPRWindow::ResetStatics(); }

  // Returns the window after its opening has played, with onAccept as the step to run on
  // acceptance. Tests that count events clear them afterwards, because opening already reports
  // "shown".
  GDPRWindow& OpenConsent(std::function<void()> onAccept) {
    auto* w = wm->OpenWindow<GDPRWindow>();
    EXPECT_NE(w, nullptr);
    w->Initialize(std::move(onAccept));
    Settle();
    return *w;
  }

  GDPRWindow::Neighbours g;
  RateUsWindow::Neighbours r;
  std::vector<std::string> events, opened;
  std::vector<bool> banners;
  std::string language = "en";
  int shownStored = 0, submitted = 0;
};

TEST_F(ConsentTest, OnlyAPlayerFromBeforeTheConsentWindowCountsAsHavingAccepted) {
  struct Case {
    int session;
    bool key;     // a stored answer (accepted)
    bool marker;  // the install began with the consent window
    bool acceptedAfter;
    // The log line this check has to add exactly once.
    const char* line;
  };
  const Case cases[] = {
      {0, false, false, false, "[GDPR] session = 0"},
      {0, false, true, false, "[GDPR] session = 0"},
      {0, true, true, true, "[GDPR] session = 0"},
      {0, true, false, true, "[GDPR] session = 0"},
      {3, true, false, true, "[GDPR] session = 3, accepted = True"},
      {3, true, true, true, "[GDPR] session = 3, accepted = True"},
      {3, false, false, true, "[GDPR] session = 3, accepted was = False"},  // from before the window
      {3, false, true, false, "[GDPR] session = 3, accepted was = False"},  // quit before answering
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.session) + (c.key ? " key" : " no key") + (c.marker ? " marker" : " no marker"));
    // Rows must not inherit an answer or marker: a row with session 0 leaves the marker behind,
    // which would turn "from before the window" into "quit before answering".
    engine::PlayerPrefs::DeleteAll();
    if (c.key) GDPRWindow::SetGDPRAccepted(true);
    if (c.marker) engine::PlayerPrefs::SetInt(GDPRWindow::INSTALL_MARKER_KEY, 1);
    // Several rows expect the same text, and the count runs on across rows. The fourth session 0
    // row therefore compares with the count before its own call, not with 1.
    const int before = remote.Lines(c.line);
    GDPRWindow::CheckAlreadyAccepted(c.session);
    EXPECT_EQ(GDPRWindow::IsAllAccepted(), c.acceptedAfter);
    EXPECT_EQ(remote.Lines(c.line), before + 1);
    // The first session always leaves the marker.
    if (c.session == 0) {
      EXPECT_TRUE(engine::PlayerPrefs::HasKey(GDPRWindow::INSTALL_MARKER_KEY));
    }
  }
  // A new player: first session, quits, comes back: asked again.
  engine::PlayerPrefs::DeleteAll();
  // Session 0 leaves the marker, so session 1 finds a marker without an answer, as in the last row
  // of the table, and must not count it as acceptance.
  GDPRWindow::CheckAlreadyAccepted(0);
  GDPRWindow::CheckAlreadyAccepted(1);
  EXPECT_FALSE(GDPRWindow::IsAllAccepted());
}

TEST_F(ConsentTest, AcceptingStoresReportsClosesAndRunsEveryCallbackOnce) {
  std::vector<std::string> ran;
  // Added while no window exists, so the callback has to wait in static state until a window is
  // accepted.
  GDPRWindow::AddAcceptCallbackAction([&] { ran.push_back("ads"); });  // before any window
  GDPRWindow& w = OpenConsent([&] { ran.push_back("first"); });
  GDPRWindow::AddAcceptCallbackAction([&] { ran.push_back("links"); });
  w.Initialize([&] { ran.push_back("second"); });  // replaces the first new-game step
  EXPECT_TRUE(w.GetParts().gdprView->ActiveSelf());
  EXPECT_FALSE(w.GetParts().idfaView->ActiveSelf());
  // Drops the "shown" of the opening, so that "accept" is the sole event compared below.
  events.clear();
  w.GetParts().accept->Press();
  EXPECT_TRUE(GDPRWindow::GDPRAccepted());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(GDPRWindow::AcceptKey), 1);
  EXPECT_EQ(events, std::vector<std::string>{"accept"});
  // The step given to Initialize runs first and the added callbacks follow in the order they were
  // added. "first" is missing because the second Initialize took its place.
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "ads", "links"}));
  EXPECT_TRUE(banners.empty());  // not asked for
  Settle();
  EXPECT_EQ(wm->Depth(), 0u);
  // Emptied once run: a later close runs nothing again.
  w.OnClose();
  EXPECT_EQ(ran.size(), 3u);
  EXPECT_EQ(GDPRWindow::PendingAcceptCallbacks(), 0u);
}

TEST_F(ConsentTest, TheBannerComesOnOnlyWhenTheLevelStartAskedForIt) {
  for (bool ask : {false, true}) {
    SCOPED_TRACE(ask);
    // The first round stores an acceptance, so the second round would not start as an unanswered
    // player without this.
    engine::PlayerPrefs::DeleteAll();
    banners.clear();
    GDPRWindow::ActivateBannerOnExit = ask;
    GDPRWindow& w = OpenConsent(nullptr);
    w.AcceptGDPR();
    Settle();
    EXPECT_EQ(banners, ask ? std::vector<bool>{true} : std::vector<bool>{});
  }
}

TEST_F(ConsentTest, TheWindowIgnoresTheBackKeyAndHasNoBackButton) {
  GDPRWindow& w = OpenConsent(nullptr);
  EXPECT_FALSE(w.BackButtonEnabled());
  EXPECT_EQ(w.BackButtonView(), nullptr);
  keys.Release(SDLK_ESCAPE);
  Settle();
  EXPECT_EQ(FrontWindow(), GDPRWindow::WindowName);
  EXPECT_FALSE(GDPRWindow::GDPRAccepted());
}

TEST_F(ConsentTest, ChineseAndJapaneseTextHasNoLineSpacing) {
  for (const auto& [code, spacing] : {std::pair{"en", 8.0f}, std::pair{"zh", 0.0f}, std::pair{"ja", 0.0f}}) {
    SCOPED_TRACE(code);
    language = code;
    GDPRWindow& w = OpenConsent(nullptr);
    // OpenConsent has already initialized the window once, so the spacing is put back to 8 and
    // Initialize runs again. With "en" the 8 must survive; with "zh" or "ja" it must become 0.
    w.GetParts().description->SetLineSpacing(8);  // as the template has it
    w.Initialize(nullptr);
    EXPECT_FLOAT_EQ(w.GetParts().description->LineSpacing(), spacing);
  }
}

TEST_F(ConsentTest, EveryLinkIsReportedAndOnlyTermsAndPrivacyOpenAPage) {
  GDPRWindow& w = OpenConsent(nullptr);
  events.clear();
  RichTextLinker* rules = w.GetParts().rules;
  ASSERT_NE(rules, nullptr);
  // Three links give three events but two opened pages: an unknown id such as "other" is reported
  // and goes no further.
  for (const char* id : {"terms", "privacy", "other"}) rules->OnLink.Invoke(id);
  EXPECT_EQ(events, (std::vector<std::string>{"terms", "privacy", "other"}));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/terms", "https://example.org/privacy"}));
  // The rules text carries both links as spans the label can hit.
  const std::string& text = rules->GetNode().GetComponent<engine::Label>()->Text();
  EXPECT_NE(text.find("<link=\"terms\">"), std::string::npos);
  EXPECT_NE(text.find("<link=\"privacy\">"), std::string::npos);
}

TEST_F(ConsentTest, RateAndCancelBothCountAsAShowingAndAnswerOnceClosed) {
  struct Case {
    bool rate;
    const char* action;
    int submitted;
    std::vector<std::string> opened;
  };
  const Case cases[] = {{true, "rate", 1, {"market://details?id=com.example"}}, {false, "cancel", 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    events.clear();
    opened.clear();
    // The counters belong to the fixture and would add up over both rows.
    shownStored = submitted = 0;
    std::vector<bool> answers;
    auto* w = wm->OpenWindow<RateUsWindow>();
    ASSERT_NE(w, nullptr);
    w->Initialize(6, [&](bool rated) { answers.push_back(rated); });
    Settle();
    EXPECT_EQ(shownStored, 1);
    if (c.rate)
      w->RateButton()->Press();
    else
      w->BackButtonView()->Press();
    // Pressing starts the close, and the answer comes once the window has gone. A caller may
    // therefore rely on the window being out of the way when it is told.
    EXPECT_TRUE(answers.empty());  // not before it has closed
    Settle();
    EXPECT_EQ(wm->Depth(), 0u);
    EXPECT_EQ(answers, std::vector<bool>{c.rate});
    // The level passed to Initialize, 6 here, has to appear in both the showing and the action.
    EXPECT_EQ(events, (std::vector<std::string>{"rr_shown 6", std::string("rr_action 6 ") + c.action}));
    EXPECT_EQ(submitted, c.submitted);
    EXPECT_EQ(opened, c.opened);
  }
}

}  // namespace
}  // namespace consent_test
