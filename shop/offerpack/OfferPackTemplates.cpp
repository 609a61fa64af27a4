/*
 * Registers the reader that fills a BuyOfferPackWindow's Parts from its JSON template. The start
 * angles are read and stored first, then each named link gets a setter that puts the found object
 * into its own field. The setters go through the window's stored Parts, not a shared local copy,
 * so the order in which they run doesn't matter. The first failing step ends the reading with
 * false.
 */
#include "shop/offerpack/OfferPackTemplates.h"

#include <string>

#include "engine/ui/TemplateFields.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include "shop/offerpack/BuyOfferPackWindow.h"

namespace OfferPackTemplates {

using engine::Node;
using ShellTemplates::LinkComponent;
using ShellTemplates::LinkNode;
using json = nlohmann::json;

void Register(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  ShellTemplates::RegisterWindow<BuyOfferPackWindow>(
      r, "BuyOfferPackWindow", tweens,
      [](BuyOfferPackWindow& w, Node& n, const json& j, engine::TemplateBuild& b, std::string& e) {
        // Setters capture this pointer by value, so they hold no reference into this lambda's
        // frame and can also run after it has returned.
        BuyOfferPackWindow* window = &w;
        using P = BuyOfferPackWindow::Parts;
        // Wraps a one-field assignment as read, change, write back: Parts is copied from the
        // window at the moment the link is found, so fields set by earlier setters are kept.
        auto set = [window](auto apply) {
          return [window, apply](auto* found) {
            P parts = window->GetParts();
            apply(parts, found);
            window->SetParts(parts);
          };
        };
        P parts = w.GetParts();
        if (auto it = j.find("radialStartAngles"); it != j.end()) {
          if (!it->is_array()) {
            e = "radialStartAngles must be a list of numbers";
            return false;
          }
          // A list in the template replaces the angles held so far; without the key they stay. A
          // bad entry returns before SetParts, so the window never gets half a list.
          parts.radialStartAngles.clear();
          for (const json& a : *it) {
            if (!a.is_number()) {
              e = "radialStartAngles must be a list of numbers";
              return false;
            }
            parts.radialStartAngles.push_back(a.get<float>());
          }
        }
        // Has to come before the links: this copy was taken without them, and storing it later
        // would overwrite fields the setters had already filled.
        w.SetParts(parts);
        bool ok = LinkComponent<engine::Label>(n, j, "subTitle", b, "label",
                                               set([](P& p, engine::Label* l) { p.subTitleText = l; }), e) &&
                  LinkComponent<engine::Label>(n, j, "coinsCount", b, "label",
                                               set([](P& p, engine::Label* l) { p.coinsCountText = l; }), e) &&
                  LinkComponent<engine::Label>(n, j, "price", b, "label",
                                               set([](P& p, engine::Label* l) { p.priceText = l; }), e) &&
                  LinkComponent<engine::Button>(n, j, "buyButton", b, "button",
                                                set([](P& p, engine::Button* x) { p.buyButton = x; }), e) &&
                  LinkComponent<engine::Button>(n, j, "closeButton", b, "button",
                                                set([](P& p, engine::Button* x) { p.closeButton = x; }), e) &&
                  LinkComponent<engine::RadialLayout>(n, j, "radialLayout", b, "radial layout",
                                                      set([](P& p, engine::RadialLayout* x) { p.radialLayout = x; }),
                                                      e);
        // Pairs a template name with the Parts member it fills, so that one loop body serves all
        // four boosters.
        struct Boost {
          const char* name;
          BuyOfferPackWindow::BoostView P::*view;
        };
        for (const Boost& boost : {Boost{"boostSwitch", &P::boostSwitch}, Boost{"boostUndo", &P::boostUndo},
                                   Boost{"boostHint", &P::boostHint}, Boost{"boostShuffle", &P::boostShuffle}}) {
          auto member = boost.view;
          const std::string count = std::string(boost.name) + "Count";
          // With ok in front, a failure among the links above or in an earlier booster skips the
          // rest. For "boostUndo" the two links are "boostUndo" and "boostUndoCount".
          ok = ok &&
               LinkNode<Node>(n, j, boost.name, b, set([member](P& p, Node* x) { (p.*member).root = x; }), e) &&
               LinkComponent<engine::Label>(n, j, count.c_str(), b, "label",
                                            set([member](P& p, engine::Label* x) { (p.*member).count = x; }), e);
        }
        return ok;
      });
}

}  // namespace OfferPackTemplates
