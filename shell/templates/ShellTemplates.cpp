/*
 * Turns JSON descriptions of screen components into live components on a node. Register stores a
 * builder per type name in the registry; a builder adds its component, takes in the plain fields
 * at once, and queues references to other nodes with TemplateBuild::Link, since those nodes may
 * not be there yet. The queued callbacks hold a pointer to the new component and hand it the node
 * or component found at the path. Builders and links report trouble the same way: they return
 * false with a message in the error string. The small readers at the top treat a missing key as
 * success, so template fields are optional.
 */
#include "shell/templates/ShellTemplates.h"

#include <string>
#include <vector>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TemplateFields.h"
#include "shell/kit/BouncingAnimation.h"
#include "shell/kit/DisableComponents.h"
#include "shell/kit/FadeBlinkingAnimation.h"
#include "shell/kit/LoadingAnimation.h"
#include "shell/kit/PlatformImageChanger.h"
#include "shell/kit/ShineView.h"
#include "shell/kit/TestScript.h"
#include "shell/kit/TweenInfiniteRotate.h"
#include "shell/layout/ScreenRatioElements.h"
#include "shell/layout/BannerArea.h"
#include "shell/layout/SafeArea.h"
#include "shell/screen/RectScalerByParent.h"
#include "shell/screen/ScreenWidthControlScale.h"
#include "shell/tabs/ClickableTabs.h"
#include "shell/tabs/ViewTabs.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"

namespace ShellTemplates {
namespace {

using engine::Node;
using engine::TemplateBuild;
using json = nlohmann::json;
using engine::TemplateFields::ReadBool;
using engine::TemplateFields::ReadNumber;
using engine::TemplateFields::ReadString;

// The caps are inclusive: 256 entries pass, and 257 are refused before an entry is read.
constexpr size_t kMaxPoints = 256;
constexpr size_t kMaxRefs = 256;

// Appends to `out`, and a missing key succeeds with nothing added. A bad entry midway returns
// false with the earlier paths already in `out`, so callers pass a local list and give up on false
// before linking from it.
bool ReadTexts(const json& j, const char* key, std::vector<std::string>& out, std::string& e) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() > kMaxRefs) {
    e = std::string("'") + key + "' must be a list of paths";
    return false;
  }
  for (const json& v : *it) {
    if (!v.is_string()) {
      e = std::string("'") + key + "' must hold paths";
      return false;
    }
    out.push_back(v.get<std::string>());
  }
  return true;
}

// A table of points with `width` numbers each: [aspect, value] or [aspect, x, y].
template <class Point>
bool ReadPoints(const json& j, const char* key, std::vector<Point>& out, std::string& e) {
  // The width is worked out from the point's size, so Point must consist of two or three floats
  // and nothing else: two floats give 2, three give 3. A wider one would overrun `v` below, which
  // has room for three.
  constexpr size_t width = sizeof(Point) / sizeof(float);
  auto it = j.find(key);
  // A missing table leaves `out` as the caller filled it; RegisterAspectKind relies on this to
  // keep the element's own values.
  if (it == j.end()) return true;
  const std::string shape = width == 2 ? "[aspect, value]" : "[aspect, x, y]";
  if (!it->is_array() || it->size() > kMaxPoints) {
    e = std::string("'") + key + "' must be a list of " + shape;
    return false;
  }
  // A given table replaces the old points rather than adding to them, so an empty list leaves no
  // points at all.
  out.clear();
  for (const json& p : *it) {
    if (!p.is_array() || p.size() != width) {
      e = std::string("'") + key + "' points must be " + shape;
      return false;
    }
    float v[3] = {0, 0, 0};
    for (size_t i = 0; i < width; ++i) {
      // Integers count as numbers too, so [1, 2] is accepted just like [1.0, 2.0].
      if (!p[i].is_number()) {
        e = std::string("'") + key + "' points must hold numbers";
        return false;
      }
      v[i] = p[i].get<float>();
    }
    // This has to be decided at compile time: three values in braces would not compile for a point
    // of two floats.
    if constexpr (width == 2) {
      out.push_back({v[0], v[1]});
    } else {
      out.push_back({v[0], v[1], v[2]});
    }
  }
  return true;
}

// An empty name leaves `out` untouched and succeeds. The name is looked up only when the build has
// a sprite library, so an unknown name is an error there but passes in a headless build.
bool ReadSprite(const json& j, const char* key, TemplateBuild& build, const engine::Sprite*& out,
                std::string& e) {
  std::string name;
  if (!ReadString(j, key, name, e)) return false;
  if (name.empty() || !build.Sprites()) return true;  // headless builds draw nothing
  out = build.Sprites()->Find(name);
  if (!out) {
    e = "unknown sprite '" + name + "'";
    return false;
  }
  return true;
}

// Unlike ReadSprite, an empty type still writes `out`: it becomes Simple whatever the caller had
// set. The match is case-sensitive, so "Sliced" is an error while "sliced" is not.
bool ReadImageType(const json& j, const char* key, engine::Image::Type& out, std::string& e) {
  std::string type;
  if (!ReadString(j, key, type, e)) return false;
  if (type.empty() || type == "simple") {
    out = engine::Image::Type::Simple;
  } else if (type == "sliced") {
    out = engine::Image::Type::Sliced;
  } else if (type == "filled") {
    out = engine::Image::Type::Filled;
  } else {
    e = "unknown image type '" + type + "'";
    return false;
  }
  return true;
}

// The engine's components by the names templates give them, for lists of components to switch off.
engine::Component* FindByType(const Node& node, const std::string& type) {
  // Goes through the components in the node's order and returns the first match, so with two
  // Images on a node the second is never the one returned.
  for (size_t i = 0; i < node.ComponentCount(); ++i) {
    engine::Component* c = node.ComponentAt(i);
    // An empty type takes whatever component comes first. The casts accept derived classes as
    // well, and a type name not listed here matches nothing, which the caller reports as a missing
    // component. A new name needs its own line in this test.
    const bool match = type.empty() || (type == "Image" && dynamic_cast<engine::Image*>(c)) ||
                       (type == "Label" && dynamic_cast<engine::Label*>(c)) ||
                       (type == "Button" && dynamic_cast<engine::Button*>(c)) ||
                       (type == "Toggle" && dynamic_cast<engine::Toggle*>(c)) ||
                       (type == "HitArea" && dynamic_cast<engine::HitArea*>(c)) ||
                       (type == "CanvasGroup" && dynamic_cast<engine::CanvasGroup*>(c)) ||
                       (type == "Canvas" && dynamic_cast<engine::Canvas*>(c)) ||
                       (type == "RectMask" && dynamic_cast<engine::RectMask*>(c)) ||
                       (type == "LayoutElement" && dynamic_cast<engine::LayoutElement*>(c)) ||
                       (type == "ScrollRect" && dynamic_cast<engine::ScrollRect*>(c));
    if (match) return c;
  }
  return nullptr;
}

// Registers a tab system whose tabs are named by path. Tab is the class looked up on the target
// node, so a node that carries some other kind of tab fails the link with "has no tab".
template <class System, class Tab>
void RegisterTabSystem(engine::ComponentRegistry& r, const char* type) {
  r.Register(type, [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* system = n.AddComponent<System>();
    std::vector<std::string> tabs;
    int awake = 0;
    // Without "awakeIndex" the first tab, index 0, is used. The index is not checked against the
    // number of paths here; the tabs themselves arrive later, through the links.
    if (!ReadTexts(j, "tabs", tabs, e) || !ReadNumber(j, "awakeIndex", awake, e)) return false;
    system->SetAwakeTabIndex(awake);
    for (const std::string& path : tabs)
      b.Link(n, path, [system](Node& target, std::string& error) {
        Tab* tab = target.GetComponent<Tab>();
        if (!tab) {
          error = "'" + target.Name() + "' has no tab";
          return false;
        }
        // The system takes its tabs as a whole list, so each link copies the current one, adds its
        // tab and sets it again. The tabs therefore stand in the order the links run.
        std::vector<Tab*> list = system->Tabs();
        list.push_back(tab);
        system->SetTabs(std::move(list));
        return true;
      });
    return true;
  });
}

// An aspect kind with its "values" table: [aspect, value] or [aspect, x, y] points by the kind.
template <class Element>
void RegisterAspectKind(engine::ComponentRegistry& r, const char* type) {
  r.Register(type, [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    auto* element = n.AddComponent<Element>();
    // `auto` makes a copy, so a table that fails halfway never reaches the element. The type of
    // the copy also tells ReadPoints whether points have two or three numbers.
    auto values = element->Values();
    if (!ReadPoints(j, "values", values, e)) return false;
    element->SetValues(std::move(values));
    return true;
  });
}

// A banner area: only its canvas root ("root") may be given.
template <class Area>
void RegisterBannerArea(engine::ComponentRegistry& r, const char* type) {
  r.Register(type, [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    // Without "root" no link is queued and rootTransform stays as the component set it.
    auto* area = n.AddComponent<Area>();
    return LinkNode<Node>(
        n, j, "root", b, [area](Node* root) { area->rootTransform = root; }, e);
  });
}

// `flag` is the JSON key of the area's one switch. The builder keeps the bare pointer and reads it
// on later builds, so it must be a string that lives as long as the registry, such as a literal.
template <class Area>
void RegisterSafeArea(engine::ComponentRegistry& r, const char* type, const char* flag) {
  r.Register(type, [flag](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* area = n.AddComponent<Area>();
    bool* field = nullptr;
    // The member is picked by what Area has: useMax if it exists, else isTop. The key passed as
    // `flag` is not tied to this choice, so the registration below must name the matching one.
    if constexpr (requires { area->useMax; }) {
      field = &area->useMax;
    } else {
      field = &area->isTop;
    }
    // Reads straight into the component, so a missing key keeps the component's own default.
    if (!ReadBool(j, flag, *field, e)) return false;
    return LinkNode<Node>(
        n, j, "root", b, [area](Node* root) { area->rootTransform = root; }, e);
  });
}

}  // namespace

// Builders run long after this call returns, so they capture `t`, the address of the caller's
// manager, by value. Types that do not animate capture nothing.
void Register(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  engine::TweenManager* t = &tweens;
  r.Register("BouncingAnimation", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* bounce = n.AddComponent<BouncingAnimation>(*t);
    return LinkNode<Node>(
        n, j, "transform", b, [bounce](Node* target) { bounce->SetTransform(target); }, e);
  });
  r.Register("FadeBlinkingAnimation", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* blink = n.AddComponent<FadeBlinkingAnimation>(*t);
    return LinkComponent<engine::Graphic>(
        n, j, "graphic", b, "graphic", [blink](engine::Graphic* g) { blink->SetGraphic(g); }, e);
  });
  r.Register("ShineView", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* shine = n.AddComponent<ShineView>();
    std::vector<std::string> rays;
    // The ray list is checked before anything is linked, so a malformed one queues no callbacks.
    if (!ReadTexts(j, "rays", rays, e)) return false;
    // SetParts takes the group and the rays together. The current rays are fetched when the link
    // runs and passed back in, so rays added by then are not lost.
    if (!LinkComponent<engine::CanvasGroup>(
            n, j, "canvasGroup", b, "fade group",
            [shine](engine::CanvasGroup* g) { shine->SetParts(g, shine->Rays()); }, e))
      return false;
    for (const std::string& path : rays)
      b.Link(n, path, [shine](Node& target, std::string& error) {
        auto* image = target.GetComponent<engine::Image>();
        if (!image) {
          error = "ray '" + target.Name() + "' has no image";
          return false;
        }
        shine->AddRay(image);
        return true;
      });
    return true;
  });
  r.Register("LoadingAnimation", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* loading = n.AddComponent<LoadingAnimation>(*t);
    std::vector<std::string> leafs;
    float wait = 0.3f;
    // If "waitTime" is missing, 0.3 is still handed to SetWaitTime, so the default that counts for
    // templates is the one here and not the component's.
    if (!ReadTexts(j, "leafs", leafs, e) || !ReadNumber(j, "waitTime", wait, e)) return false;
    loading->SetWaitTime(wait);
    for (const std::string& path : leafs)
      b.Link(n, path, [loading](Node& leaf, std::string&) {
        // Leafs are plain nodes, so no component is looked up and this link cannot fail. The list
        // is copied, extended and set again, as with the tabs.
        std::vector<Node*> list = loading->Leafs();
        list.push_back(&leaf);
        loading->SetLeafs(std::move(list));
        return true;
      });
    return true;
  });
  r.Register("TweenInfiniteRotate", [t](Node& n, const json&, TemplateBuild&, std::string&) {
    n.AddComponent<Scripts::Utilities::TweenInfiniteRotate>(*t);
    return true;
  });
  r.Register("DisableComponents", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    // The settings go in through the constructor, so they are read first; a bad flag fails before
    // the component is added.
    DisableComponents::Settings settings;
    if (!ReadBool(j, "onAwake", settings.onAwake, e) || !ReadBool(j, "onStart", settings.onStart, e) ||
        !ReadBool(j, "destroy", settings.destroy, e))
      return false;
    auto* off = n.AddComponent<DisableComponents>(settings);
    // It wakes once its list is complete: switched on by the last link.
    off->SetEnabled(false);
    // The list may be left out: the component is then switched on with nothing added to it.
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array() || it->size() > kMaxRefs) {
        e = "'components' must be a list of {\"path\", \"type\"}";
        return false;
      }
      for (const json& item : *it) {
        std::string path, type;
        if (!item.is_object() || !ReadString(item, "path", path, e) || !ReadString(item, "type", type, e)) {
          // A failed ReadString may have left a more exact message, which is kept. An item that is
          // not an object is never read, so it gets the general one.
          if (e.empty()) e = "'components' must be a list of {\"path\", \"type\"}";
          return false;
        }
        // An empty path means the component's own node, unlike LinkComponent and LinkNode, where
        // it links nothing. `type` is copied into the callback because the loop's variable is gone
        // when the link runs.
        b.Link(n, path.empty() ? "." : path, [off, type](Node& target, std::string& error) {
          engine::Component* c = FindByType(target, type);
          if (!c) {
            error = "'" + target.Name() + "' has no " + (type.empty() ? "component" : type);
            return false;
          }
          off->Add(c);
          return true;
        });
      }
    }
    // Must stay below the loop: queued any earlier, it would switch the component on before its
    // list is filled.
    b.Link(n, ".", [off](Node&, std::string&) {
      off->SetEnabled(true);
      return true;
    });
    return true;
  });
  r.Register("PlatformImageChanger", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    // The constructor takes the pictures, so both platforms' fields are read before the component
    // is added. A sprite without an image type is given Simple.
    UI::PlatformImageChanger::Pictures pictures;
    if (!ReadSprite(j, "gpSprite", b, pictures.gpSprite, e) ||
        !ReadImageType(j, "gpImageType", pictures.gpImageType, e) ||
        !ReadSprite(j, "iosSprite", b, pictures.iosSprite, e) ||
        !ReadImageType(j, "iosImageType", pictures.iosImageType, e))
      return false;
    auto* changer = n.AddComponent<UI::PlatformImageChanger>(pictures);
    return LinkComponent<engine::Image>(
        n, j, "image", b, "image", [changer](engine::Image* image) { changer->SetImage(image); }, e);
  });
  r.Register("TestScript", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* test = n.AddComponent<TestScript>();
    // Both paths are optional. A field of the wrong kind in "child" stops here, and "parent" is
    // then not read.
    return LinkNode<Node>(
               n, j, "child", b, [test](Node* c) { test->child = c; }, e) &&
           LinkNode<Node>(
               n, j, "parent", b, [test](Node* p) { test->parent = p; }, e);
  });
  r.Register("ScreenWidthControlScale", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* scale = n.AddComponent<ScreenWidthControlScale>();
    return LinkNode<Node>(
        n, j, "lookAt", b, [scale](Node* other) { scale->SetLookAt(other); }, e);
  });
  r.Register("RectScalerByParent", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* scaler = n.AddComponent<RectScalerByParent>();
    // A missing "multiplier" sets 1, replacing whatever the component started with.
    float multiplier = 1;
    if (!ReadNumber(j, "multiplier", multiplier, e)) return false;
    scaler->SetMultiplier(multiplier);
    return LinkNode<Node>(
        n, j, "target", b, [scaler](Node* target) { scaler->SetTarget(target); }, e);
  });
  // The lock variant differs just in its classes: its links look for AClickableLockTab on the
  // target node.
  RegisterTabSystem<TabSystemCore::TabSystemClickable, TabSystemCore::AClickableTab>(r, "TabSystemClickable");
  RegisterTabSystem<TabSystemCore::TabSystemClickableLocks, TabSystemCore::AClickableLockTab>(
      r, "TabSystemClickableLocks");
  // The two sprites are known at once and go in through the constructor; the other parts live in
  // the tree and are filled in by links.
  r.Register("TabPage", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    TabSystemCore::TabPage::Parts parts;
    if (!ReadSprite(j, "activeIcon", b, parts.activeIcon, e) ||
        !ReadSprite(j, "deactiveIcon", b, parts.deactiveIcon, e))
      return false;
    auto* tab = n.AddComponent<TabSystemCore::TabPage>(*t, parts);
    // Parts are set as a whole, so each link reads the current ones, changes its own member and
    // writes them back. Keeping an old copy instead would let a later link wipe out what an
    // earlier one set. `edit` holds nothing but the tab pointer, so the links can copy it freely.
    auto edit = [tab](auto change) {
      TabSystemCore::TabPage::Parts p = tab->GetParts();
      change(p);
      tab->SetParts(p);
    };
    return LinkComponent<engine::Graphic>(
               n, j, "colorGraphic", b, "graphic",
               [edit](engine::Graphic* g) { edit([g](auto& p) { p.colorGraphic = g; }); }, e) &&
           LinkComponent<engine::Image>(
               n, j, "icon", b, "image", [edit](engine::Image* i) { edit([i](auto& p) { p.icon = i; }); },
               e) &&
           LinkNode<Node>(
               n, j, "badge", b, [edit](Node* badge) { edit([badge](auto& p) { p.badge = badge; }); }, e) &&
           LinkComponent<AMonoPageAnimator>(
               n, j, "page", b, "page",
               [edit](AMonoPageAnimator* page) { edit([page](auto& p) { p.monoPageAnimator = page; }); }, e);
  });

  // No point width is named for these kinds; it follows from what each class returns from
  // Values(). A kind added here needs Values and SetValues with points of two or three floats.
  RegisterAspectKind<AspectDependentCanvasScaler>(r, "AspectDependentCanvasScaler");
  RegisterAspectKind<AspectDependentFitter>(r, "AspectDependentFitter");
  RegisterAspectKind<AspectDependentFontSize>(r, "AspectDependentFontSize");
  RegisterAspectKind<AspectDependentFontSpacingLine>(r, "AspectDependentFontSpacingLine");
  RegisterAspectKind<AspectDependentPixelsPerUnit>(r, "AspectDependentPixelsPerUnit");
  RegisterAspectKind<AspectDependentScale>(r, "AspectDependentScale");
  RegisterAspectKind<AspectDependentSpacing>(r, "AspectDependentSpacing");
  RegisterAspectKind<AspectDependentAnchoredMax>(r, "AspectDependentAnchoredMax");
  RegisterAspectKind<AspectDependentAnchoredMin>(r, "AspectDependentAnchoredMin");
  RegisterAspectKind<AspectDependentAnchoredPosition>(r, "AspectDependentAnchoredPosition");
  RegisterAspectKind<AspectDependentGridSpacing>(r, "AspectDependentGridSpacing");
  RegisterAspectKind<AspectDependentLocalPosition>(r, "AspectDependentLocalPosition");
  RegisterAspectKind<AspectDependentPaddingsHorizontal>(r, "AspectDependentPaddingsHorizontal");
  RegisterAspectKind<AspectDependentPaddingsVertical>(r, "AspectDependentPaddingsVertical");
  RegisterAspectKind<AspectDependentSizeDelta>(r, "AspectDependentSizeDelta");
  // Has its own builder because it has four switches and two tables, which RegisterAspectKind
  // cannot read. The settings are complete before the component is added, so a bad field leaves
  // the node without it.
  r.Register("AspectDependentLayoutElement", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    AspectDependentLayoutElement::Settings s;
    // The template keys are spelled "preferred" while the members are spelled "preffered".
    // Existing templates depend on the keys, so renaming the members must not change the strings.
    if (!ReadBool(j, "minWidth", s.minWidth, e) || !ReadBool(j, "minHeight", s.minHeight, e) ||
        !ReadBool(j, "preferredWidth", s.prefferedWidth, e) ||
        !ReadBool(j, "preferredHeight", s.prefferedHeight, e) || !ReadPoints(j, "minSizes", s.minSizes, e) ||
        !ReadPoints(j, "preferredSizes", s.prefferedSizes, e))
      return false;
    n.AddComponent<AspectDependentLayoutElement>(std::move(s));
    return true;
  });

  // The last argument must name the switch that RegisterSafeArea finds in the class: "useMax" for
  // the resizer, "isTop" for the other two.
  RegisterSafeArea<SafeAreaHeight>(r, "SafeAreaHeight", "isTop");
  RegisterSafeArea<SafeAreaOffset>(r, "SafeAreaOffset", "isTop");
  RegisterSafeArea<SafeAreaResizer>(r, "SafeAreaResizer", "useMax");
  RegisterBannerArea<BannerAreaHeight>(r, "BannerAreaHeight");
  RegisterBannerArea<BannerAreaOffset>(r, "BannerAreaOffset");
  RegisterBannerArea<BannerAreaResizer>(r, "BannerAreaResizer");
  r.Register("CanvasListener", [](Node& n, const json&, TemplateBuild&, std::string&) {
    n.AddComponent<CanvasListener>();
    return true;
  });
  // The remaining groups go into the same registry and get the same tween manager, so a single
  // call to Register covers them.
  RegisterWindows(r, tweens);
  RegisterSettings(r, tweens);
  RegisterConsent(r, tweens);
  RegisterMenu(r, tweens);
}

}  // namespace ShellTemplates
