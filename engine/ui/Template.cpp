/*
 * Turns JSON node trees into live nodes with configured components. A template is loaded and
 * parsed into a TemplateData, then InstantiateTemplate walks it with BuildNode, which places each
 * node, runs the registered factory for each component and recurses into the children. References
 * between nodes are queued on the TemplateBuild during the walk and resolved once the tree is
 * complete. The readers share one contract: a missing key succeeds and leaves the output alone,
 * while a malformed one returns false with a message, which stops the build and removes the
 * partial tree.
 */
#include "engine/ui/Template.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TemplateFields.h"
#include "engine/ui/TextLayout.h"

namespace engine {

namespace TemplateFields {

using json = nlohmann::json;

// A missing key counts as success and `out` keeps what the caller put there, so callers set their
// default first and read over it. `out` is written only after the shape and both numbers have been
// checked.
bool ReadVec2(const json& j, const char* key, Vector2& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    error = std::string("'") + key + "' must be [x, y]";
    return false;
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return true;
}

// Accepts only JSON true and false; 0, 1 or "true" in quotes is an error, not a conversion.
bool ReadBool(const json& j, const char* key, bool& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_boolean()) {
    error = std::string("'") + key + "' must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

bool ReadString(const json& j, const char* key, std::string& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_string()) {
    error = std::string("'") + key + "' must be a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace TemplateFields

namespace {

using json = nlohmann::json;
using namespace TemplateFields;

// The message names the key and not the value, because ReadTemplateColor reports just success or
// failure.
bool ReadColorKey(const json& j, const char* key, Color& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!ReadTemplateColor(*it, out)) {
    error = std::string("'") + key + "' is not a colour";
    return false;
  }
  return true;
}

// A missing or empty alignment keeps the caller's default. Matching is exact and case-sensitive.
bool ReadAnchor(const json& j, TextAnchor& out, std::string& error) {
  std::string name;
  if (!ReadString(j, "alignment", name, error)) return false;
  if (name.empty()) return true;
  // The position in this table is cast straight to TextAnchor, so the order must match the enum:
  // "MiddleCenter" is found at index 4 and becomes the enumerator with value 4. Adding or moving
  // an anchor means changing both, and the loop bound too.
  static const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
  for (int i = 0; i < 9; ++i)
    if (name == names[i]) {
      out = static_cast<TextAnchor>(i);
      return true;
    }
  error = "unknown alignment '" + name + "'";
  return false;
}

// Takes one number for all four sides or a list in the order left, right, top, bottom. Values are
// converted to int, so a fraction is cut off: 8.9 becomes 8.
bool ReadPadding(const json& j, Padding& p, std::string& error) {
  auto it = j.find("padding");
  if (it == j.end()) return true;
  if (it->is_number()) {
    p.left = p.right = p.top = p.bottom = it->get<int>();
    return true;
  }
  if (!it->is_array() || it->size() != 4) {
    error = "'padding' must be a number or [left, right, top, bottom]";
    return false;
  }
  // Checked before any conversion, because get<int>() throws on a text or a list, and failures
  // here have to come back as messages.
  for (const auto& v : *it)
    if (!v.is_number()) {
      error = "'padding' must hold numbers";
      return false;
    }
  p = Padding{(*it)[0].get<int>(), (*it)[1].get<int>(), (*it)[2].get<int>(), (*it)[3].get<int>()};
  return true;
}

// `out` keeps the caller's value when no sprite is named or the build has no sprite library. Only
// a name that an existing library does not know is an error, so a misspelt sprite goes unreported
// in a headless build.
bool ReadSprite(const json& j, TemplateBuild& build, const Sprite*& out, std::string& error) {
  std::string name;
  if (!ReadString(j, "sprite", name, error)) return false;
  if (name.empty()) return true;
  if (!build.Sprites()) return true;  // headless builds (tests without a renderer) draw nothing
  out = build.Sprites()->Find(name);
  if (!out) {
    error = "unknown sprite '" + name + "'";
    return false;
  }
  return true;
}

// Reads all fields into locals first and touches the image only when every one has parsed. The two
// enum texts are checked later, during the setters; a failure there may leave the image half
// configured, which does no harm because InstantiateTemplate then discards the whole tree.
bool BuildImage(Image& img, const json& j, TemplateBuild& build, std::string& e) {
  const Sprite* sprite = nullptr;
  Color color = Color::White();
  // The raycast flag starts from the component's own default; the other locals hold the template
  // format's defaults, which are written to the image even when the keys are absent.
  bool raycast = img.RaycastTarget(), clockwise = true, preserve = false;
  float fill = 1, ppuMultiplier = 1;
  int origin = 2;
  std::string type, method;
  if (!ReadSprite(j, build, sprite, e) || !ReadColorKey(j, "color", color, e) ||
      !ReadBool(j, "raycastTarget", raycast, e) || !ReadString(j, "imageType", type, e) ||
      !ReadString(j, "fillMethod", method, e) || !ReadNumber(j, "fillAmount", fill, e) ||
      !ReadNumber(j, "fillOrigin", origin, e) || !ReadBool(j, "clockwise", clockwise, e) ||
      !ReadBool(j, "preserveAspect", preserve, e) ||
      !ReadNumber(j, "pixelsPerUnitMultiplier", ppuMultiplier, e))
    return false;
  img.SetSprite(sprite);
  img.SetColor(color);
  img.SetRaycastTarget(raycast);
  if (type.empty() || type == "simple") {
    img.SetType(Image::Type::Simple);
  } else if (type == "sliced") {
    img.SetType(Image::Type::Sliced);
  } else if (type == "filled") {
    img.SetType(Image::Type::Filled);
  } else {
    e = "unknown imageType '" + type + "'";
    return false;
  }
  if (method == "horizontal")
    img.SetFillMethod(Image::FillMethod::Horizontal);
  else if (method == "vertical")
    img.SetFillMethod(Image::FillMethod::Vertical);
  else if (method.empty() || method == "radial360")
    img.SetFillMethod(Image::FillMethod::Radial360);
  else {
    e = "unknown fillMethod '" + method + "'";
    return false;
  }
  img.SetFillAmount(fill);
  img.SetFillOrigin(origin);
  img.SetFillClockwise(clockwise);
  img.SetPreserveAspect(preserve);
  img.SetPixelsPerUnitMultiplier(ppuMultiplier);
  return true;
}

// Reads straight into the group's public fields, so a missing key keeps the default the layout
// class gave that field. The && chain stops at the first bad field, leaving its message in `e`.
bool BuildLinear(LinearLayoutGroup& g, const json& j, std::string& e) {
  return ReadPadding(j, g.padding, e) && ReadNumber(j, "spacing", g.spacing, e) &&
         ReadAnchor(j, g.childAlignment, e) && ReadBool(j, "controlWidth", g.childControlWidth, e) &&
         ReadBool(j, "controlHeight", g.childControlHeight, e) &&
         ReadBool(j, "expandWidth", g.childForceExpandWidth, e) &&
         ReadBool(j, "expandHeight", g.childForceExpandHeight, e) &&
         ReadBool(j, "reverse", g.reverseArrangement, e);
}

// Starts from the node's current layout, so a template needs to list only what differs from a
// fresh child.
bool ApplyRect(Node& node, const json& j, std::string& e) {
  Vector2 amin = node.AnchorMin(), amax = node.AnchorMax(), pivot = node.Pivot(),
          pos = node.AnchoredPosition(), size = node.SizeDelta(),
          scale{node.LocalScale().x, node.LocalScale().y};
  float rotation = node.Rotation();
  bool stretch = false;
  if (!ReadBool(j, "stretch", stretch, e)) return false;
  // Stretch only replaces the starting values, and explicit keys read afterwards still win:
  // "stretch": true with "size": [-20, 0] gives anchors 0..1 on both axes with a size delta of
  // (-20, 0).
  if (stretch) {
    amin = {0, 0};
    amax = {1, 1};
    size = {0, 0};
    pos = {0, 0};
  }
  if (!ReadVec2(j, "anchorMin", amin, e) || !ReadVec2(j, "anchorMax", amax, e) ||
      !ReadVec2(j, "pivot", pivot, e) || !ReadVec2(j, "position", pos, e) || !ReadVec2(j, "size", size, e) ||
      !ReadVec2(j, "scale", scale, e) || !ReadNumber(j, "rotation", rotation, e))
    return false;
  node.SetAnchors(amin, amax);
  node.SetPivot(pivot);
  node.SetSizeDelta(size);
  node.SetAnchoredPosition(pos);
  // Templates scale in two dimensions only; z is always set to 1.
  node.SetLocalScale({scale.x, scale.y, 1});
  node.SetRotation(rotation);
  Vector2 omin, omax;
  // Offsets come after the anchors, pivot, size and position, so they adjust the rect those have
  // already set. They are applied only when present, because there is no default that would leave
  // the rect unchanged.
  bool hasMin = j.contains("offsetMin"), hasMax = j.contains("offsetMax");
  if (hasMin) {
    if (!ReadVec2(j, "offsetMin", omin, e)) return false;
    node.SetOffsetMin(omin);
  }
  if (hasMax) {
    if (!ReadVec2(j, "offsetMax", omax, e)) return false;
    node.SetOffsetMax(omax);
  }
  return true;
}

// Bounds the recursion of BuildNode. The root has depth 0 and the test is "greater than", so 65
// nested levels pass and the 66th fails.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxNodes = 20000;

// Builds one node and, by recursion, everything below it. `count` is shared by the whole tree,
// while `depth` grows by one for each level. `where` follows the node being worked on, so after a
// failure the caller can tell where it happened. `made` is set as soon as the node exists, even if
// a later step fails, because the caller needs it to remove the partial tree.
bool BuildNode(const json& j, Node& parent, TemplateBuild& build, int depth, size_t& count, Node*& made,
               std::string& where, std::string& error) {
  if (!j.is_object()) {
    error = "a node must be an object";
    return false;
  }
  // The count is raised before it is compared, so exactly 20000 nodes are allowed.
  if (depth > kMaxDepth || ++count > kMaxNodes) {
    error = "the tree is too deep or too large";
    return false;
  }
  std::string name = "Node";
  if (!ReadString(j, "name", name, error)) return false;
  made = parent.CreateChild(name);
  Node& node = *made;
  where = node.Path();
  bool active = true;
  // `active` is only read here and applied at the very end, after components and children are in
  // place.
  if (!ReadBool(j, "active", active, error) || !ApplyRect(node, j, error)) return false;
  // Components are added while the node is inactive so their OnEnable sees them configured.
  node.SetActive(false);
  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) {
      error = "'components' must be a list";
      return false;
    }
    for (const json& c : *it) {
      std::string type;
      // ReadString leaves its own message when "type" is not a text. The general message fills in
      // for the cases that set none: an entry that is not an object, or a type that is missing or
      // empty.
      if (!c.is_object() || !ReadString(c, "type", type, error) || type.empty()) {
        if (error.empty()) error = "a component needs a \"type\"";
        return false;
      }
      const ComponentRegistry::Factory* f = build.Registry().Find(type);
      if (!f) {
        error = "unknown component type '" + type + "'";
        return false;
      }
      if (!(*f)(node, c, build, error)) {
        // Factories report only the field, so the type is put in front here, as in "Slider:
        // 'wholeNumbers' must be true or false".
        error = type + ": " + error;
        return false;
      }
    }
  }
  // Children come after this node's components. A factory therefore cannot look up nodes below its
  // own while it runs and has to queue the lookup with TemplateBuild::Link.
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) {
      error = "'children' must be a list";
      return false;
    }
    for (const json& c : *it) {
      Node* child = nullptr;
      if (!BuildNode(c, node, build, depth + 1, count, child, where, error)) return false;
    }
  }
  where = node.Path();
  // Children have had their own flags set by now, so the template's root is switched last. Queued
  // links are applied only after the root's BuildNode returns, so a component must not count on
  // its linked nodes when it is enabled.
  node.SetActive(active);
  return true;
}

}  // namespace

namespace TemplateFields {

// Makes the file-local colour reader available to factories in other source files.
bool ReadColor(const json& j, const char* key, Color& out, std::string& error) {
  return ReadColorKey(j, key, out, error);
}

}  // namespace TemplateFields

// Texts go to ParseMarkupColor. A list of three numbers keeps the preset alpha of 1, so [1, 0, 0]
// reads as (1, 0, 0, 1). A list is written to `out` only once all its entries have proved to be
// numbers.
bool ReadTemplateColor(const nlohmann::json& v, Color& out) {
  if (v.is_string()) return ParseMarkupColor(v.get<std::string>(), out);
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return false;
      c[i] = v[i].get<float>();
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }
  return false;
}

// The pointer refers to the entry inside the map. It stays valid while further types are
// registered, and registering the same type again replaces the factory behind it.
const ComponentRegistry::Factory* ComponentRegistry::Find(const std::string& type) const {
  auto it = _factories.find(type);
  return it == _factories.end() ? nullptr : &it->second;
}

// Only queues the request. InstantiateTemplate runs it after the tree is built, uses `from` to
// name the node in an error, and empties the queue when done.
void TemplateBuild::Link(Node& from, std::string path, std::function<bool(Node&, std::string&)> apply) {
  _links.push_back(Pending{&from, std::move(path), std::move(apply)});
}

// The factories follow one pattern: add the component, read the fields over defaults, return false
// at the first bad one, then apply the values. Anything that needs another node is queued with
// Link. Since Register overwrites, a caller can replace a built-in by registering the same type
// name on the returned registry.
ComponentRegistry ComponentRegistry::WithBuiltIns() {
  ComponentRegistry r;
  r.Register("Canvas", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    auto* c = n.AddComponent<Canvas>();
    int order = 0;
    bool override = false;
    if (!ReadNumber(j, "sortingOrder", order, e) || !ReadBool(j, "overrideSorting", override, e))
      return false;
    c->SetSortingOrder(order);
    c->SetOverrideSorting(override);
    return true;
  });
  r.Register("CanvasScaler", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    auto* s = n.AddComponent<CanvasScaler>();
    // Without the key, the scaler's own reference resolution is read and written back unchanged.
    Vector2 ref = s->ReferenceResolution();
    float match = 0;
    if (!ReadVec2(j, "referenceResolution", ref, e) || !ReadNumber(j, "match", match, e)) return false;
    s->SetReferenceResolution(ref);
    s->SetMatchWidthOrHeight(match);
    return true;
  });
  r.Register("CanvasGroup", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    auto* g = n.AddComponent<CanvasGroup>();
    float alpha = 1;
    bool inter = true, blocks = true, ignore = false;
    if (!ReadNumber(j, "alpha", alpha, e) || !ReadBool(j, "interactable", inter, e) ||
        !ReadBool(j, "blocksRaycasts", blocks, e) || !ReadBool(j, "ignoreParentGroups", ignore, e))
      return false;
    g->SetAlpha(alpha);
    g->SetInteractable(inter);
    g->SetBlocksRaycasts(blocks);
    g->SetIgnoreParentGroups(ignore);
    return true;
  });
  r.Register("RectMask", [](Node& n, const json&, TemplateBuild&, std::string&) {
    n.AddComponent<RectMask>();
    return true;
  });
  r.Register("Image", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    return BuildImage(*n.AddComponent<Image>(), j, b, e);
  });
  r.Register("HitArea", [](Node& n, const json&, TemplateBuild&, std::string&) {
    n.AddComponent<HitArea>();
    return true;
  });
  r.Register("Label", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    auto* l = n.AddComponent<Label>();
    std::string text;
    float size = l->FontSize(), spacing = 0;
    Color color = Color::White(), shadow = Color::Clear();
    TextAnchor align = TextAnchor::UpperLeft;
    // Unlike an image, which keeps its component's flag, a label takes pointer hits only when the
    // template asks for it.
    bool wrap = true, upper = false, bold = false, raycast = false, rich = true;
    if (!ReadString(j, "text", text, e) || !ReadNumber(j, "fontSize", size, e) ||
        !ReadColorKey(j, "color", color, e) || !ReadAnchor(j, align, e) || !ReadBool(j, "wrap", wrap, e) ||
        !ReadBool(j, "upperCase", upper, e) || !ReadBool(j, "bold", bold, e) ||
        !ReadNumber(j, "lineSpacing", spacing, e) || !ReadBool(j, "raycastTarget", raycast, e) ||
        !ReadBool(j, "richText", rich, e) || !ReadColorKey(j, "shadow", shadow, e))
      return false;
    l->SetFontSize(size);
    l->SetColor(color);
    l->SetAlignment(align);
    l->SetWrap(wrap);
    l->SetUpperCase(upper);
    l->SetBold(bold);
    l->SetLineSpacing(spacing);
    l->SetRichText(rich);
    l->SetRaycastTarget(raycast);
    l->SetText(text);
    // An absent "shadow" leaves the colour at Clear, so SetShadow is not called. The offset is
    // fixed; templates choose only the colour.
    if (shadow.a > 0) l->SetShadow(shadow, {0, -3});
    return true;
  });
  r.Register("Button", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* btn = n.AddComponent<Button>();
    bool inter = true;
    std::string target;
    if (!ReadBool(j, "interactable", inter, e) || !ReadString(j, "target", target, e)) return false;
    btn->SetInteractable(inter);
    // The target may be a child that does not exist yet, so it is looked up once the tree is
    // complete. Capturing the raw button pointer works because links run before
    // InstantiateTemplate returns or removes the tree. Without a "target" the button keeps
    // whatever graphic it has by default.
    if (!target.empty())
      b.Link(n, target, [btn](Node& t, std::string& err) {
        auto* g = t.GetComponent<Graphic>();
        if (!g) {
          err = "button target has no graphic";
          return false;
        }
        btn->SetTargetGraphic(g);
        return true;
      });
    return true;
  });
  r.Register("Toggle", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* t = n.AddComponent<Toggle>();
    bool on = false;
    std::string graphic;
    if (!ReadBool(j, "isOn", on, e) || !ReadString(j, "graphic", graphic, e)) return false;
    // Sets the starting state without raising a change event. The graphic is attached later, when
    // the link runs.
    t->SetIsOnWithoutNotify(on);
    if (!graphic.empty())
      b.Link(n, graphic, [t](Node& target, std::string& err) {
        auto* g = target.GetComponent<Graphic>();
        if (!g) {
          err = "toggle graphic has no graphic";
          return false;
        }
        t->SetGraphic(g);
        return true;
      });
    return true;
  });
  r.Register("Slider", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* s = n.AddComponent<Slider>();
    float min = 0, max = 1, value = 0;
    bool whole = false;
    std::string fill, handle;
    if (!ReadNumber(j, "minValue", min, e) || !ReadNumber(j, "maxValue", max, e) ||
        !ReadNumber(j, "value", value, e) || !ReadBool(j, "wholeNumbers", whole, e) ||
        !ReadString(j, "fill", fill, e) || !ReadString(j, "handle", handle, e))
      return false;
    // The range has to come before the value. A new slider spans 0..1, so a value of 50 meant for
    // 0..100 would be cut to 1 if it were set first. With range 10..20 and whole numbers, SetRange
    // moves the value to 10, and 12.6 is then stored as 13.
    s->SetRange(min, max);
    s->SetWholeNumbers(whole);
    s->SetValueWithoutNotify(value);
    // Fill and handle are plain nodes, so no component is looked for; the link fails only when the
    // path finds nothing. SetFill and SetHandle call Apply, which brings the late-linked node to
    // the value set above.
    if (!fill.empty()) b.Link(n, fill, [s](Node& t, std::string&) { s->SetFill(&t); return true; });
    if (!handle.empty()) b.Link(n, handle, [s](Node& t, std::string&) { s->SetHandle(&t); return true; });
    return true;
  });
  r.Register("InputField", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* f = n.AddComponent<InputField>();
    std::string text, placeholder, content, label;
    int limit = 0;
    if (!ReadString(j, "text", text, e) || !ReadString(j, "placeholder", placeholder, e) ||
        !ReadString(j, "contentType", content, e) || !ReadNumber(j, "characterLimit", limit, e) ||
        !ReadString(j, "textLabel", label, e))
      return false;
    // A missing, empty or "Standard" content type leaves the field's own default in place; any
    // other unknown text is refused.
    if (content == "IntegerNumber") {
      f->SetContentType(InputField::ContentType::IntegerNumber);
    } else if (!content.empty() && content != "Standard") {
      e = "'contentType' must be Standard or IntegerNumber";
      return false;
    }
    f->SetCharacterLimit(limit);
    f->SetPlaceholder(placeholder);
    f->SetText(text);
    if (!label.empty())
      b.Link(n, label, [f](Node& t, std::string& err) {
        auto* l = t.GetComponent<Label>();
        if (!l) {
          err = "input field label has no label";
          return false;
        }
        f->SetTextLabel(l);
        return true;
      });
    return true;
  });
  r.Register("ScrollRect", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* s = n.AddComponent<ScrollRect>();
    std::string content, viewport;
    if (!ReadString(j, "content", content, e) || !ReadString(j, "viewport", viewport, e) ||
        !ReadBool(j, "vertical", s->vertical, e) || !ReadBool(j, "horizontal", s->horizontal, e))
      return false;
    // The content node is the one required reference of this component, while the viewport is
    // optional. The direction flags were read straight into the component and keep its defaults
    // when absent.
    if (content.empty()) {
      e = "needs \"content\"";
      return false;
    }
    b.Link(n, content, [s](Node& t, std::string&) {
      s->content = &t;
      return true;
    });
    if (!viewport.empty())
      b.Link(n, viewport, [s](Node& t, std::string&) {
        s->viewport = &t;
        return true;
      });
    return true;
  });
  r.Register("VerticalLayoutGroup", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    return BuildLinear(*n.AddComponent<VerticalLayoutGroup>(), j, e);
  });
  r.Register("HorizontalLayoutGroup", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    return BuildLinear(*n.AddComponent<HorizontalLayoutGroup>(), j, e);
  });
  r.Register("RadialLayout", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    auto* radial = n.AddComponent<RadialLayout>();
    return ReadNumber(j, "radius", radial->radius, e) && ReadNumber(j, "startAngle", radial->startAngle, e) &&
           ReadNumber(j, "step", radial->step, e);
  });
  // Spacing is an [x, y] pair here, whereas the vertical and horizontal groups take a single
  // number.
  r.Register("GridLayoutGroup", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    auto* g = n.AddComponent<GridLayoutGroup>();
    return ReadPadding(j, g->padding, e) && ReadVec2(j, "cellSize", g->cellSize, e) &&
           ReadVec2(j, "spacing", g->spacing, e) && ReadNumber(j, "constraintCount", g->constraintCount, e) &&
           ReadAnchor(j, g->childAlignment, e);
  });
  r.Register("ContentSizeFitter", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    auto* f = n.AddComponent<ContentSizeFitter>();
    std::string h, v;
    if (!ReadString(j, "horizontal", h, e) || !ReadString(j, "vertical", v, e)) return false;
    f->horizontalFit =
        h == "preferred" ? ContentSizeFitter::Fit::PreferredSize : ContentSizeFitter::Fit::Unconstrained;
    f->verticalFit =
        v == "preferred" ? ContentSizeFitter::Fit::PreferredSize : ContentSizeFitter::Fit::Unconstrained;
    return true;
  });
  r.Register("AspectRatioFitter", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    auto* f = n.AddComponent<AspectRatioFitter>();
    std::string mode;
    float ratio = 1;
    if (!ReadString(j, "mode", mode, e) || !ReadNumber(j, "aspectRatio", ratio, e)) return false;
    // The index is cast to AspectRatioFitter::Mode, so the order must match that enum:
    // "fitInParent" becomes value 3. An empty mode counts as known and keeps the component's own
    // mode.
    static const char* modes[] = {"none", "widthControlsHeight", "heightControlsWidth", "fitInParent",
                                  "envelopeParent"};
    bool known = mode.empty();
    for (int i = 0; i < 5 && !known; ++i)
      if (mode == modes[i]) {
        f->SetMode(static_cast<AspectRatioFitter::Mode>(i));
        known = true;
      }
    if (!known) {
      e = "unknown mode '" + mode + "'";
      return false;
    }
    f->SetAspectRatio(ratio);
    return true;
  });
  r.Register("LayoutElement", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    auto* l = n.AddComponent<LayoutElement>();
    return ReadNumber(j, "minWidth", l->minWidth, e) && ReadNumber(j, "minHeight", l->minHeight, e) &&
           ReadNumber(j, "preferredWidth", l->preferredWidth, e) &&
           ReadNumber(j, "preferredHeight", l->preferredHeight, e) &&
           ReadBool(j, "ignoreLayout", l->ignoreLayout, e);
  });
  return r;
}

// Checks only that the text is JSON with an object at the root. Wrong fields, types and sprites
// come to light when the template is instantiated.
std::optional<TemplateData> ParseTemplate(const std::string& text, const std::string& name,
                                          const std::string& source, std::string& error) {
  // The last argument turns exceptions off, so bad JSON yields a discarded value to test for
  // instead of a throw.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = source + ": not valid JSON";
    return std::nullopt;
  }
  if (!root.is_object()) {
    error = source + ": the root must be a node object";
    return std::nullopt;
  }
  return TemplateData{name, source, std::move(root)};
}

std::optional<TemplateData> LoadTemplateFile(const std::string& path, const std::string& name,
                                             std::string& error) {
  struct stat st {};
  // A directory or other special file is refused like a missing one.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + ": no such template";
    return std::nullopt;
  }
  // Checked from the file's metadata, before anything is read into memory. Exactly 4194304 bytes
  // still passes.
  if (st.st_size > 4 * 1024 * 1024) {
    error = path + ": template too large";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // Reading through rdbuf() does not change the state of `in`, so this catches a file that could
  // not be opened. An empty file gets past it and is then refused by ParseTemplate as invalid
  // JSON.
  if (!in.good() && !in.eof()) {
    error = path + ": cannot read";
    return std::nullopt;
  }
  return ParseTemplate(ss.str(), name, path, error);
}

// Works in two phases: build the whole tree, then resolve the links queued on the way. Either
// phase can fail, and both end in the same cleanup. The queue is emptied on entry and on exit, so
// one TemplateBuild can serve several calls in turn.
Node* InstantiateTemplate(const TemplateData& data, Node& parent, TemplateBuild& build, std::string& error) {
  error.clear();
  build._links.clear();
  Node* made = nullptr;
  std::string where;
  size_t count = 0;
  std::string message;
  bool ok = BuildNode(data.root, parent, build, 0, count, made, where, message);
  if (ok) {
    // Links run in the order they were queued, and the first failure ends the loop. The node named
    // in the message is the one that asked for the link, not the target.
    for (auto& link : build._links) {
      // Paths start at the template's root, whichever node asked: "Panel/Title" means the same
      // from any depth, and "." is the root itself.
      Node* target = link.path == "." ? made : made->Find(link.path);
      where = link.from->Path();
      if (!target) {
        message = "no child '" + link.path + "' under '" + made->Name() + "'";
        ok = false;
        break;
      }
      if (!link.apply(*target, message)) {
        ok = false;
        break;
      }
    }
  }
  // Drops the callbacks first, since they hold raw pointers to components that the cleanup below
  // may destroy.
  build._links.clear();
  if (!ok) {
    error = data.source + " (" + data.name + "), node '" + where + "': " + message;
    // `made` is null when the root was refused before its node was created, and then there is
    // nothing to remove.
    if (made) {
      // Detaching hands ownership to this pointer, and resetting it destroys the partial tree at
      // once, before the caller sees the failure.
      std::unique_ptr<Node> gone = made->Detach(true);
      gone.reset();
    }
    return nullptr;
  }
  return made;
}

// The returned function holds references to `data` and `registry` and the raw `sprites` and
// `error` pointers, so all of them must outlive it. Each call uses its own TemplateBuild. `error`
// is written only on failure, so it keeps the last message even after later copies succeed.
std::function<Node*(Node& parent)> TemplateCopies(const TemplateData& data, SpriteLibrary* sprites,
                                                  const ComponentRegistry& registry, std::string* error) {
  return [&data, sprites, &registry, error](Node& parent) -> Node* {
    TemplateBuild build(sprites, registry);
    std::string message;
    Node* made = InstantiateTemplate(data, parent, build, message);
    if (!made && error) *error = message;
    return made;
  };
}

// The first path that is cached or exists decides the result. The cache key is the path and not
// the name, because one name can lead to a different file on a tablet than on a phone. Returned
// pointers stay valid as long as the library does, since entries are held by unique_ptr and never
// removed; a later change to the file on disk is not picked up.
const TemplateData* TemplateLibrary::Find(const std::string& name, bool tablet, std::string* error) {
  std::vector<std::string> paths;
  if (tablet) paths.push_back(_dir + "/Windows/Tablet/" + name + ".json");
  paths.push_back(_dir + "/Windows/Phone/" + name + ".json");
  paths.push_back(_dir + "/Windows/" + name + ".json");
  for (const std::string& p : paths) {
    auto it = _cache.find(p);
    if (it != _cache.end()) return it->second.get();
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) continue;
    std::string e;
    auto data = LoadTemplateFile(p, name, e);
    // A file that exists but cannot be loaded ends the search, so a broken tablet template is
    // reported and not hidden by the phone one. Failures are not cached, and the next call tries
    // the file again.
    if (!data) {
      if (error) *error = e;
      return nullptr;
    }
    auto owned = std::make_unique<TemplateData>(std::move(*data));
    const TemplateData* raw = owned.get();
    _cache.emplace(p, std::move(owned));
    return raw;
  }
  if (error) *error = "no template '" + name + "'";
  return nullptr;
}

// Uses the error_code forms, so a missing Windows directory gives an empty list instead of an
// exception.
std::vector<std::string> TemplateLibrary::ListFiles() const {
  std::vector<std::string> out;
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::path(_dir) / "Windows";
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".json") out.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// A miss is recorded and binding may go on, so one pass can gather several missing children before
// the caller checks Ok().
Node* TemplateBinder::Child(const std::string& path) {
  Node* n = _root.Find(path);
  if (!n) Fail("no child '" + path + "'");
  return n;
}

// Joins the recorded messages in the order they occurred, separated by "; ", and gives an empty
// text when nothing failed.
std::string TemplateBinder::Error() const {
  std::string out;
  for (const std::string& e : _errors) {
    if (!out.empty()) out += "; ";
    out += e;
  }
  return out;
}

}  // namespace engine
