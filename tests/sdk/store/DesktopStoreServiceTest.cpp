// The desktop store: its dialog's three answers, the receipts file (pending before the game hears,
// acknowledged after), pending purchases brought back at the next start, the catalogue's prices.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/files/FileIO.h"
#include "engine/ui/Node.h"
#include "engine/ui/UiSystem.h"
#include "sdk/store/DesktopStoreService.h"
#include "tests/support/TempFolder.h"

namespace {

using sdk::DesktopStoreService;
using Choice = DesktopStoreService::Choice;
using State = DesktopStoreService::ReceiptState;

// Writes each callback down as one line of text, so a test can compare the whole sequence and also
// notice a call too many. Tests reset it by assigning a fresh Listener; the object stays at the
// same address, so a store's pointer to it remains valid.
struct Listener final : sdk::IStoreListener {
  std::vector<sdk::StoreProductInfo> products;
  std::vector<std::string> events;
  std::vector<sdk::StorePurchase> purchases;
  // Complete lets the store acknowledge the purchase once the callback returns, while Pending
  // leaves the receipt open for the next start.
  sdk::PurchaseProcessing answer = sdk::PurchaseProcessing::Complete;
  const DesktopStoreService* store = nullptr;
  std::string receiptsFile;
  std::string fileAtCompletion;

  void OnStoreInitialized(const std::vector<sdk::StoreProductInfo>& p) override {
    products = p;
    events.push_back("init");
  }
  void OnStoreInitializeFailed(const std::string&) override { events.push_back("init failed"); }
  sdk::PurchaseProcessing OnPurchaseCompleted(const sdk::StorePurchase& p) override {
    purchases.push_back(p);
    events.push_back(std::string(p.restored ? "restored " : "completed ") + p.productId);
    // The file is read inside the callback because the pending state can be seen on disk only now;
    // by the time the purchase call returns, the receipt is already acknowledged.
    if (!receiptsFile.empty()) engine::FileIO::ReadAllText(receiptsFile, fileAtCompletion);
    return answer;
  }
  void OnPurchaseFailed(const std::string& id, sdk::PurchaseFailure f) override {
    events.push_back(std::string(sdk::ToString(f)) + " " + id);
  }
  void OnPurchaseFlowEnded() override { events.push_back("end"); }
};

class DesktopStoreTest : public ::testing::Test {
 protected:
  DesktopStoreTest() {
    // Two of the four products are meant to be left out, one for its empty id and one for a price
    // that is text. The temporary stream closes at the end of the statement, so the file is
    // complete before a store reads it.
    std::ofstream(folder.File("catalog.json")) << R"({"products": [{"id": "pack.a", "price": 1.99, "title": "Pack A"},
      {"id": "pack.b", "price": 2}, {"id": "", "price": 3}, {"id": "pack.c", "price": "free"}]})";
    ui.SetScreenSize(1080, 1920);
  }
  // Makes a store that is ready for use. Each call works on the same folder, so destroying one
  // store and calling Make again stands for a restart of the game with its receipts kept.
  std::unique_ptr<DesktopStoreService> Make(bool developer = false) {
    auto store = std::make_unique<DesktopStoreService>(
        loop, &ui, sdk::DesktopStoreSettings{folder.File("catalog.json"), folder.File("receipts.json"), developer});
    listener.store = store.get();
    store->Initialize({{"pack.a", sdk::StoreProductType::Consumable, 0.5, "A", ""},
                       {"game.item", sdk::StoreProductType::Consumable, 0.99, "Item", ""}},
                      &listener);
    // Initialize reports on the next frame, so without this one the store would refuse purchases
    // as not ready.
    loop.RunFrame();
    return store;
  }
  // Turns the upward y of nodes into the downward y of taps, using the screen height set in the
  // constructor.
  engine::Vector2 ScreenCentre(const engine::Node& n) {
    const engine::Vector2 w = n.TransformPoint(n.GetRect().center());
    return {w.x, static_cast<float>(ui.ScreenHeight()) - w.y};
  }

  test_support::TempFolder folder{"desktop-store"};
  engine::ManualClockSource clock{10.0};
  engine::FrameLoop loop{clock};
  engine::UiSystem ui;
  Listener listener;
};

TEST_F(DesktopStoreTest, ReportsTheCatalogueFilePricesAsBareNumbersOnTheNextFrame) {
  // Make is not used here because it runs the frame itself, and this test has to look at the store
  // before that.
  auto store = std::make_unique<DesktopStoreService>(
      loop, &ui, sdk::DesktopStoreSettings{folder.File("catalog.json"), folder.File("receipts.json"), false});
  store->Initialize({{"pack.a", sdk::StoreProductType::Consumable, 0.5, "A", ""},
                     {"game.item", sdk::StoreProductType::Consumable, 0.99, "Item", ""}},
                    &listener);
  EXPECT_FALSE(store->IsInitialized());
  EXPECT_TRUE(listener.products.empty());
  loop.RunFrame();
  ASSERT_TRUE(store->IsInitialized());
  std::map<std::string, std::string> prices;
  for (const auto& p : listener.products) prices[p.id] = p.priceText;
  // The file's price wins over the game's; the game's own item keeps its price; bad file entries are left out.
  EXPECT_EQ(prices, (std::map<std::string, std::string>{{"pack.a", "1.99"}, {"game.item", "0.99"}, {"pack.b", "2"}}));
}

TEST_F(DesktopStoreTest, BuyWritesThePendingReceiptBeforeTheGameHearsAndAcknowledgesAfter) {
  auto store = Make();
  listener.receiptsFile = folder.File("receipts.json");
  store->BuyProduct("pack.a");
  ASSERT_TRUE(store->IsDialogShown());
  // The dialog adds the currency sign; the listener was given the bare number 1.99 for the same
  // product.
  EXPECT_EQ(store->DialogPrice(), "$1.99");
  EXPECT_EQ(store->DialogButton(Choice::Fail), nullptr);  // not a developer build
  store->TapAt(ScreenCentre(*store->DialogButton(Choice::Buy)));
  EXPECT_FALSE(store->IsDialogShown());
  EXPECT_EQ(listener.events, (std::vector<std::string>{"init", "completed pack.a", "end"}));
  // The receipt must be on disk as pending before the game is told, so that a crash during the
  // callback leaves a purchase that can be brought back.
  EXPECT_NE(listener.fileAtCompletion.find("\"pending\""), std::string::npos);
  ASSERT_EQ(listener.purchases.size(), 1u);
  EXPECT_TRUE(store->CheckReceipt(listener.purchases[0]));
  // The transaction is a real one, but the product is another. A receipt has to match on both, or
  // a cheap purchase could vouch for a different product.
  sdk::StorePurchase forged = listener.purchases[0];
  forged.productId = "pack.b";
  EXPECT_FALSE(store->CheckReceipt(forged));
  ASSERT_EQ(store->Receipts().size(), 1u);
  EXPECT_EQ(store->Receipts()[0].state, State::Acknowledged);
  std::string text;
  ASSERT_TRUE(engine::FileIO::ReadAllText(folder.File("receipts.json"), text).ok);
  EXPECT_NE(text.find("\"acknowledged\""), std::string::npos);
}

TEST_F(DesktopStoreTest, APendingPurchaseComesBackAtTheNextStartUntilItIsAcknowledged) {
  {
    auto store = Make();
    // The answer is set after Make and before the purchase, so it decides what becomes of this
    // receipt.
    listener.answer = sdk::PurchaseProcessing::Pending;
    store->BuyProduct("pack.a");
    ASSERT_TRUE(store->Choose(Choice::Buy));
  }
  // The first store is gone by now, and the reset clears the events so that those of the next
  // start stand alone. Pending is set again before Make, because the restored purchase is raised
  // within it.
  listener = Listener{};
  listener.answer = sdk::PurchaseProcessing::Pending;
  {
    auto store = Make();  // the next start
    // A restored purchase is reported without an end event, since no purchase flow was started in
    // this run.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"init", "restored pack.a"}));
  }
  // The fresh listener answers Complete by default. The receipt is still restored at this start,
  // but it is acknowledged afterwards, so the start after it reports nothing but the
  // initialisation.
  listener = Listener{};
  {
    auto store = Make();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"init", "restored pack.a"}));
  }
  listener = Listener{};
  auto store = Make();
  EXPECT_EQ(listener.events, (std::vector<std::string>{"init"}));  // acknowledged at the last start
}

TEST_F(DesktopStoreTest, CancelAndFailEndTheFlowWithoutAReceipt) {
  struct Case {
    Choice choice;
    bool developer;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {Choice::Cancel, false, {"init", "cancelled pack.b", "end"}},
      {Choice::Fail, true, {"init", "failed pack.b", "end"}},
  };
  // Both cases share one receipts file, so the empty list in the second also shows that the
  // cancelled purchase wrote nothing.
  for (const Case& c : cases) {
    listener = Listener{};
    auto store = Make(c.developer);
    store->BuyProduct("pack.b");
    // The Fail button exists in developer mode alone, which is why that case passes true to Make.
    ASSERT_NE(store->DialogButton(c.choice), nullptr);
    store->TapAt(ScreenCentre(*store->DialogButton(c.choice)));
    EXPECT_EQ(listener.events, c.events);
    EXPECT_TRUE(store->Receipts().empty());
    EXPECT_FALSE(store->IsDialogShown());
  }
}

TEST_F(DesktopStoreTest, UnknownProductsNotReadyAndASecondBuyAreRefused) {
  auto early = std::make_unique<DesktopStoreService>(loop, &ui, sdk::DesktopStoreSettings{});
  // The listener is set directly and Initialize is left out, which gives a store that can answer
  // but is not ready to sell.
  early->SetListener(&listener);
  early->BuyProduct("pack.a");
  loop.RunFrame();
  EXPECT_EQ(listener.events, (std::vector<std::string>{"store not ready pack.a", "end"}));
  listener = Listener{};
  auto store = Make();
  store->BuyProduct("nothing.here");
  store->BuyProduct("pack.a");
  store->BuyProduct("pack.b");  // the dialog is up
  loop.RunFrame();
  // The unknown product ends its own flow, so the game hears an end. The refused second purchase
  // brings none, because the flow of pack.a is still running and an end now would be taken for
  // that one.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"init", "unknown product nothing.here", "end",
                                                       "another purchase is running pack.b"}));
  // A refused choice returns false and leaves the dialog open, so the player can still buy or
  // cancel.
  EXPECT_FALSE(store->Choose(Choice::Fail));  // no Fail outside developer builds
  EXPECT_TRUE(store->IsDialogShown());
}

TEST_F(DesktopStoreTest, AnUnreadableReceiptsFileIsMovedAsideAndAFreshListStarts) {
  std::ofstream(folder.File("receipts.json")) << "{not json";
  auto store = Make();
  EXPECT_TRUE(store->Receipts().empty());
  // The unreadable file is kept under another name rather than overwritten, so its contents are
  // not lost when the new list is written.
  EXPECT_TRUE(engine::FileIO::Exists(folder.File("receipts.json.damaged")));
  std::vector<DesktopStoreService::Receipt> read;
  // Single bad entries do not fail the parse: an unknown state and a transaction that is a number
  // are skipped, and t1 remains. This differs from the notification schedule, where one bad entry
  // refuses the whole text.
  EXPECT_TRUE(DesktopStoreService::ParseReceipts(
      R"({"receipts": [{"transaction": "t1", "product": "p", "state": "pending"}, {"transaction": "t2", "product": "p",
          "state": "maybe"}, {"transaction": 3, "product": "p", "state": "pending"}]})",
      read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].transactionId, "t1");
  // Here the text as a whole has the wrong shape, and the result is false.
  EXPECT_FALSE(DesktopStoreService::ParseReceipts("[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]", read));
}

TEST(DesktopStorePriceTest, BarePricesHaveNoTrailingZeros) {
  // 49.999 rounds to 50.00 and then loses its zeros and its point, 0.5 gets no second decimal, and
  // a negative price is shown as 0.
  const std::pair<double, const char*> cases[] = {{1.99, "1.99"}, {2, "2"}, {0.5, "0.5"}, {49.999, "50"}, {-1, "0"}};
  for (const auto& [price, text] : cases) EXPECT_EQ(DesktopStoreService::BarePrice(price), text) << price;
}

}  // namespace
