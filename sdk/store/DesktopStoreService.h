#pragma once
// The store on the desktop: no platform store, but a purchase of our own. Buying shows a dialog on
// its own top canvas (the product's title and price, Buy, Cancel and, in developer builds, Fail);
// Buy makes a receipt, Cancel and Fail end in the matching failure. Prices are the bare numbers of
// the store's catalogue file ("Configs/store_catalog.json", {"products": [{"id", "price"}]}); an
// item the file lacks keeps the price the game gave it.
//
// Receipts live in a file of the data folder, replaced atomically: a purchase is written as
// pending before the game hears of it, and as acknowledged once the game answered Complete (or
// confirmed it later). Pending receipts are delivered again after the next start's product
// report. A receipt file that cannot be read is moved aside and a fresh one is started.
//
// The dialog takes its input straight from the platform's events (HandleSdlEvent), because the
// game's own input is locked while a purchase runs. Main thread only.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/math/Vector.h"
#include "engine/ui/UiSystem.h"
#include "sdk/store/IStoreService.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace sdk {

struct DesktopStoreSettings {
  std::string catalogueFile;  // the store's catalogue (resources)
  std::string receiptsFile;   // the receipts (data folder)
  bool developer = false;     // the dialog offers Fail
};

class DesktopStoreService final : public IStoreService {
 public:
  static constexpr int SortingOrder = 31990;  // above the game's windows, below the test ad
  static constexpr const char* CatalogueResource = "Configs/store_catalog.json";
  static constexpr const char* ReceiptsFileName = "store_receipts.json";
  static constexpr size_t MaxFileBytes = 256 * 1024;
  static constexpr size_t MaxReceipts = 512;  // acknowledged ones beyond it are dropped, oldest first

  enum class ReceiptState { Pending, Acknowledged };
  struct Receipt {
    std::string transactionId;
    std::string productId;
    ReceiptState state = ReceiptState::Pending;
  };
  enum class Choice { Buy, Cancel, Fail };

  // Reads receipts from JSON text; false (and nothing read) for text that is not a receipt list.
  // Entries with a bad field are skipped.
  static bool ParseReceipts(std::string_view text, std::vector<Receipt>& out);
  static std::string WriteReceipts(const std::vector<Receipt>& receipts);
  // Prices by id from the catalogue file's text; bad entries are skipped.
  static std::vector<StoreCatalogItem> ParseCatalogue(std::string_view text);
  // A price as the store writes it: 1.99, 2, 0.5 (no trailing zeros, two decimals at most).
  static std::string BarePrice(double price);

  // ui: where the dialog is drawn (none: purchases are answered by Choose alone).
  DesktopStoreService(engine::FrameLoop& loop, engine::UiSystem* ui, DesktopStoreSettings settings);
  ~DesktopStoreService() override;
  DesktopStoreService(const DesktopStoreService&) = delete;
  DesktopStoreService& operator=(const DesktopStoreService&) = delete;

  // ---- IStoreService ----
  std::vector<StoreCatalogItem> BuiltInCatalogue() const override { return _fileCatalogue; }
  void Initialize(const std::vector<StoreCatalogItem>& catalogue, IStoreListener* listener) override;
  void SetListener(IStoreListener* listener) override { _listener = listener; }
  bool IsInitialized() const override { return _initialized; }
  void BuyProduct(const std::string& productId) override;
  bool CheckReceipt(const StorePurchase& purchase) const override;
  void ConfirmPendingPurchase(const std::string& transactionId) override;

  // ---- the dialog ----
  bool IsDialogShown() const { return _root != nullptr; }
  // Answers the open dialog as its button would; false when none is open (or Fail outside
  // developer builds).
  bool Choose(Choice choice);
  // While the dialog is up every pointer event is its own (true: consumed).
  bool HandleSdlEvent(const SDL_Event& event);
  void TapAt(engine::Vector2 screenPoint);
  engine::Node* DialogButton(Choice choice) const;
  const std::string& DialogTitle() const { return _dialogTitle; }
  const std::string& DialogPrice() const { return _dialogPrice; }
  const std::vector<Receipt>& Receipts() const { return _receipts; }

 private:
  void Post(std::function<void()> call);
  void Frame();
  void LoadReceipts();
  bool SaveReceipts();
  void Deliver(const Receipt& receipt, bool restored);
  void BuildDialog(const StoreCatalogItem& item);
  void CloseDialog();
  void EndFlow();
  std::string ReceiptFor(const std::string& transactionId) const;
  const StoreCatalogItem* Find(const std::string& productId) const;

  engine::FrameLoop& _loop;
  engine::UiSystem* _ui;
  DesktopStoreSettings _settings;
  IStoreListener* _listener = nullptr;
  std::vector<StoreCatalogItem> _fileCatalogue;
  std::vector<StoreCatalogItem> _catalogue;
  std::vector<Receipt> _receipts;
  std::deque<std::function<void()>> _posted;
  bool _initialized = false;
  bool _buying = false;
  std::string _buyingId;
  uint64_t _sequence = 0;

  engine::Node* _root = nullptr;
  engine::Node* _buy = nullptr;
  engine::Node* _cancel = nullptr;
  engine::Node* _fail = nullptr;
  std::string _dialogTitle;
  std::string _dialogPrice;
  engine::Subscription _frame;
};

}  // namespace sdk
