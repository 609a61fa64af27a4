/*
 * Registers the builders that turn JSON template nodes into the components of the levels page.
 * Each builder adds its component to the node, reads plain fields at once, and gives LinkNode or
 * LinkComponent a callback that stores the linked pointer. Steps are chained so that the first
 * failure ends that builder with false and the reason in the error string. Links into a Parts
 * struct go through a copy, one changed field and SetParts, so the order in which they resolve
 * does not matter.
 */
#include "progression/levels_page/LevelsPageTemplates.h"

#include <string>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Template.h"
#include "engine/ui/TemplateFields.h"
#include "progression/levels_page/ChapterRewardInfoWindow.h"
#include "progression/levels_page/LevelsPage.h"
#include "shell/templates/TemplateLinks.h"

using engine::Node;
using engine::TemplateBuild;
using engine::TemplateFields::ReadBool;
using engine::TemplateFields::ReadNumber;
using engine::TemplateFields::ReadString;
using json = nlohmann::json;
using ShellTemplates::LinkComponent;
using ShellTemplates::LinkNode;

namespace LevelsPageTemplates {

namespace {

// A part of a component's Parts, set once its path resolves.
template <class C, class T, class P>
bool Part(C* owner, Node& n, const json& j, const char* key, TemplateBuild& b, T* P::*field, std::string& e,
          const char* what) {
  // The callback holds owner and field by value, so it does not depend on this call's arguments
  // still being alive when it runs.
  return LinkComponent<T>(n, j, key, b, what, [owner, field](T* part) {
    // Starts from the Parts as they are at that moment; a copy taken earlier would wipe links
    // stored in between.
    P parts = owner->GetParts();
    parts.*field = part;
    owner->SetParts(parts);
  }, e);
}

// The same copy, change and store for a part that is a plain node, with no component to look for
// on it.
template <class C, class P>
bool NodePart(C* owner, Node& n, const json& j, const char* key, TemplateBuild& b, Node* P::*field, std::string& e) {
  return LinkNode<Node>(n, j, key, b, [owner, field](Node* part) {
    P parts = owner->GetParts();
    parts.*field = part;
    owner->SetParts(parts);
  }, e);
}

// An empty name, like a missing library, succeeds and leaves `out` as it was. False means that the
// field could not be read or that the library has no such sprite.
bool ReadSprite(const json& j, const char* key, TemplateBuild& b, const engine::Sprite*& out, std::string& e) {
  std::string name;
  if (!ReadString(j, key, name, e)) return false;
  if (name.empty() || !b.Sprites()) return true;  // no library (tests): no pictures
  out = b.Sprites()->Find(name);
  if (!out) e = std::string("no sprite '") + name + "'";
  return out != nullptr;
}

}  // namespace

void Register(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  ChapterRewardInfoWindow::RegisterTemplateComponent(r, tweens);
  // The builders keep this pointer after Register returns, so the tween manager must outlive both
  // the registrations and the components built with it.
  engine::TweenManager* t = &tweens;
  r.Register("LevelsPage", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* page = n.AddComponent<LevelsPage>(*t);
    using P = LevelsPage::Parts;
    P parts;
    // The canvas is taken from the page's own node, not from a template key.
    parts._canvas = n.GetComponent<engine::Canvas>();
    if (!ReadNumber(j, "duration", parts._duration, e)) return false;
    // Must come before the links below: their callbacks change the stored Parts, and storing this
    // local copy after them would reset the pointers they set.
    page->SetParts(parts);
    return NodePart<LevelsPage, P>(page, n, j, "topPanel", b, &P::_topPanel, e) &&
           NodePart<LevelsPage, P>(page, n, j, "scrollView", b, &P::_scrollView, e) &&
           Part<LevelsPage, UI::Levels::ChapterScroller, P>(page, n, j, "chapterScroller", b, &P::_chapterScroller, e,
                                                            "chapter scroller");
  });
  r.Register("ChapterScroller", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* scroller = n.AddComponent<UI::Levels::ChapterScroller>(*t);
    using P = UI::Levels::ChapterScroller::Parts;
    // && runs the links from left to right and stops at the first that fails, so the error string
    // is that of the failing link.
    return NodePart<UI::Levels::ChapterScroller, P>(scroller, n, j, "viewport", b, &P::_viewport, e) &&
           NodePart<UI::Levels::ChapterScroller, P>(scroller, n, j, "content", b, &P::_content, e) &&
           Part<UI::Levels::ChapterScroller, engine::ScrollRect, P>(scroller, n, j, "scroll", b, &P::_scroll, e,
                                                                    "scroll view") &&
           Part<UI::Levels::ChapterScroller, ChapterView, P>(scroller, n, j, "first", b, &P::_chapterViewFirst, e,
                                                             "chapter card");
  });
  r.Register("ChapterView", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* card = n.AddComponent<ChapterView>();
    using P = ChapterView::Parts;
    // The widgets are every ChapterOnOff of the card's tree, gathered once the tree exists (when
    // the card's name label links), never at run time.
    Node* root = &n;
    const bool linked = LinkComponent<engine::Label>(n, j, "nameText", b, "label", [card, root](engine::Label* label) {
      P parts = card->GetParts();
      parts._chapterNameText = label;
      // Emptied before the search, so that widgets from an earlier gathering cannot stay in the
      // copied list.
      parts._chapterOnOffs.clear();
      root->GetComponentsInChildren(parts._chapterOnOffs, true);
      card->SetParts(parts);
    }, e);
    // A failed name label skips the remaining links, and the builder returns false.
    return linked && Part<ChapterView, engine::Label, P>(card, n, j, "numText", b, &P::_chapterNumText, e, "label") &&
           Part<ChapterView, engine::Label, P>(card, n, j, "levelsText", b, &P::_chapterLevelsText, e, "label") &&
           Part<ChapterView, engine::Image, P>(card, n, j, "preview", b, &P::_chapterPreview, e, "image") &&
           Part<ChapterView, engine::Button, P>(card, n, j, "playButton", b, &P::_playButton, e, "button") &&
           NodePart<ChapterView, P>(card, n, j, "testFinish", b, &P::_testFinish, e) &&
           Part<ChapterView, engine::Button, P>(card, n, j, "rewardButton", b, &P::_rewardButton, e, "button") &&
           Part<ChapterView, engine::Image, P>(card, n, j, "rewardIcon", b, &P::_rewardIcon, e, "image") &&
           Part<ChapterView, engine::Label, P>(card, n, j, "rewardCount", b, &P::_rewardCount, e, "label");
  });
  r.Register("ChapterOnOff", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* widget = n.AddComponent<ChapterOnOff>();
    // These fields sit directly on the widget, so they are read in place with no Parts copy. The
    // first one that fails ends the builder before any link is made.
    if (!ReadBool(j, "invers", widget->invers, e) || !ReadBool(j, "disabling", widget->disabling, e) ||
        !ReadBool(j, "changeSprite", widget->changeSprite, e) || !ReadSprite(j, "onSprite", b, widget->_onSprite, e) ||
        !ReadSprite(j, "offSprite", b, widget->_offSprite, e))
      return false;
    return LinkNode<Node>(n, j, "disabler", b, [widget](Node* node) { widget->_disabler = node; }, e) &&
           LinkComponent<engine::Image>(n, j, "spriter", b, "image", [widget](engine::Image* image) {
             widget->_spriter = image;
           }, e);
  });
}

}  // namespace LevelsPageTemplates
