/*
 * Builds an MGLottery from template data. The factory adds the component and reads the paths from
 * the JSON, then registers a link that looks up the nodes and checks them. The game receives its
 * parts in one SetParts call at the end of that link, so a failed check leaves it without any of
 * them.
 */
#include <nlohmann/json.hpp>

#include "engine/ui/TemplateFields.h"
#include "minigames/lottery/MGLottery.h"

using namespace engine;

namespace {
// Hearts from index 8 on are ignored without an error, unlike surplus cells.
constexpr int kMaxHearts = 8;
}  // namespace

void MGLottery::RegisterTemplateComponent(ComponentRegistry& registry, TweenManager& tweens) {
  TweenManager* t = &tweens;
  registry.Register(ComponentName, [t](Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
    auto* game = n.AddComponent<MGLottery>(*t);
    std::string canvas, tutorial, board, hearts;
    if (!TemplateFields::ReadString(j, "canvas", canvas, e) || !TemplateFields::ReadString(j, "tutorial", tutorial, e) ||
        !TemplateFields::ReadString(j, "board", board, e) || !TemplateFields::ReadString(j, "hearts", hearts, e))
      return false;
    if (board.empty()) {
      e = "MGLottery: 'board' is needed";
      return false;
    }
    // The link can run after this factory has returned, so the paths are captured by value.
    b.Link(n, ".", [game, canvas, tutorial, board, hearts](Node& root, std::string& error) {
      Parts parts;
      auto fail = [&](const std::string& message) {
        error = "MGLottery: " + message;
        return false;
      };
      if (canvas.empty()) {
        parts.canvas = root.GetComponent<Canvas>();
      } else if (Node* c = root.Find(canvas)) {
        // A canvas that is not found is not an error; the game checks for null before it switches
        // the canvas.
        parts.canvas = c->GetComponent<Canvas>();
      }
      if (!tutorial.empty()) {
        Node* tn = root.Find(tutorial);
        parts.tutorialView = tn ? tn->GetComponent<Graphic>() : nullptr;
        if (!parts.tutorialView) return fail("no graphic at '" + tutorial + "'");
      }
      parts.view.Board = root.Find(board);
      if (!parts.view.Board) return fail("no child '" + board + "'");
      // Looks one index past the limit, so a 28th cell, "Cell27", is reported instead of silently
      // dropped. A gap ends the search: with Cell0, Cell1 and Cell3 only two cells are found, and
      // the minimum below fails.
      for (int i = 0; i <= Lottery::kMaxCells; ++i) {
        Node* cell = parts.view.Board->Find("Cell" + std::to_string(i));
        if (!cell) break;
        if (i == Lottery::kMaxCells) return fail("a board holds at most 27 cells");
        View::Cell c;
        c.Root = cell;
        Node* high = cell->Find("High");
        c.High = high ? high->GetComponent<Graphic>() : nullptr;
        c.Holder = cell->Find("Holder");
        Node* icon = cell->Find("Holder/Icon");
        Node* count = cell->Find("Holder/Count");
        c.Icon = icon ? icon->GetComponent<Image>() : nullptr;
        c.Count = count ? count->GetComponent<Label>() : nullptr;
        c.Clicker = cell->GetComponent<Button>();
        if (!c.High || !c.Holder || !c.Icon || !c.Count || !c.Clicker)
          return fail("cell " + std::to_string(i) + " needs a button, 'High', 'Holder/Icon' and 'Holder/Count'");
        parts.view.Cells.push_back(c);
      }
      // With fewer cells than picks the third pick could never happen, and a game would never end.
      if (static_cast<int>(parts.view.Cells.size()) < PICKS) return fail("a board needs at least three cells");
      Node* heartsNode = hearts.empty() ? nullptr : root.Find(hearts);
      if (!hearts.empty() && !heartsNode) return fail("no child '" + hearts + "'");
      for (int i = 0; heartsNode && i < kMaxHearts; ++i) {
        Node* heart = heartsNode->Find("Heart" + std::to_string(i));
        if (!heart) break;
        // A heart without a graphic is skipped, while a missing number ends the list.
        if (Graphic* g = heart->GetComponent<Graphic>()) parts.lives.hearts.push_back(g);
      }
      game->SetParts(std::move(parts));
      return true;
    });
    return true;
  });
}
