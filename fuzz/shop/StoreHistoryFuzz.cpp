// Purchase histories and the desktop store's receipts are stored text: any text must read as
// counts that are never negative (a purchase more counts one more, up to the limit), and receipts
// that read must write back to the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "sdk/store/DesktopStoreService.h"
#include "shop/store/Product.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::ScopedPrefsStore* prefs = new engine::ScopedPrefsStore();
  if (size > Shop::PurchaseHistory::MaxHistoryBytes + 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::PlayerPrefs::SetString("history", text);
  const int total = Shop::PurchaseHistory::Total("history");
  const int today = Shop::PurchaseHistory::Today("history");
  if (total < 0 || today < 0) std::abort();
  for (const auto& [day, count] : Shop::PurchaseHistory::Parse(text))
    if (count < 0 || !Shop::ParseJsonDate(day)) std::abort();
  Shop::PurchaseHistory::Save("history");
  const int after = Shop::PurchaseHistory::Total("history");
  if (after < total || (total < 2147483647 && Shop::PurchaseHistory::Today("history") != today + 1 &&
                        today < 2147483647))
    std::abort();

  std::vector<sdk::DesktopStoreService::Receipt> receipts, again;
  if (sdk::DesktopStoreService::ParseReceipts(text, receipts)) {
    if (!sdk::DesktopStoreService::ParseReceipts(sdk::DesktopStoreService::WriteReceipts(receipts), again))
      std::abort();
    if (again.size() != receipts.size()) std::abort();
    for (size_t i = 0; i < again.size(); ++i)
      if (again[i].transactionId != receipts[i].transactionId || again[i].productId != receipts[i].productId ||
          again[i].state != receipts[i].state)
        std::abort();
  }
  (void)prefs;
  return 0;
}
