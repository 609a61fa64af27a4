#pragma once
// Template component types of localization, so that window templates name their texts by key:
//   { "type": "Label", "text": "Next level" }, { "type": "LocalizationText", "key": "next_level" }
// "LocalizationText": "key" (required), "formats" (list of texts), "prefix", "postfix", "upcase",
// "skipIfNotTranslated", "emptyIfNotTranslated". "FontSwitcher": "font" ("Heavy", "Medium",
// "Regular", "Multi").
#include "engine/ui/Template.h"

namespace Localization {

void RegisterTemplateComponents(engine::ComponentRegistry& registry);

}  // namespace Localization
