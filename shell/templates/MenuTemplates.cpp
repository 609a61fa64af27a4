/*
 * Turns JSON template entries into the main menu's components: the tab bar, its tabs, the pages,
 * the menu animator and the HUD controller. A registered callback adds its component to the node,
 * reads plain values at once and queues links for references to other nodes, which are resolved
 * once the tree exists. Most link setters change one member of the component's parts or view, so
 * values read up front must be stored before the links run. Failure is returned as false, with a
 * message in the error string.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Label.h"
#include "engine/ui/TemplateFields.h"
#include "level/themes/HUDController.h"
#include "shell/menu/HomePage.h"
#include "shell/menu/MenuViewAnimator.h"
#include "shell/menu/TabSystem.h"
#include "shell/menu/TitlePage.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/templates/TemplateLinks.h"

namespace ShellTemplates {
namespace {

using engine::Node;
using engine::TemplateBuild;
using json = nlohmann::json;
using engine::TemplateFields::ReadNumber;
using engine::TemplateFields::ReadString;

// Reads one part of a component's parts struct by path: the component found there goes into the
// member; the struct is read, changed and written back once the tree exists.
template <class C, class Parts, class T>
bool LinkPart(C* c, Node& n, const json& j, const char* key, TemplateBuild& b, T* Parts::*member,
              std::string& e, const char* what = "such component") {
  // The parts are fetched inside the setter, not captured here: several links each change one
  // member, and a copy taken now would wipe out what the earlier ones had stored.
  return LinkComponent<T>(
      n, j, key, b, what,
      [c, member](T* part) {
        Parts p = c->GetParts();
        p.*member = part;
        c->SetParts(p);
      },
      e);
}
template <class C, class Parts>
bool LinkNodePart(C* c, Node& n, const json& j, const char* key, TemplateBuild& b, Node* Parts::*member,
                  std::string& e) {
  return LinkNode<Node>(
      n, j, key, b,
      [c, member](Node* part) {
        Parts p = c->GetParts();
        p.*member = part;
        c->SetParts(p);
      },
      e);
}

// Once the whole tree (and every component of the node) exists: the node's own canvas.
template <class Use>
bool OwnCanvas(Node& n, TemplateBuild& b, Use use) {
  Node* self = &n;  // a link's path starts at the template's root; this is the component's node
  b.Link(n, ".", [use, self](Node&, std::string&) {
    use(self->GetComponent<engine::Canvas>());
    return true;
  });
  return true;
}

// A page's canvas (on its own node unless a path says otherwise), sliding view and slide time.
bool ReadPageView(ASlidingPage* page, Node& n, const json& j, TemplateBuild& b, std::string& e) {
  ASlidingPage::View view = page->GetView();
  // Reading into a copy of the page's current view means that storing it back replaces the
  // duration alone.
  if (!ReadNumber(j, "duration", view.duration, e)) return false;
  page->SetView(view);
  using V = ASlidingPage::View;
  // Applies one change to the page's latest view, so the links below can run one after another
  // without losing each other's members.
  auto setView = [page](auto change) {
    V v = page->GetView();
    change(v);
    page->SetView(v);
  };
  return LinkComponent<engine::Canvas>(
             n, j, "canvas", b, "canvas",
             [setView](engine::Canvas* c) { setView([c](V& v) { v.canvas = c; }); }, e) &&
         LinkNode<Node>(
             n, j, "fullView", b, [setView](Node* f) { setView([f](V& v) { v.fullView = f; }); }, e) &&
         OwnCanvas(n, b, [setView](engine::Canvas* c) {
           // The node's own canvas is taken only while no other is set. One named by the "canvas"
           // path therefore wins whichever of the two links runs first.
           setView([c](V& v) {
             if (!v.canvas) v.canvas = c;
           });
         });
}

bool ReadScreen(const json& j, ScreenManager::ScreenType& out, std::string& e) {
  std::string name;
  if (!ReadString(j, "screen", name, e)) return false;
  // An empty name is not an error: `out` keeps the value the caller put there, which for TitlePage
  // is Home.
  if (name.empty()) return true;
  // The scan runs from 0 up to and including WinWindow, so the enum must stay contiguous with
  // WinWindow last; a type placed after it would be reported as unknown.
  for (int i = 0; i <= static_cast<int>(ScreenManager::ScreenType::WinWindow); ++i) {
    const auto type = static_cast<ScreenManager::ScreenType>(i);
    if (ScreenManager::Name(type) == name) {
      out = type;
      return true;
    }
  }
  e = "unknown screen '" + name + "'";
  return false;
}

}  // namespace

void RegisterMenu(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  // The callbacks below keep this pointer, so the tween manager must outlive every use the
  // registry makes of them.
  engine::TweenManager* t = &tweens;
  r.Register("TabSystem", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* system = n.AddComponent<TabSystem>(*t);
    std::vector<std::string> tabs;
    // "tabs" may be left out, and the system then gets an empty list. When it is present its
    // length must equal TabCount, since a tab's position in the list is its place in the bar.
    if (auto it = j.find("tabs"); it != j.end()) {
      if (!it->is_array() || it->size() != TabSystem::TabCount) {
        e = "'tabs' must list the six tabs in bar order";
        return false;
      }
      for (const json& path : *it) {
        if (!path.is_string()) {
          e = "'tabs' must hold paths";
          return false;
        }
        tabs.push_back(path.get<std::string>());
      }
    }
    // The links run after this callback has returned, so the list and the panel are held in shared
    // pointers that the link lambdas keep alive. The list gets its full size now, so link i can
    // write slot i directly and the bar order does not depend on which tab is found first.
    auto list = std::make_shared<std::vector<ATab*>>(tabs.size(), nullptr);
    auto panel = std::make_shared<Node*>(nullptr);
    if (!LinkNode<Node>(
            n, j, "tabsPanel", b, [panel](Node* p) { *panel = p; }, e))
      return false;
    for (size_t i = 0; i < tabs.size(); ++i)
      b.Link(n, tabs[i], [list, i](Node& target, std::string& error) {
        (*list)[i] = target.GetComponent<ATab>();
        if (!(*list)[i]) error = "'" + target.Name() + "' has no tab";
        return (*list)[i] != nullptr;
      });
    // Hands over what the links above collected. It is queued last because it copies the panel and
    // the list out of the shared holders; run any earlier, it would pass null entries on.
    b.Link(n, ".", [system, list, panel](Node&, std::string&) {
      system->SetParts(*panel, *list);
      return true;
    });
    return true;
  });
  r.Register("MenuTab", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* tab = n.AddComponent<MenuTab>(*t);
    if (!ReadString(j, "key", tab->Key, e)) return false;
    // A trigger already on the node is reused, so the tab listens to that one instead of adding a
    // second.
    auto* trigger = n.GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = n.AddComponent<engine::EventTrigger>();
    // Gives the tab its trigger straight away, with no off button. If "offButton" is linked later,
    // SetInput is called again with the same trigger and that button.
    tab->SetInput(trigger, nullptr);
    using P = MenuTab::Parts;
    return LinkComponent<engine::Button>(
               n, j, "offButton", b, "button",
               [tab, trigger](engine::Button* off) { tab->SetInput(trigger, off); }, e) &&
           LinkPart(tab, n, j, "textGraphic", b, &P::textGraphic, e, "graphic") &&
           LinkPart(tab, n, j, "backRect", b, &P::backRect, e, "image") &&
           LinkPart(tab, n, j, "activeBackRect", b, &P::activeBackRect, e, "image") &&
           LinkPart(tab, n, j, "canvasGroup", b, &P::canvasGroup, e, "fade group") &&
           LinkNodePart(tab, n, j, "badge", b, &P::badge, e) &&
           LinkNodePart(tab, n, j, "iconRect", b, &P::iconRect, e) &&
           LinkPart(tab, n, j, "page", b, &P::pageAnimator, e, "page");
  });
  r.Register("HomePage", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* page = n.AddComponent<HomePage>(*t);
    using P = HomePage::Parts;
    // The chain stops at the first link that fails, so the error string describes that one and the
    // later parts are not queued.
    return ReadPageView(page, n, j, b, e) &&
           LinkPart(page, n, j, "playButton", b, &P::playButton, e, "button") &&
           LinkPart(page, n, j, "subtitle", b, &P::playButtonSybTitle, e, "label") &&
           LinkPart(page, n, j, "progressText", b, &P::progressLevelText, e, "label") &&
           LinkPart(page, n, j, "progressImage", b, &P::progressImage, e, "image") &&
           LinkNodePart(page, n, j, "playIcon", b, &P::playIconWithoutProgress, e) &&
           LinkPart(page, n, j, "playBounce", b, &P::playBouncingAnimation, e, "bounce") &&
           LinkPart(page, n, j, "shopBounce", b, &P::shopBouncingAnimation, e, "bounce") &&
           LinkPart(page, n, j, "chestStarsView", b, &P::chestStarsView, e, "refreshable view") &&
           LinkPart(page, n, j, "chestLevelView", b, &P::chestLevelView, e, "refreshable view") &&
           LinkPart(page, n, j, "weeklyButton", b, &P::weeklyButtonView, e, "refreshable view") &&
           LinkPart(page, n, j, "miniGamesButtonsView", b, &P::miniGamesButtonsView, e, "refreshable view") &&
           LinkPart(page, n, j, "mgStarter", b, &P::mgStarter, e, "mini-game starter");
  });
  r.Register("TitlePage", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* page = n.AddComponent<TitlePage>(*t);
    // Home is the screen used when the template names none.
    ScreenManager::ScreenType screen = ScreenManager::ScreenType::Home;
    if (!ReadScreen(j, screen, e)) return false;
    page->SetScreen(screen);
    return ReadPageView(page, n, j, b, e);
  });
  r.Register("MenuViewAnimator", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* menu = n.AddComponent<MenuViewAnimator>(*t);
    MenuViewAnimator::Parts parts;
    if (!ReadNumber(j, "duration", parts.duration, e) ||
        !ReadNumber(j, "topButtonPosX", parts.topButtonPosX, e))
      return false;
    // The numbers must be stored before any link setter runs: each setter starts from GetParts,
    // and storing this local copy later would reset the nodes they had filled in.
    menu->SetParts(parts);
    using P = MenuViewAnimator::Parts;
    return LinkNodePart(menu, n, j, "bottomPanel", b, &P::bottomPanel, e) &&
           LinkNodePart(menu, n, j, "settingsButton", b, &P::settingsButton, e) &&
           OwnCanvas(n, b, [menu](engine::Canvas* c) {
             // Unlike the sliding pages, the menu has no "canvas" path: it takes the canvas on its
             // own node, and stores null if there is none.
             P p = menu->GetParts();
             p.canvas = c;
             menu->SetParts(p);
           });
  });
  r.Register("HUDController", [](Node& n, const json&, TemplateBuild&, std::string&) {
    // The controller is installed by its own AddTo, and no template fields are read for it.
    HUDController::AddTo(n);
    return true;
  });
}

}  // namespace ShellTemplates
