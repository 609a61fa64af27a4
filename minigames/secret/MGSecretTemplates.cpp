/*
 * Registers the template components of the secret game: its board, the home-page card, the strip
 * holding the cards and the symbol popup. Each builder adds its component and links a callback
 * that resolves child nodes by path. The board, card and strip receive their parts only when every
 * required one was found; otherwise the callback returns false with an error naming the owner and
 * the part.
 */
#include <map>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TemplateFields.h"
#include "minigames/secret/MGSecret.h"
#include "minigames/secret/MGSecretButtonsElement.h"
#include "minigames/secret/MGSecretButtonsView.h"
#include "minigames/secret/SecretSymbolPopupWindow.h"
#include "minigames/secret/SecretTemplates.h"
#include "shell/kit/LoadingAnimation.h"
#include "shell/templates/WindowTemplates.h"

using namespace engine;
using json = nlohmann::json;

namespace {

// Finds parts under one node by path; the first missing one is the error.
class Binder {
 public:
  Binder(Node& root, std::string owner) : _root(root), _owner(std::move(owner)) {}
  Node* N(const std::string& path) {
    Node* n = path.empty() ? &_root : _root.Find(path);
    if (!n) Fail("no child '" + path + "'");
    return n;
  }
  // Returns null both for a missing node, which N has already recorded, and for a node without the
  // component. Binding can go on after a null, but results must not be relied on before Done
  // returns true.
  template <class T>
  T* C(const std::string& path) {
    Node* n = N(path);
    if (!n) return nullptr;
    T* c = n->GetComponent<T>();
    if (!c) Fail("'" + path + "' lacks a needed component");
    return c;
  }
  // Only the first message is kept: if the canvas and then the hearts are missing, the error names
  // the canvas path alone.
  void Fail(const std::string& message) {
    if (_error.empty()) _error = _owner + ": " + message;
  }
  // Leaves the error text untouched on success.
  bool Done(std::string& error) const {
    if (!_error.empty()) error = _error;
    return _error.empty();
  }

 private:
  Node& _root;
  std::string _owner;
  std::string _error;
};

// The callback works on the captured node and ignores the one it is given, so that node must still
// exist when the link runs.
template <class Bind>
void OnTree(Node& n, TemplateBuild& b, Bind bind) {
  Node* self = &n;
  b.Link(n, ".", [self, bind](Node&, std::string& error) { return bind(*self, error); });
}

// Stops at the first key that cannot be read. Callers look paths up with at(), which throws for an
// absent key, so every name used there must be in this list.
bool ReadPaths(const json& j, std::initializer_list<const char*> keys, std::map<std::string, std::string>& out,
               std::string& e) {
  for (const char* key : keys) {
    std::string path;
    if (!TemplateFields::ReadString(j, key, path, e)) return false;
    out[key] = path;
  }
  return true;
}

}  // namespace

void MGSecret::RegisterTemplateComponents(ComponentRegistry& registry, TweenManager& tweens) {
  // The builder copies this pointer and dereferences it on each build, so the tween manager must
  // outlive the registry's use.
  TweenManager* t = &tweens;
  registry.Register("MGSecret", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* game = n.AddComponent<MGSecret>(*t);
    std::map<std::string, std::string> paths;
    if (!ReadPaths(j, {"canvas", "hearts", "rightIcons", "openButton", "loading", "cells", "testPanel"}, paths, e))
      return false;
    OnTree(n, b, [game, paths](Node& self, std::string& error) {
      Binder bind(self, "MGSecret");
      Parts p;
      p.canvas = bind.C<Canvas>(paths.at("canvas"));
      if (Node* hearts = bind.N(paths.at("hearts")))
        for (size_t i = 0; i < hearts->ChildCount(); ++i) p.heartsActive.push_back(hearts->Child(i));
      if (Node* places = bind.N(paths.at("rightIcons")))
        for (size_t i = 0; i < places->ChildCount(); ++i) {
          Node* place = places->Child(i);
          // A binder of its own lets the error name the exact place that is incomplete, and such
          // an error ends the link at once.
          Binder inner(*place, "MGSecret place '" + place->Name() + "'");
          RightIcon icon;
          icon.Active = inner.C<Image>("Active");
          icon.Icon = inner.C<Image>("Icon");
          if (!inner.Done(error)) return false;
          p.rightIcons.push_back(icon);
        }
      if (Node* cells = bind.N(paths.at("cells"))) {
        for (size_t i = 0; i < cells->ChildCount(); ++i) {
          Node* node = cells->Child(i);
          Binder inner(*node, "MGSecret cell '" + node->Name() + "'");
          Cell cell;
          cell.MainTransform = node;
          // The empty path means the cell's own node, so the button must sit there and not on a
          // child.
          cell.Button = inner.C<engine::Button>("");
          cell.Background = inner.C<Image>("Background");
          cell.Active = inner.C<Image>("Active");
          cell.Icon = inner.C<Image>("Icon");
          // IDs follow child order, 0 to 10 on a full board, so reordering the cells in the
          // template renumbers them.
          cell.ID = static_cast<int>(i);
          if (!inner.Done(error)) return false;
          p.cells.push_back(cell);
        }
        // With ten complete cells every inner check passes, and this one makes the final Done
        // fail.
        if (p.cells.size() != static_cast<size_t>(SymbolCount)) bind.Fail("the board needs eleven cells");
      }
      p.openButton = bind.C<engine::Button>(paths.at("openButton"));
      p.loadingAnimation = bind.C<LoadingAnimation>(paths.at("loading"));
      // The test panel is optional: an empty path skips it, but a path that finds nothing is an
      // error. Children without a button are skipped, so for button, label, button the third child
      // lands at index 1.
      if (!paths.at("testPanel").empty())
        if (Node* panel = bind.N(paths.at("testPanel")))
          for (size_t i = 0; i < panel->ChildCount(); ++i)
            if (auto* button = panel->Child(i)->GetComponent<engine::Button>()) p.testSymbolButtons.push_back(button);
      if (!bind.Done(error)) return false;
      p.testPanel = paths.at("testPanel").empty() ? nullptr : self.Find(paths.at("testPanel"));
      game->SetParts(std::move(p));
      return true;
    });
    return true;
  });
}

namespace SecretTemplates {

void Register(ComponentRegistry& registry, TweenManager& tweens) {
  TweenManager* t = &tweens;
  // The card takes no paths from the template's JSON; its child names are fixed here and the
  // template must match them.
  registry.Register("MGSecretButtonsElement", [t](Node& n, const json&, TemplateBuild& b, std::string&) {
    auto* card = n.AddComponent<MGSecretButtonsElement>(*t);
    OnTree(n, b, [card](Node& self, std::string& error) {
      Binder bind(self, "MGSecretButtonsElement");
      MGSecretButtonsElement::Parts p;
      p.mainTransform = &self;
      p.icon = bind.C<Image>("Icon");
      p.progress = bind.C<Image>("Time/Progress");
      p.timeContainer = bind.C<CanvasGroup>("Time");
      p.timeText = bind.C<Label>("Time/Text");
      p.title = bind.C<Label>("Title");
      p.description = bind.C<Label>("Description");
      p.openButton = bind.C<engine::Button>("Open");
      p.sizeButton = bind.C<engine::Button>("Size");
      p.sizeButtonIcon = bind.C<Image>("Size/Icon");
      if (!bind.Done(error)) return false;
      card->SetParts(p);
      return true;
    });
    return true;
  });
  registry.Register("MGSecretButtonsView", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* view = n.AddComponent<MGSecretButtonsView>(*t);
    std::map<std::string, std::string> paths;
    if (!ReadPaths(j, {"container", "closeIcon", "openIcon"}, paths, e)) return false;
    OnTree(n, b, [view, paths](Node& self, std::string& error) {
      Binder bind(self, "MGSecretButtonsView");
      MGSecretButtonsView::Parts p;
      p.container = bind.N(paths.at("container"));
      // The container is bound twice, as a node and for its layout group, so a container without
      // that component fails the link.
      p.contentLayoutGroup = bind.C<HorizontalLayoutGroup>(paths.at("container"));
      // The two pictures of the size button come from hidden images of the strip.
      if (auto* close = bind.C<Image>(paths.at("closeIcon"))) p.closeIcon = close->GetSprite();
      if (auto* open = bind.C<Image>(paths.at("openIcon"))) p.openIcon = open->GetSprite();
      if (!bind.Done(error)) return false;
      view->SetParts(p);
      return true;
    });
    return true;
  });
  ShellTemplates::RegisterWindow<SecretSymbolPopupWindow>(
      registry, SecretSymbolPopupWindow::WindowName, tweens,
      [](SecretSymbolPopupWindow& w, Node& n, const json&, TemplateBuild& b, std::string&) {
        SecretSymbolPopupWindow* window = &w;
        OnTree(n, b, [window](Node& self, std::string& error) {
          Binder bind(self, SecretSymbolPopupWindow::WindowName);
          // A missing picture reaches SetIcon as null before Done reports the failure, so SetIcon
          // must accept null.
          window->SetIcon(bind.C<Image>("Panel/Icon"));
          return bind.Done(error);
        });
        return true;
      });
}

}  // namespace SecretTemplates
