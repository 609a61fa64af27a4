#pragma once
// Windows as template component types. Every window reads "backButtonEnabled", "fullBackground",
// "useShadow", "bannerEnabled" (true, false, true, true unless given) and "backButton" (the path
// of the button that runs its back action). The animated ones add "canvasGroup" (a path; the fade
// group on the window's node otherwise), "windowTransform" (the sliding panel), "showSide" and
// "hideSide" ("Left", "Right", "Top", "Bottom") and "multiplierPos"; the message windows
// "title", "description" and "buttonText" (label paths); the shadow window "loadingAnim".
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/Label.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/windows/AnimatedWindows.h"

namespace ShellTemplates {

bool ReadWindowFields(BaseWindow& window, engine::Node& node, const nlohmann::json& j,
                      engine::TemplateBuild& build, std::string& error);
bool ReadSide(const nlohmann::json& j, const char* key, Side& out, std::string& error);
// The fade group and, for the sliding kinds, the panel and its sides.
bool ReadFadeFields(BaseWindowAnimatedAlpha& window, engine::Node& node, const nlohmann::json& j,
                    engine::TemplateBuild& build, std::string& error);
bool ReadSlideFields(BaseWindowAnimatedPos& window, engine::Node& node, const nlohmann::json& j,
                     engine::TemplateBuild& build, std::string& error);
bool ReadSlideFadeFields(BaseWindowAnimatedPosAlpha& window, engine::Node& node, const nlohmann::json& j,
                         engine::TemplateBuild& build, std::string& error);

// The three labels of a message window (its "title", "description" and "buttonText" paths); a
// window made on the message window's members reads them too.
template <class W>
bool ReadMessageLabels(W& window, engine::Node& n, const nlohmann::json& j, engine::TemplateBuild& b,
                       std::string& e) {
  W* w = &window;
  auto link = [&](const char* key, engine::Label* W::Labels::*field) {
    return LinkComponent<engine::Label>(
        n, j, key, b, "label",
        [w, field](engine::Label* label) {
          typename W::Labels labels = w->GetLabels();
          labels.*field = label;
          w->SetLabels(labels);
        },
        e);
  };
  return link("title", &W::Labels::title) && link("description", &W::Labels::description) &&
         link("buttonText", &W::Labels::buttonText);
}

// `type` as a window of class T, made with `tweens`: the common fields, then `extra` for its own.
template <class T>
void RegisterWindow(
    engine::ComponentRegistry& registry, const std::string& type, engine::TweenManager& tweens,
    std::function<bool(T&, engine::Node&, const nlohmann::json&, engine::TemplateBuild&, std::string&)>
        extra = {}) {
  engine::TweenManager* t = &tweens;
  registry.Register(
      type, [t, extra](engine::Node& n, const nlohmann::json& j, engine::TemplateBuild& b, std::string& e) {
        auto* window = n.AddComponent<T>(*t);
        if (!ReadWindowFields(*window, n, j, b, e)) return false;
        return !extra || extra(*window, n, j, b, e);
      });
}

// The shell's own windows: ShadowWindow, ToastInfoWindow, ToastInfoAnimatedPosWindow.
void RegisterWindows(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
// The settings window and its parts: SettingsWindow {"topPanel", the switches "sounds", "music",
// "vibration", "zoomTiles", "autoSwitch", the rows "vibrationRow", "autoSwitchRow", the buttons
// "support", "faq", "terms", "privacy", "gameCenterLogin", "gameCenterAchievements",
// "gameCenterLeaderboards", the gesture's "devAreaLeft" and "devAreaRight", and the developer
// panel "devPanel", "openAllChapters", "levelIdInput", "startCustomLevel", "testAnr", "testCrash",
// "randomLevel", "testThemes", "fieldAnimationSlider", "fieldAnimationText"}; SwitchToggle {"knob",
// "track", "onX", "offX", "onColor", "offColor"}; SettingsButton {"placement"}; DevGameObject.
void RegisterSettings(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
// The consent and rating windows and the link parts: GDPRWindow {"gdprView", "accept", "rules",
// "description", "idfaView", "idfaButton"}; RateUsWindow {"rateButton"}; RichTextLinker;
// SupportButton; OpenUrl {"url", or "link": "terms" | "privacy"}.
void RegisterConsent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

}  // namespace ShellTemplates
