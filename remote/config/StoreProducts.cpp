/*
 * Builds the store settings by overlaying a JSON file on the values a new StoreProducts starts
 * with. LoadFromResources makes the path, LoadFromFile reads the text, and FromJsonText parses it
 * and writes only the entries that pass their checks. A text that cannot be read or is no JSON
 * object gives the built-in settings whole; past that point each entry is taken or refused by
 * itself.
 */
#include "remote/config/StoreProducts.h"

#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"
#include "foundation/logging/DDebug.h"
#include "remote/config/RemoteJson.h"

namespace {

constexpr size_t MaxFileBytes = 256 * 1024;

// Leaves out untouched when the member is missing, wrongly typed or empty; of these, only a
// missing one goes unlogged.
void ReadText(const nlohmann::json& doc, const char* name, std::string& out) {
  if (auto it = doc.find(name); it != doc.end()) {
    if (it->is_string() && !it->get_ref<const std::string&>().empty()) {
      out = it->get<std::string>();
    } else {
      DDebug::LogWarning(std::string("[StoreProducts] ignored ") + name + ": not a text");
    }
  }
}

void ReadProduct(const nlohmann::json& doc, const char* name, StoreProduct& out) {
  auto it = doc.find(name);
  if (it == doc.end()) return;
  if (!it->is_object()) {
    DDebug::LogWarning(std::string("[StoreProducts] ignored ") + name + ": not an object");
    return;
  }
  // Id and price are taken separately, so an entry with a new product_id and a price of -1 gets
  // the new id and keeps its built-in price. A price of 0 is accepted.
  ReadText(*it, "product_id", out.productId);
  if (auto p = it->find("default_price"); p != it->end()) {
    if (p->is_number() && p->get<double>() >= 0) {
      out.defaultPrice = p->get<double>();
    } else {
      DDebug::LogWarning(std::string("[StoreProducts] ignored ") + name + ".default_price");
    }
  }
}

}  // namespace

std::string StoreProducts::PromoList() const {
  std::string out;
  for (const auto& id : promoProducts) {
    // No comma goes before the first id; an empty list gives an empty text.
    if (!out.empty()) out += ',';
    out += id;
  }
  return out;
}

StoreProducts StoreProducts::FromJsonText(const std::string& text) {
  StoreProducts s;
  nlohmann::json doc;
  try {
    doc = RemoteJson::Parse(text);
  } catch (const std::exception& e) {
    DDebug::LogWarning(std::string("[StoreProducts] built-in values kept: ") + e.what());
    return s;
  }
  if (!doc.is_object()) {
    DDebug::LogWarning("[StoreProducts] built-in values kept: not a JSON object");
    return s;
  }
  if (auto packs = doc.find("packs"); packs != doc.end() && packs->is_object()) {
    ReadProduct(*packs, "iap_starter_pack", s.starterPack);
    ReadProduct(*packs, "iap_casual_pack", s.casualPack);
    ReadProduct(*packs, "iap_small_pack", s.smallPack);
    ReadProduct(*packs, "iap_medium_pack", s.mediumPack);
    ReadProduct(*packs, "iap_big_pack", s.bigPack);
    ReadProduct(*packs, "iap_large_pack", s.largePack);
    ReadProduct(*packs, "iap_huge_pack", s.hugePack);
  }
  ReadProduct(doc, "custom_offer", s.customOffer);
  ReadText(doc, "dificult_lvl_product", s.difficultLevelProduct);
  ReadText(doc, "boosters_session_product", s.boostersSessionProduct);
  if (auto promo = doc.find("promo_products"); promo != doc.end()) {
    std::vector<std::string> ids;
    if (promo->is_array()) {
      for (const auto& id : *promo) {
        // A ',' would split one id into two in the promo lists.
        if (id.is_string() && !id.get_ref<const std::string&>().empty() &&
            id.get_ref<const std::string&>().find(',') == std::string::npos) {
          ids.push_back(id.get<std::string>());
        }
      }
    }
    // The list is replaced whole or not at all: ["a", 7] yields one id for two elements, so the
    // built-in list stays, as it does for an empty array. When promo is no array, ids is empty and
    // the sizes are not compared.
    if (!ids.empty() && ids.size() == promo->size()) {
      s.promoProducts = std::move(ids);
    } else {
      DDebug::LogWarning("[StoreProducts] ignored promo_products: not a list of ids");
    }
  }
  return s;
}

StoreProducts StoreProducts::LoadFromFile(const std::string& path) {
  std::string text;
  if (auto r = engine::FileIO::ReadAllText(path, text, MaxFileBytes); !r) {
    DDebug::LogWarning("[StoreProducts] built-in values kept: " + r.error);
    return StoreProducts{};
  }
  return FromJsonText(text);
}

StoreProducts StoreProducts::LoadFromResources() {
  return LoadFromFile(engine::FileIO::Join(engine::DataPaths::StreamingAssetsPath(), ResourcePath));
}
