/*
 * Turns the remote catalogue text into checked packs and keeps each pack's purchase counts in
 * stored settings. DefaultProducts hands the remote text to ReadProducts, which drops bad entries
 * one at a time, and falls back to the built-in list when nothing usable remains. A pack's limits
 * are answered by PurchaseHistory, which parses the JSON stored under the product id. Both keep
 * their last parse next to the text it came from, so a changed text alone triggers a new read.
 * Those caches are unlocked statics, so callers must stay on one thread.
 */
#include "shop/store/Product.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "remote/config/RemoteConfigManager.h"
#include "remote/config/RemoteJson.h"

namespace Shop {

using json = nlohmann::json;

// With 2.5 tickets and a factor of 25 the product is 62.5, which gives 62 coins. The upper bound
// is tested before the cast because converting an out-of-range double to int is undefined.
int CoinsOf(double amount, double factor) {
  const double coins = amount * factor;
  if (!std::isfinite(coins) || coins <= 0) return 0;
  if (coins >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int>(coins);
}

int Product::Coins(double factor) const {
  return CoinsOf(tickets, factor);
}

bool Product::IsReady() const {
  return !limitedOffer || engine::DateTime::Now() > limitedOffer->startDate;
}

// With a start at 10:00 and a time of 2, the pack is still unexpired at exactly 12:00 and expired
// after it. Before the start it is neither ready nor expired.
bool Product::IsExpired() const {
  return limitedOffer && engine::DateTime::Now() > limitedOffer->startDate.AddHours(limitedOffer->time);
}

bool Product::IsAvailable() const {
  return available <= 0 || PurchasedCount() < available;
}

bool Product::IsAvailableToday() const {
  return availableDaily <= 0 || PurchasedTodayCount() < availableDaily;
}

int Product::PurchasedCount() const {
  return PurchaseHistory::Total(productId);
}

int Product::PurchasedTodayCount() const {
  return PurchaseHistory::Today(productId);
}

std::vector<ProductReward> Product::RewardsToGrant(bool switchOffered) const {
  std::vector<ProductReward> out;
  if (!rewards) return out;
  for (const ProductReward& r : *rewards)
    if (switchOffered || r.id != CurrencyType::Switch) out.push_back(r);
  return out;
}

// Upper-case letters and hyphens are refused. The id also serves as the settings key of the
// purchase history.
bool IsValidProductId(std::string_view id) {
  if (id.empty() || id.size() > 128) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
  });
}

// Fields are read at fixed positions, and whatever follows the first 19 characters is ignored. A
// trailing Z therefore does not shift the hour: the result is local time.
std::optional<engine::DateTime> ParseJsonDate(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // This check must come first, because the code below indexes up to position 18 without testing
  // bounds.
  if (text.size() < 19 || text.size() > 40) return std::nullopt;
  auto digits = [&](size_t at, size_t n, int& out) {
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  if (!digits(0, 4, y) || text[4] != '-' || !digits(5, 2, mo) || text[7] != '-' || !digits(8, 2, d) ||
      (text[10] != 'T' && text[10] != ' ') || !digits(11, 2, h) || text[13] != ':' || !digits(14, 2, mi) ||
      text[16] != ':' || !digits(17, 2, s))
    return std::nullopt;
  if (!engine::DateTime::IsValidDate(y, mo, d, h, mi, s)) return std::nullopt;
  return engine::DateTime(y, mo, d, h, mi, s, 0, engine::DateTimeKind::Local);
}

std::string WriteJsonDate(const engine::DateTime& date) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", date.Year(), date.Month(), date.Day(),
                date.Hour(), date.Minute(), date.Second());
  return buffer;
}

namespace {

// A missing or null key succeeds and leaves out untouched, so the defaults of Product stand. A
// fraction is cut (3.9 becomes 3), and the range is checked before the cast.
bool ReadInt(const json& j, const char* key, int& out) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_number()) return false;
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return false;
  out = static_cast<int>(v);
  return true;
}

bool ReadReal(const json& j, const char* key, double& out) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_number()) return false;
  out = it->get<double>();
  return std::isfinite(out);
}

// The flag is true only when the number cuts to 1, so 0 and 2 both read as false. A JSON true or
// false is not a number here and fails the entry.
bool ReadFlag(const json& j, const char* key, bool& out) {
  int v = out ? 1 : 0;
  if (!ReadInt(j, key, v)) return false;
  out = v == 1;
  return true;
}

bool ReadText(const json& j, const char* key, std::string& out) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Why the entry cannot be used; empty when it reads.
std::string ReadProduct(const json& j, Product& p, std::vector<std::string>& notes) {
  if (!j.is_object()) return "not an object";
  // The chain stops at the first failure and may leave p half filled. ReadProducts discards p
  // whenever a reason comes back.
  if (!ReadFlag(j, "is_special_offer", p.isSpecialOffer) || !ReadText(j, "title_key", p.titleKey) ||
      !ReadText(j, "product_id", p.productId) || !ReadInt(j, "icon_id", p.iconId) ||
      !ReadReal(j, "tickets", p.tickets) || !ReadFlag(j, "visible", p.visible) ||
      !ReadInt(j, "available", p.available) || !ReadInt(j, "available_daily", p.availableDaily) ||
      !ReadReal(j, "default_price", p.defaultPrice))
    return "a field of the wrong type";
  // An absent id is still empty here and fails too. The cut to 64 characters keeps a long id from
  // flooding the log.
  if (!IsValidProductId(p.productId)) return "product id '" + p.productId.substr(0, 64) + "' is not a store id";
  const auto offer = j.find("limited_offer");
  if (offer != j.end() && !offer->is_null()) {
    if (!offer->is_object()) return "limited_offer is not an object";
    std::string start;
    ProductLimitedOffer limited;
    if (!ReadText(*offer, "start_date", start) || !ReadInt(*offer, "time", limited.time))
      return "limited_offer has a field of the wrong type";
    // A missing start_date leaves an empty text, which is no date, so the whole pack is refused. A
    // missing time is accepted as 0 hours.
    const auto date = ParseJsonDate(start);
    if (!date) return "limited_offer start_date is not a date";
    limited.startDate = *date;
    p.limitedOffer = limited;
  }
  const auto rewards = j.find("rewards");
  if (rewards != j.end() && !rewards->is_null()) {
    if (!rewards->is_array()) return "rewards is not a list";
    std::vector<ProductReward> list;
    for (const json& r : *rewards) {
      // These starting values make a reward without an id or a count fail the checks below. Only
      // that reward is lost; the pack stays.
      int id = -1, count = 0;
      if (!r.is_object() || !ReadInt(r, "id", id) || !ReadInt(r, "count", count) || id < 0 ||
          id > static_cast<int>(CurrencyType::Switch) || count < 1) {
        notes.push_back("a reward of '" + p.productId + "' skipped");
        continue;
      }
      list.push_back({static_cast<CurrencyType>(id), count});
    }
    p.rewards = std::move(list);
  }
  return {};
}

}  // namespace

ProductsReadResult ReadProducts(std::string_view text) {
  ProductsReadResult result;
  if (text.size() > MaxCatalogueBytes) {
    result.skipped.push_back("catalogue larger than " + std::to_string(MaxCatalogueBytes) + " bytes");
    return result;
  }
  json doc;
  try {
    doc = RemoteJson::Parse(text);
  } catch (const std::exception&) {
    result.skipped.push_back("catalogue is not JSON");
    return result;
  }
  if (!doc.is_array()) {
    result.skipped.push_back("catalogue is not a list");
    return result;
  }
  // From here ok stays true even if every entry is skipped, which is why DefaultProducts tests for
  // an empty list as well.
  result.ok = true;
  for (const json& entry : doc) {
    // Only accepted packs count towards the limit. Once it is full, the next entry adds one note
    // and ends the loop.
    if (result.products.size() >= MaxProducts) {
      result.skipped.push_back("more than " + std::to_string(MaxProducts) + " packs");
      break;
    }
    Product p;
    const std::string why = ReadProduct(entry, p, result.skipped);
    if (why.empty()) result.products.push_back(std::move(p));
    else result.skipped.push_back(why);
  }
  return result;
}

std::vector<Product> DefaultProducts() {
  // The list is read again only when the remote text changed.
  static std::string lastText;
  static std::vector<Product> lastList;
  static bool read = false;
  std::string text = RemoteConfigManager::GetString(RemoteKey::products);
  // The read flag is needed because lastText starts empty: an empty remote text would otherwise
  // match before any list was built.
  if (read && text == lastText) return lastList;
  ProductsReadResult result = ReadProducts(text);
  for (const std::string& why : result.skipped) DDebug::LogError("[Store] products: " + why);
  if (!result.ok || result.products.empty()) {
    // The built-in row is parsed once. The fallback list is then stored under the rejected remote
    // text, so the same bad text is not parsed and logged at each call.
    static const std::vector<Product> builtIn =
        ReadProducts(RemoteConfigManager::DefaultRow(RemoteKey::products).DefaultAsString()).products;
    result.products = builtIn;
  }
  lastText = std::move(text);
  lastList = std::move(result.products);
  read = true;
  return lastList;
}

PurchaseHistory::Days PurchaseHistory::Parse(std::string_view text) {
  Days days;
  if (text.empty() || text.size() > MaxHistoryBytes) return days;
  json doc;
  try {
    doc = RemoteJson::Parse(text);
  } catch (const std::exception&) {
    return days;
  }
  if (!doc.is_object()) return days;
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_number() || !ParseJsonDate(key)) continue;
    const double v = value.get<double>();
    if (!std::isfinite(v)) continue;
    // Clamping comes before the cast to keep it in range: -3 becomes 0 and 2.7 becomes 2.
    days[key] = static_cast<int>(std::clamp(v, 0.0, static_cast<double>(std::numeric_limits<int32_t>::max())));
  }
  return days;
}

namespace {

// The text is the exact stored setting that days was parsed from; Read compares it to decide
// whether days still holds.
struct Cached {
  std::string text;
  PurchaseHistory::Days days;
};
std::unordered_map<std::string, Cached>& Cache() {
  static std::unordered_map<std::string, Cached> cache;
  return cache;
}

std::string TodayKey() {
  return WriteJsonDate(engine::DateTime::Now().Date());
}

}  // namespace

// The returned reference points into the cache. A later Read of the same id may change its
// content, and ClearCache ends its life, so copy it to keep it.
const PurchaseHistory::Days& PurchaseHistory::Read(const std::string& productId) {
  static const Days none;
  if (productId.empty() || !engine::PlayerPrefs::HasKey(productId)) return none;
  std::string text = engine::PlayerPrefs::GetString(productId);
  Cached& c = Cache()[productId];
  if (c.text != text || (c.days.empty() && !text.empty())) {
    c.days = Parse(text);
    c.text = std::move(text);
  }
  return c.days;
}

void PurchaseHistory::ClearCache() {
  Cache().clear();
}

void PurchaseHistory::Save(const std::string& productId) {
  if (productId.empty()) return;
  // Works on a copy and leaves the cache alone: the new stored text differs from the cached one,
  // so the next Read parses it again.
  Days days = Read(productId);
  // A first purchase today creates the entry at 0, and the next line makes it 1.
  int& today = days[TodayKey()];
  if (today < std::numeric_limits<int32_t>::max()) ++today;
  json doc = json::object();
  for (const auto& [day, count] : days) doc[day] = count;
  engine::PlayerPrefs::SetString(productId, doc.dump());
}

int PurchaseHistory::Total(const std::string& productId) {
  // Summed in 64 bits because two large days could overflow an int; the result is capped on
  // return.
  int64_t sum = 0;
  for (const auto& [day, count] : Read(productId)) sum += count;
  return static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

int PurchaseHistory::Today(const std::string& productId) {
  const Days& days = Read(productId);
  // The match is on exact text. A stored key with a fraction or zone letter passes Parse and
  // counts in Total, but not here.
  const auto it = days.find(TodayKey());
  return it == days.end() ? 0 : it->second;
}

}  // namespace Shop
