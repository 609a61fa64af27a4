/*
 * Builds the memo mini-game from template JSON. The game's factory adds its component, checks the
 * plain settings and stores them, then hands TemplateBuild a callback for each part the JSON
 * points to. Those callbacks take the linked component and write it into the game's Parts through
 * GetParts and SetParts, so the game gathers its references piece by piece.
 */
#include "engine/ui/TemplateFields.h"
#include "minigames/memo/BuyExtraTriesWindow.h"
#include "minigames/memo/MGMemo.h"
#include "shell/templates/TemplateLinks.h"

using namespace engine;

namespace {

// The tiles are the board's children: each a button with "High" and "Holder/Icon" images; the
// board needs exactly side × side of them.
bool LinkBoard(Node& n, const nlohmann::json& j, TemplateBuild& b, MGMemo* memo, int size, std::string& e) {
  std::string path;
  if (!TemplateFields::ReadString(j, "view", path, e)) return false;
  // With an empty path no board is linked and the build goes on.
  if (path.empty()) return true;
  b.Link(n, path, [memo, size](Node& target, std::string& error) {
    auto* view = target.GetComponent<MGMemo::View>();
    if (!view) {
      error = "'" + target.Name() + "' has no memo board";
      return false;
    }
    // Start from an empty list, so linking the same view again cannot count tiles of an earlier
    // run.
    view->Cells.clear();
    for (size_t i = 0; i < target.ChildCount(); ++i) {
      Node* cell = target.Child(i);
      MGMemo::View::Cell c;
      c.Clicker = cell->GetComponent<Button>();
      c.Holder = cell->Find("Holder");
      // "High" may sit under "Holder" or directly under the tile, "Holder" first; the icon is
      // looked for under "Holder" alone.
      Node* high = c.Holder ? c.Holder->Find("High") : nullptr;
      if (!high) high = cell->Find("High");
      if (high) c.High = high->GetComponent<Image>();
      if (c.Holder)
        if (Node* icon = c.Holder->Find("Icon")) c.Icon = icon->GetComponent<Image>();
      if (!c.Clicker || !c.High || !c.Icon) {
        error = "tile '" + cell->Name() + "' needs a button, 'High' and 'Holder/Icon'";
        return false;
      }
      view->Cells.push_back(c);
    }
    if (static_cast<int>(view->Cells.size()) != size * size) {
      error = "the board holds " + std::to_string(view->Cells.size()) + " tiles, not " + std::to_string(size * size);
      return false;
    }
    // Copy, change one member, store back: the size, the ids and the parts linked before stay as
    // they were.
    MGMemo::Parts p = memo->GetParts();
    p.view = view;
    memo->SetParts(p);
    return true;
  });
  return true;
}

}  // namespace

void MGMemo::RegisterTemplateComponents(ComponentRegistry& registry, TweenManager& tweens) {
  BuyExtraTriesWindow::RegisterTemplateComponent(registry, tweens);
  // The factories keep the manager's address, so it must live for as long as the registry builds
  // nodes.
  registry.Register("MGMemoView", [t = &tweens](Node& n, const nlohmann::json&, TemplateBuild&, std::string&) {
    n.AddComponent<View>(*t);
    return true;
  });
  registry.Register("MGMemo", [t = &tweens](Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
    auto* memo = n.AddComponent<MGMemo>(*t);
    Parts parts;
    if (!TemplateFields::ReadNumber(j, "size", parts.size, e)) return false;
    // Only an even side makes a board that can be cleared.
    if (parts.size < 2 || parts.size > 8 || parts.size % 2 != 0) {
      e = "'size' must be an even side from 2 to 8";
      return false;
    }
    if (j.contains("ids")) {
      if (!j["ids"].is_array()) {
        e = "'ids' must be a list of picture numbers";
        return false;
      }
      for (const auto& id : j["ids"]) {
        // The type test comes first because get would throw on a string. Reading 64 bits keeps a
        // value such as 4294967296 from shrinking to 0 and passing the range test.
        if (!id.is_number_integer() || id.get<int64_t>() < 0 || id.get<int64_t>() > 255) {
          e = "'ids' must hold picture numbers from 0 to 255";
          return false;
        }
        parts.ids.push_back(static_cast<int>(id.get<int64_t>()));
      }
    }
    if (parts.ids.empty()) parts.ids = {0, 1, 2, 3, 4, 5, 6, 7};
    // Store the settings before the links below are made: each link callback starts from GetParts,
    // and storing `parts` after them would wipe what they wrote.
    memo->SetParts(parts);
    auto part = [&]<class T>(const char* key, T* Parts::*field) {
      return ShellTemplates::LinkComponent<T>(n, j, key, b, key, [memo, field](T* c) {
        Parts p = memo->GetParts();
        p.*field = c;
        memo->SetParts(p);
      }, e);
    };
    const int size = parts.size;
    // The chain stops at the first link that fails, so `e` keeps that link's message.
    return part.operator()<Canvas>("canvas", &Parts::canvas) && part.operator()<Label>("triesText", &Parts::triesText) &&
           part.operator()<Label>("timerText", &Parts::timerText) &&
           part.operator()<CanvasGroup>("rewardGroup", &Parts::rewardGroup) &&
           part.operator()<Image>("rewardIcon", &Parts::rewardIcon) &&
           part.operator()<Label>("rewardCountText", &Parts::rewardCountText) &&
           part.operator()<CanvasGroup>("tutorialView", &Parts::tutorialView) &&
           LinkBoard(n, j, b, memo, size, e);
  });
}
