// The secret chest's model against the local cloud server: friends' links and the answers to
// "get", the check of the friends' list at start, the own game's registration and link with their
// retries, the start rule, the end of the own game, and what reaches the log.
#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/files/FileIO.h"
#include "tests/minigames/secret/SecretChestFixture.h"

namespace secret_test {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using Symbol = MGSecretManager::SymbolInfo;

struct LinkCase {
  const char* name;
  std::string query;
  size_t gets;   // requests sent
  size_t toasts;
};

// Three outcomes are told apart: a missing part or an unfit owner is ignored silently, a bad game
// id shows a toast, and only the good link reaches the server.
TEST_F(SecretChestTest, LinksAskTheCloudOnlyForAPlainOwnerAndAWholeGameId) {
  server.AddGame(Friend, 5, {1, 4, 9}, ToMs(DateTime::UtcNow()) + 3600'000);
  // The bad ids are close to the real game 5: 4294967301 is 2^32 + 5, so cutting it to 32 bits
  // would give 5, and so would a parser that stops at the x of 5x. The escaped owners decode to
  // app/user_info and "friend 7". The good link stands last because the checks after the loop read
  // the log of the last case.
  const LinkCase cases[] = {
      {"no game id", "chest_owner_id=friend_7", 0, 0},
      {"no owner", "game_id=5", 0, 0},
      {"a game id that is no number", "chest_owner_id=friend_7&game_id=5x", 0, 1},
      {"a game id beyond 32 bits", "chest_owner_id=friend_7&game_id=4294967301", 0, 1},
      {"an owner that would add a path level", "chest_owner_id=app%2Fuser_info&game_id=5", 0, 0},
      {"an owner with a blank", "chest_owner_id=friend%207&game_id=5", 0, 0},
      {"a good link", "chest_owner_id=friend_7&game_id=5", 1, 0},
  };
  MGSecretManager& secret = Start();
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Log and toasts are cleared for each case, so its counts start at zero. The popups are not
    // cleared.
    server.ClearLog();
    windows.toasts.clear();
    mgCloud->OnLinkReceived(Link(c.query));
    Pass(1.0);
    EXPECT_EQ(Gets(), c.gets);
    EXPECT_EQ(windows.toasts.size(), c.toasts);
  }
  ASSERT_EQ(secret.GetFriendsSymbols().size(), 1u);
  const Symbol& entry = *secret.GetFriendsSymbols()[0];
  EXPECT_EQ(entry.OwnerId, Friend);
  EXPECT_EQ(entry.Id(), 5);
  EXPECT_EQ(entry.Symbol, 1);  // the server's first symbol for its first asker
  // As popups were kept through the loop, this also shows that no refused link opened one.
  EXPECT_EQ(windows.popups, std::vector<int>{1});
  EXPECT_EQ(server.Requests("app-chest", "get")[0].segments,
            (std::vector<std::string>{"app-chest", "get", "friend_7", "5"}));
}

TEST_F(SecretChestTest, AHeldChestIsNotAskedForAgainUntilItsDayIsOverThenItComesBackFresh) {
  // The friend's game runs for three days, longer than the entry's 24 hours. So the two ends
  // cannot be confused, and the game still exists for the second request after the jump.
  server.AddGame(Friend, 5, {1, 4, 9}, ToMs(DateTime::UtcNow()) + 3 * 86400'000LL);
  MGSecretManager& secret = Start();
  const std::string link = Link("chest_owner_id=friend_7&game_id=5");
  // As an opened link arrives: through the link manager, to the listener of "mgchest".
  Corvanta::ALinkListener::SetReadiness([] { return true; });
  links->DispatchDynamicLinkReceived(link);
  // The answer is accepted at some moment within the Pass below, so the entry's end is checked as
  // a range: 24 hours from here at the earliest, 24 hours from the end of that Pass at the latest.
  const DateTime sent = DateTime::UtcNow();
  Pass(1.0);
  ASSERT_EQ(secret.GetFriendsSymbols().size(), 1u);
  const DateTime localEnd = secret.GetFriendsSymbols()[0]->LocalEnd();
  EXPECT_GE(localEnd, sent + TimeSpan::FromHours(24)) << "24 hours from the acceptance, not the friend's end";
  EXPECT_LE(localEnd, DateTime::UtcNow() + TimeSpan::FromHours(24));
  EXPECT_EQ(secret.GetFriendsSymbols()[0]->DeltaTotal(), TimeSpan::FromHours(24));
  EXPECT_EQ(changes, 1);

  server.ClearLog();
  mgCloud->OnLinkReceived(link);
  Pass(1.0);
  EXPECT_EQ(Gets(), 0u) << "held and active: no request";

  // The entry was accepted before the last one-second Pass, so 24 more hours put its end in the
  // past while the friend's game is still running.
  Jump(TimeSpan::FromHours(24));
  mgCloud->OnLinkReceived(link);
  Pass(1.0);
  EXPECT_EQ(Gets(), 1u);
  ASSERT_EQ(secret.GetFriendsSymbols().size(), 2u) << "the expired entry stays until the next check";
  EXPECT_FALSE(secret.GetFriendsSymbols()[0]->IsActive());
  EXPECT_TRUE(secret.GetFriendsSymbols()[1]->IsActive());
  EXPECT_EQ(windows.popups.size(), 2u);
  // With an expired and a fresh entry of one game, the fresh one counts.
  EXPECT_TRUE(secret.IsFriendChestAlreadyReceived(Friend, "5"));
  EXPECT_FALSE(secret.IsFriendChestAlreadyReceived(Friend, "6"));

  // The chest goes: every entry of that game goes with it, silently.
  server.SetScriptedAnswer(404, "chest_not_exist");
  // The check asks again for the entry that is still live, and the scripted 404 is its answer.
  secret.CheckFriendsValid();
  Pass(1.0);
  EXPECT_TRUE(secret.GetFriendsSymbols().empty());
  EXPECT_TRUE(StoredFriends().empty());
  EXPECT_TRUE(windows.toasts.empty());
}

// One answer to "get" and its effects. The field listed also decides how the request is made: by
// the check in Start for a live entry, by a direct call otherwise.
struct AnswerCase {
  const char* name;
  bool listed;  // the friends' list holds a live entry of the game
  int status;
  std::string body;  // "" with status 0: the server's own answer
  size_t entries;    // in the list afterwards
  size_t popups;
  size_t toasts;
  bool changed;
};

TEST_F(SecretChestTest, EveryAnswerToGetEndsInAnEntryARemovalAToastOrNothing) {
  const int64_t end = ToMs(DateTime::UtcNow()) + 7200'000;
  const int64_t past = ToMs(DateTime::UtcNow()) - 60'000;
  // Builds a record with the four fields of the cloud's JSON. Each refused case changes one of
  // them from a good value, so the refusal can be traced to that field.
  const auto record = [](int id, int symbol, int64_t endMs, const std::string& owner = Friend) {
    return nlohmann::json{{"game_id", id}, {"friend_symbol", symbol}, {"end", endMs}, {"owner", owner}}.dump();
  };
  // A past end or a missing chest shows a toast when the entry is new but removes a listed one
  // without a toast. Broken JSON does nothing at all, while null shows a toast. Symbols 11 and -1
  // lie just outside the range 0 to 10.
  const AnswerCase cases[] = {
      {"an active record", false, 0, "", 1, 1, 0, true},
      {"a past end, not listed", false, 200, record(5, 4, past), 0, 0, 1, false},
      {"a past end, listed", true, 200, record(5, 4, past), 0, 0, 0, true},
      {"chest_not_exist, not listed", false, 404, "chest_not_exist", 0, 0, 1, false},
      {"chest_not_exist, listed", true, 404, "chest_not_exist", 0, 0, 0, true},
      {"500", false, 500, "Internal Server Error", 0, 0, 1, false},
      {"a success that is no JSON", false, 200, "{\"game_id\": 5, \"friend_sym", 0, 0, 0, false},
      {"a success that is null", false, 200, "null", 0, 0, 1, false},
      {"another owner's record", false, 200, record(5, 4, end, "friend_8"), 0, 0, 1, false},
      {"another game's record", false, 200, record(6, 4, end), 0, 0, 1, false},
      {"symbol 11", false, 200, record(5, 11, end), 0, 0, 1, false},
      {"symbol -1", false, 200, record(5, -1, end), 0, 0, 1, false},
  };
  server.AddGame(Friend, 5, {3, 4, 9}, end);
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Start and the first case rely on the server's own answer from the game added above, so the
    // script of the previous case must be gone.
    server.ClearScriptedAnswer();
    windows = {};
    if (c.listed) {
      WriteFriends({Entry(Friend, 5, 4, DateTime::UtcNow() + TimeSpan::FromHours(20))});
    } else {
      // Without this, the entry accepted in the first case would still be in the file and be
      // loaded by the next ones.
      WriteFriends({});
    }
    // This must come before Start, which sends the request for a listed entry itself.
    if (c.status) server.SetScriptedAnswer(c.status, c.body);
    MGSecretManager& secret = Start();  // a listed entry is asked for again at start
    if (!c.listed) mgCloud->SendRequestForFriendChest(Friend, 5);
    Pass(1.0);
    EXPECT_EQ(secret.GetFriendsSymbols().size(), c.entries);
    EXPECT_EQ(StoredFriends().size(), c.entries);
    EXPECT_EQ(windows.popups.size(), c.popups);
    // The vector holds as many copies of Toast as the case expects, so both the number and the
    // text are compared; a count of 0 gives an empty list.
    EXPECT_EQ(windows.toasts, std::vector<std::string>(c.toasts, Toast));
    EXPECT_EQ(changes > 0, c.changed);
  }
}

TEST_F(SecretChestTest, StartDropsTheExpiredEntriesAndAsksOnceForEachLiveOne) {
  const DateTime t = DateTime::UtcNow();
  server.AddGame(Friend, 5, {3, 4, 9}, ToMs(t) + 7200'000);
  server.AddGame("friend_8", 2, {0, 1, 2}, ToMs(t) + 7200'000);
  // Expired and live entries alternate, so dropping the first and third must keep the order of the
  // other two. The first ended just one second ago, which tests the limit closely.
  WriteFriends({Entry("friend_9", 1, 0, t - TimeSpan::FromSeconds(1)), Entry(Friend, 5, 4, t + TimeSpan::FromHours(3)),
                Entry("friend_10", 3, 2, t - TimeSpan::FromHours(30)), Entry("friend_8", 2, 1, t + TimeSpan::FromHours(1))});
  MGSecretManager& secret = Start();
  // Read before any frame runs: the file is already rewritten when Start returns, without waiting
  // for the server's answers.
  const auto stored = StoredFriends();
  ASSERT_EQ(stored.size(), 2u) << "the file is rewritten without the expired entries";
  EXPECT_EQ(stored[0].OwnerId, Friend);
  EXPECT_EQ(stored[1].OwnerId, "friend_8");
  Pass(1.0);
  // The two asks are in flight together, so the server may see them in either order.
  std::vector<std::vector<std::string>> asked;
  for (const auto& get : server.Requests("app-chest", "get")) asked.push_back(get.segments);
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{"app-chest", "get", "friend_7", "5"},
                                                           {"app-chest", "get", "friend_8", "2"}}));
  // Still held: the answers add nothing and show nothing.
  EXPECT_EQ(secret.GetFriendsSymbols().size(), 2u);
  EXPECT_TRUE(windows.popups.empty());
  EXPECT_TRUE(windows.toasts.empty());
}

TEST_F(SecretChestTest, TheOwnGameIsRegisteredEvery30sAndItsLinkAskedEvery10sUntilBothCome) {
  MGSecretManager& secret = Start();
  const auto chest = HeldChest(6 * 3600);
  // Each request now fails with 500, so the registration has to be retried.
  server.SetFault(test_support::CloudFault::Status500);
  ASSERT_TRUE(secret.StartNewGame(chest));
  EXPECT_EQ(changes, 1);
  Pass(1.0);
  // The first attempt goes out at once. The counts are then read just before and just after a
  // retry is due, at 29 and 32 seconds, so a wait that is clearly too short or too long shows up.
  EXPECT_EQ(server.Requests("app-chest", "create").size(), 1u);
  Pass(28.0);  // 29 s
  EXPECT_EQ(server.Requests("app-chest", "create").size(), 1u);
  Pass(3.0);  // 32 s
  EXPECT_EQ(server.Requests("app-chest", "create").size(), 2u);
  Pass(30.5);  // 62.5 s
  EXPECT_EQ(server.Requests("app-chest", "create").size(), 3u);
  EXPECT_FALSE(chest->MgSecretInfo->IsCreatedOnServer);
  EXPECT_TRUE(linkService.Requests().empty()) << "no link before the game is registered";

  server.SetFault(test_support::CloudFault::None);
  // Longer than one retry interval, so exactly one more attempt, the fourth, falls within it and
  // succeeds.
  Pass(31.0);
  const auto creates = server.Requests("app-chest", "create");
  ASSERT_EQ(creates.size(), 4u);
  const ChestInfo::MGSecretInfo& game = *chest->MgSecretInfo;
  // The request carries the right symbols as its third path part and the game id as its fifth.
  EXPECT_EQ(creates.back().segments[2], game.GetRightSymbolsForServer());
  EXPECT_EQ(creates.back().segments[4], std::to_string(game.Id()));
  EXPECT_EQ(server.GamesOf(Player), std::vector<int32_t>{game.Id()});
  EXPECT_TRUE(game.IsCreatedOnServer);
  // The registration is in the chests file.
  {
    // Read back from disk because a restart depends on this flag: without it the game would be
    // registered a second time.
    auto stored = files.LoadChestContainer<ChestContainer>();
    ASSERT_TRUE(stored && stored->Chests.size() == 1 && stored->Chests[0]->MgSecretInfo);
    EXPECT_TRUE(stored->Chests[0]->MgSecretInfo->IsCreatedOnServer);
  }

  // The link: the short-link service fails twice, 10 s apart, then answers.
  ASSERT_EQ(linkService.Requests().size(), 1u);
  EXPECT_EQ(linkService.Requests()[0].longLink,
            "https://links.zendalo.example/mgchest?chest_owner_id=player_1&game_id=" + std::to_string(game.Id()));
  const int before = changes;
  // This answer carries no link, so another request must follow after 10 seconds: none is there at
  // 9, one at 10.5.
  ASSERT_TRUE(linkService.Answer(sdk::ShortLinkResult{true, false, true, "", {}}));
  Pass(9.0);
  EXPECT_EQ(linkService.Requests().size(), 1u);
  EXPECT_FALSE(secret.IsShareReady());
  Pass(1.5);
  ASSERT_EQ(linkService.Requests().size(), 2u);
  ASSERT_TRUE(linkService.Answer(sdk::ShortLinkResult{true, false, true, "", {}}));
  Pass(10.5);
  ASSERT_EQ(linkService.Requests().size(), 3u);
  EXPECT_EQ(changes, before) << "no change is told before a link arrives";
  ASSERT_TRUE(linkService.Answer(sdk::ShortLinkResult{true, false, false, "https://links.zendalo.example/s/Ab3", {}}));
  Pass(1.0);
  EXPECT_TRUE(secret.IsShareReady());
  EXPECT_EQ(secret.ShareLink(), "https://links.zendalo.example/s/Ab3");
  EXPECT_EQ(changes, before + 1);
  // Long enough for three link retries and one registration retry, so unchanged counts show that
  // both cycles have stopped.
  Pass(30.0);
  EXPECT_EQ(linkService.Requests().size(), 3u);
  EXPECT_EQ(server.Requests("app-chest", "create").size(), 4u);

  // A restart finds the registered game and only asks for its link.
  server.ClearLog();
  // Start destroys the manager that secret refers to, so only manager may be used from here on.
  // The chest manager survives, which is why the same chest pointer is found again below.
  Start();
  Pass(1.0);
  EXPECT_EQ(manager->GetMyChest(), chest);
  EXPECT_TRUE(server.Requests("app-chest", "create").empty());
  EXPECT_EQ(linkService.Requests().size(), 4u);
}

TEST_F(SecretChestTest, TheOwnGameEndsWithItsChestAndForgetsItsLink) {
  MGSecretManager& secret = Start();
  // A second chest without a game: removing it must leave the own game untouched.
  const auto other = HeldChest(3600);
  const auto chest = HeldChest(6 * 3600);
  ASSERT_TRUE(secret.StartNewGame(chest));
  Pass(1.0);
  ASSERT_TRUE(linkService.Answer(sdk::ShortLinkResult{true, false, false, "https://links.zendalo.example/s/Q1", {}}));
  Pass(1.0);
  ASSERT_TRUE(secret.IsShareReady());

  chests->RemoveChest(other);
  Pass(1.0);
  EXPECT_EQ(secret.GetMyChest(), chest);
  EXPECT_TRUE(server.Requests("app-chest", "destroy").empty());

  const int before = changes;
  chests->RemoveChest(chest);
  // Checked before any frame runs: the game ends within the RemoveChest call, and only the destroy
  // request needs the Pass below.
  EXPECT_EQ(secret.GetMyChest(), nullptr);
  EXPECT_FALSE(secret.IsShareReady()) << "a destroyed game offers no link";
  EXPECT_EQ(changes, before + 1);
  Pass(1.0);
  EXPECT_EQ(server.Requests("app-chest", "destroy").size(), 1u);
  EXPECT_TRUE(server.GamesOf(Player).empty());
  // The test's own pointer keeps the removed chest alive, so its right symbols can still be read.
  // The pick is a right one and is refused only because no game is running.
  EXPECT_FALSE(secret.TrySelectSymbol(chest->MgSecretInfo->RightSymbols()[0])) << "no own game: no right pick";
}

TEST_F(SecretChestTest, ANewGameStartsOncePerDayOnAChestWithMoreThanHalfAnHourLeft) {
  using R = MGSecretManager::StartRefusal;
  MGSecretManager& secret = Start();
  // Exactly 30 minutes is already too short; the chest of 31 minutes further down is accepted.
  const auto shortChest = HeldChest(30 * 60);
  const auto opened = HeldChest(60);
  ASSERT_TRUE(chests->TryOpenChest(opened));
  // Two minutes outlast the 60-second chest that has just begun to open, so it counts as opened.
  Jump(TimeSpan::FromMinutes(2));
  const auto chest = HeldChest(31 * 60);
  EXPECT_EQ(secret.WhyCannotStartNewGame(nullptr), R::NoChest);
  EXPECT_EQ(secret.WhyCannotStartNewGame(shortChest), R::ChestTooShort);
  EXPECT_EQ(secret.WhyCannotStartNewGame(opened), R::ChestOpened);
  EXPECT_FALSE(secret.StartNewGame(shortChest));
  EXPECT_EQ(shortChest->MgSecretInfo, nullptr);

  ASSERT_TRUE(secret.StartNewGame(chest));
  const ChestInfo::MGSecretInfo& game = *chest->MgSecretInfo;
  EXPECT_EQ(game.Id(), 1);
  EXPECT_EQ(game.DeltaTotal(), TimeSpan::FromMinutes(31));
  EXPECT_EQ(Events("app_game_secretcode_start"), 1);
  EXPECT_EQ(secret.GetMyChest(), chest);
  // Three hours would be enough, so the running game is the only reason for the refusal. This call
  // also adds the fourth chest counted below.
  EXPECT_EQ(secret.WhyCannotStartNewGame(HeldChest(3 * 3600)), R::GameRunning);

  // Picks are kept in the chests file.
  const int right = game.RightSymbols()[1];
  // Finds the lowest symbol that is not right: with 0, 1 and 5 as right symbols it would stop at
  // 2.
  int wrong = 0;
  while (game.IsRightSymbol(wrong)) ++wrong;
  EXPECT_TRUE(secret.TrySelectSymbol(right));
  EXPECT_FALSE(secret.TrySelectSymbol(wrong));
  // The same wrong pick again: it is refused as before, and the stored set still holds just two
  // symbols.
  EXPECT_FALSE(secret.TrySelectSymbol(wrong));
  {
    auto stored = files.LoadChestContainer<ChestContainer>();
    ASSERT_TRUE(stored && stored->Chests.size() == 4);
    // Chests are stored in the order they were added, and the one with the game came third.
    const auto& storedGame = stored->Chests[2]->MgSecretInfo;
    ASSERT_TRUE(storedGame);
    EXPECT_EQ(storedGame->SelectedSymbols(), (std::set<int32_t>{right, wrong}));
  }

  chests->RemoveChest(chest);
  const auto next = HeldChest(5 * 3600);
  EXPECT_EQ(secret.WhyCannotStartNewGame(next), R::TooSoon);
  // The clock has stood still since the start, so this reaches 23 hours 59 minutes and the next
  // jump 24 hours 1 minute, one minute on either side of the limit.
  Jump(TimeSpan::FromHours(24) - TimeSpan::FromMinutes(1));
  EXPECT_EQ(secret.WhyCannotStartNewGame(next), R::TooSoon);
  Jump(TimeSpan::FromMinutes(2));
  EXPECT_EQ(secret.WhyCannotStartNewGame(next), R::None);
  ASSERT_TRUE(secret.StartNewGame(next));
  EXPECT_EQ(next->MgSecretInfo->Id(), 2);
  EXPECT_EQ(next->MgSecretInfo->DeltaTotal(), TimeSpan::FromHours(5));
}

TEST_F(SecretChestTest, TheRightSymbolsNeverReachTheLogThroughARequestAddress) {
  MGSecretManager& secret = Start();
  // The failing server makes the game handle a failed request whose address contains the symbols,
  // and 32 seconds are enough for two such attempts.
  server.SetFault(test_support::CloudFault::Status500);
  const auto chest = HeldChest(6 * 3600);
  ASSERT_TRUE(secret.StartNewGame(chest));
  Pass(32.0);
  ASSERT_EQ(server.Requests("app-chest", "create").size(), 2u);
  const std::string symbols = chest->MgSecretInfo->GetRightSymbolsForServer();
  int rightLines = 0;
  for (const auto& line : log.Lines()) {
    // This covers the dev build's own line about the right symbols as well: it may not contain
    // them in the form used in the address.
    EXPECT_EQ(line.text.find(symbols), std::string::npos) << line.text;
    // A search from the end that may only match at position 0 tests whether the line starts with
    // this text.
    rightLines += line.text.rfind("[Chest] new chest created right: ", 0) == 0 ? 1 : 0;
  }
#ifdef ZENDALO_DEV_BUILD
  EXPECT_EQ(rightLines, 1);
#else
  EXPECT_EQ(rightLines, 0);
#endif
}

TEST_F(SecretChestTest, ADamagedFriendsFileStartsAnEmptyListThatTheNextSymbolReplaces) {
  const std::vector<uint8_t> junk = {'Z', 'D', 'A', 'T', 1, 0, 1, 0, 'S', 'S', 'Y', 'L', 0xFF, 0xFF, 0xFF, 0x7F};
  // Written to the real path before Start, so the manager meets the damaged file when it loads its
  // list.
  ASSERT_TRUE(engine::FileIO::WriteAllBytesAtomic(files.MGSecretInfoPath(), junk).ok);
  MGSecretManager& secret = Start();
  Pass(1.0);
  EXPECT_TRUE(secret.GetFriendsSymbols().empty());
  EXPECT_TRUE(windows.toasts.empty());
  EXPECT_EQ(Gets(), 0u);
  // As the developer panel hands one in: a symbol of the player's own chest's end.
  secret.SymbolReceivedCallback(Entry(Friend, 9, 6, DateTime::UtcNow() + TimeSpan::FromHours(2)));
  // An empty result is ignored: the checks below still find one entry, one popup and one change.
  secret.SymbolReceivedCallback(std::nullopt);
  const auto stored = StoredFriends();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Symbol, 6);
  // The entry came with an end two hours away, but receiving it sets 24 hours from now. The clock
  // has not moved since, so the match is exact.
  EXPECT_EQ(stored[0].LocalEnd(), DateTime::UtcNow() + TimeSpan::FromHours(24));
  EXPECT_EQ(windows.popups, std::vector<int>{6});
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace secret_test
