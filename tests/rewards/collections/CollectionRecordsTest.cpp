// The collections database: the order of the document and of priorities, the merge of newer
// server copies into the player's state, copies for gifts, colours and the cache file.
#include <gtest/gtest.h>

#include <filesystem>

#include "remote/server/DbWrapper.h"
#include "remote/server/ServersInfo.h"
#include "tests/rewards/collections/CollectionsFixture.h"

namespace collections_test {
namespace {

using Collections::CardInfo;
using Collections::CollectionInfo;
using Collections::CollectionsContainer;

// Checks the collections database as data: it is read from JSON, ordered by priority, merged with
// newer server copies and written to a cache file that outlives a restart. The document supplies
// titles, colours, rewards and priorities, while counts, gift ids, waiting requests and the
// rewarded mark belong to the player and must come through a merge untouched. Some tests work on
// bare records, where Init has to follow once the cards are in place; the others start the whole
// service, which reads the cache first and the built-in copy only without a usable cache.
std::unique_ptr<CollectionsContainer> Parse(const std::string& text) {
  std::string error;
  auto record = Server::ParseRecord<CollectionsContainer>(text, error);
  EXPECT_EQ(error, "") << text;
  return record;
}

TEST_F(CollectionsTest, PrioritiesOrderTheCollectionsAndTiesKeepTheDocumentsOrder) {
  ordered_json cards = ordered_json::object();
  // Zz_b is put in before zz_a, and likewise zz before aa in the document, so sorting by key
  // anywhere would show up as a wrong order.
  cards["zz_b"] = Card();
  cards["zz_a"] = Card();
  ordered_json zz = Collection("zz", 3, 0);
  zz["cards"] = cards;
  WriteBuiltIn(Document(1, {{"zz", zz}, {"mm", Collection("mm", 1, 2)}, {"aa", Collection("aa", 3, 2)}}));
  Start();
  // Mm has priority 1 and comes first. Zz and aa share 3 and keep their places in the document.
  EXPECT_EQ(Order(), (std::vector<std::string>{"mm", "zz", "aa"}));
  const CollectionInfo& first3 = *Container().Find("zz");
  ASSERT_EQ(first3.Cards.size(), 2u);
  EXPECT_EQ(first3.Cards[0]->Key, "zz_b");
  EXPECT_EQ(first3.Cards[1]->Key, "zz_a");
  EXPECT_EQ(first3.Cards[0]->Collection, &first3);
}

// One merge into the same local state, with what the container must look like and report
// afterwards. The expected lists are compared in order, so the order of reporting is fixed too.
struct MergeCase {
  const char* name;
  std::string server;                      // the newer copy (stamp 2)
  std::vector<std::string> order;          // after the merge
  std::vector<std::string> changedCollections;
  std::vector<std::string> changedCards;
  int priorityEvents;
};

TEST_F(CollectionsTest, AServerCopyMergesFieldByFieldAndKeepsThePlayersState) {
  const std::string local = Document(1, {{"a", Collection("a", 0, 3)}, {"b", Collection("b", 1, 2)}});
  // Stamp 2 beats the local stamp 1. The pair 1, 4 becomes the reward of slot 0, read back below
  // as four of Hint.
  ordered_json newerA = Collection("a", 0, 3, 2, {{1, 4}});
  newerA["cards"]["a_2"] = Card(2, "#102030");
  newerA["localization"] = "renamed";
  // Priority -1 is below a's 0, so b has to move to the front.
  ordered_json bFirst = Collection("b", -1, 2, 2);
  ordered_json aWithNewCard = Collection("a", 0, 4, 2);
  // What counts is the stamp of each collection, not that of the document: in the first case the
  // document has 2 but a still has 1, so its priority 5 is ignored. The new c ties with a at 0 and
  // goes behind it, before b at 1. A newer copy of a known collection reports all its cards as
  // changed, a new collection reports none.
  const MergeCase cases[] = {
      {"same stamp", Document(2, {{"a", Collection("a", 5, 3, 1)}}), {"a", "b"}, {}, {}, 0},
      {"newer keeps player state", Document(2, {{"a", newerA}}), {"a", "b"}, {"a"}, {"a_1", "a_2", "a_3"}, 0},
      {"priority reorders", Document(2, {{"b", bFirst}}), {"b", "a"}, {"b"}, {"b_1", "b_2"}, 1},
      {"new collection", Document(2, {{"c", Collection("c", 0, 2)}}), {"a", "c", "b"}, {"c"}, {}, 0},
      {"new card of a known collection", Document(2, {{"a", aWithNewCard}}), {"a", "b"}, {"a"},
       {"a_1", "a_2", "a_3", "a_4"}, 0},
      {"missing parts kept", Document(2, {}), {"a", "b"}, {}, {}, 0},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh container, so no merge sees the results of the one before.
    CollectionsContainer container;
    container.ReadOrderedJson(ordered_json::parse(local));
    container.Init();
    CardInfo& owned = *container.Find("a")->Cards[0];
    // These values appear nowhere in the server copies, so a merge that replaced the card instead
    // of updating it would lose them.
    owned.Count = 2;
    owned.Transactions = {"t1"};
    owned.IsWaitingAsk = true;
    container.Find("a")->Rewarded = true;
    int priorityEvents = 0;
    // Declared after the container and the counter, so the subscriptions end before the things
    // they refer to are destroyed.
    engine::SubscriptionBag bag;
    // Subscribes before the merge, so only the collections already known can raise the event; c is
    // not among them.
    for (const auto& col : container.Collections)
      bag += col->OnPriorityChanged.Subscribe([&](CollectionInfo&) { ++priorityEvents; });
    std::vector<std::string> changedCollections, changedCards;
    int events = 0;
    bag += container.OnChanged.Subscribe(
        [&](const std::vector<CollectionInfo*>& collectionsChanged, const std::vector<CardInfo*>& cardsChanged) {
          ++events;
          // Keys are copied out, so the checks do not depend on the pointers after the event.
          for (auto* x : collectionsChanged) changedCollections.push_back(x->Key);
          for (auto* x : cardsChanged) changedCards.push_back(x->Key);
        });
    auto fresh = Parse(c.server);
    ASSERT_TRUE(fresh);
    container.Merge(fresh.get());
    // Cards and collections taken over, such as c or a_4, must belong to the container by now. If
    // it still pointed into the server's record, the checks below would read freed memory.
    fresh.reset();  // the server's copy is gone after a merge

    // The event comes exactly once per merge, even when nothing was newer and both lists are
    // empty.
    EXPECT_EQ(events, 1);
    std::vector<std::string> order;
    for (const auto& col : container.Collections) order.push_back(col->Key);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(changedCollections, c.changedCollections);
    EXPECT_EQ(changedCards, c.changedCards);
    EXPECT_EQ(priorityEvents, c.priorityEvents);
    // The player's part never changes, and every card knows its collection.
    CollectionInfo& a = *container.Find("a");
    EXPECT_EQ(a.Cards[0]->Count, 2);
    EXPECT_EQ(a.Cards[0]->Transactions, std::vector<std::string>{"t1"});
    EXPECT_TRUE(a.Cards[0]->IsWaitingAsk);
    EXPECT_TRUE(a.Rewarded);
    for (const auto& col : container.Collections) {
      for (const auto& card : col->Cards) {
        // A card taken over from the server's record must point to the collection in this
        // container, not to the one just destroyed.
        EXPECT_EQ(card->Collection, col.get()) << card->Key;
        if (card.get() != a.Cards[0].get()) {
          // Only a_1 was given copies, so every other card, the new ones included, has to stand at
          // 0.
          EXPECT_EQ(card->Count, 0) << card->Key;
        }
      }
    }
    // The container takes the document's stamp even when no collection in it was newer.
    EXPECT_EQ(container.LastUpdated(), 2);
  }
  // The newer copy's data itself: titles, colours, rewards.
  CollectionsContainer container;
  container.ReadOrderedJson(ordered_json::parse(local));
  container.Init();
  auto fresh = Parse(Document(2, {{"a", newerA}}));
  container.Merge(fresh.get());
  const CollectionInfo& a = *container.Find("a");
  EXPECT_EQ(a._localizationTitle, "renamed");
  EXPECT_EQ(a.Rewards.at(0), CollectionInfo::Reward(CurrencyType::Hint, 4));
  // The card's own colour from the newer copy, "#102030", is split into the bytes 10, 20 and 30 in
  // hex, with full opacity.
  EXPECT_EQ(a.Cards[1]->ColorCardBorder(), engine::Color32(0x10, 0x20, 0x30, 255));
  // Another record type, or none, changes nothing and raises nothing.
  int events = 0;
  auto sub = container.OnChanged.Subscribe([&](const auto&, const auto&) { ++events; });
  Server::ServersInfo other;
  // MergeInternal takes records of other types as well, so it has to check what it was given
  // before it merges.
  container.MergeInternal(&other);
  container.MergeInternal(nullptr);
  EXPECT_EQ(events, 0);
}

TEST(CollectionRecords, CopiesForGiftsAreTakenOncePerGift) {
  struct Case {
    int count;
    std::vector<std::string> recorded;
    std::vector<std::string> gifts;  // DecCount(id) in order
    int expectedCount;
    std::vector<std::string> expectedRecorded;
    int expectedEvents;
  };
  // In the first case g1 takes 3 to 2 and its repeat does nothing. With no copies the id is not
  // recorded either. In the third case g1 is already known, so only g2 takes a copy, 2 to 1. In
  // the last g1 uses up the only copy and g2 is refused. The event comes only when the count
  // really changes.
  const Case cases[] = {
      {3, {}, {"g1", "g1"}, 2, {"g1"}, 1},
      {0, {}, {"g1"}, 0, {}, 0},
      {2, {"g1"}, {"g1", "g2"}, 1, {"g1", "g2"}, 1},
      {1, {}, {"g1", "g2"}, 0, {"g1"}, 1},
  };
  for (const Case& c : cases) {
    CardInfo card;
    card.Count = c.count;
    card.Transactions = c.recorded;
    int events = 0;
    auto sub = card.OnChangedCount.Subscribe([&] { ++events; });
    for (const auto& id : c.gifts) card.DecCount(id);
    EXPECT_EQ(card.Count, c.expectedCount);
    EXPECT_EQ(card.Transactions, c.expectedRecorded);
    EXPECT_EQ(events, c.expectedEvents);
  }
  CardInfo card;
  int events = 0;
  auto sub = card.OnChangedCount.Subscribe([&] { ++events; });
  // Without a gift id the result tells whether a copy was there. At 0 the count stays put and no
  // event is raised, so it cannot go negative.
  EXPECT_FALSE(card.DecCount());
  EXPECT_EQ(events, 0);
  card.IncCount();
  EXPECT_TRUE(card.DecCount());
  EXPECT_EQ(card.Count, 0);
  // One event for the copy added and one for the copy taken; the refused call before them adds
  // none.
  EXPECT_EQ(events, 2);
}

TEST(CollectionRecords, ColoursFallBackToTheCollectionThenToTheDefaults) {
  CollectionInfo plain;
  EXPECT_EQ(plain.ColorCardBorder(), engine::Color32(255, 198, 118, 255));
  EXPECT_EQ(plain.ColorCardInside(), engine::Color32(255, 231, 146, 255));
  EXPECT_EQ(plain.ColorStatusBarProgress(), engine::Color32(255, 156, 82, 255));
  // With nothing set, the shadow has the same default as the border.
  EXPECT_EQ(plain.ColorCardShadow(), engine::Color32(255, 198, 118, 255));
  CollectionInfo coloured;
  // Written without the leading sign on purpose: both forms are accepted.
  coloured._colorCardBorderString = "112233";
  coloured._colorStatusBarBgString = "#445566";
  coloured._colorCardInsideString = "not a colour";
  auto card = std::make_shared<CardInfo>();
  coloured.Cards.push_back(card);
  // Runs after the card was added, so that the card can find the collection whose colours it falls
  // back to.
  coloured.Init();
  EXPECT_EQ(card->ColorCardBorder(), engine::Color32(0x11, 0x22, 0x33, 255));
  // No shadow colour was set, so the shadow takes the status bar's background, "#445566".
  EXPECT_EQ(card->ColorCardShadow(), engine::Color32(0x44, 0x55, 0x66, 255));
  // Text that is no colour gives white, not the default 255, 231, 146 that an unset colour gets.
  EXPECT_EQ(card->ColorCardInside(), engine::Color32(255, 255, 255, 255));
  card->_colorCardBorderString = "#0A0B0C";
  // The card's own colour now wins over the collection's "112233"; 0A, 0B and 0C are 10, 11 and
  // 12.
  EXPECT_EQ(card->ColorCardBorder(), engine::Color32(10, 11, 12, 255));
  card->Key = "k1";
  EXPECT_EQ(card->GetImagePath(), "images.images.k1.preview.file");
}

TEST(CollectionRecords, ProgressAndFullness) {
  CollectionInfo c;
  EXPECT_EQ(c.GetProgress(), 0);
  // A collection without cards has progress 0 of 0 but must not count as full.
  EXPECT_FALSE(c.IsFull());
  for (int i = 0; i < 9; ++i) c.Cards.push_back(std::make_shared<CardInfo>());
  // Counts alternate between 1 and 2, twelve copies in all, yet the progress is 8: it counts the
  // cards owned, not the copies.
  for (int i = 0; i < 8; ++i) c.Cards[static_cast<size_t>(i)]->Count = 1 + i % 2;
  EXPECT_EQ(c.GetProgress(), 8);
  EXPECT_FALSE(c.IsFull());
  c.Cards[8]->Count = 1;
  EXPECT_TRUE(c.IsFull());
}

TEST(CollectionRecords, DocumentsOfTheWrongFormAreRefusedWhole) {
  // Starts from a valid collection and sets a single member, so a refusal can only be due to that
  // member.
  const auto withMember = [](const char* member, ordered_json value) {
    ordered_json c = Collection("a", 0, 2);
    c[member] = std::move(value);
    return Document(2, {{"a", c}});
  };
  // Text for a number, a fraction for a stamp, a value too large for 32 bits, a list for an object
  // and a number for a flag: none is converted or skipped.
  const std::string bad[] = {
      withMember("prior", "3"),
      withMember("lastupdate", 1.5),
      withMember("prior", int64_t{1} << 40),
      withMember("cards", ordered_json::array()),
      withMember("rewarded", 1),
      withMember("rewards", {{"0", {{"id", 3}, {"count", "many"}}}}),
      R"({"collections": []})",
  };
  for (const std::string& text : bad) {
    std::string error;
    // One bad member refuses the whole document with a reason, so a half-read record can never be
    // merged into the player's state.
    EXPECT_EQ(Server::ParseRecord<CollectionsContainer>(text, error), nullptr) << text;
    EXPECT_NE(error, "") << text;
  }
  // Reward slots come in ascending order; a slot that is no number is skipped.
  auto record = Parse(withMember("rewards", {{"2", {{"id", 1}, {"count", 2}}},
                                             {"x", {{"id", 3}, {"count", 5}}},
                                             {"0", {{"id", 3}, {"count", 4}}}}));
  ASSERT_TRUE(record);
  const auto& rewards = record->Find("a")->Rewards;
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_EQ(rewards.begin()->first, 0);
  EXPECT_EQ(rewards.rbegin()->first, 2);
}

TEST_F(CollectionsTest, ThePlayersStateSurvivesARestartInTheCacheFile) {
  WriteBuiltIn(Document(1, {{"a", Collection("a", 0, 3)}, {"b", Collection("b", 1, 2)}}));
  Start();
  CardInfo& card = CardOf("a_2");
  collections->AddCard(card);
  collections->AddCard(card);
  // Two copies were added and the gift takes one, so 1 copy and the id gift1 are expected after
  // the restart.
  card.DecCount("gift1");
  card.IsWaitingAsk = true;
  card.StartWaitingAsk = engine::DateTime(2025, 4, 30, 8, 30, 0, 0, engine::DateTimeKind::Utc);
  Container().Find("b")->Rewarded = true;
  // No collection has this card. Its key is kept in the container's list, which has to reach the
  // file as well.
  collections->AddCard(std::string("lost_card"));
  ASSERT_TRUE(collections->Save());
  // A newer built-in copy does not replace the cache.
  WriteBuiltIn(Document(5, {{"z", Collection("z", 0, 1)}}));
  Restart();
  EXPECT_EQ(Order(), (std::vector<std::string>{"a", "b"}));
  const CardInfo& back = CardOf("a_2");
  EXPECT_EQ(back.Count, 1);
  EXPECT_EQ(back.Transactions, std::vector<std::string>{"gift1"});
  EXPECT_TRUE(back.IsWaitingAsk);
  EXPECT_EQ(back.StartWaitingAsk, engine::DateTime(2025, 4, 30, 8, 30, 0, 0, engine::DateTimeKind::Utc));
  // A pointer cannot be stored in a file, so the link to the collection has to be built again
  // after loading.
  EXPECT_EQ(back.Collection, Container().Find("a"));
  EXPECT_TRUE(Container().Find("b")->Rewarded);
  EXPECT_FALSE(Container().Find("a")->Rewarded);
  EXPECT_EQ(Container().SavedErrorFriendsCards(), std::vector<std::string>{"lost_card"});
  // Collection data is in the cache too: the built-in copy on disk now has only z, so this reward
  // cannot come from there.
  EXPECT_EQ(Container().Find("a")->Rewards.at(0), CollectionInfo::Reward(CurrencyType::Coin, 3));
}

TEST_F(CollectionsTest, AnUnreadableCacheIsSetAsideBeforeTheBuiltInCopyIsSavedOverIt) {
  WriteBuiltIn(Document(1, {{"a", Collection("a", 0, 3)}}));
  // Nothing has started yet, so the cache folder may not exist and the damaged file could not be
  // written.
  std::filesystem::create_directories(std::filesystem::path(CachePath()).parent_path());
  server_test::WriteText(CachePath(), "not a collections file");
  Start();
  EXPECT_EQ(Order(), std::vector<std::string>{"a"});
  // The old bytes must be found unchanged beside the cache, since saving the built-in copy would
  // otherwise destroy the player's only data.
  std::ifstream aside(CachePath() + ".damaged", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "not a collections file");
  collections->AddCard(CardOf("a_1"));
  Restart();
  // After the damage the cache works normally again: a card added now is still there after a
  // restart, with no Save called here.
  EXPECT_EQ(CardOf("a_1").Count, 1);
}

}  // namespace
}  // namespace collections_test
