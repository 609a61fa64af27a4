/*
 * Turns JSON templates into a working win window and its fireworks. ReadWindow fills the window's
 * Parts by linking named template entries to components, and RegisterTemplateComponent makes it
 * known to the registry together with a reader for WinFireworks. The readers report failure by
 * returning false with a message in the error string, which callers pass along. Registration has
 * to come before a template that uses these components is built.
 */
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/TemplateFields.h"
#include "level/end/GameWinWindow.h"
#include "level/end/WinFireworks.h"
#include "minigames/hub/MiniGamesRow.h"
#include "puzzle/stars/StarSprites.h"
#include "rewards/chests/ChestViews.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"

using namespace engine;

namespace {

// The member pointer picks the slot in Parts, so one helper serves parts of different types, and T
// makes a mismatch between slot and component a compile error. The setter holds the window's
// address, so the window must still exist when the link is made.
template <class T>
bool LinkPart(GameWinWindow& w, Node& n, const nlohmann::json& j, TemplateBuild& b, const char* key,
              const char* what, T* GameWinWindow::Parts::*field, std::string& e) {
  GameWinWindow* window = &w;
  return ShellTemplates::LinkComponent<T>(
      n, j, key, b, what, [window, field](T* part) { window->MutableParts().*field = part; }, e);
}

// The links are chained with &&, so the first one that fails ends the reading and its message is
// the one left in `e`. chestStarAnimationPos goes through LinkNode because it is a plain node that
// marks a place, not a component.
bool ReadWindow(GameWinWindow& w, Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
  using P = GameWinWindow::Parts;
  GameWinWindow* window = &w;
  // The window's own fade group unless the template names another.
  w.MutableParts().canvasGroup = n.GetComponent<CanvasGroup>();
  return LinkPart<WinFireworks>(w, n, j, b, "fireworks", "fireworks", &P::fireworks, e) &&
         LinkPart<Image>(w, n, j, b, "star1", "image", &P::star1, e) &&
         LinkPart<Image>(w, n, j, b, "star2", "image", &P::star2, e) &&
         LinkPart<Image>(w, n, j, b, "star3", "image", &P::star3, e) &&
         LinkPart<MiniGamesButtonsView>(w, n, j, b, "miniGamesButtonsView", "mini-game row",
                                        &P::miniGamesButtonsView, e) &&
         LinkPart<MiniGamesStarter>(w, n, j, b, "mgStarter", "mini-game starter", &P::mgStarter, e) &&
         LinkPart<MiniGamesHelpTweener>(w, n, j, b, "miniGamesHelpTweener", "help bubble",
                                        &P::miniGamesHelpTweener, e) &&
         LinkPart<ChestStarsView>(w, n, j, b, "chestStarsView", "star chest view", &P::chestStarsView, e) &&
         ShellTemplates::LinkNode<Node>(
             n, j, "chestStarAnimationPos", b,
             [window](Node* target) { window->MutableParts().chestStarAnimationPos = target; }, e) &&
         LinkPart<Button>(w, n, j, b, "homeButton", "button", &P::homeButton, e) &&
         LinkPart<Button>(w, n, j, b, "settingsButton", "button", &P::settingsButton, e) &&
         LinkPart<Button>(w, n, j, b, "playButton", "button", &P::playButton, e) &&
         LinkPart<Label>(w, n, j, b, "playButtonSybTitle", "label", &P::playButtonSybTitle, e) &&
         LinkPart<CanvasGroup>(w, n, j, b, "canvasGroup", "fade group", &P::canvasGroup, e) &&
         LinkPart<CanvasGroup>(w, n, j, b, "starsGroup", "fade group", &P::starsGroup, e) &&
         LinkPart<CanvasGroup>(w, n, j, b, "buttonsGroup", "fade group", &P::buttonsGroup, e) &&
         LinkPart<CanvasGroup>(w, n, j, b, "mgGroup", "fade group", &P::mgGroup, e) &&
         LinkPart<CanvasGroup>(w, n, j, b, "topPanelGroup", "fade group", &P::topPanelGroup, e) &&
         LinkPart<CanvasGroup>(w, n, j, b, "logoCanvasGroup", "fade group", &P::logoCanvasGroup, e);
}

}  // namespace

// The WinFireworks reader keeps a pointer to `tweens`, so the tween manager must outlive the
// registry's use of that reader.
void GameWinWindow::RegisterTemplateComponent(ComponentRegistry& registry, TweenManager& tweens) {
  ShellTemplates::RegisterWindow<GameWinWindow>(registry, WindowName, tweens, ReadWindow);
  // WinFireworks {"points": [[x, y], ...], "sparkles": n}: one sparkle burst at each point.
  registry.Register("WinFireworks", [t = &tweens](Node& n, const nlohmann::json& j, TemplateBuild& b,
                                                  std::string& e) {
    int sparkles = 16;
    if (!TemplateFields::ReadNumber(j, "sparkles", sparkles, e)) return false;
    // Together with the limit of 12 points, this caps one fireworks component at 12 * 64 = 768
    // sparkles.
    if (sparkles < 1 || sparkles > 64) {
      e = "'sparkles' must lie in 1 to 64";
      return false;
    }
    // The sprite is null when the build has no sprite library, and the bursts are then created
    // with that null.
    const Sprite* sprite = b.Sprites() ? b.Sprites()->Find(StarSprites::Sparkle) : nullptr;
    std::vector<StarBurst*> bursts;
    // Without 'points' the list stays empty, and the component is still added, with no bursts.
    if (j.contains("points")) {
      if (!j["points"].is_array() || j["points"].size() > 12) {
        e = "'points' must be a list of at most 12 points";
        return false;
      }
      for (const auto& p : j["points"]) {
        // The shape is checked before the values are read, because get<float> throws on a value
        // such as a string. [10, 20] passes; [10] and [10, "a"] are refused.
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
          e = "a point of 'points' must be [x, y]";
          return false;
        }
        // The list's size before the push numbers the child, so the nodes are called Burst0,
        // Burst1 and so on, in the order of the points.
        Node* burst = n.CreateChild("Burst" + std::to_string(bursts.size()));
        burst->SetAnchoredPosition({p[0].get<float>(), p[1].get<float>()});
        bursts.push_back(burst->AddComponent<StarBurst>(*t, sprite, sparkles));
      }
    }
    n.AddComponent<WinFireworks>(*t)->SetBursts(std::move(bursts));
    return true;
  });
  // ReadWindow links components of the mini-game row, so the row's own templates are registered
  // along with the window.
  MiniGamesRowTemplates::Register(registry, tweens);
}
