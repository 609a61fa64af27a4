/*
 * Registers the two builders that turn template JSON into a wired slot machine. Each builder adds
 * its component at once and checks the plain values, while node paths are queued with the build
 * and resolved by callbacks that fill in the component's parts later. A failure is reported by
 * writing the error string and returning false, both from the builders and from the link callbacks
 * that look for a required component.
 */
#include <string>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/TemplateFields.h"
#include "minigames/slot/MGSlot.h"
#include "shell/templates/TemplateLinks.h"

using namespace engine;

namespace {

// A list of paths under `key`; each is handed to `use` once the tree exists.
template <class Use>
bool LinkNodes(Node& n, const nlohmann::json& j, const char* key, TemplateBuild& b, size_t max, Use use,
               std::string& e) {
  // A missing key is accepted and links nothing, so a caller that needs the list must check for it
  // itself.
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() > max) {
    e = std::string("'") + key + "' must be a list of at most " + std::to_string(max) + " paths";
    return false;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_string()) {
      e = std::string("'") + key + "' must hold paths";
      return false;
    }
    // The callback runs after this loop has ended, so it holds its own copies of use and i. The
    // index tells the receiver which place in the list the path had.
    b.Link(n, (*it)[i].get<std::string>(), [use, i](Node& target, std::string& error) { return use(target, i, error); });
  }
  return true;
}

// {"keyData": [currency numbers], "valueData": [sprite names]}: every name must be a known sprite.
bool ReadIconsPacks(const nlohmann::json& j, TemplateBuild& b, std::vector<MGSlot::RewardIconDictionarySerializable>& out,
                    std::string& e) {
  // Packs are optional too. Those read before a faulty one stay in out, but the false result makes
  // the builder fail.
  auto it = j.find("iconsPacks");
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() > 16) {
    e = "'iconsPacks' must be a list of at most 16 packs";
    return false;
  }
  for (const nlohmann::json& pack : *it) {
    // On a JSON value that is not an object, find returns end(), so these lookups can come before
    // the is_object test. The end() tests must come before the iterators are dereferenced.
    const auto keys = pack.find("keyData");
    const auto values = pack.find("valueData");
    if (!pack.is_object() || keys == pack.end() || values == pack.end() || !keys->is_array() || !values->is_array() ||
        keys->size() != values->size() || keys->size() > 16) {
      e = "a pack of 'iconsPacks' must hold 'keyData' and 'valueData' of one length (at most 16)";
      return false;
    }
    MGSlot::RewardIconDictionarySerializable icons;
    for (size_t i = 0; i < keys->size(); ++i) {
      if (!(*keys)[i].is_number_integer() || !(*values)[i].is_string()) {
        e = "'iconsPacks' pairs a currency number with a sprite name";
        return false;
      }
      const int currency = (*keys)[i].get<int>();
      // The value is checked before it is cast to the enum, with Switch as the highest number
      // accepted.
      if (currency < 0 || currency > static_cast<int>(CurrencyType::Switch)) {
        e = "'iconsPacks' names no currency " + std::to_string(currency);
        return false;
      }
      const std::string name = (*values)[i].get<std::string>();
      // Without a sprite library the name goes unchecked and a null sprite is stored, so keys and
      // values still match by index.
      const Sprite* sprite = b.Sprites() ? b.Sprites()->Find(name) : nullptr;
      if (b.Sprites() && !sprite) {
        e = "'iconsPacks' names the unknown sprite '" + name + "'";
        return false;
      }
      icons.keyData.push_back(static_cast<CurrencyType>(currency));
      icons.valueData.push_back(sprite);
    }
    // Called once both lists are complete and before the pack is moved into out.
    icons.OnAfterDeserialize();
    out.push_back(std::move(icons));
  }
  return true;
}

}  // namespace

// Both builders capture the address of the tween manager, so it must outlive every use of the
// registry that creates these components.
void MGSlot::RegisterTemplateComponent(ComponentRegistry& registry, TweenManager& tweens) {
  // MGSlotDrum {"viewport": path, "content": path, "iconSize": units}.
  registry.Register("MGSlotDrum", [t = &tweens](Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
    auto* drum = n.AddComponent<MGSlotDrum>(*t);
    MGSlotDrum::Parts parts;
    if (!TemplateFields::ReadNumber(j, "iconSize", parts.iconSize, e)) return false;
    // The range is written as a negated test so that NaN is refused as well: both comparisons are
    // false for it, and the negation turns that into an error.
    if (!(parts.iconSize > 0 && parts.iconSize <= MGSlotDrum::ELEMENT_SIZE)) {
      e = "'iconSize' must lie in 1 to 145";
      return false;
    }
    drum->SetParts(parts);
    return ShellTemplates::LinkNode<Node>(
               n, j, "viewport", b,
               [drum](Node* viewport) {
                 // Each link callback reads the current parts, changes one field and writes them
                 // back. Building a fresh Parts here would lose the icon size and whatever the
                 // other callback has already set.
                 MGSlotDrum::Parts p = drum->GetParts();
                 p.viewport = viewport;
                 drum->SetParts(p);
               },
               e) &&
           ShellTemplates::LinkNode<Node>(
               n, j, "content", b,
               [drum](Node* content) {
                 MGSlotDrum::Parts p = drum->GetParts();
                 p.content = content;
                 drum->SetParts(p);
               },
               e);
  });
  // MGSlot {"drums": [3 paths], "dots": [paths], "stars": [paths], "handle", "handleTop",
  // "x2Panel", "debugButtons": paths, "iconsPacks": [packs]}. The machine's canvas is the one on
  // its own node. The debug buttons' children named 1 to 10 spin for that symbol (developer builds).
  registry.Register("MGSlot", [t = &tweens](Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
    auto* slot = n.AddComponent<MGSlot>(*t);
    // Looked up while this builder runs, so the canvas must already be on the node; one added
    // afterwards would not be picked up.
    slot->MutableParts().canvas = n.GetComponent<Canvas>();
    if (!ReadIconsPacks(j, b, slot->MutableParts().rewardsIconsPacks, e)) return false;
    // The link callbacks write through this pointer after the builder has returned, so it relies
    // on the parts staying in place inside the component.
    auto* drums = &slot->MutableParts().drums;
    // LinkNodes sets just an upper limit, so a list of two paths would pass there; the exact count
    // has to be tested here. Leaving the key out is still allowed.
    if (j.contains("drums") && (!j["drums"].is_array() || j["drums"].size() != DrumsCount)) {
      e = "'drums' must list three paths";
      return false;
    }
    // The links are chained with && so that the first failure ends the chain and its message stays
    // in e. Drums are stored by list index, which makes the first path drum 0, the leftmost one.
    return LinkNodes(n, j, "drums", b, DrumsCount,
                     [drums](Node& target, size_t i, std::string& error) {
                       auto* drum = target.GetComponent<MGSlotDrum>();
                       if (!drum) {
                         error = "'" + target.Name() + "' has no slot drum";
                         return false;
                       }
                       (*drums)[i] = drum;
                       return true;
                     },
                     e) &&
           LinkNodes(n, j, "dots", b, 64,
                     [slot](Node& target, size_t, std::string& error) {
                       auto* image = target.GetComponent<Image>();
                       if (!image) {
                         error = "'" + target.Name() + "' has no image";
                         return false;
                       }
                       // Dots are appended as their links resolve and the index is ignored, so
                       // their order follows the order of resolution; the stars work the same way.
                       slot->MutableParts().dots.push_back(image);
                       return true;
                     },
                     e) &&
           LinkNodes(n, j, "stars", b, 64,
                     [slot](Node& target, size_t, std::string&) {
                       slot->MutableParts().stars.push_back(&target);
                       return true;
                     },
                     e) &&
           ShellTemplates::LinkNode<Node>(n, j, "handle", b, [slot](Node* x) { slot->MutableParts().handle = x; }, e) &&
           ShellTemplates::LinkNode<Node>(n, j, "handleTop", b, [slot](Node* x) { slot->MutableParts().handleTop = x; },
                                          e) &&
           ShellTemplates::LinkNode<Node>(n, j, "x2Panel", b, [slot](Node* x) { slot->MutableParts().x2Panel = x; }, e) &&
           ShellTemplates::LinkNode<Node>(
               n, j, "debugButtons", b,
               [slot](Node* buttons) {
                 slot->MutableParts().debugButtons = buttons;
#if ZENDALO_DEV_BUILD
                 for (size_t i = 0; i < buttons->ChildCount(); ++i) {
                   Node* child = buttons->Child(i);
                   Button* button = child ? child->GetComponent<Button>() : nullptr;
                   if (!button) continue;
                   int id = 0;
                   try {
                     // stoi throws for a name that does not begin with a number, and such a child
                     // is skipped. It stops at the first character that is no digit, so a name
                     // like "3b" would count as 3.
                     id = std::stoi(child->Name());
                   } catch (const std::exception&) {
                     continue;
                   }
                   // The subscription lives as long as the button's event, on the same tree.
                   button->OnClick.Subscribe([slot, id] { slot->UIDebugSpin(id); }).Detach();
                 }
#else
                 // Outside developer builds the whole group is hidden and its buttons get no
                 // subscription here.
                 buttons->SetActive(false);
#endif
               },
               e);
  });
}
