/*
 * Registers the component factories for the mini-games window and fills its host with games. The
 * window's factory links the host and the wallet counter to the window, while the host's factory
 * links its parts one by one and then the node that holds the games. When that last link resolves,
 * BuildGames instantiates the named templates under the holder and hands the games found there to
 * the manager. The tween manager and the template library are kept as raw pointers, so both must
 * outlive the registry's use of them.
 */
#include <memory>

#include "engine/ui/TemplateFields.h"
#include "foundation/logging/DDebug.h"
#include "minigames/hub/MiniGamesManager.h"
#include "minigames/hub/MiniGamesRow.h"
#include "minigames/hub/MiniGamesWindow.h"
#include "shell/kit/BouncingAnimation.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/templates/WindowTemplates.h"
#include "shop/window/ShopTemplates.h"
#include "shop/window/ItemShopView.h"

using namespace engine;

namespace {

// The games' own templates under the holder, each with a build of its own (its paths are its own).
void BuildGames(Node& holder, MiniGamesManager& manager, TemplateLibrary* templates, const std::function<bool()>& isTablet,
                const std::vector<std::string>& names, SpriteLibrary* sprites, const ComponentRegistry& registry) {
  // Without a template library nothing is built here, and only games already placed under the
  // holder are collected below.
  if (templates) {
    // An empty isTablet counts as "not a tablet". The answer is read once, so all games of one
    // build use the same layout choice.
    const bool tablet = isTablet && isTablet();
    for (const std::string& name : names) {
      std::string error;
      const TemplateData* data = templates->Find(name, tablet, &error);
      // A missing template, like one that fails to build, is logged and passed over, so it does
      // not keep the remaining games out of the window.
      if (!data) {
        DDebug::LogWarning([&] { return "[MiniGame] no template " + name + (error.empty() ? "" : ": " + error); });
        continue;
      }
      TemplateBuild build(sprites, registry);
      if (!InstantiateTemplate(*data, holder, build, error))
        DDebug::LogError([&] { return "[MiniGame] template " + name + " does not build: " + error; });
    }
  }
  // Collected from the holder rather than from the loop, so a game that the window's own template
  // placed there is listed too.
  std::vector<AMiniGame*> games;
  holder.GetComponentsInChildren(games, true);
  manager.SetGames(std::move(games));
}

}  // namespace

void MiniGamesWindow::RegisterTemplateComponent(ComponentRegistry& registry, TweenManager& tweens,
                                                TemplateLibrary* templates, std::function<bool()> isTablet,
                                                std::vector<std::string> gameTemplates) {
  // What the window's template holds besides its own: the shell's parts (the shop button's
  // bounce), the wallet counter and the help bubble.
  ShellTemplates::Register(registry, tweens);
  ShopTemplates::Register(registry, tweens);
  MiniGamesRowTemplates::Register(registry, tweens);
  ShellTemplates::RegisterWindow<MiniGamesWindow>(
      registry, WindowName, tweens,
      [](MiniGamesWindow& w, Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
        MiniGamesWindow* window = &w;
        return ShellTemplates::ReadSlideFields(w, n, j, b, e) &&
               ShellTemplates::LinkComponent<MiniGamesManager>(
                   n, j, "manager", b, "mini-games host", [window](MiniGamesManager* m) { window->SetManager(m); }, e) &&
               ShellTemplates::LinkComponent<ItemShopView>(
                   n, j, "itemShopView", b, "wallet counter", [window](ItemShopView* v) { window->SetItemShopView(v); },
                   e);
      });
  // The registered factory may be copied and run more than once, so the names and the tablet check
  // sit behind shared pointers that each copy reads.
  auto names = std::make_shared<std::vector<std::string>>(std::move(gameTemplates));
  auto tablet = std::make_shared<std::function<bool()>>(std::move(isTablet));
  registry.Register("MiniGamesManager", [t = &tweens, templates, names, tablet](Node& n, const nlohmann::json& j,
                                                                               TemplateBuild& b, std::string& e) {
    auto* m = n.AddComponent<MiniGamesManager>(*t);
    // Each setter reads the whole Parts, changes one field and writes it back, which keeps what
    // earlier links have set. It captures the manager and the member pointer by value and so does
    // not depend on this call's locals.
    auto part = [&]<class T>(const char* key, T* MiniGamesManager::Parts::*field) {
      return ShellTemplates::LinkComponent<T>(n, j, key, b, key, [m, field](T* c) {
        MiniGamesManager::Parts p = m->GetParts();
        p.*field = c;
        m->SetParts(p);
      }, e);
    };
    auto node = [&](const char* key, Node* MiniGamesManager::Parts::*field) {
      return ShellTemplates::LinkNode<Node>(n, j, key, b, [m, field](Node* c) {
        MiniGamesManager::Parts p = m->GetParts();
        p.*field = c;
        m->SetParts(p);
      }, e);
    };
    using P = MiniGamesManager::Parts;
    // The chain stops at the first link that returns false; the factory then fails, with e as that
    // link left it.
    if (!(part.operator()<Canvas>("canvas", &P::canvas) && part.operator()<CanvasGroup>("canvasGroup", &P::canvasGroup) &&
          part.operator()<Button>("menuButton", &P::menuButton) &&
          part.operator()<CanvasGroup>("uiMainButtons", &P::uiMainButtons) &&
          part.operator()<CanvasGroup>("uiTicketBoard", &P::uiTicketBoard) &&
          part.operator()<Button>("playButton", &P::playButton) &&
          part.operator()<Label>("playButtonText", &P::playButtonText) &&
          node("playButtonTickets", &P::playButtonTickets) &&
          part.operator()<Label>("ticketsPlayCountText", &P::ticketsPlayCountText) &&
          node("playButtonFreePlay", &P::playButtonFreePlay) &&
          part.operator()<Label>("freePlayCountText", &P::freePlayCountText) &&
          part.operator()<Image>("freePlayIcon", &P::freePlayIcon) &&
          part.operator()<BouncingAnimation>("shopBouncingAnimation", &P::shopBouncingAnimation) &&
          part.operator()<MiniGamesHelpTweener>("miniGamesHelpTweener", &P::miniGamesHelpTweener)))
      return false;
    // Taken out of b now, so the holder's callback need not keep a reference to b. The games get
    // the same sprites and registry as the window around them.
    SpriteLibrary* sprites = b.Sprites();
    const ComponentRegistry* reg = &b.Registry();
    return ShellTemplates::LinkNode<Node>(n, j, "games", b, [m, templates, names, tablet, sprites, reg](Node* holder) {
      BuildGames(*holder, *m, templates, *tablet, *names, sprites, *reg);
    }, e);
  });
}
