#pragma once
// Window and page templates as data: JSON node trees under resources/Windows/Tablet/,
// Windows/Phone/ and Windows/, instantiated under a parent; code then binds children by name.
//
//   { "name": "Toast", "anchorMin": [0,0], "anchorMax": [1,1], "position": [0,0], "size": [0,0],
//     "pivot": [0.5,0.5], "scale": [1,1], "rotation": 0, "active": true,
//     "components": [ { "type": "Image", "sprite": "panel", "color": "#FFFFFFFF", "imageType": "sliced" } ],
//     "children": [ ... ] }
//
// Component types are looked up in a registry; the game registers its own screen components next
// to the built-in ones. Every failure (bad JSON, unknown type, missing sprite, a reference to a
// missing child) is an error message naming the file and the node, never a crash.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Node.h"

namespace engine {

class SpriteLibrary;

struct TemplateData {
  std::string name;    // template name ("ToastInfoWindow")
  std::string source;  // file it came from (for messages)
  nlohmann::json root;
};

class TemplateBuild;

class ComponentRegistry {
 public:
  // Adds the component described by `data` to `node`; returns false and sets `error` on bad data.
  using Factory =
      std::function<bool(Node& node, const nlohmann::json& data, TemplateBuild& build, std::string& error)>;
  void Register(const std::string& type, Factory factory) { _factories[type] = std::move(factory); }
  const Factory* Find(const std::string& type) const;
  // A registry with the engine's own components (Canvas, Image, Label, Button, ...).
  static ComponentRegistry WithBuiltIns();

 private:
  std::map<std::string, Factory> _factories;
};

// State of one instantiation: resources, and references between nodes resolved at the end.
class TemplateBuild {
 public:
  TemplateBuild(SpriteLibrary* sprites, const ComponentRegistry& registry)
      : _sprites(sprites), _registry(registry) {}
  SpriteLibrary* Sprites() const { return _sprites; }
  const ComponentRegistry& Registry() const { return _registry; }
  // Runs after the whole tree exists; `path` is relative to the template's root node.
  void Link(Node& from, std::string path, std::function<bool(Node& target, std::string& error)> apply);

 private:
  friend Node* InstantiateTemplate(const TemplateData&, Node&, TemplateBuild&, std::string&);
  struct Pending {
    Node* from;
    std::string path;
    std::function<bool(Node&, std::string&)> apply;
  };
  SpriteLibrary* _sprites;
  const ComponentRegistry& _registry;
  std::vector<Pending> _links;
};

// Reads a template file (at most 4 MiB); nullopt with a message on failure.
std::optional<TemplateData> LoadTemplateFile(const std::string& path, const std::string& name,
                                             std::string& error);
std::optional<TemplateData> ParseTemplate(const std::string& text, const std::string& name,
                                          const std::string& source, std::string& error);

// Builds the tree under `parent` (keeping its local layout). On failure nothing is left under the
// parent, null is returned and `error` says what and where.
Node* InstantiateTemplate(const TemplateData& data, Node& parent, TemplateBuild& build, std::string& error);

// A factory of copies of one template (for NodePool and RecycledList). A copy that fails to build
// gives null and leaves its message in `error` when given.
std::function<Node*(Node& parent)> TemplateCopies(const TemplateData& data, SpriteLibrary* sprites,
                                                  const ComponentRegistry& registry,
                                                  std::string* error = nullptr);

// Finds templates by name: on a tablet first "Windows/Tablet/<name>.json", then for every device
// "Windows/Phone/<name>.json" and "Windows/<name>.json". Parsed files are kept.
class TemplateLibrary {
 public:
  explicit TemplateLibrary(std::string resourcesDir) : _dir(std::move(resourcesDir)) {}
  const TemplateData* Find(const std::string& name, bool tablet, std::string* error = nullptr);
  // Every template file under Windows/ (for the table-driven template test).
  std::vector<std::string> ListFiles() const;

 private:
  std::string _dir;
  std::map<std::string, std::unique_ptr<TemplateData>> _cache;  // by path
};

// Binds children of an instantiated template by path; the first missing child or component is
// kept as a clear message ("ToastInfoWindow: no child 'Panel/Title'") and null is returned.
class TemplateBinder {
 public:
  TemplateBinder(Node& root, std::string templateName) : _root(root), _name(std::move(templateName)) {}
  Node* Child(const std::string& path);
  template <typename T>
  T* Get(const std::string& path) {
    Node* n = path.empty() ? &_root : Child(path);
    if (!n) return nullptr;
    T* c = n->GetComponent<T>();
    if (!c) Fail("'" + path + "' has no " + TypeLabel<T>());
    return c;
  }
  bool Ok() const { return _errors.empty(); }
  const std::vector<std::string>& Errors() const { return _errors; }
  std::string Error() const;

 private:
  template <typename T>
  static std::string TypeLabel() {
    return "such component";
  }
  void Fail(const std::string& message) { _errors.push_back(_name + ": " + message); }
  Node& _root;
  std::string _name;
  std::vector<std::string> _errors;
};

// Colour from "#RGB", "#RRGGBB" or "#RRGGBBAA" (or [r,g,b,a] floats); false when unreadable.
bool ReadTemplateColor(const nlohmann::json& value, Color& out);

}  // namespace engine
