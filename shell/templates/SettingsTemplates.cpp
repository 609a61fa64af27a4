/*
 * Registers the builders for the settings window, the theme picker and the consent and rating
 * windows, together with the small components placed inside them. Each builder adds its component,
 * reads plain JSON values at once and queues links that later hand over the nodes or components
 * found at the given paths. As the links finish separately, their setters fetch the component's
 * current parts, replace one member and store the result. The theme tabs are gathered the same
 * way, one slot of the tab system's list at a time.
 */
#include "engine/ui/ScrollView.h"
#include "engine/ui/TemplateFields.h"
#include "rewards/themes/ThemeSlider.h"
#include "rewards/themes/ThemeTabs.h"
#include "shell/consent/GDPRWindow.h"
#include "shell/consent/LinkButtons.h"
#include "shell/consent/RateUsWindow.h"
#include "shell/consent/RichTextLinker.h"
#include "shell/settings/DevGameObject.h"
#include "shell/settings/SettingsButton.h"
#include "shell/settings/SettingsWindow.h"
#include "shell/settings/SwitchToggle.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"

namespace ShellTemplates {

using engine::Node;
using engine::TemplateBuild;
using json = nlohmann::json;

namespace {

// A part of the settings window at `key`'s path: the component C on that node.
template <class C>
bool LinkPart(SettingsWindow& w, Node& n, const json& j, TemplateBuild& b, const char* key,
              C* SettingsWindow::Parts::*field, std::string& e) {
  // The setter is called after this function has returned, so it holds a pointer to the window,
  // which must still exist by then.
  SettingsWindow* window = &w;
  // The key serves twice: it names the JSON field that holds the path, and it describes the
  // expected component in an error.
  return LinkComponent<C>(
      n, j, key, b, key,
      [window, field](C* c) {
        SettingsWindow::Parts parts = window->GetParts();
        parts.*field = c;
        window->SetParts(parts);
      },
      e);
}

bool LinkNodePart(SettingsWindow& w, Node& n, const json& j, TemplateBuild& b, const char* key,
                  Node* SettingsWindow::Parts::*field, std::string& e) {
  SettingsWindow* window = &w;
  // Nodes need their own helper because the path's target is itself the value; there is no
  // component to look up on it.
  return LinkNode<Node>(
      n, j, key, b,
      [window, field](Node* node) {
        SettingsWindow::Parts parts = window->GetParts();
        parts.*field = node;
        window->SetParts(parts);
      },
      e);
}

bool ReadSettingsParts(SettingsWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
  using P = SettingsWindow::Parts;
  using engine::Button;
  using engine::Toggle;
  // Each row pairs a JSON key with the member it fills, so {"topPanel", &P::topPanel} stores the
  // node found at the "topPanel" path in Parts::topPanel. There is one table per part type,
  // because a table's member pointers must all have the same type; a new part of a listed type
  // needs only a new row.
  const std::pair<const char*, Node* P::*> nodes[] = {{"topPanel", &P::topPanel},
                                                      {"vibrationRow", &P::vibrationRow},
                                                      {"autoSwitchRow", &P::autoSwitchRow},
                                                      {"devPanel", &P::devPanel},
                                                      {"notificationList", &P::notificationList}};
  const std::pair<const char*, Toggle* P::*> toggles[] = {{"sounds", &P::sounds},
                                                          {"music", &P::music},
                                                          {"vibration", &P::vibration},
                                                          {"zoomTiles", &P::zoomTiles},
                                                          {"autoSwitch", &P::autoSwitch}};
  const std::pair<const char*, Button* P::*> buttons[] = {
      {"support", &P::support},
      {"faq", &P::faq},
      {"terms", &P::terms},
      {"privacy", &P::privacy},
      {"gameCenterLogin", &P::gameCenterLogin},
      {"gameCenterAchievements", &P::gameCenterAchievements},
      {"gameCenterLeaderboards", &P::gameCenterLeaderboards},
      {"openAllChapters", &P::openAllChapters},
      {"startCustomLevel", &P::startCustomLevel},
      {"testAnr", &P::testAnr},
      {"testCrash", &P::testCrash},
      {"randomLevel", &P::randomLevel},
      {"testThemes", &P::testThemes},
      {"testVideo", &P::testVideo},
      {"notifications", &P::notifications},
      {"openLink", &P::openLink},
      {"devAreaLeft", &P::devAreaLeft},
      {"devAreaRight", &P::devAreaRight}};
  // The first failing row ends the whole read, so `e` keeps the message for that key.
  for (const auto& [key, field] : nodes)
    if (!LinkNodePart(w, n, j, b, key, field, e)) return false;
  for (const auto& [key, field] : toggles)
    if (!LinkPart(w, n, j, b, key, field, e)) return false;
  for (const auto& [key, field] : buttons)
    if (!LinkPart(w, n, j, b, key, field, e)) return false;
  // These parts differ in type, so each call deduces its own component type from the member
  // pointer instead of sharing a table.
  return LinkPart(w, n, j, b, "themeTabs", &P::themeTabs, e) &&
         LinkPart(w, n, j, b, "levelIdInput", &P::levelIdInput, e) &&
         LinkPart(w, n, j, b, "linkInput", &P::linkInput, e) &&
         LinkPart(w, n, j, b, "fieldAnimationSlider", &P::fieldAnimationSlider, e) &&
         LinkPart(w, n, j, b, "fieldAnimationText", &P::fieldAnimationText, e);
}

// The theme picker's parts: a tab's looks, the tab system's tabs, the slider's row and buttons.
bool RegisterThemeTab(Node& n, const json& j, TemplateBuild& b, engine::TweenManager* t, std::string& e) {
  auto* tab = n.AddComponent<ThemeTab>();
  // ThemeTab takes no tween manager in its constructor, unlike the menu's components, so it has to
  // be given one here.
  tab->SetTweens(t);
  // Builds the setter for any member of Parts. The inner lambda is generic too, so the same helper
  // serves nodes, labels and images: part(&ThemeTab::Parts::levelInfo) yields a setter that takes
  // the label and changes only levelInfo.
  auto part = [tab](auto ThemeTab::Parts::*field) {
    return [tab, field](auto* value) {
      ThemeTab::Parts parts = tab->GetParts();
      parts.*field = value;
      tab->SetParts(parts);
    };
  };
  using engine::Label;
  // The button bypasses Parts and goes to SetInteractive, which subscribes to its clicks; without
  // that call the tab would never report a tap to its system.
  return LinkComponent<engine::Button>(n, j, "button", b, "button",
                                       [tab](engine::Button* button) { tab->SetInteractive(button); }, e) &&
         LinkComponent<engine::Graphic>(n, j, "nameGraphic", b, "graphic", part(&ThemeTab::Parts::nameGraphic), e) &&
         LinkNode<Node>(n, j, "unlocked", b, part(&ThemeTab::Parts::unlockedObject), e) &&
         LinkNode<Node>(n, j, "locked", b, part(&ThemeTab::Parts::lockedObject), e) &&
         LinkComponent<Label>(n, j, "levelInfo", b, "label", part(&ThemeTab::Parts::levelInfo), e) &&
         LinkComponent<Label>(n, j, "themeName", b, "label", part(&ThemeTab::Parts::themeName), e) &&
         LinkComponent<engine::CanvasGroup>(n, j, "check", b, "canvas group", part(&ThemeTab::Parts::checkGroup), e) &&
         LinkComponent<engine::Image>(n, j, "preview", b, "image", part(&ThemeTab::Parts::preview), e);
}

bool RegisterThemeTabSystem(Node& n, const json& j, TemplateBuild& b, std::string& e) {
  auto* system = n.AddComponent<ThemeTabSystem>();
  const auto tabs = j.find("tabs");
  // Here the list is required and may have any length above zero, whereas the menu bar accepts a
  // missing list but otherwise insists on its fixed count.
  if (tabs == j.end() || !tabs->is_array() || tabs->empty()) {
    e = "needs \"tabs\", a list of paths";
    return false;
  }
  // All slots exist as null from the start, so a link can write its own index in whatever order
  // the links run. A tab's slot is also the index that OnIndexChange reports for it, so the order
  // in the JSON matters.
  system->SetTabs(std::vector<TabSystemCore::AClickableLockTab*>(tabs->size(), nullptr));
  for (size_t i = 0; i < tabs->size(); ++i) {
    if (!(*tabs)[i].is_string()) {
      e = "\"tabs\" holds paths";
      return false;
    }
    // The system pointer and the index are captured by value because the loop and this function
    // are over when the link runs.
    b.Link(n, (*tabs)[i].get<std::string>(), [system, i](Node& target, std::string& error) {
      auto* tab = target.GetComponent<ThemeTab>();
      if (!tab) {
        error = "'" + target.Name() + "' has no theme tab";
        return false;
      }
      // Tabs() gives only const access, so the list is copied, changed and set again. With three
      // paths linked in order, the second link turns {A, null, null} into {A, B, null}.
      std::vector<TabSystemCore::AClickableLockTab*> list = system->Tabs();
      list[i] = tab;
      system->SetTabs(std::move(list));
      return true;
    });
  }
  return true;
}

bool RegisterThemeSlider(Node& n, const json& j, TemplateBuild& b, engine::TweenManager* t, std::string& e) {
  auto* slider = n.AddComponent<UI::ThemeSlider>();
  slider->SetTweens(t);
  // Three slides is the starting value handed to the reader, and a "slidesVisible" number in the
  // template replaces it.
  int visible = 3;
  if (!engine::TemplateFields::ReadNumber(j, "slidesVisible", visible, e)) return false;
  slider->SetSlidesVisible(visible);
  // Same scheme as for the theme tab: the parts are fetched when the setter runs, so the content,
  // the scroll rect and the two buttons can arrive separately without overwriting one another.
  auto part = [slider](auto UI::ThemeSlider::Parts::*field) {
    return [slider, field](auto* value) {
      UI::ThemeSlider::Parts parts = slider->GetParts();
      parts.*field = value;
      slider->SetParts(parts);
    };
  };
  return LinkNode<Node>(n, j, "content", b, part(&UI::ThemeSlider::Parts::content), e) &&
         LinkComponent<engine::ScrollRect>(n, j, "scrollRect", b, "scroll rect",
                                           part(&UI::ThemeSlider::Parts::scrollRect), e) &&
         LinkComponent<engine::Button>(n, j, "next", b, "button", part(&UI::ThemeSlider::Parts::nextButton), e) &&
         LinkComponent<engine::Button>(n, j, "prev", b, "button", part(&UI::ThemeSlider::Parts::prevButton), e);
}

}  // namespace

void RegisterSettings(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  // ReadSettingsParts is passed as the reader for this window's own fields; its signature has to
  // match what RegisterWindow calls, as the lambdas in RegisterConsent also do.
  RegisterWindow<SettingsWindow>(r, "SettingsWindow", tweens, ReadSettingsParts);
  // The callbacks capture this pointer by value, so the tween manager has to live as long as the
  // registry can still build nodes.
  engine::TweenManager* t = &tweens;
  r.Register("SwitchToggle", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* sw = n.AddComponent<SwitchToggle>(*t);
    SwitchToggle::Look look;
    if (!engine::TemplateFields::ReadNumber(j, "onX", look.onX, e) ||
        !engine::TemplateFields::ReadNumber(j, "offX", look.offX, e) ||
        !engine::TemplateFields::ReadColor(j, "onColor", look.onColor, e) ||
        !engine::TemplateFields::ReadColor(j, "offColor", look.offColor, e))
      return false;
    // Positions and colours are stored before the links are queued. The knob and track setters
    // begin from GetLook, so they add to these values; storing this local look after them would
    // put its unlinked knob and track back.
    sw->SetLook(look);
    return LinkNode<Node>(
               n, j, "knob", b,
               [sw](Node* knob) {
                 SwitchToggle::Look l = sw->GetLook();
                 l.knob = knob;
                 sw->SetLook(l);
               },
               e) &&
           LinkComponent<engine::Graphic>(
               n, j, "track", b, "graphic",
               [sw](engine::Graphic* g) {
                 SwitchToggle::Look l = sw->GetLook();
                 l.track = g;
                 sw->SetLook(l);
               },
               e);
  });
  r.Register("SettingsButton", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    // "main" is the placement used unless the template gives another. It is read before the
    // component is added because the constructor takes it, so a bad value leaves the node without
    // a button.
    std::string placement = "main";
    if (!engine::TemplateFields::ReadString(j, "placement", placement, e)) return false;
    n.AddComponent<SettingsButton>(placement);
    return true;
  });
  r.Register("DevGameObject", [](Node& n, const json&, TemplateBuild&, std::string&) {
    n.AddComponent<DevGameObject>();
    return true;
  });
  // This wrapper and the two below adapt the helpers above to the callback shape the registry
  // expects, adding the tween manager where the component needs one.
  r.Register("ThemeTab", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    return RegisterThemeTab(n, j, b, t, e);
  });
  r.Register("ThemeTabSystem", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    return RegisterThemeTabSystem(n, j, b, e);
  });
  r.Register("ThemeSlider", [t](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    return RegisterThemeSlider(n, j, b, t, e);
  });
}

void RegisterConsent(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  RegisterWindow<GDPRWindow>(r, "GDPRWindow", tweens, [](GDPRWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
    GDPRWindow* window = &w;
    // Makes a setter for one member of the window's parts. The two views, two buttons, link part
    // and label all go through it, each changing its own member of the parts as they stand at that
    // moment.
    auto part = [window](auto GDPRWindow::Parts::*field) {
      return [window, field](auto* value) {
        GDPRWindow::Parts parts = window->GetParts();
        parts.*field = value;
        window->SetParts(parts);
      };
    };
    return LinkNode<Node>(n, j, "gdprView", b, part(&GDPRWindow::Parts::gdprView), e) &&
           LinkNode<Node>(n, j, "idfaView", b, part(&GDPRWindow::Parts::idfaView), e) &&
           LinkComponent<engine::Button>(n, j, "accept", b, "button", part(&GDPRWindow::Parts::accept), e) &&
           LinkComponent<engine::Button>(n, j, "idfaButton", b, "button", part(&GDPRWindow::Parts::idfaButton), e) &&
           LinkComponent<RichTextLinker>(n, j, "rules", b, "link part", part(&GDPRWindow::Parts::rules), e) &&
           LinkComponent<engine::Label>(n, j, "description", b, "label", part(&GDPRWindow::Parts::description), e);
  });
  RegisterWindow<RateUsWindow>(r, "RateUsWindow", tweens, [](RateUsWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
    RateUsWindow* window = &w;
    // The rate button is the window's only link and has a setter of its own, so no parts struct
    // has to be fetched and stored back.
    return LinkComponent<engine::Button>(n, j, "rateButton", b, "button",
                                         [window](engine::Button* button) { window->SetRateButton(button); }, e);
  });
  // This is the component that the GDPR window's "rules" path must lead to; a node there without
  // it does not satisfy that link.
  r.Register("RichTextLinker", [](Node& n, const json&, TemplateBuild&, std::string&) {
    n.AddComponent<RichTextLinker>();
    return true;
  });
  r.Register("SupportButton", [](Node& n, const json&, TemplateBuild&, std::string&) {
    n.AddComponent<SupportButton>();
    return true;
  });
  r.Register("OpenUrl", [](Node& n, const json& j, TemplateBuild&, std::string& e) {
    std::string url, link;
    // Both strings are read before the component is added, because its constructor takes them; if
    // either read fails, the node gets no OpenUrl at all.
    if (!engine::TemplateFields::ReadString(j, "url", url, e) || !engine::TemplateFields::ReadString(j, "link", link, e))
      return false;
    n.AddComponent<OpenUrl>(url, link);
    return true;
  });
}

}  // namespace ShellTemplates
