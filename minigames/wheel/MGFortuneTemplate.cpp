/*
 * Builds the wheel component from its template object in two steps that share one Parts value. The
 * registered factory reads and range-checks the plain values, the curve and the prize pool, while
 * the link callback turns paths into nodes and hands the finished Parts to the component. Either
 * step stops by filling the error string and returning false, so SetParts is reached only with a
 * wheel node and at least two complete sectors.
 */
#include <nlohmann/json.hpp>

#include "engine/ui/TemplateFields.h"
#include "minigames/wheel/MGFortune.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;

namespace {

// Sectors past this many are not looked for (a wheel of more would not be readable anyway).
constexpr int kMaxSectors = 24;
constexpr size_t kMaxPool = 256;

// Compares the text with the wallet's name of each enum value from 0 through Switch, so a currency
// placed after Switch in the enum could not be named in a template. The match is exact, and `out`
// stays untouched when nothing fits.
bool ReadCurrency(const nlohmann::json& v, CurrencyType& out) {
  if (!v.is_string()) return false;
  for (int i = 0; i <= static_cast<int>(CurrencyType::Switch); ++i)
    if (ShopContainer::TypeName(static_cast<CurrencyType>(i)) == v.get<std::string>()) {
      out = static_cast<CurrencyType>(i);
      return true;
    }
  return false;
}

// Without the key the pool keeps what Parts started with, the default pool. A bad entry leaves it
// partly filled, which does no harm because the caller then gives up the whole Parts.
bool ReadPool(const nlohmann::json& j, std::vector<Wheel::Reward>& pool, std::string& e) {
  auto it = j.find("rewards");
  if (it == j.end()) return true;
  if (!it->is_array() || it->empty() || it->size() > kMaxPool) {
    e = "'rewards' must be a list of 1 to 256 [currency, count] pairs";
    return false;
  }
  pool.clear();
  for (const nlohmann::json& entry : *it) {
    Wheel::Reward r;
    // The size test must come before the indexing. The count is compared as a 64-bit value first,
    // so 5000000000 is refused here instead of being narrowed to some other int below.
    if (!entry.is_array() || entry.size() != 2 || !ReadCurrency(entry[0], r.type) || !entry[1].is_number_integer() ||
        entry[1].get<int64_t>() < 1 || entry[1].get<int64_t>() > 1000000) {
      e = "'rewards' holds an entry that is not [currency name, count of 1 or more]: " + entry.dump();
      return false;
    }
    r.count = entry[1].get<int>();
    pool.push_back(r);
  }
  return true;
}

// A missing key leaves the curve as it is; an empty list is accepted and gives a curve built from
// no keys.
bool ReadCurve(const nlohmann::json& j, AnimationCurve& curve, std::string& e) {
  auto it = j.find("animCurve");
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() > AnimationCurve::MaxKeys) {
    e = "'animCurve' must be a list of at most 64 keys";
    return false;
  }
  std::vector<Keyframe> keys;
  for (const nlohmann::json& k : *it) {
    if (!k.is_array() || k.size() != 4 || !k[0].is_number() || !k[1].is_number() || !k[2].is_number() ||
        !k[3].is_number()) {
      e = "'animCurve' keys are [time, value, inTangent, outTangent]";
      return false;
    }
    keys.push_back({k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), k[3].get<float>()});
  }
  curve = AnimationCurve(std::move(keys));
  return true;
}

}  // namespace

void MGFortune::RegisterTemplateComponent(ComponentRegistry& registry, TweenManager& tweens) {
  // The factory keeps this pointer after the function returns, so the manager must live as long as
  // the registry can build wheels.
  TweenManager* t = &tweens;
  registry.Register(ComponentName, [t](Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
    auto* game = n.AddComponent<MGFortune>(*t);
    auto parts = std::make_shared<Parts>();
    std::string canvas, wheel, pointer;
    if (!TemplateFields::ReadString(j, "canvas", canvas, e) || !TemplateFields::ReadString(j, "wheel", wheel, e) ||
        !TemplateFields::ReadString(j, "pointer", pointer, e) ||
        !TemplateFields::ReadNumber(j, "rotationSpeed", parts->rotationSpeed, e) ||
        !TemplateFields::ReadNumber(j, "minRotationsCount", parts->minRotationsCount, e) ||
        !ReadCurve(j, parts->animCurve, e) || !ReadPool(j, parts->allRewards, e))
      return false;
    // Written as a negated comparison so that NaN is refused too.
    if (!(parts->rotationSpeed > 0) || parts->minRotationsCount < 0 || parts->minRotationsCount > 100) {
      e = "MGFortune: 'rotationSpeed' must be above 0 and 'minRotationsCount' 0 to 100";
      return false;
    }
    if (wheel.empty()) {
      e = "MGFortune: 'wheel' is needed";
      return false;
    }
    b.Link(n, ".", [game, parts, canvas, wheel, pointer](Node& root, std::string& error) {
      parts->canvas = canvas.empty() ? root.GetComponent<Canvas>() : nullptr;
      if (!canvas.empty()) {
        Node* c = root.Find(canvas);
        parts->canvas = c ? c->GetComponent<Canvas>() : nullptr;
      }
      parts->wheel = root.Find(wheel);
      if (!parts->wheel) {
        error = "MGFortune: no child '" + wheel + "'";
        return false;
      }
      // Only a pointer that is left out may be null; a path that is given but leads nowhere fails
      // the build.
      parts->pointer = pointer.empty() ? nullptr : root.Find(pointer);
      if (!pointer.empty() && !parts->pointer) {
        error = "MGFortune: no child '" + pointer + "'";
        return false;
      }
      // Sectors must be numbered without gaps: with Sector0, Sector1 and Sector3 the search ends
      // at 2 and the wheel has two sectors.
      for (int i = 0; i < kMaxSectors; ++i) {
        Node* sector = parts->wheel->Find("Sector" + std::to_string(i));
        if (!sector) break;
        Node* icon = sector->Find("Area/Icon");
        Node* count = sector->Find("Count");
        Sector s{icon ? icon->GetComponent<Image>() : nullptr, count ? count->GetComponent<Label>() : nullptr};
        if (!s.icon || !s.countText) {
          error = "MGFortune: sector " + std::to_string(i) + " needs an 'Area/Icon' image and a 'Count' label";
          return false;
        }
        parts->sectors.push_back(s);
      }
      if (parts->sectors.size() < 2) {
        error = "MGFortune: the wheel needs at least two sectors ('Sector0', 'Sector1', ...)";
        return false;
      }
      // Empties the shared Parts, so this callback is good for one run.
      game->SetParts(std::move(*parts));
      return true;
    });
    return true;
  });
}
