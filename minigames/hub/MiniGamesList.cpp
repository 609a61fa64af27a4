/*
 * Keeps the table of the window's games and registers their component types in one pass. The same
 * pass collects the template names in table order, and the window's own registration then receives
 * them. Adding a game means adding a row to the table.
 */
#include "minigames/hub/MiniGamesList.h"

#include <string>
#include <vector>

#include "minigames/hub/MiniGamesWindow.h"
#include "minigames/lottery/MGLottery.h"
#include "minigames/wheel/MGFortune.h"
#include "minigames/memo/MGMemo.h"
#include "minigames/secret/MGSecret.h"
#include "minigames/slot/MGSlot.h"

namespace MiniGames {

namespace {

// The function registers the component types that go with the named template, so the two belong in
// one row.
struct GameEntry {
  const char* templateName;
  void (*registerComponents)(engine::ComponentRegistry&, engine::TweenManager&);
};

// One line per game: its template's name and its component types.
const std::vector<GameEntry>& Games() {
  static const std::vector<GameEntry> games = {
      {"MGLottery", &MGLottery::RegisterTemplateComponent},
      {"MGSlot", &MGSlot::RegisterTemplateComponent},
      {"MGFortune", &MGFortune::RegisterTemplateComponent},
      {"MGMemo", &MGMemo::RegisterTemplateComponents},
      {"MGSecret", &MGSecret::RegisterTemplateComponents},
  };
  return games;
}

}  // namespace

void RegisterTemplateComponents(engine::ComponentRegistry& registry, engine::TweenManager& tweens,
                                engine::TemplateLibrary& templates, std::function<bool()> isTablet) {
  std::vector<std::string> names;
  for (const GameEntry& g : Games()) {
    g.registerComponents(registry, tweens);
    names.emplace_back(g.templateName);
  }
  // Comes after the loop because it takes over the finished name list. Names and isTablet are
  // moved from here and must not be used afterwards.
  MiniGamesWindow::RegisterTemplateComponent(registry, tweens, &templates, std::move(isTablet), std::move(names));
}

}  // namespace MiniGames
