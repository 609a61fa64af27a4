/*
 * Reads the JSON fields of window components and registers the shell's message and shadow windows.
 * RegisterWindow adds the window and calls ReadWindowFields for the common part, then the type's
 * own callback, which combines the slide, fade and label readers as needed. Plain values are set
 * at once; buttons, panels and groups named by path are handed over by links once the tree exists.
 * The readers return false with a message on the first bad field, which ends the build of that
 * window.
 */
#include "shell/templates/WindowTemplates.h"

#include "engine/ui/Label.h"
#include "engine/ui/TemplateFields.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/windows/MessageWindows.h"

namespace ShellTemplates {

using engine::Node;
using engine::TemplateBuild;
using json = nlohmann::json;
using engine::TemplateFields::ReadBool;
using engine::TemplateFields::ReadNumber;
using engine::TemplateFields::ReadString;

// The flags start from the defaults in Flags, and a missing key keeps its default. They are set
// together after all four have been read, so a bad one leaves the window's flags unchanged.
bool ReadWindowFields(BaseWindow& window, Node& n, const json& j, TemplateBuild& b, std::string& e) {
  BaseWindow::Flags flags;
  if (!ReadBool(j, "backButtonEnabled", flags.BackButtonEnabled, e) ||
      !ReadBool(j, "fullBackground", flags.FullBackground, e) ||
      !ReadBool(j, "useShadow", flags.UseShadow, e) || !ReadBool(j, "bannerEnabled", flags.BannerEnabled, e))
    return false;
  window.SetFlags(flags);
  BaseWindow* w = &window;
  return LinkComponent<engine::Button>(
      n, j, "backButton", b, "button", [w](engine::Button* button) { w->SetBackButton(button); }, e);
}

// A missing or empty name keeps the side already in `out`. Names are case-sensitive: "Left"
// matches, "left" is an error.
bool ReadSide(const json& j, const char* key, Side& out, std::string& e) {
  std::string name;
  if (!ReadString(j, key, name, e)) return false;
  if (name.empty()) return true;
  static const std::pair<const char*, Side> kSides[] = {
      {"Left", Side::Left}, {"Right", Side::Right}, {"Top", Side::Top}, {"Bottom", Side::Bottom}};
  for (const auto& [text, side] : kSides)
    if (name == text) {
      out = side;
      return true;
    }
  e = std::string("'") + key + "' must be Left, Right, Top or Bottom";
  return false;
}

namespace {

// The window's fade group: at the path, else the one on its node, else a new one there.
template <class W>
bool ReadGroup(W& window, Node& n, const json& j, TemplateBuild& b, std::string& e) {
  std::string path;
  if (!ReadString(j, "canvasGroup", path, e)) return false;
  if (path.empty()) {
    // Without a path the group is settled right now, not by a link, so the lookup sees just the
    // components already on the node.
    auto* group = n.GetComponent<engine::CanvasGroup>();
    window.SetCanvasGroup(group ? group : n.AddComponent<engine::CanvasGroup>());
    return true;
  }
  W* w = &window;
  return LinkComponent<engine::CanvasGroup>(
      n, j, "canvasGroup", b, "fade group", [w](engine::CanvasGroup* g) { w->SetCanvasGroup(g); }, e);
}

}  // namespace

bool ReadFadeFields(BaseWindowAnimatedAlpha& window, Node& n, const json& j, TemplateBuild& b,
                    std::string& e) {
  return ReadGroup(window, n, j, b, e);
}

bool ReadSlideFields(BaseWindowAnimatedPos& window, Node& n, const json& j, TemplateBuild& b,
                     std::string& e) {
  // Starts from the window's current slide, so fields left out of the template keep the values its
  // class chose.
  BaseWindowAnimatedPos::Slide slide = window.GetSlide();
  if (!ReadSide(j, "showSide", slide.showSide, e) || !ReadSide(j, "hideSide", slide.hideSide, e) ||
      !ReadNumber(j, "multiplierPos", slide.multiplierPos, e))
    return false;
  window.SetSlide(slide);
  BaseWindowAnimatedPos* w = &window;
  return LinkNode<Node>(
      n, j, "windowTransform", b,
      [w](Node* panel) {
        // The slide is fetched again when the link runs, so changes made since the fields were
        // read are kept and only the panel is replaced.
        BaseWindowAnimatedPos::Slide s = w->GetSlide();
        s.windowTransform = panel;
        w->SetSlide(s);
      },
      e);
}

bool ReadSlideFadeFields(BaseWindowAnimatedPosAlpha& window, Node& n, const json& j, TemplateBuild& b,
                         std::string& e) {
  // The slide is read first; if it fails, the fade group is neither looked up nor added.
  return ReadSlideFields(window, n, j, b, e) && ReadGroup(window, n, j, b, e);
}

void RegisterWindows(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  RegisterWindow<ShadowWindow>(r, "ShadowWindow", tweens,
                               [](ShadowWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
                                 ShadowWindow* window = &w;
                                 // "loadingAnim" is optional, but a path to a node without a
                                 // LoadingAnimation is an error.
                                 return LinkComponent<LoadingAnimation>(
                                     n, j, "loadingAnim", b, "loading animation",
                                     [window](LoadingAnimation* a) { window->SetLoadingAnimation(a); }, e);
                               });
  RegisterWindow<ToastInfoWindow>(r, "ToastInfoWindow", tweens,
                                  [](ToastInfoWindow& w, Node& n, const json& j, TemplateBuild& b,
                                     std::string& e) { return ReadMessageLabels(w, n, j, b, e); });
  RegisterWindow<ToastInfoAnimatedPosWindow>(
      r, "ToastInfoAnimatedPosWindow", tweens,
      [](ToastInfoAnimatedPosWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        // The common window fields are already read by this point; this adds the slide and then
        // the three labels.
        return ReadSlideFields(w, n, j, b, e) && ReadMessageLabels(w, n, j, b, e);
      });
}

}  // namespace ShellTemplates
