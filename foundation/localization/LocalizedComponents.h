#pragma once
// The screen side of localization: the registry of localized labels (re-applied on a language
// change and after a table refresh), a component that swaps an image's sprite per language, a
// component that picks a label's font face, and the texts of timers.
//
// Registrations end with their component: an entry whose node has died, or whose component has
// left its node, is dropped instead of touched, so a label destroyed without Remove is safe.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Lifetime.h"
#include "engine/math/Vector.h"
#include "engine/render/Fonts.h"
#include "engine/render/Texture.h"
#include "engine/ui/Component.h"
#include "foundation/localization/LocalizationManager.h"

namespace engine {
class Node;
class Label;
class Image;
}  // namespace engine

namespace Localization {

// A component on a label's node; registers its rule when it starts, leaves when destroyed.
class LocalizationText : public engine::Component {
 public:
  LocalizationText() = default;
  explicit LocalizationText(Rule rule) : rule(std::move(rule)) {}
  ~LocalizationText() override;

  Rule rule;

  void Start() override;
  void OnDestroy() override;

  // Stores (or replaces) the rule of a label's component and translates it at once.
  static void Add(engine::Component* component, Rule rule);
  static void Remove(engine::Component* component);
  static void TranslateAll();
  static void Translate(engine::Component* component, const Rule& rule);

  static size_t RegisteredCount() { return Registry().size(); }
  // Passes of TranslateAll so far (tests check that a refresh re-applies the labels once).
  static size_t TranslateAllPasses() { return _passes; }
  static const Rule* RuleOf(const engine::Component* component);

 private:
  struct Entry {
    Rule rule;
    engine::LifetimeHandle node;
    engine::Node* nodePtr = nullptr;  // read only while `node` is alive
  };
  static std::unordered_map<engine::Component*, Entry>& Registry();
  static bool IsLive(engine::Component* component, const Entry& entry);
  static inline size_t _passes = 0;
};

struct LocalizationParams {
  const engine::Sprite* sprite = nullptr;
  engine::Vector2 size{0, 0};
};

// A component beside an image; its sprite and size follow the current language.
class LocalizationImage : public engine::Component {
 public:
  LocalizationImage();
  ~LocalizationImage() override;

  // Eleven entries, English to Chinese, each without sprite and of size (0, 0) until set.
  std::map<DeviceLanguage, LocalizationParams> _params;

  static void TranslateAll();
  static void Translate(LocalizationImage& item);
  static size_t LiveCount() { return List().size(); }

 private:
  static std::vector<LocalizationImage*>& List();
};

enum class FontType { Heavy = 0, Medium = 1, Regular = 2, Multi = 3 };
const char* ToString(FontType type);

// A loaded font resource: its name and the face labels draw with.
struct FontAsset {
  std::string Name;
  engine::FontFace Face;
};

class FontSwitcher : public engine::Component {
 public:
  explicit FontSwitcher(FontType type = FontType::Regular) : _fontType(type) {}
  void Start() override { SwitchFont(); }
  void SwitchFont();

  // Loads the face named "{0} SDF"; none when there is no such resource. The default knows the
  // game's four faces: Heavy, Medium and Regular are Lato in those weights (Latin, Greek and
  // Cyrillic), Multi is Noto Sans CJK for Japanese, Korean and Chinese texts; a face whose
  // font is not installed is none.
  using Loader = std::function<std::optional<FontAsset>(const std::string& name)>;
  static void SetLoader(Loader loader);
  static void ResetForTests();
  static size_t LoadCount() { return _loads; }

  FontType _fontType;

 private:
  static std::map<FontType, std::optional<FontAsset>>& FontMap();
  static inline size_t _loads = 0;
};

class TimeSpanExtensions {
 public:
  // Remaining time: days and hours, hours and minutes, minutes, or "timer_less_min"; with a
  // prefix key the result fills its "{0}".
  static std::string ConvertToText(engine::TimeSpan timeSpan, const std::optional<std::string>& prefix = {});
  // Clock text: [hh<sep>]mm<sep>ss, seconds rounded up, negatives as 0.
  static std::string SecondsToTimeText(float time, char separator);
  static std::string KeyPostfix(int count);

 private:
  static std::string Piece(const char* key, int count);
};

}  // namespace Localization
