// Templates are parsed and built without crashing whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto parsed = engine::ParseTemplate(text, "Fuzz", "Fuzz.json", error);
  if (!parsed) return 0;
  static const engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  engine::UiSystem ui;
  engine::Node* parent = ui.CreateRoot("parent");
  engine::TemplateBuild build(nullptr, registry);
  engine::Node* made = engine::InstantiateTemplate(*parsed, *parent, build, error);
  if (!made && parent->ChildCount() != 0) __builtin_trap();  // a failed build leaves nothing behind
  ui.Layout();
  return 0;
}
