/*
 * Registers the template readers of both booster windows. Each hands ReadSlots and the link
 * helpers a small accessor that returns a reference to the Parts field to fill, so the shared code
 * needs no knowledge of either window's layout.
 */
#include "shop/offers/BoostersOfferWindow.h"

#include <string>

#include "shell/templates/WindowTemplates.h"
#include "shop/offers/OfferTemplateFields.h"

using engine::Node;
using engine::TemplateBuild;
using json = nlohmann::json;
using OfferTemplates::Into;
using OfferTemplates::LinkComponent;
using OfferTemplates::ReadSlots;

void BoostersOfferWindow::RegisterTemplateComponent(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  ShellTemplates::RegisterWindow<BoostersOfferWindow>(
      r, "BoostersOfferWindow", tweens,
      [](BoostersOfferWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        using P = BoostersOfferWindow::Parts;
        // The steps run left to right and stop at the first that fails. The key "cost" fills
        // costText, so the template name and the field name differ here.
        return ReadSlots(w, n, j, b, e, [](P& p) -> Shop::BoosterSlots& { return p.boosters; }) &&
               LinkComponent<engine::Button>(n, j, "buyPackButton", b, "button",
                                             Into(&w, [](P& p) -> engine::Button*& { return p.buyPackButton; }), e) &&
               LinkComponent<engine::Label>(n, j, "cost", b, "label",
                                            Into(&w, [](P& p) -> engine::Label*& { return p.costText; }), e);
      });
  // The second window has no fields of its own beyond the slots.
  ShellTemplates::RegisterWindow<InAppSuccessBoostersOffer>(
      r, "InAppSuccessBoostersOffer", tweens,
      [](InAppSuccessBoostersOffer& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        using P = InAppSuccessBoostersOffer::Parts;
        return ReadSlots(w, n, j, b, e, [](P& p) -> Shop::BoosterSlots& { return p.boosters; });
      });
}
