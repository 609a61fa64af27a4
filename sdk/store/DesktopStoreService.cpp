/*
 * Plays the part of a platform store on the desktop: it offers a catalogue, asks the player to
 * confirm a purchase and keeps receipts in a JSON file. Initialize merges the game's items with
 * those of the catalogue file and reports on the next frame, then hands out receipts still
 * pending. BuyProduct opens the flow by setting _buying, and Choose ends it: it saves a receipt,
 * passes it to the listener through Deliver and reports the end. A receipt stays pending until
 * ConfirmPendingPurchase marks it, so an unfinished purchase comes back after a restart. Refusals
 * and the start-up report go through the _posted queue, which Frame empties.
 */
#include "sdk/store/DesktopStoreService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/DateTime.h"
#include "engine/files/FileIO.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Graphic.h"
#include "foundation/logging/DDebug.h"
#include "sdk/DesktopOverlayParts.h"

namespace sdk {

using engine::Color;
using engine::Vector2;
using json = nlohmann::json;
using overlay::Place;
using overlay::Rgb;
using overlay::Text;

const char* ToString(PurchaseFailure failure) {
  switch (failure) {
    case PurchaseFailure::Failed: return "failed";
    case PurchaseFailure::Cancelled: return "cancelled";
    case PurchaseFailure::StoreNotReady: return "store not ready";
    case PurchaseFailure::UnknownProduct: return "unknown product";
    case PurchaseFailure::Busy: return "another purchase is running";
  }
  // Reached only by a value outside the enum. The switch has no default case, so a compiler that
  // checks switches can point out a new enumerator without a text.
  return "failed";
}

namespace {

// Parses with a bounded nesting depth: a hostile file cannot exhaust the stack.
json ParseBounded(std::string_view text) {
  int depth = 0;
  bool tooDeep = false;
  json::parser_callback_t limit = [&](int d, json::parse_event_t event, json&) {
    if (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) {
      depth = d;
      // The parser counts the outermost object or array as depth 0, so nine nested levels pass and
      // the tenth is refused. A receipts file needs three: the object, its list and the entries.
      if (d > 8) tooDeep = true;
    }
    return !tooDeep;
  };
  // The last argument turns exceptions off: broken JSON gives a discarded value, which fails the
  // callers' is_object test just as a too deep document does.
  json doc = json::parse(text, limit, false);
  // Returning false from the callback only leaves values out, so without this line a too deep
  // document could come back as a pruned one that looks complete.
  if (tooDeep) return json::value_t::discarded;
  return doc;
}

}  // namespace

// Returns false only when the file as a whole is unusable: too large, not JSON, or without a list
// of receipts. A faulty entry is skipped and the others are kept; an empty list is a valid result.
// out loses its old content in either case.
bool DesktopStoreService::ParseReceipts(std::string_view text, std::vector<Receipt>& out) {
  out.clear();
  if (text.size() > MaxFileBytes) return false;
  const json doc = ParseBounded(text);
  // The contains test has to come first, because operator[] on a const json must not be asked for
  // a key that is absent.
  if (!doc.is_object() || !doc.contains("receipts") || !doc["receipts"].is_array()) return false;
  for (const json& entry : doc["receipts"]) {
    if (!entry.is_object()) continue;
    const auto t = entry.find("transaction");
    const auto p = entry.find("product");
    const auto s = entry.find("state");
    if (t == entry.end() || p == entry.end() || s == entry.end() || !t->is_string() || !p->is_string() ||
        !s->is_string())
      continue;
    Receipt r{t->get<std::string>(), p->get<std::string>()};
    const std::string state = s->get<std::string>();
    if (r.transactionId.empty() || r.productId.empty()) continue;
    // An entry with any other state text is skipped instead of being taken for one of the two.
    if (state == "pending") r.state = ReceiptState::Pending;
    else if (state == "acknowledged") r.state = ReceiptState::Acknowledged;
    else continue;
    out.push_back(std::move(r));
  }
  return true;
}

// Must use the same keys and state words that ParseReceipts reads, or saved purchases would be
// skipped on the next start.
std::string DesktopStoreService::WriteReceipts(const std::vector<Receipt>& receipts) {
  json list = json::array();
  for (const Receipt& r : receipts)
    list.push_back({{"transaction", r.transactionId},
                    {"product", r.productId},
                    {"state", r.state == ReceiptState::Pending ? "pending" : "acknowledged"}});
  return json{{"receipts", list}}.dump(1);
}

// A file that cannot be used gives an empty list, which leaves the game's own catalogue as it is.
std::vector<StoreCatalogItem> DesktopStoreService::ParseCatalogue(std::string_view text) {
  std::vector<StoreCatalogItem> items;
  if (text.size() > MaxFileBytes) return items;
  const json doc = ParseBounded(text);
  if (!doc.is_object() || !doc.contains("products") || !doc["products"].is_array()) return items;
  for (const json& entry : doc["products"]) {
    if (!entry.is_object() || !entry.contains("id") || !entry.contains("price")) continue;
    if (!entry["id"].is_string() || !entry["price"].is_number()) continue;
    const double price = entry["price"].get<double>();
    // Prices from 0 to 1000000 are accepted, both ends included; an entry outside that range is
    // left out, not clamped.
    if (!std::isfinite(price) || price < 0 || price > 1e6) continue;
    StoreCatalogItem item;
    item.id = entry["id"].get<std::string>();
    item.price = price;
    // The title is optional: if it is missing or not a string, the item stays without one and
    // BuyProduct shows the id instead.
    if (entry.contains("title") && entry["title"].is_string()) item.title = entry["title"].get<std::string>();
    if (!item.id.empty()) items.push_back(std::move(item));
  }
  return items;
}

// Writes a price without currency or trailing zeros: 4.99 stays "4.99", 4.5 goes from "4.50" to
// "4.5", and 5 goes from "5.00" to "5". A negative or non-finite price becomes "0".
std::string DesktopStoreService::BarePrice(double price) {
  if (!std::isfinite(price) || price < 0) price = 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", price);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  // The point stops the removal of zeros, so those of the whole part stay: 100 goes from "100.00"
  // to "100." and then to "100".
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// ui may be null: purchases then run without a dialog and wait for a direct call to Choose.
DesktopStoreService::DesktopStoreService(engine::FrameLoop& loop, engine::UiSystem* ui,
                                         DesktopStoreSettings settings)
    : _loop(loop), _ui(ui), _settings(std::move(settings)) {
  std::string text;
  if (!_settings.catalogueFile.empty() &&
      engine::FileIO::ReadAllText(_settings.catalogueFile, text, MaxFileBytes).ok)
    _fileCatalogue = ParseCatalogue(text);
  LoadReceipts();
  _frame = _loop.AddPhaseHandler(
      engine::FramePhase::Update, [this](const engine::FrameClock&) { Frame(); }, 50);
}

DesktopStoreService::~DesktopStoreService() {
  _frame.Unsubscribe();
  CloseDialog();
}

void DesktopStoreService::LoadReceipts() {
  // No path or no file yet is an ordinary first start with an empty list, not an error.
  if (_settings.receiptsFile.empty() || !engine::FileIO::Exists(_settings.receiptsFile)) return;
  std::string text;
  const auto read = engine::FileIO::ReadAllText(_settings.receiptsFile, text, MaxFileBytes);
  if (read.ok && ParseReceipts(text, _receipts)) return;
  // Keep the unreadable file for a look later; a fresh list starts.
  DDebug::LogError("[DesktopStore] receipts unreadable, moved aside: " + _settings.receiptsFile);
  // Under its old name the file would be overwritten by the next save.
  std::rename(_settings.receiptsFile.c_str(), (_settings.receiptsFile + ".damaged").c_str());
  _receipts.clear();
}

bool DesktopStoreService::SaveReceipts() {
  // Old acknowledged receipts go first when the list is full; pending ones are always kept.
  while (_receipts.size() > MaxReceipts) {
    // New receipts are added at the end, so the first acknowledged one found is the oldest.
    auto old = std::find_if(_receipts.begin(), _receipts.end(),
                            [](const Receipt& r) { return r.state == ReceiptState::Acknowledged; });
    // With nothing but pending receipts left, the list is allowed to stay above MaxReceipts.
    if (old == _receipts.end()) break;
    _receipts.erase(old);
  }
  // Without a path the receipts live in memory only. This counts as success, since Choose would
  // otherwise fail the purchase.
  if (_settings.receiptsFile.empty()) return true;
  const auto written = engine::FileIO::WriteAllTextAtomic(_settings.receiptsFile, WriteReceipts(_receipts));
  if (!written.ok) DDebug::LogError("[DesktopStore] receipts not written: " + written.error);
  return written.ok;
}

void DesktopStoreService::Post(std::function<void()> call) {
  _posted.push_back(std::move(call));
  _loop.RequestWakeAt(_loop.Clock().Source().Now());
}

void DesktopStoreService::Frame() {
  // Calls posted by these calls wait for the next frame.
  const size_t n = _posted.size();
  for (size_t i = 0; i < n && !_posted.empty(); ++i) {
    auto call = std::move(_posted.front());
    // The entry leaves the queue before it runs, so the call finds a consistent queue if it posts
    // again.
    _posted.pop_front();
    call();
  }
}

// The pointer leads into _catalogue and holds only until that vector changes, so use it at once
// and do not store it.
const StoreCatalogItem* DesktopStoreService::Find(const std::string& productId) const {
  for (const StoreCatalogItem& item : _catalogue)
    if (item.id == productId) return &item;
  return nullptr;
}

void DesktopStoreService::Initialize(const std::vector<StoreCatalogItem>& catalogue, IStoreListener* listener) {
  _listener = listener;
  // The loops below do not stop at a match, so if the file lists an id twice, the later price wins
  // for an item of the game.
  _catalogue = catalogue;
  // The store's file sets the prices of what it lists; the game's items keep theirs.
  for (StoreCatalogItem& item : _catalogue)
    for (const StoreCatalogItem& file : _fileCatalogue)
      if (file.id == item.id) item.price = file.price;
  // Adds what only the file knows. Find also sees items just added, so an id listed twice is added
  // once, with its first entry.
  for (const StoreCatalogItem& file : _fileCatalogue)
    if (!Find(file.id)) _catalogue.push_back(file);
  // The listener hears back on a later frame, after Initialize has returned; until then BuyProduct
  // answers StoreNotReady.
  Post([this] {
    _initialized = true;
    std::vector<StoreProductInfo> products;
    for (const StoreCatalogItem& item : _catalogue) products.push_back({item.id, BarePrice(item.price)});
    if (_listener) _listener->OnStoreInitialized(products);
    // Purchases that were never acknowledged come back now.
    std::vector<Receipt> pending;
    // Works on copies, because delivering can confirm a receipt, and the save that follows may
    // erase elements of _receipts.
    for (const Receipt& r : _receipts)
      if (r.state == ReceiptState::Pending) pending.push_back(r);
    for (const Receipt& r : pending) Deliver(r, true);
  });
}

std::string DesktopStoreService::ReceiptFor(const std::string& transactionId) const {
  return "desktop-receipt:" + transactionId;
}

// A purchase passes when its receipt text fits its transaction and the list holds that transaction
// for the same product, whether pending or acknowledged. One that SaveReceipts dropped from a full
// list no longer passes.
bool DesktopStoreService::CheckReceipt(const StorePurchase& purchase) const {
  if (purchase.receipt != ReceiptFor(purchase.transactionId)) return false;
  for (const Receipt& r : _receipts)
    if (r.transactionId == purchase.transactionId) return r.productId == purchase.productId;
  return false;
}

void DesktopStoreService::Deliver(const Receipt& receipt, bool restored) {
  // Without a listener the receipt stays pending and is offered again by a later Initialize.
  if (!_listener) return;
  const StorePurchase purchase{receipt.productId, receipt.transactionId, ReceiptFor(receipt.transactionId), restored};
  // Any answer but Complete leaves the receipt pending, until the game calls
  // ConfirmPendingPurchase itself or the next Initialize delivers it again.
  if (_listener->OnPurchaseCompleted(purchase) == PurchaseProcessing::Complete)
    ConfirmPendingPurchase(receipt.transactionId);
}

void DesktopStoreService::ConfirmPendingPurchase(const std::string& transactionId) {
  // An unknown or already acknowledged transaction matches nothing, so a repeated confirmation
  // neither changes nor writes anything.
  for (Receipt& r : _receipts)
    if (r.transactionId == transactionId && r.state == ReceiptState::Pending) {
      r.state = ReceiptState::Acknowledged;
      // If this save fails, the file still says pending and the purchase is delivered again after
      // a restart.
      SaveReceipts();
      // The loop must end here, since SaveReceipts may have erased elements and made its iterators
      // invalid.
      return;
    }
}

void DesktopStoreService::BuyProduct(const std::string& productId) {
  // Reports a refusal on a later frame. The id is captured by value because the caller's string
  // may be gone by then.
  auto fail = [this, productId](PurchaseFailure failure, bool endFlow) {
    Post([this, productId, failure, endFlow] {
      if (_listener) _listener->OnPurchaseFailed(productId, failure);
      if (endFlow && _listener) _listener->OnPurchaseFlowEnded();
    });
  };
  if (_buying) return fail(PurchaseFailure::Busy, false);  // the running flow ends on its own
  if (!_initialized) return fail(PurchaseFailure::StoreNotReady, true);
  const StoreCatalogItem* item = Find(productId);
  if (!item) return fail(PurchaseFailure::UnknownProduct, true);
  // Stays set until Choose, so any request in between is answered as Busy.
  _buying = true;
  _buyingId = productId;
  _dialogTitle = item->title.empty() ? item->id : item->title;
  _dialogPrice = "$" + BarePrice(item->price);
  if (_ui) BuildDialog(*item);
}

// Ends the running purchase with the given choice. Returns false and changes nothing if none is
// running, or if Fail is chosen outside developer mode.
bool DesktopStoreService::Choose(Choice choice) {
  if (!_buying) return false;
  if (choice == Choice::Fail && !_settings.developer) return false;
  // The id is copied and the flow's state cleared before the listener is called, so the listener
  // may start another purchase from its callback.
  const std::string productId = _buyingId;
  CloseDialog();
  _buying = false;
  _buyingId.clear();
  if (choice != Choice::Buy) {
    if (_listener)
      _listener->OnPurchaseFailed(productId,
                                  choice == Choice::Cancel ? PurchaseFailure::Cancelled : PurchaseFailure::Failed);
    EndFlow();
    return true;
  }
  const int64_t ms = (engine::DateTime::UtcNow() - engine::DateTime::FromUnixSeconds(0)).Ticks() /
                     engine::TimeSpan::TicksPerMillisecond;
  // The time in milliseconds tells runs apart and the counter tells purchases within one
  // millisecond apart: 5000 ms with counter 1 gives "desktop-5000-1".
  Receipt receipt{"desktop-" + std::to_string(ms) + "-" + std::to_string(++_sequence), productId};
  _receipts.push_back(receipt);
  // The receipt is on disk before the game grants anything: a crash now brings it back.
  if (!SaveReceipts()) {
    // Making room removes acknowledged receipts only, so the new pending one is still the last.
    // Nothing was delivered for it, and it must not come back later as a purchase.
    _receipts.pop_back();
    if (_listener) _listener->OnPurchaseFailed(productId, PurchaseFailure::Failed);
    EndFlow();
    return true;
  }
  Deliver(receipt, false);
  EndFlow();
  return true;
}

void DesktopStoreService::EndFlow() {
  if (_listener) _listener->OnPurchaseFlowEnded();
}

bool DesktopStoreService::HandleSdlEvent(const SDL_Event& e) {
  // Unlike Choose, input needs a visible dialog, so without a UI the events pass through to the
  // caller.
  if (!IsDialogShown() || !_ui) return false;
  switch (e.type) {
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        TapAt({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      return true;
    case SDL_FINGERUP:
      TapAt({e.tfinger.x * static_cast<float>(_ui->ScreenWidth()),
             e.tfinger.y * static_cast<float>(_ui->ScreenHeight())});
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
      return true;
    default:
      return false;
  }
}

void DesktopStoreService::TapAt(Vector2 screenPoint) {
  if (!IsDialogShown() || !_ui) return;
  const Vector2 world = _ui->ScreenToWorld(screenPoint);
  for (Choice c : {Choice::Buy, Choice::Cancel, Choice::Fail}) {
    engine::Node* button = DialogButton(c);
    // _fail is null outside developer mode, and a button that is not active takes no tap.
    if (button && button->ActiveInHierarchy() && button->ContainsWorldPoint(world)) {
      Choose(c);
      // Choose has destroyed these buttons, and the listener may have opened another dialog; going
      // on could press a button of that one with the same tap.
      return;
    }
  }
}

engine::Node* DesktopStoreService::DialogButton(Choice choice) const {
  switch (choice) {
    case Choice::Buy: return _buy;
    case Choice::Cancel: return _cancel;
    case Choice::Fail: return _fail;
  }
  return nullptr;
}

void DesktopStoreService::CloseDialog() {
  if (_root) _root->Destroy();
  // The buttons are descendants of _root and go with it. Clearing all pointers also leaves _fail
  // null for a next dialog without that button.
  _root = _buy = _cancel = _fail = nullptr;
}

// Reads _dialogTitle and _dialogPrice, so BuyProduct has to set both before this call.
void DesktopStoreService::BuildDialog(const StoreCatalogItem& item) {
  const engine::SpriteLibrary* sprites = _ui->Resources().sprites;
  auto sprite = [sprites](const char* name) { return sprites ? sprites->Find(name) : nullptr; };
  _root = overlay::TopCanvasRoot(*_ui, "PurchaseDialog", SortingOrder);
  engine::Node* backdrop = _root->CreateChild("Backdrop");
  backdrop->Stretch();
  backdrop->AddComponent<engine::Image>(sprite("white"), Rgb(10, 12, 30, 0.8f));

  // The extra height makes room for the third button: Fail is centred 760 below the top and 110
  // high, so it ends at 815 of 900. Without it, Cancel ends at 685 of 760.
  engine::Node* panel = Place(*_root, "Panel", {0.5f, 0.5f}, {0, 0}, {880, _settings.developer ? 900.0f : 760.0f});
  panel->AddComponent<engine::Image>(sprite("panel"), Color::White())->SetType(engine::Image::Type::Sliced);
  Text(*Place(*panel, "Header", {0.5f, 1}, {0, -90}, {800, 80}), "Confirm your purchase", 48, Rgb(35, 38, 74), true);
  Text(*Place(*panel, "Title", {0.5f, 1}, {0, -190}, {800, 80}), _dialogTitle, 44, Rgb(35, 38, 74), false);
  Text(*Place(*panel, "Price", {0.5f, 1}, {0, -290}, {800, 100}), _dialogPrice, 72, Rgb(46, 160, 90), true);
  Text(*Place(*panel, "Note", {0.5f, 1}, {0, -380}, {800, 60}),
       "No platform store is connected: nothing is charged.", 30, Rgb(120, 124, 150), false);

  auto button = [&](const char* name, const char* caption, float y, Color color) {
    engine::Node* b = Place(*panel, name, {0.5f, 1}, {0, y}, {560, 110});
    b->AddComponent<engine::Image>(sprite("button"), color)->SetType(engine::Image::Type::Sliced);
    Text(*Place(*b, "Text", {0.5f, 0.5f}, {0, 4}, {560, 110}), caption, 48, Color::White(), true);
    return b;
  };
  // The buttons are 130 apart and 110 high, which leaves gaps of 20; y counts from the panel's top
  // edge to the button's centre.
  _buy = button("Buy", "Buy", -500, Rgb(46, 204, 113));
  _cancel = button("Cancel", "Cancel", -630, Rgb(149, 153, 180));
  if (_settings.developer) _fail = button("Fail", "Fail (developer)", -760, Rgb(231, 76, 60));
  (void)item;
}

}  // namespace sdk
