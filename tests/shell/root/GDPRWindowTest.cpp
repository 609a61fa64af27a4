// The consent window's statics: the start check that lets a returning player through without the
// window, and the accept callbacks kept until a window takes them.
#include "shell/consent/GDPRWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"

namespace {

// The window's state is static and its answer lives in the player prefs, so each test gets an
// empty in-memory store and reset statics, and puts the earlier store back afterwards.
class GDPRWindowTest : public ::testing::Test {
 protected:
  // Install hands back the store that was in place. It is kept here so the destructor can return
  // it.
  GDPRWindowTest() : previous(engine::PlayerPrefs::Install(engine::PrefsStore::OpenInMemory())) {
    GDPRWindow::ResetStatics();
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    DDebug::SetSink([this](DDebug::LogLevel, std::string_view, std::string_view text) { log.emplace_back(text); });
  }
  ~GDPRWindowTest() override {
    // The sink writes to this object's log, so it is removed before the log is destroyed.
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
    GDPRWindow::ResetStatics();
    engine::PlayerPrefs::Install(std::move(previous));
  }
  std::unique_ptr<engine::PrefsStore> previous;
  std::vector<std::string> log;
};

TEST_F(GDPRWindowTest, TheStartCheckAcceptsOnlyAReturningPlayerWithoutAStoredAnswer) {
  // A missing key and a stored 0 are different cases: session 3 without a key ends accepted,
  // session 3 with a 0 stays refused. In session 0 nothing is accepted on the player's behalf, but
  // a stored 1 still counts.
  const struct {
    const char* name;
    int session;
    std::optional<int> stored;  // the key's value before the check; none: no key
    bool accepted;              // after the check
    const char* lastLine;
  } cases[] = {
      {"a new installation", 0, std::nullopt, false, "[GDPR] session = 0"},
      {"a new installation that answered", 0, 1, true, "[GDPR] session = 0"},
      {"a returning player without the key", 3, std::nullopt, true, "[GDPR] session = 3, accepted was = False"},
      {"a returning player who has not accepted", 3, 0, false, "[GDPR] session = 3, accepted = False"},
      {"a returning player who has accepted", 1, 1, true, "[GDPR] session = 1, accepted = True"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the key the previous case left, or "no key" would read the old answer.
    engine::PlayerPrefs::DeleteAll();
    if (c.stored) engine::PlayerPrefs::SetInt("gdpr_accept_value", *c.stored);
    log.clear();
    GDPRWindow::CheckAlreadyAccepted(c.session);
    EXPECT_EQ(GDPRWindow::GDPRAccepted(), c.accepted);
    EXPECT_EQ(GDPRWindow::IsAllAccepted(), c.accepted);
    // Reading the first or last line of an empty log would be undefined, so the test stops here
    // instead.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "[GDPR] session = " + std::to_string(c.session));
    // For session 0 the expected last line equals the first one, which shows that no line about
    // acceptance follows.
    EXPECT_EQ(log.back(), c.lastLine);
  }
}

TEST_F(GDPRWindowTest, AcceptCallbacksAddedBeforeAnyWindowWaitForTheWindowInTheirOrder) {
  std::vector<int> ran;
  GDPRWindow::AddAcceptCallbackAction([&] { ran.push_back(1); });
  GDPRWindow::AddAcceptCallbackAction(nullptr);  // nothing to keep
  GDPRWindow::AddAcceptCallbackAction([&] { ran.push_back(2); });
  // Three calls but two entries: the null one is dropped when it is added, so whoever takes the
  // list can call each entry unchecked.
  EXPECT_EQ(GDPRWindow::PendingAcceptCallbacks(), 2u);
  EXPECT_TRUE(ran.empty()) << "run only when the player accepts";
  // Here the test plays the window's part. Taking the list empties it, so a second window would
  // not run the same callbacks again.
  for (auto& callback : GDPRWindow::TakeAcceptCallbacks()) callback();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(GDPRWindow::PendingAcceptCallbacks(), 0u) << "taken once";
}

}  // namespace
