/*
 * Puts localized content on screen: texts and font faces into labels, sprites and sizes into
 * images, remaining time into words. Starting a LocalizationText stores its rule in a registry
 * keyed by component address and translates at once; TranslateAll later runs the stored rules
 * again. LocalizationImage instead lists its instances from constructor to destructor. Both
 * TranslateAll passes walk a copy and look each pointer up again before use, because an update can
 * change the collections. FontSwitcher instances share one cache of loaded faces.
 */
#include "foundation/localization/LocalizedComponents.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CompositeFormat.h"
#include "engine/core/MainThread.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Node.h"

namespace Localization {

// ---- LocalizationText ----

std::unordered_map<engine::Component*, LocalizationText::Entry>& LocalizationText::Registry() {
  static std::unordered_map<engine::Component*, Entry> registry;
  return registry;
}

// Covers a component destroyed without OnDestroy; a second Remove finds no key and erases nothing.
LocalizationText::~LocalizationText() { Remove(this); }

void LocalizationText::Start() { Add(this, rule); }

void LocalizationText::OnDestroy() { Remove(this); }

bool LocalizationText::IsLive(engine::Component* component, const Entry& entry) {
  if (!entry.node.IsAlive()) return false;
  // The node lives; the component must still be one of its own (compared by address only: a
  // component that left may be gone).
  for (size_t i = 0; i < entry.nodePtr->ComponentCount(); ++i) {
    if (entry.nodePtr->ComponentAt(i) == component) return true;
  }
  return false;
}

// A component without a node is turned away before the registry is touched, so an earlier entry of
// it stays as it was. Adding a component twice overwrites its single entry.
void LocalizationText::Add(engine::Component* component, Rule newRule) {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!component || !component->NodePtr()) return;
  Entry& entry = Registry()[component];
  entry.rule = std::move(newRule);
  entry.node = component->GetNode().Handle();
  entry.nodePtr = component->NodePtr();
  Translate(component, entry.rule);
}

void LocalizationText::Remove(engine::Component* component) { Registry().erase(component); }

// The const_cast only matches the map's key type; the component is not dereferenced. The result
// points into the registry and is valid until the entry is removed.
const Rule* LocalizationText::RuleOf(const engine::Component* component) {
  auto it = Registry().find(const_cast<engine::Component*>(component));
  return it == Registry().end() ? nullptr : &it->second.rule;
}

void LocalizationText::TranslateAll() {
  ZENDALO_ASSERT_MAIN_THREAD();
  ++_passes;
  auto& registry = Registry();
  // Walk a snapshot: a label update may add or remove registrations (a layout callback).
  static std::vector<engine::Component*> snapshot;
  snapshot.clear();
  snapshot.reserve(registry.size());
  for (const auto& [component, entry] : registry) snapshot.push_back(component);
  for (engine::Component* component : snapshot) {
    // Until this lookup and IsLive succeed, the pointer serves only as a key: an earlier label
    // update may have removed the component.
    auto it = registry.find(component);
    if (it == registry.end()) continue;
    if (!IsLive(component, it->second)) {
      registry.erase(it);
      continue;
    }
    const Rule rule = it->second.rule;  // the entry may be replaced while the label updates
    Translate(component, rule);
  }
}

void LocalizationText::Translate(engine::Component* component, const Rule& rule) {
  if (!component || !component->NodePtr()) return;
  engine::Node& node = component->GetNode();
  auto* label = node.GetComponent<engine::Label>();
  if (!label) return;
  std::string text = rule.GetText();
  // With the flag set, an empty text leaves the label as it is; without it, the empty text is
  // written and blanks the label.
  if (text.empty() && rule.SkipChangeVisibleIfnNotTranslated) return;
  // The rule is not read past this point: Add passes a reference into the registry, and the label
  // update may remove that entry.
  label->SetText(std::move(text));
  if (auto* fitter = node.GetComponent<engine::ContentSizeFitter>()) fitter->ApplyLayout();
}

// ---- LocalizationImage ----

std::vector<LocalizationImage*>& LocalizationImage::List() {
  static std::vector<LocalizationImage*> list;
  return list;
}

LocalizationImage::LocalizationImage() {
  for (DeviceLanguage language :
       {DeviceLanguage::English, DeviceLanguage::Russian, DeviceLanguage::French, DeviceLanguage::Turkish,
        DeviceLanguage::German, DeviceLanguage::Italian, DeviceLanguage::Japanese, DeviceLanguage::Korean,
        DeviceLanguage::Portuguese, DeviceLanguage::Spanish, DeviceLanguage::Chinese}) {
    _params.emplace(language, LocalizationParams{});
  }
  List().push_back(this);
}

LocalizationImage::~LocalizationImage() { std::erase(List(), this); }

void LocalizationImage::TranslateAll() {
  ZENDALO_ASSERT_MAIN_THREAD();
  // A copy: an image may be destroyed by what a sprite change sets off.
  const std::vector<LocalizationImage*> items = List();
  for (LocalizationImage* item : items) {
    // Searches by address before dereferencing, so an image destroyed earlier in this pass is
    // skipped.
    if (std::find(List().begin(), List().end(), item) != List().end()) Translate(*item);
  }
}

// Sprite and size are taken from the same entry. If French is current but its entry is missing or
// has no sprite, both come from English, and a size set for French alone is ignored.
void LocalizationImage::Translate(LocalizationImage& item) {
  if (!item.NodePtr()) return;
  auto* image = item.GetNode().GetComponent<engine::Image>();
  if (!image) return;
  const DeviceLanguage english = LocalizationManager::GetSystemLanguage(LocalizationManager::DefaultLanguage);
  auto entry = item._params.find(LocalizationManager::GetSystemLanguage(LocalizationManager::CurrentLanguage()));
  if (entry == item._params.end() || !entry->second.sprite) entry = item._params.find(english);
  if (entry == item._params.end()) return;  // scene data removed English too: leave the image
  image->SetSprite(entry->second.sprite);
  item.GetNode().SetSizeDelta(entry->second.size);
}

// ---- FontSwitcher ----

const char* ToString(FontType type) {
  switch (type) {
    case FontType::Heavy: return "Heavy";
    case FontType::Medium: return "Medium";
    case FontType::Regular: return "Regular";
    case FontType::Multi: return "Multi";
  }
  return "Regular";
}

namespace {
FontSwitcher::Loader& CurrentLoader() {
  static FontSwitcher::Loader loader;
  return loader;
}
// The game's faces and where Debian puts their fonts (fonts-lato, fonts-noto-cjk); fontconfig
// finds them elsewhere, but only the file asked for counts.
struct FaceFiles {
  const char* name;
  const char* file;
  const char* pattern;
  const char* fileName;
  const char* boldFile;
  const char* boldPattern;
  const char* boldFileName;
};
constexpr FaceFiles kFaces[] = {
    {"Heavy SDF", "/usr/share/fonts/truetype/lato/Lato-Heavy.ttf", "Lato:style=Heavy", "Lato-Heavy",
     "/usr/share/fonts/truetype/lato/Lato-Black.ttf", "Lato:style=Black", "Lato-Black"},
    {"Medium SDF", "/usr/share/fonts/truetype/lato/Lato-Medium.ttf", "Lato:style=Medium", "Lato-Medium",
     "/usr/share/fonts/truetype/lato/Lato-Bold.ttf", "Lato:style=Bold", "Lato-Bold"},
    {"Regular SDF", "/usr/share/fonts/truetype/lato/Lato-Regular.ttf", "Lato:style=Regular", "Lato-Regular",
     "/usr/share/fonts/truetype/lato/Lato-Bold.ttf", "Lato:style=Bold", "Lato-Bold"},
    // The collection's first face (Japanese forms) draws every CJK text the game shows.
    {"Multi SDF", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK JP",
     "NotoSansCJK-Regular", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
     "Noto Sans CJK JP:style=Bold", "NotoSansCJK-Bold"},
};

std::optional<FontAsset> DefaultLoad(const std::string& name) {
  for (const FaceFiles& f : kFaces) {
    if (name != f.name) continue;
    engine::FontFace face;
    face.Name = name;
    face.Path = engine::FontLibrary::FindFont({f.file}, f.pattern, f.fileName);
    face.BoldPath = engine::FontLibrary::FindFont({f.boldFile}, f.boldPattern, f.boldFileName);
    // Only the main file decides whether the face exists; an empty BoldPath does not reject it.
    if (face.Path.empty()) return std::nullopt;
    return FontAsset{name, std::move(face)};
  }
  return std::nullopt;
}
}  // namespace

std::map<FontType, std::optional<FontAsset>>& FontSwitcher::FontMap() {
  static std::map<FontType, std::optional<FontAsset>> map;
  return map;
}

// Affects only types not yet in the cache: a type loaded earlier keeps its result until
// ResetForTests clears the map.
void FontSwitcher::SetLoader(Loader loader) { CurrentLoader() = std::move(loader); }

void FontSwitcher::ResetForTests() {
  FontMap().clear();
  CurrentLoader() = nullptr;
  _loads = 0;
}

void FontSwitcher::SwitchFont() {
  auto& map = FontMap();
  auto it = map.find(_fontType);
  // A failed load is cached as an empty optional, so later switchers of that type do not search
  // again. Loading comes before the node check and so counts in _loads even when there is no label
  // to change.
  if (it == map.end()) {
    const std::string name = engine::Format("{0} SDF", ToString(_fontType));
    ++_loads;
    it = map.emplace(_fontType, CurrentLoader() ? CurrentLoader()(name) : DefaultLoad(name)).first;
  }
  if (!NodePtr()) return;
  auto* label = GetNode().GetComponent<engine::Label>();
  if (!label || !it->second) return;  // no such face: the label keeps its own
  label->SetFace(it->second->Face);
}

// ---- TimeSpanExtensions ----

std::string TimeSpanExtensions::KeyPostfix(int count) {
  // Chooses the key's plural form by count: 1 gives "timer_day", 3 gives "timer_days_24", 0 and 5
  // give "timer_days".
  if (count == 1) return {};
  if (count >= 2 && count <= 4) return "s_24";
  return "s";
}

std::string TimeSpanExtensions::Piece(const char* key, int count) {
  const std::string format = LocalizationManager::TranslateKey(std::string(key) + KeyPostfix(count), false);
  return engine::Format(format, count);
}

// Shows at most two neighbouring units and drops the rest: 2 days, 5 hours and 10 minutes use
// "timer_days_24" and "timer_hours"; 1 day, 0 hours and 30 minutes give the day alone.
std::string TimeSpanExtensions::ConvertToText(engine::TimeSpan timeSpan, const std::optional<std::string>& prefix) {
  const int d = timeSpan.Days();
  const int h = timeSpan.Hours();
  const int m = timeSpan.Minutes();
  std::string text;
  if (d >= 1) {
    text = Piece("timer_day", d);
    if (h >= 1) text.append(1, ' ').append(Piece("timer_hour", h));
  } else if (h >= 1) {
    text = Piece("timer_hour", h);
    if (m >= 1) text.append(1, ' ').append(Piece("timer_min", m));
  } else if (m >= 1) {
    text = Piece("timer_min", m);
  } else {
    text = LocalizationManager::TranslateKey("timer_less_min", false);
  }
  if (prefix) return engine::Format(LocalizationManager::TranslateKey(*prefix, false), text);
  return text;
}

std::string TimeSpanExtensions::SecondsToTimeText(float time, char separator) {
  // Rounding up comes before the split, so 59.2 becomes 60 and shows as one full minute. NaN and
  // infinity count as 0, since converting them to an integer is undefined.
  int64_t t = std::isfinite(time) ? static_cast<int64_t>(std::ceil(std::max(0.0f, time))) : 0;
  std::string out;
  // Appended in place: g++ 12 at -O3 warns falsely on "0" + text.
  auto two = [&out](int64_t v) {
    if (v < 10) out.push_back('0');
    out.append(std::to_string(v));
  };
  // Hours appear only from 3600 seconds on. With ':' as separator, 3725 gives 1 hour, leaves 125,
  // then 2 minutes and 5 seconds: "01:02:05". Hours are not capped, so 100 of them print three
  // digits.
  if (t >= 3600) {
    two(t / 3600);
    out.push_back(separator);
    t %= 3600;
  }
  const int64_t minutes = t / 60;
  two(minutes);
  out.push_back(separator);
  two(t - 60 * minutes);
  return out;
}

}  // namespace Localization
