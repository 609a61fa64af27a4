/*
 * Teaches a component registry how to build the chest page, badge, windows and views from
 * templates. A builder adds its component at once but leaves the search for child nodes to a link
 * callback, because the children may not exist yet. For most types that callback goes through
 * OnTree and a Binder, which looks up the parts by fixed paths, hands them to the component and
 * then reports the first failure. The badge instead takes its nodes from paths in the JSON.
 * Renaming a child in a template therefore needs the matching path changed here.
 */
#include "rewards/templates/ChestTemplates.h"

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/TemplateFields.h"
#include "rewards/chests/ChestViews.h"
#include "rewards/chests/ChestWindows.h"
#include "rewards/chests/ChestsPage.h"
#include "shell/templates/WindowTemplates.h"

using namespace engine;
using json = nlohmann::json;

namespace ChestTemplates {

namespace {

// Finds the parts under one node by path; the first missing one is the error.
class Binder {
 public:
  // Keeps a reference to the root, so a Binder must not outlive the node. The owner name becomes
  // the prefix of the error text.
  Binder(Node& root, std::string owner) : _root(root), _owner(std::move(owner)) {}
  // A miss is recorded and returns null without stopping, so callers can look up a whole set of
  // parts and check once through Done.
  Node* N(const std::string& path) {
    Node* n = _root.Find(path);
    if (!n) Fail("no child '" + path + "'");
    return n;
  }
  // Needs both the node and a component of type T on it. If the node is missing, N has already
  // recorded that, and null is returned without a second message.
  template <class T>
  T* C(const std::string& path) {
    Node* n = N(path);
    if (!n) return nullptr;
    T* c = n->GetComponent<T>();
    if (!c) Fail("'" + path + "' lacks a needed component");
    return c;
  }
  // Writes to error only on failure, so a successful bind leaves the caller's text untouched.
  bool Done(std::string& error) const {
    if (!_error.empty()) error = _error;
    return _error.empty();
  }

 private:
  // Keeps the first message and drops later ones, as one missing parent makes all its children
  // fail too. A level view without its Active child gives "ChestLevelView: no child 'Active'".
  void Fail(const std::string& message) {
    if (_error.empty()) _error = _owner + ": " + message;
  }
  Node& _root;
  std::string _owner;
  std::string _error;
};

// Runs `bind` over the component's own node once the whole tree exists.
template <class Bind>
void OnTree(Node& n, TemplateBuild& b, Bind bind) {
  // The callback uses this saved pointer rather than the node it is handed, so the search starts
  // at the component's own node, which must still exist when the link runs.
  Node* self = &n;
  b.Link(n, ".", [self, bind](Node&, std::string& error) { return bind(*self, error); });
}

// Collects the parts of one chest slot. For the slot path "View/Slots/Slot2" the locked boards are
// sought at "View/Slots/Slot2/Full/Locked/Doski". Missing parts stay null in the result, and the
// Binder holds the error.
ChestsPage::ChestView::Parts SlotParts(Binder& b, const std::string& slot) {
  ChestsPage::ChestView::Parts p;
  const std::string full = slot + "/Full";
  p.emptyView = b.N(slot + "/Empty");
  // Looked up before its children, so when the whole group is absent the error names the group and
  // not one of its parts.
  p.fullGroup = b.N(full);
  p.back = b.C<Image>(full + "/Back");
  p.backShadow = b.C<Image>(full + "/BackShadow");
  p.backLight = b.C<Image>(full + "/BackLight");
  p.backLightShine = b.C<ShineView>(full + "/Shine");
  p.lockedChest = b.N(full + "/Locked");
  p.lockedDoski = b.C<Image>(full + "/Locked/Doski");
  p.lockedLines = b.C<Image>(full + "/Locked/Lines");
  p.lockedShadow = b.C<Image>(full + "/Locked/Shadow");
  p.unlockedChest = b.N(full + "/Unlocked");
  p.unlockedDoski = b.C<Image>(full + "/Unlocked/Doski");
  p.unlockedLines = b.C<Image>(full + "/Unlocked/Lines");
  p.lockedText = b.N(full + "/LockedText");
  p.lock = b.N(full + "/Lock");
  p.timerText = b.C<Label>(full + "/Timer");
  p.indicator = b.N(full + "/Indicator");
  p.indicatorMove = b.N(full + "/Indicator/Fill");
  p.button = b.C<Button>(full + "/Button");
  p.buttonText = b.C<Label>(full + "/Button/Text");
  return p;
}

// Shared by the two windows that offer opening for a price, so both templates must lay out these
// paths alike.
ChestPriceParts PriceParts(Binder& b) {
  ChestPriceParts p;
  p.openNowButton = b.C<Button>("Panel/OpenNow");
  p.costText = b.C<Label>("Panel/OpenNow/Cost");
  p.lockedDoski = b.C<Image>("Panel/Chest/Doski");
  p.lockedLines = b.C<Image>("Panel/Chest/Lines");
  p.lockedShadow = b.C<Image>("Panel/Chest/Shadow");
  return p;
}

// Works on any parts struct that has these three fields; the level view and the stars view both
// use it.
template <class View>
void ButtonParts(Binder& b, View& p) {
  p.clickButton = b.C<Button>("Button");
  p.active = b.N("Active");
  p.unactive = b.N("Unactive");
}

}  // namespace

void Register(ComponentRegistry& r, TweenManager& tweens) {
  // The builders keep this address after Register returns, so the tween manager must outlive their
  // use.
  TweenManager* t = &tweens;
  r.Register("ChestsPage", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* page = n.AddComponent<ChestsPage>(*t);
    // The view is read, changed and written back as a whole, so fields not touched here keep their
    // values.
    ASlidingPage::View view = page->GetView();
    if (!TemplateFields::ReadNumber(j, "duration", view.duration, e)) return false;
    page->SetView(view);
    if (!ShellTemplates::LinkNode<Node>(
            n, j, "fullView", b,
            [page](Node* moving) {
              // Reads the view afresh instead of capturing the copy above, so that this link
              // changes fullView alone.
              ASlidingPage::View v = page->GetView();
              v.fullView = moving;
              page->SetView(v);
            },
            e))
      return false;
    // Added after the fullView link because it checks whether that link has set a node, and falls
    // back to the child "View" if not. The slots and buttons are sought under "View" in either
    // case.
    OnTree(n, b, [page](Node& self, std::string& error) {
      ASlidingPage::View v = page->GetView();
      // Taken directly and not through the Binder, so a page without a canvas on its own node is
      // not reported as an error here.
      v.canvas = self.GetComponent<Canvas>();
      Binder bind(self, "ChestsPage");
      if (!v.fullView) v.fullView = bind.N("View");
      page->SetView(v);
      ChestsPage::Settings settings = page->GetSettings();
      // The number in the path is the slot's index in the settings: i = 0 fills slots[0] from
      // "View/Slots/Slot0".
      for (int i = 0; i < ChestsPage::SlotCount; ++i)
        settings.slots[static_cast<size_t>(i)] = SlotParts(bind, "View/Slots/Slot" + std::to_string(i));
      settings.tutorialButton = bind.C<Button>("View/Help");
      settings.testGetChestButton = bind.C<Button>("View/TestGetChest");
      // Settings are handed over before the check, so a page whose bind fails may hold null parts;
      // the false result is what tells the builder.
      page->SetSettings(settings);
      return bind.Done(error);
    });
    return true;
  });

  r.Register("ChestBadge", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* badge = n.AddComponent<ChestBadge>();
    // Shared storage for two separate links, the label first and the node second. It has to be on
    // the heap because the callbacks run after this builder has returned.
    auto parts = std::make_shared<std::pair<Label*, Node*>>(nullptr, nullptr);
    if (!ShellTemplates::LinkNode<Node>(
            n, j, "badge", b, [parts](Node* node) { parts->second = node; }, e) ||
        !ShellTemplates::LinkComponent<Label>(
            n, j, "count", b, "label", [parts](Label* label) { parts->first = label; }, e))
      return false;
    // Added last, once both halves have their links, so that SetParts gets them in one call. A
    // half that no link filled is passed as null.
    b.Link(n, ".", [badge, parts](Node&, std::string&) {
      badge->SetParts(parts->first, parts->second);
      return true;
    });
    return true;
  });

  ShellTemplates::RegisterWindow<FastOpenChestWindow>(
      r, FastOpenChestWindow::WindowName, tweens,
      [](FastOpenChestWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        if (!ShellTemplates::ReadSlideFields(w, n, j, b, e)) return false;
        FastOpenChestWindow* window = &w;
        OnTree(n, b, [window](Node& self, std::string& error) {
          Binder bind(self, FastOpenChestWindow::WindowName);
          FastOpenChestWindow::Parts parts;
          // Assigns just the price part of the struct through its base type; the two secret-button
          // fields are filled by the lines that follow.
          static_cast<ChestPriceParts&>(parts) = PriceParts(bind);
          parts.startSecretButton = bind.C<Button>("Panel/Secret");
          parts.startSecretButtonIcon = bind.N("Panel/Secret/Icon");
          window->SetParts(parts);
          return bind.Done(error);
        });
        return true;
      });
  // Unlike the fast-open window, this one reads no slide fields and needs nothing beyond the price
  // parts.
  ShellTemplates::RegisterWindow<OpenDropChestWindow>(
      r, OpenDropChestWindow::WindowName, tweens,
      [](OpenDropChestWindow& w, Node& n, const json&, TemplateBuild& b, std::string&) {
        OpenDropChestWindow* window = &w;
        OnTree(n, b, [window](Node& self, std::string& error) {
          Binder bind(self, OpenDropChestWindow::WindowName);
          window->SetParts(PriceParts(bind));
          return bind.Done(error);
        });
        return true;
      });
  // Has no parts of its own to bind, so no extra builder is passed.
  ShellTemplates::RegisterWindow<BrokenChestWindow>(r, BrokenChestWindow::WindowName, tweens);
  ShellTemplates::RegisterWindow<ChestsTutorialInfoWindow>(
      r, ChestsTutorialInfoWindow::WindowName, tweens,
      [](ChestsTutorialInfoWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        if (!ShellTemplates::ReadSlideFields(w, n, j, b, e)) return false;
        ChestsTutorialInfoWindow* window = &w;
        // The window pointer is captured by value, because the reference parameter belongs to a
        // call that is over by the time the link runs.
        OnTree(n, b, [window](Node& self, std::string& error) {
          Binder bind(self, ChestsTutorialInfoWindow::WindowName);
          window->SetDescription(bind.C<Label>("Panel/Description"));
          return bind.Done(error);
        });
        return true;
      });

  r.Register("ChestLevelView", [](Node& n, const json&, TemplateBuild& b, std::string&) {
    auto* view = n.AddComponent<ChestLevelView>();
    OnTree(n, b, [view](Node& self, std::string& error) {
      Binder bind(self, "ChestLevelView");
      ChestLevelView::Parts parts;
      ButtonParts(bind, parts);
      parts.levelText = bind.C<Label>("Text");
      view->SetParts(parts);
      return bind.Done(error);
    });
    return true;
  });
  r.Register("ChestStarsView", [](Node& n, const json&, TemplateBuild& b, std::string&) {
    auto* view = n.AddComponent<ChestStarsView>();
    OnTree(n, b, [view](Node& self, std::string& error) {
      Binder bind(self, "ChestStarsView");
      ChestStarsView::Parts parts;
      ButtonParts(bind, parts);
      parts.starCountText = bind.C<Label>("Count");
      // The fill is bound as a plain node, so it needs no particular component, while the glow
      // must carry a FadeBlinkingAnimation or the bind fails.
      parts.progressBar = bind.N("Bar/Fill");
      parts.fadeBlinkingAnimation = bind.C<FadeBlinkingAnimation>("Glow");
      view->SetParts(parts);
      return bind.Done(error);
    });
    return true;
  });
  r.Register("ChestStarsWinScreen", [t](Node& n, const json&, TemplateBuild& b, std::string&) {
    auto* screen = n.AddComponent<ChestStarsWinScreen>(*t);
    OnTree(n, b, [screen](Node& self, std::string& error) {
      Binder bind(self, "ChestStarsWinScreen");
      ChestStarsWinScreen::Parts parts;
      parts.text = bind.C<Label>("Text");
      parts.startPoint = bind.N("Start");
      parts.endPoint = bind.N("End");
      parts.starTemplate = bind.C<Image>("Star");
      // The template star is switched off so that it does not show itself on the screen. The check
      // is needed because a failed lookup leaves it null and the code still runs on to Done.
      if (parts.starTemplate) parts.starTemplate->GetNode().SetActive(false);
      screen->SetParts(parts);
      return bind.Done(error);
    });
    return true;
  });
}

}  // namespace ChestTemplates
