/*
 * Registers the readers that turn JSON template records into the offer windows and the purchase
 * panel. A reader sets plain values first and then asks for links from paths in the record to
 * nodes, labels, buttons and other components. The links made here store what they find by copying
 * the target's Parts, changing one member and setting the copy back, so one link does not undo
 * another. The checks are chained, so the first failure ends the reader with false and leaves its
 * message in the error string.
 */
#include "shop/offers/OfferTemplates.h"

#include <string>

#include "engine/ui/TemplateFields.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include "shop/offers/BoostersOfferWindow.h"
#include "shop/offers/CustomOfferWindow.h"
#include "shop/offers/IAPPanel.h"
#include "shop/offers/OfferTemplateFields.h"
#include "shop/offers/OfferWindows.h"

namespace OfferTemplates {

using engine::Node;
using engine::TemplateBuild;
using json = nlohmann::json;
using ShellTemplates::LinkComponent;
using ShellTemplates::LinkNode;


// The windows go through RegisterWindow, which also takes the tween manager; the panel is
// registered directly and therefore adds its own component to the node.
void Register(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  using engine::TemplateFields::ReadVec2;
  ShellTemplates::RegisterWindow<SpecialOfferWindow>(
      r, "SpecialOfferWindow", tweens,
      [](SpecialOfferWindow& window, Node& n, const json& j, TemplateBuild& b, std::string& e) {
    SpecialOfferWindow* w = &window;
    // The fields of the sliding base window come first; if they fail, none of this window's own
    // fields are touched.
    if (!ShellTemplates::ReadSlideFields(*w, n, j, b, e)) return false;
    using P = SpecialOfferWindow::Parts;
    // Starts from the Parts the window already holds, so members not read here keep their values
    // when the copy is stored.
    P parts = w->GetParts();
    if (!ReadVec2(j, "moveTo", parts.moveTo, e) || !ReadVec2(j, "defaultPos", parts.defaultPos, e)) return false;
    // Must be stored before ReadSlots, which takes its own copy of the Parts and sets it back.
    // Storing this older copy afterwards would wipe the start angles and any link already filled
    // in.
    w->SetParts(parts);
    // The lambda tells the shared reader where this window keeps its booster slots. It returns a
    // reference, because the reader writes through it into its copy of the Parts.
    return ReadSlots(*w, n, j, b, e, [](P& p) -> Shop::BoosterSlots& { return p.boosters; }) &&
           LinkNode<Node>(n, j, "products", b, Into(w, [](P& p) -> Node*& { return p.products; }), e) &&
           LinkComponent<engine::Graphic>(n, j, "giftLight", b, "graphic",
                                          Into(w, [](P& p) -> engine::Graphic*& { return p.giftLight; }), e) &&
           LinkComponent<engine::CanvasGroup>(n, j, "priceGroup", b, "canvas group",
                                              Into(w, [](P& p) -> engine::CanvasGroup*& { return p.priceGroup; }), e) &&
           LinkNode<Node>(n, j, "tickets", b, Into(w, [](P& p) -> Node*& { return p.tickets.root; }), e) &&
           LinkComponent<engine::Label>(n, j, "ticketsCount", b, "label",
                                        Into(w, [](P& p) -> engine::Label*& { return p.tickets.count; }), e) &&
           LinkComponent<engine::Button>(n, j, "buyPackButton", b, "button",
                                         Into(w, [](P& p) -> engine::Button*& { return p.buyPackButton; }), e) &&
           LinkComponent<engine::Label>(n, j, "cost", b, "label",
                                        Into(w, [](P& p) -> engine::Label*& { return p.costText; }), e);
      });
  r.Register("IAPPanel", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    // The links below hold this pointer, so the component has to exist on the node before they are
    // asked for.
    auto* panel = n.AddComponent<IAPPanel>();
    using P = IAPPanel::Parts;
    return LinkComponent<engine::Button>(n, j, "button", b, "button",
                                         Into(panel, [](P& p) -> engine::Button*& { return p.button; }), e) &&
           LinkComponent<engine::Image>(n, j, "icon", b, "image",
                                        Into(panel, [](P& p) -> engine::Image*& { return p.icon; }), e) &&
           LinkNode<Node>(n, j, "iconStars", b, Into(panel, [](P& p) -> Node*& { return p.iconStars; }), e) &&
           LinkComponent<engine::Label>(n, j, "title", b, "label",
                                        Into(panel, [](P& p) -> engine::Label*& { return p.titleText; }), e) &&
           LinkComponent<engine::Button>(n, j, "openShop", b, "button",
                                         Into(panel, [](P& p) -> engine::Button*& { return p.openShopButton; }), e) &&
           LinkComponent<engine::Label>(n, j, "price", b, "label",
                                        Into(panel, [](P& p) -> engine::Label*& { return p.priceText; }), e);
  });
  // The premium offer's window, as its designs use it.
  ShellTemplates::RegisterWindow<Windows::Custom::CustomOfferWindow>(
      r, "CustomOfferWindow", tweens,
      [](Windows::Custom::CustomOfferWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        if (!ShellTemplates::ReadSlideFields(w, n, j, b, e)) return false;
        using W = Windows::Custom::CustomOfferWindow;
        W* window = &w;
        // Applies one change to a fresh copy of the Parts and stores it. It holds only the window
        // pointer, so the copies of it kept in link callbacks still edit the window itself and not
        // a stale set of Parts.
        auto with = [window](auto change) {
          W::Parts p = window->GetParts();
          change(p);
          window->SetParts(p);
        };
        // Links one label into the member that `field` points to, so a single helper serves all
        // the single texts. The callback captures `with` and `field` by value and does not depend
        // on this reader's locals.
        auto label = [&](const char* key, engine::Label* W::Parts::*field) {
          return LinkComponent<engine::Label>(
              n, j, key, b, "label", [with, field](engine::Label* c) { with([c, field](W::Parts& p) { p.*field = c; }); },
              e);
        };
        // A list of label paths, each linked into its place.
        auto labels = [&](const char* key, std::vector<engine::Label*> W::Parts::*field) {
          // A missing key is no error: the list stays as it was.
          if (!j.contains(key)) return true;
          if (!j[key].is_array()) {
            e = std::string("'") + key + "' must be a list of paths";
            return false;
          }
          // Gives the list its full length before any link is asked for, so each link finds its
          // index in place. Two paths give {nullptr, nullptr}, and the links then fill places 0
          // and 1. An empty array clears the list.
          with([&](W::Parts& p) { (p.*field).assign(j[key].size(), nullptr); });
          for (size_t i = 0; i < j[key].size(); ++i) {
            if (!j[key][i].is_string()) {
              e = std::string("'") + key + "' must be a list of paths";
              return false;
            }
            // The index is captured by value, which ties each label to the position of its path in
            // the record rather than to the order in which the links run.
            b.Link(n, j[key][i].get<std::string>(), [with, field, i](Node& target, std::string& error) {
              auto* c = target.GetComponent<engine::Label>();
              // The path may lead to a node without a label; that fails the link instead of
              // leaving a null entry unnoticed.
              if (!c) {
                error = "'" + target.Name() + "' has no label";
                return false;
              }
              with([c, field, i](W::Parts& p) { (p.*field)[i] = c; });
              return true;
            });
          }
          return true;
        };
        // The keys are handled from left to right, and after a failure the rest are not read, so
        // the message belongs to the first bad key.
        return LinkComponent<engine::Button>(n, j, "buyPackButton", b, "button",
                                             [with](engine::Button* c) { with([c](W::Parts& p) { p.buyPackButton = c; }); },
                                             e) &&
               labels("prices", &W::Parts::pricesText) && labels("oldPrices", &W::Parts::oldPricesText) &&
               label("sale", &W::Parts::saleText) && label("coins", &W::Parts::coinsText) &&
               label("undo", &W::Parts::undoText) && label("hint", &W::Parts::hintText) &&
               label("shuffle", &W::Parts::shuffleText) &&
               LinkNode<Node>(n, j, "oldPriceGroup", b, [with](Node* c) { with([c](W::Parts& p) { p.oldPriceGroup = c; }); },
                              e);
      });
  // The hard-level booster offer and its success window.
  BoostersOfferWindow::RegisterTemplateComponent(r, tweens);
}

}  // namespace OfferTemplates
