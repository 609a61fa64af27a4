#pragma once
// Links from a template component to parts of its tree, resolved once the whole tree exists: the
// component or the node at a field's path is handed to `use` (a path left out links nothing).
#include <nlohmann/json.hpp>

#include <string>

#include "engine/ui/Node.h"
#include "engine/ui/Template.h"
#include "engine/ui/TemplateFields.h"

namespace ShellTemplates {

// The component `T` on the node at `key`'s path, handed to `use` once the tree exists.
template <class T, class Use>
inline bool LinkComponent(engine::Node& n, const nlohmann::json& j, const char* key,
                          engine::TemplateBuild& build, const char* what, Use use, std::string& e) {
  std::string path;
  if (!engine::TemplateFields::ReadString(j, key, path, e)) return false;
  if (path.empty()) return true;
  build.Link(n, path, [use, what](engine::Node& target, std::string& error) {
    T* c = target.GetComponent<T>();
    if (!c) {
      error = "'" + target.Name() + "' has no " + what;
      return false;
    }
    use(c);
    return true;
  });
  return true;
}

template <class T, class Use>
inline bool LinkNode(engine::Node& n, const nlohmann::json& j, const char* key, engine::TemplateBuild& build,
                     Use use, std::string& e) {
  std::string path;
  if (!engine::TemplateFields::ReadString(j, key, path, e)) return false;
  if (!path.empty())
    build.Link(n, path, [use](engine::Node& target, std::string&) {
      use(&target);
      return true;
    });
  return true;
}

}  // namespace ShellTemplates
