/*
 * Registers the builders that turn template JSON into localized labels and font switchers on a
 * node. Each builder checks its data first and adds the component as its last step, so refused
 * data adds nothing; it then returns false with the reason in error. ReadText and ReadFlag check
 * the optional members of a label.
 */
#include "foundation/localization/LocalizationTemplates.h"

#include "engine/ui/Node.h"
#include "foundation/localization/LocalizedComponents.h"

namespace Localization {
namespace {

bool ReadText(const nlohmann::json& data, const char* name, std::optional<std::string>& out, std::string& error) {
  auto it = data.find(name);
  // Missing and null both succeed and leave out untouched, so the caller's default stands.
  if (it == data.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = std::string("\"") + name + "\" must be a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool ReadFlag(const nlohmann::json& data, const char* name, bool& out, std::string& error) {
  auto it = data.find(name);
  // Only a missing flag keeps the default; a null one is not a boolean and is refused.
  if (it == data.end()) return true;
  if (!it->is_boolean()) {
    error = std::string("\"") + name + "\" must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

}  // namespace

void RegisterTemplateComponents(engine::ComponentRegistry& registry) {
  registry.Register("LocalizationText", [](engine::Node& node, const nlohmann::json& data, engine::TemplateBuild&,
                                           std::string& error) {
    std::optional<std::string> key;
    if (!ReadText(data, "key", key, error)) return false;
    // Missing, null and empty keys all end here, as ReadText accepts the first two.
    if (!key || key->empty()) {
      error = "LocalizationText needs a \"key\"";
      return false;
    }
    Rule rule;
    rule.key = *key;
    // The chain stops at the first failure, so error keeps the message of the member that caused
    // it.
    if (!ReadText(data, "prefix", rule.prefix, error) || !ReadText(data, "postfix", rule.postfix, error) ||
        !ReadFlag(data, "upcase", rule.Upcase, error) ||
        !ReadFlag(data, "skipIfNotTranslated", rule.SkipChangeVisibleIfnNotTranslated, error) ||
        !ReadFlag(data, "emptyIfNotTranslated", rule.EmptyIfNotTranslate, error))
      return false;
    if (auto it = data.find("formats"); it != data.end()) {
      if (!it->is_array()) {
        error = "\"formats\" must be a list";
        return false;
      }
      for (const auto& item : *it) {
        if (item.is_string()) {
          rule.formats.push_back(item.get<std::string>());
        } else if (item.is_number() || item.is_boolean()) {
          // Rule stores its arguments as text, so values are written as JSON prints them: 5
          // becomes "5", true becomes "true".
          rule.formats.push_back(item.dump());
        } else {
          error = "\"formats\" holds texts and numbers only";
          return false;
        }
      }
    }
    node.AddComponent<LocalizationText>(std::move(rule));
    return true;
  });
  registry.Register("FontSwitcher", [](engine::Node& node, const nlohmann::json& data, engine::TemplateBuild&,
                                       std::string& error) {
    FontType type = FontType::Regular;
    if (auto it = data.find("font"); it != data.end()) {
      const std::string name = it->is_string() ? it->get<std::string>() : std::string();
      // Needed because type already holds Regular: without the flag an unknown name would pass as
      // that default. Names must match exactly, including case.
      bool found = false;
      for (FontType t : {FontType::Heavy, FontType::Medium, FontType::Regular, FontType::Multi}) {
        if (name == ToString(t)) {
          type = t;
          found = true;
        }
      }
      if (!found) {
        error = "\"font\" must be Heavy, Medium, Regular or Multi";
        return false;
      }
    }
    node.AddComponent<FontSwitcher>(type);
    return true;
  });
}

}  // namespace Localization
