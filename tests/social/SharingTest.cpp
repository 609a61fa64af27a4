// Shared pages, their outcomes, and the platform's game services.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "social/sharing/FacebookShareManager.h"
#include "social/sharing/SocialAuthenticateListener.h"
#include "social/sharing/SocialManager.h"
#include "social/sharing/SocialPlatformAndroid.h"
#include "social/sharing/SocialPlatformEditor.h"
#include "tests/support/log/LogCapture.h"

namespace social_test {
namespace {

using Corvanta::FacebookShareManager;
using Corvanta::FbShareResultType;
using Corvanta::FbShareType;

// One call of the analytics callback. The defaulted comparison lets whole vectors of reports be
// compared, which checks their number and order too.
struct Reported {
  FbShareType type;
  FbShareResultType result;
  std::string error;
  friend bool operator==(const Reported&, const Reported&) = default;
};

// A share call goes to the recording dialog and waits there. Answer then completes it, which adds
// a report and runs one of the two actions. The manager is static, so each test configures it
// anew.
class SharingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first host serves the prize and achievement pages, the second the collection and card
    // pages.
    ASSERT_TRUE(settings.SetShareHosts("https://share.zendalo.example", "https://cards.zendalo.example"));
    FacebookShareManager::Configure(&dialog, settings,
                                    [this](FbShareType t, FbShareResultType r, const std::string& e) {
                                      reports.push_back({t, r, e});
                                    });
  }
  // The manager was given the dialog's address and a callback that captures this, so it must drop
  // both before the fixture is destroyed.
  void TearDown() override { FacebookShareManager::Reset(); }
  // The action keeps a reference to the counter, so the counter has to outlive any share still
  // waiting for its answer.
  FacebookShareManager::Action Count(int& n) {
    return [&n] { ++n; };
  }

  Corvanta::CloudSettings settings;
  sdk::RecordingShareLinkDialog dialog;
  std::vector<Reported> reports;
  int successes = 0;
  int errors = 0;
};

// Share accepts this local type because it has a Key and a GetLevelForChapter. Chapters 0 to 4
// give level 1, and chapter 12 gives 12 / 5 + 1 = 3, hence the lvl3 in the link expected below.
struct Achievement {
  std::string Key;
  int GetLevelForChapter(int chapter) const { return chapter / 5 + 1; }
};

TEST_F(SharingTest, EachPageHasItsHostAndItsKeyEncoded) {
  EXPECT_EQ(FacebookShareManager::BLOCK_LINK(), "https://share.zendalo.example/share/prize");
  EXPECT_EQ(FacebookShareManager::ACHIEVEMENT_LINK("chapters", 3),
            "https://share.zendalo.example/share/achievement/chapters/lvl3");
  EXPECT_EQ(FacebookShareManager::COLLECTION_LINK("sea life"),
            "https://cards.zendalo.example/share/collection/sea%20life");
  // Slashes and the question mark are encoded while dots stay, so the key remains a single path
  // segment and can't start a query.
  EXPECT_EQ(FacebookShareManager::CARD_LINK("a/../b?c"),
            "https://cards.zendalo.example/share/card/a%2F..%2Fb%3Fc");

  Collections::CollectionInfo collection;
  collection.Key = "sea";
  Collections::CardInfo card;
  card.Key = "crab";
  FacebookShareManager::ShareBlock(nullptr);
  FacebookShareManager::Share(collection, nullptr, nullptr);
  FacebookShareManager::Share(card, nullptr, nullptr);
  FacebookShareManager::Share(Achievement{"chapters"}, 12, nullptr, nullptr);
  // A link given as a string is passed on unchanged and reported as custom_link.
  FacebookShareManager::Share("https://share.zendalo.example/any", nullptr, nullptr);
  std::vector<std::string> urls;
  for (const auto& c : dialog.shared) {
    urls.push_back(c.contentUrl);
    EXPECT_TRUE(c.title.empty() && c.description.empty() && c.photoUrl.empty());
  }
  EXPECT_EQ(urls, (std::vector<std::string>{"https://share.zendalo.example/share/prize",
                                            "https://cards.zendalo.example/share/collection/sea",
                                            "https://cards.zendalo.example/share/card/crab",
                                            "https://share.zendalo.example/share/achievement/chapters/lvl3",
                                            "https://share.zendalo.example/any"}));
  // Each call answers one waiting share, the oldest first, so the reported types come in the order
  // of sharing. The actions are null here, which does not stop the reports.
  for (int i = 0; i < 5; ++i) dialog.Answer({});
  std::vector<FbShareType> types;
  for (const auto& r : reports) types.push_back(r.type);
  EXPECT_EQ(types, (std::vector<FbShareType>{FbShareType::block, FbShareType::collection, FbShareType::card,
                                             FbShareType::achievement, FbShareType::custom_link}));
}

// A share succeeds only if it was not cancelled and carries no error. The cancel flag wins over an
// error text: "closed" with the flag set is reported as cancel, with the text kept. Both cancel
// and fail run the error action.
TEST_F(SharingTest, OutcomesReachAnalyticsAndOneOfTheActions) {
  struct Case {
    sdk::ShareLinkResult answer;
    Reported reported;
    int successes, errors;
  };
  const Case cases[] = {
      {{"", false, "post-1"}, {FbShareType::card, FbShareResultType::success, ""}, 1, 0},
      {{"", true, ""}, {FbShareType::card, FbShareResultType::cancel, ""}, 0, 1},
      {{"network down", false, ""}, {FbShareType::card, FbShareResultType::fail, "network down"}, 0, 1},
      {{"closed", true, ""}, {FbShareType::card, FbShareResultType::cancel, "closed"}, 0, 1},
  };
  Collections::CardInfo card;
  card.Key = "crab";
  for (const Case& c : cases) {
    reports.clear();
    successes = errors = 0;
    FacebookShareManager::Share(card, Count(successes), Count(errors));
    EXPECT_TRUE(reports.empty());  // nothing until the dialog answers
    // A true result shows that a share was waiting for this answer.
    ASSERT_TRUE(dialog.Answer(c.answer));
    EXPECT_EQ(reports, std::vector<Reported>{c.reported});
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(errors, c.errors);
  }
  // Without a dialog a share fails at once.
  FacebookShareManager::Configure(nullptr, settings,
                                  [this](FbShareType t, FbShareResultType r, const std::string& e) {
                                    reports.push_back({t, r, e});
                                  });
  reports.clear();
  successes = errors = 0;
  // The report and the error action both happen inside this call, so no Answer is needed before
  // the checks.
  FacebookShareManager::ShareBlock(Count(successes), Count(errors));
  EXPECT_EQ(reports,
            (std::vector<Reported>{{FbShareType::block, FbShareResultType::fail, "no share dialog"}}));
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(successes, 0);
}

TEST(FbShareNames, AnalyticsGetsTheNames) {
  EXPECT_STREQ(Corvanta::ToString(FbShareType::custom_link), "custom_link");
  EXPECT_STREQ(Corvanta::ToString(FbShareType::achievement), "achievement");
  EXPECT_STREQ(Corvanta::ToString(FbShareResultType::cancel), "cancel");
  // The value 9 matches no share type. It throws, so an unknown type can't reach analytics under a
  // made-up name.
  EXPECT_THROW(Corvanta::ToString(static_cast<FbShareType>(9)), std::out_of_range);
}

// ---- game services ----

class RecordingSocial final : public ISocial {
 public:
  bool ForceReportProgress() const override { return force; }
  void SetForceReportProgress(bool v) override { force = v; }
  bool LoginSuccessful() const override { return logged; }
  // The callback is dropped and only the silence flag is recorded, so this platform never answers
  // a request.
  void Authenticate(Callback, bool silence) override { authentications.push_back(silence); }
  void ReportProgress(const std::string& id, double progress, Callback) override {
    progressIds.emplace_back(id, progress);
  }
  void ReportScore(int64_t score, const std::string& board, Callback) override {
    scores.emplace_back(score, board);
  }
  bool force = false;
  bool logged = false;
  std::vector<bool> authentications;
  std::vector<std::pair<std::string, double>> progressIds;
  std::vector<std::pair<int64_t, std::string>> scores;
};

TEST(SocialManagerTest, RequestsReachThePlatformWithTheAchievementsId) {
  RecordingSocial social;
  Corvanta::SocialManager::Initialize(&social);
  EXPECT_EQ(social.authentications, std::vector<bool>{true});  // a silent sign-in at once
  Corvanta::SocialManager::ReportProgress("chapters", 3, 100.0, nullptr);
  // The score is larger than 32 bits can hold, so it would arrive changed if it were narrowed on
  // the way to the platform.
  Corvanta::SocialManager::ReportScore(1234567890123, Corvanta::SocialManager::STARS_LEADERBOARD_ID, nullptr);
  EXPECT_EQ(social.progressIds,
            (std::vector<std::pair<std::string, double>>{{"tiles.achievement.chapters.lvl3", 100.0}}));
  EXPECT_EQ(social.scores, (std::vector<std::pair<int64_t, std::string>>{{1234567890123, "leaderboard"}}));
  social.logged = true;
  EXPECT_TRUE(Corvanta::SocialManager::IsLogged());
  Corvanta::SocialManager::SetForceReportProgress(true);
  EXPECT_TRUE(social.force);
  // The manager holds a pointer to the local social object, so it is reset before that goes.
  // Without a platform it reports no login and answers a sign-in with false at once.
  Corvanta::SocialManager::Reset();
  EXPECT_FALSE(Corvanta::SocialManager::IsLogged());
  // It starts as true, so a false afterwards proves that the callback ran.
  bool answered = true;
  Corvanta::SocialManager::Authenticate([&](bool ok) { answered = ok; }, false);
  EXPECT_FALSE(answered);
}

TEST(SocialManagerTest, TheAndroidPlatformAnswersEveryRequestFalseAtOnce) {
  test_support::LogCapture log;
  Corvanta::SocialPlatformAndroid android;
  // This makes the object the platform of SocialManager and triggers the silent sign-in, which
  // accounts for the first of the four log lines counted below.
  android.Initialize();
  std::vector<bool> answers;
  const auto record = [&](bool ok) { answers.push_back(ok); };
  Corvanta::SocialManager::Authenticate(record, false);
  Corvanta::SocialManager::ReportProgress("chapters", 1, 50.0, record);
  Corvanta::SocialManager::ReportScore(10, "leaderboard", record);
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(Corvanta::SocialManager::IsLogged());
  EXPECT_EQ(log.Count("[Social] Platform not supported!"), 4u);  // the start-up sign-in too
  Corvanta::SocialManager::Reset();
}

TEST(SocialManagerTest, TheSimulationSucceedsWithin150MillisecondsAndAsksForProgressOncePerPlayer) {
  engine::ScopedPrefsStore prefs;
  auto clockSource = std::make_unique<engine::ManualClockSource>();
  // The pointer is taken before the runtime gets ownership. It stays valid as long as the runtime
  // lives.
  engine::ManualClockSource* clock = clockSource.get();
  engine::Runtime runtime(std::move(clockSource));
  // The two delays lie on either side of the limit: 0.15 s still succeeds and 0.16 s fails. They
  // are handed out in order, so the progress report gets the first and the score the second.
  std::vector<double> delays = {0.15, 0.16};
  size_t next = 0;
  std::string player = "ana";
  Corvanta::SocialPlatformEditor editor(
      runtime.Loop(),
      [&](double min, double max) {
        EXPECT_EQ(min, 0.01);
        EXPECT_EQ(max, 0.2);
        return delays[next++ % delays.size()];
      },
      [&] { return player; });
  std::vector<bool> answers;
  editor.Authenticate([&](bool ok) { answers.push_back(ok); }, true);
  EXPECT_TRUE(editor.LoginSuccessful());
  EXPECT_TRUE(editor.ForceReportProgress());  // a player not seen before
  // The flag is cleared by hand, so the next check shows whether a second sign-in of the same
  // player sets it again.
  editor.SetForceReportProgress(false);
  editor.Authenticate(nullptr, true);
  EXPECT_FALSE(editor.ForceReportProgress());  // the same player
  player = "ben";
  editor.Authenticate(nullptr, true);
  EXPECT_TRUE(editor.ForceReportProgress());

  editor.ReportProgress("tiles.achievement.chapters.lvl1", 100.0, [&](bool ok) { answers.push_back(ok); });
  editor.ReportScore(50, "leaderboard", [&](bool ok) { answers.push_back(ok); });
  // The clock moves after the frame has run, so only the next frame sees the new time. That is why
  // each step is followed by frame(0.0).
  const auto frame = [&](double seconds) {
    runtime.Loop().RunFrame();
    clock->Advance(seconds);
  };
  frame(0.14);
  frame(0.0);
  EXPECT_EQ(answers, std::vector<bool>{true});  // only the sign-in so far
  // This frame still runs at 0.14 s and then moves the clock to 0.155 s. The next one runs at that
  // time, past the first delay of 0.15 s but short of 0.16 s.
  frame(0.015);
  frame(0.0);
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));  // 0.15 s: success
  frame(0.02);
  frame(0.0);
  EXPECT_EQ(answers, (std::vector<bool>{true, true, false}));  // 0.16 s: error
  EXPECT_EQ(editor.PendingCount(), 0u);
  runtime.Shutdown();
}

TEST(SocialAuthenticateListenerTest, EachSubscriptionAnswersOnceAndOnlyToABool) {
  SocialAuthenticateListener listener;
  std::vector<bool> answers;
  engine::Subscription a = listener.OnAuthenticatedEvent().Subscribe([&](bool v) { answers.push_back(v); });
  // Case doesn't matter: "TRUE" is read as true. Raising the event also removes its subscribers,
  // so each one is answered at most once.
  listener.OnAuthenticated("TRUE");
  EXPECT_EQ(answers, std::vector<bool>{true});
  listener.OnAuthenticated("True");  // the subscriber is gone
  EXPECT_EQ(answers, std::vector<bool>{true});
  engine::Subscription b = listener.OnAuthenticatedEvent().Subscribe([&](bool v) { answers.push_back(v); });
  listener.OnAuthenticated("maybe");  // raises nothing, still clears
  // The unreadable text before this has already removed the second subscriber, so this valid
  // answer reaches nobody.
  listener.OnAuthenticated("false");
  EXPECT_EQ(answers, std::vector<bool>{true});
  engine::Subscription c = listener.OnAuthenticatedEvent().Subscribe([&](bool v) { answers.push_back(v); });
  // Spaces around the word are ignored.
  listener.OnAuthenticated(" False ");
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace social_test
