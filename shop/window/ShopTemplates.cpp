/*
 * Teaches the component registry to build the shop's windows, tiles and bonus views from JSON
 * templates. Register adds one factory per component name; a factory creates or receives the
 * component, reads its plain values, then links named nodes and components into its Parts. The
 * link setters made by Part copy the Parts, change one field and store them back, so plain values
 * have to be stored before the links are made. A failed read or link makes the factory return
 * false, with the error string passed along.
 */
#include "shop/window/ShopTemplates.h"
#include "engine/ui/GradientEffect.h"

#include "engine/ui/TemplateFields.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include <type_traits>

#include "shop/bonuses/BonusIconAnimation.h"
#include "shop/bonuses/CompletedDailyBonusWindow.h"
#include "shop/bonuses/ShopBonusView.h"
#include "shop/bonuses/ShopBonuses.h"
#include "shop/offerpack/OfferPackTemplates.h"
#include "shop/window/InAppSuccessPack.h"
#include "shop/window/ItemShopView.h"
#include "shop/window/ProductView.h"
#include "shop/window/ShopWindow.h"
#include "shop/window/TicketInfoWindow.h"

namespace ShopTemplates {

using engine::Node;
using engine::TemplateBuild;
using json = nlohmann::json;
using ShellTemplates::LinkComponent;
using ShellTemplates::LinkNode;
using engine::TemplateFields::ReadNumber;
using engine::TemplateFields::ReadString;

namespace {

// A link's setter for a part of T's Parts: `Part(view)(&Parts::member)` stores what the link finds.
template <class T>
auto Part(T* view) {
  // Works in two steps: the first call takes the member pointer, the second the object found. Both
  // lambdas copy the view pointer, because the setter is used after Part has returned.
  return [view](auto member) {
    return [view, member](auto* found) {
      // The current Parts are read again at the moment of the link, so what earlier links stored
      // is kept. A copy taken once in Part would undo them.
      auto parts = view->GetParts();
      parts.*member = found;
      view->SetParts(parts);
    };
  };
}

// Turns a node's numbered children into the two parallel lists that ProductRewardsView holds, and
// keeps the node itself as the root that is shown or hidden.
ProductRewardsView ReadRow(Node& root) {
  ProductRewardsView row;
  row.root = &root;
  // Counts up until a number is missing, so the children must be numbered from 0 without a gap:
  // "0", "1" and "3" give two items.
  for (int i = 0;; ++i) {
    Node* item = root.Find(std::to_string(i));
    if (!item) break;
    Node* icon = item->Find("Icon");
    Node* count = item->Find("Count");
    // A missing icon or count is stored as null instead of being skipped, so index i means the
    // same item in both lists. If item 0 has no icon, item 1's picture still sits at Images[1].
    row.Images.push_back(icon ? icon->GetComponent<engine::Image>() : nullptr);
    row.CountTexts.push_back(count ? count->GetComponent<engine::Label>() : nullptr);
  }
  return row;
}

template <class V>
bool ReadProductView(V& view, Node& n, const json& j, TemplateBuild& b, std::string& e) {
  // The base pointer lets both tile types share these links, since the rewarded tile adds no Parts
  // of its own. The view behind it is still of the type the factory added.
  ProductView* v = &view;
  auto part = Part(v);
  using P = ProductView::Parts;
  // Part cannot serve here: a row is a struct built from the children of the found node, not a
  // pointer to store. The setter otherwise follows the same copy, change and store pattern.
  auto row = [v](ProductRewardsView P::*member) {
    return [v, member](Node* root) {
      ProductView::Parts p = v->GetParts();
      p.*member = ReadRow(*root);
      v->SetParts(p);
    };
  };
  // The chain stops at the first link that fails, so e is not overwritten by a later one and the
  // fields after it keep their defaults.
  return LinkComponent<engine::Image>(n, j, "bg", b, "image", part(&P::bg), e) &&
         LinkComponent<engine::Image>(n, j, "icon", b, "image", part(&P::icon), e) &&
         LinkComponent<engine::Label>(n, j, "title", b, "label", part(&P::title), e) &&
         LinkComponent<engine::Label>(n, j, "count", b, "label", part(&P::count), e) &&
         LinkComponent<engine::Button>(n, j, "button", b, "button", part(&P::button), e) &&
         LinkComponent<engine::Label>(n, j, "price", b, "label", part(&P::priceText), e) &&
         LinkNode<Node>(n, j, "adIcon", b, part(&P::adIcon), e) &&
         LinkNode<Node>(n, j, "wait", b, part(&P::rewardWaitAnimation), e) &&
         LinkNode<Node>(n, j, "noticePanel", b, part(&P::noticePanel), e) &&
         LinkComponent<engine::Label>(n, j, "notice", b, "label", part(&P::noticeText), e) &&
         LinkNode<Node>(n, j, "container", b, part(&P::container), e) &&
         LinkNode<Node>(n, j, "rewards3", b, row(&P::inLineRewards), e) &&
         LinkNode<Node>(n, j, "rewards4", b, row(&P::inLinesRewards), e);
}

}  // namespace

void Register(engine::ComponentRegistry& r, engine::TweenManager& tweens) {
  engine::GradientEffect::RegisterTemplate(r);  // the success window's item icons
  CompletedDailyBonusWindow::RegisterTemplateComponent(r, tweens);
  // The shop's other window, the offer pack shown in an interstitial's place.
  OfferPackTemplates::Register(r, tweens);
  r.Register("ProductView", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    return ReadProductView(*n.AddComponent<ProductView>(), n, j, b, e);
  });
  // Needs its own name and type, because ShopWindow's "rewarded" link asks for a
  // ProductForRewardedView and the plain tile would buy through the store.
  r.Register("ProductForRewardedView", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    return ReadProductView(*n.AddComponent<ProductForRewardedView>(), n, j, b, e);
  });
  ShellTemplates::RegisterWindow<ShopWindow>(
      r, "ShopWindow", tweens, [](ShopWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        // Starts from the window's current parts, so that storing them back changes nothing but
        // the four layout numbers.
        ShopWindow::Parts parts = w.GetParts();
        if (!ReadNumber(j, "tileWidth", parts.tileWidth, e) || !ReadNumber(j, "tileHeight", parts.tileHeight, e) ||
            !ReadNumber(j, "gap", parts.gap, e) || !ReadNumber(j, "columns", parts.columns, e))
          return false;
        // Has to come before the links. Their setters edit the window's own Parts, and storing
        // this local copy after them would put back the empty pointers it was taken with.
        w.SetParts(parts);
        auto part = Part(&w);
        using P = ShopWindow::Parts;
        return LinkNode<Node>(n, j, "topPanel", b, part(&P::topPanel), e) &&
               LinkComponent<ProductView>(n, j, "specialOffer", b, "tile", part(&P::specialOfferView), e) &&
               LinkNode<Node>(n, j, "products", b, part(&P::productsParent), e) &&
               LinkComponent<ProductForRewardedView>(n, j, "rewarded", b, "watch-an-ad tile",
                                                     part(&P::productForRewardedView), e) &&
               LinkComponent<InviteFriendsView>(n, j, "invite", b, "invitation tile", part(&P::inviteView), e) &&
               LinkComponent<engine::Button>(n, j, "faqButton", b, "button", part(&P::faqButton), e) &&
               LinkComponent<ShopBonuses>(n, j, "bonuses", b, "bonus tiles", part(&P::shopBonuses), e);
      });
  ShellTemplates::RegisterWindow<TicketInfoWindow>(
      r, "TicketInfoWindow", tweens,
      [](TicketInfoWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        // With one part to link, the setter is made in place; the member pointer names the Parts
        // field and so gives the type of what is stored.
        return LinkComponent<engine::Label>(n, j, "description", b, "label", Part(&w)(&TicketInfoWindow::Parts::description),
                                            e);
      });
  ShellTemplates::RegisterWindow<InAppSuccessPack>(
      r, "InAppSuccessPack", tweens,
      [](InAppSuccessPack& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        InAppSuccessPack* window = &w;
        auto part = Part(window);
        using P = InAppSuccessPack::Parts;
        return LinkComponent<engine::Label>(n, j, "title", b, "label", part(&P::title), e) &&
               LinkComponent<engine::Image>(n, j, "icon", b, "image", part(&P::icon), e) &&
               LinkComponent<engine::Label>(n, j, "coins", b, "label", part(&P::coins), e) &&
               LinkNode<Node>(n, j, "rewards", b,
                              [window](Node* root) {
                                // The rewards are a whole row, so ReadRow builds it here. The
                                // Parts are fetched again first, which keeps the title, icon and
                                // coins linked before it.
                                InAppSuccessPack::Parts p = window->GetParts();
                                p.rewards = ReadRow(*root);
                                window->SetParts(p);
                              },
                              e);
      });
  r.Register("InviteFriendsView", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* view = n.AddComponent<InviteFriendsView>();
    auto part = Part(view);
    using P = InviteFriendsView::Parts;
    std::string sprite;
    if (!ReadString(j, "iconSprite", sprite, e)) return false;
    // Without a name or a sprite library iconSprite stays null, and InviteFriendsView::UpdateView
    // then leaves the image's own picture in place.
    if (!sprite.empty() && b.Sprites()) {
      P parts = view->GetParts();
      parts.iconSprite = b.Sprites()->Find(sprite);
      view->SetParts(parts);
    }
    return LinkComponent<engine::Label>(n, j, "title", b, "label", part(&P::title), e) &&
           LinkComponent<engine::Image>(n, j, "icon", b, "image", part(&P::icon), e) &&
           LinkComponent<engine::Button>(n, j, "button", b, "button", part(&P::button), e);
  });
  r.Register("ItemShopView", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* view = n.AddComponent<ItemShopView>();
    ItemShopView::Parts parts;
    // The currency is read as a plain number and turned back into the enum after the read. It
    // starts as the number of the Parts default, Coin.
    int currency = static_cast<int>(parts.currencyType);
    if (!ReadNumber(j, "currency", currency, e) || !ReadString(j, "placement", parts.nonMgPlacement, e)) return false;
    // An empty placement in the template gets the same default as the field in Parts, so the shop
    // is not opened with an empty placement from here.
    if (parts.nonMgPlacement.empty()) parts.nonMgPlacement = "top_board_default";
    parts.currencyType = static_cast<CurrencyType>(currency);
    // Stored before the links for the same reason as in ShopWindow: a later store would drop the
    // label, button and icons they have set.
    view->SetParts(parts);
    auto part = Part(view);
    using P = ItemShopView::Parts;
    return LinkComponent<engine::Label>(n, j, "count", b, "label", part(&P::countText), e) &&
           LinkComponent<engine::Button>(n, j, "button", b, "button", part(&P::buyButton), e) &&
           LinkNode<Node>(n, j, "plus", b, part(&P::plusObj), e) &&
           LinkComponent<BonusIconAnimation>(n, j, "bonusFg", b, "bonus icon", part(&P::bonusIconFg), e) &&
           LinkComponent<BonusIconAnimation>(n, j, "bonusBg", b, "bonus icon", part(&P::bonusIconBg), e);
  });
  // The bonus icon: "wrapper" rotates and "icon" hops (the component's own node when left out).
  r.Register("BonusIconAnimation", [&tweens](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    // The factory holds the tween manager by reference, so the manager must live as long as
    // templates can be built from this registry.
    auto* anim = n.AddComponent<BonusIconAnimation>(tweens);
    // The two nodes come from separate links, so each call names one of them and passes null in
    // the other's place.
    return LinkNode<Node>(n, j, "wrapper", b, [anim](Node* w) { anim->SetNodes(w, nullptr); }, e) &&
           LinkNode<Node>(n, j, "icon", b, [anim](Node* i) { anim->SetNodes(nullptr, i); }, e);
  });
  r.Register("ShopBonusView", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* view = n.AddComponent<ShopBonusView>();
    auto part = Part(view);
    using P = ShopBonusView::Parts;
    // A time button's button or label, by the type the link finds.
    auto timeButton = [view](ShopBonusView::ShopBonusTimeButton P::*button) {
      // The button and label sit one level deeper, inside a ShopBonusTimeButton, and a single
      // member pointer into Parts cannot reach them. The outer call picks the pair, the type of
      // the found object picks the field.
      return [view, button](auto* found) {
        P parts = view->GetParts();
        // Decided at compile time, because the branch for the other type would assign a Label to a
        // Button pointer and not compile. "timerText" finds a Label and sets timerButton.timer;
        // "timerButton" finds a Button and sets timerButton.button.
        if constexpr (std::is_same_v<std::remove_pointer_t<decltype(found)>, engine::Label>)
          (parts.*button).timer = found;
        else
          (parts.*button).button = found;
        view->SetParts(parts);
      };
    };
    // The last four links fill two pairs, two links to a pair. The second link of a pair keeps the
    // first one's half because the setter starts from the stored Parts.
    return LinkComponent<engine::Image>(n, j, "icon", b, "image", part(&P::iconImage), e) &&
           LinkComponent<engine::Label>(n, j, "title", b, "label", part(&P::titleText), e) &&
           LinkNode<Node>(n, j, "subtitle", b, part(&P::subtitle), e) &&
           LinkComponent<engine::Button>(n, j, "collect", b, "button", part(&P::textButton), e) &&
           LinkComponent<BonusIconAnimation>(n, j, "animation", b, "bonus icon", part(&P::bonusIconAnimation), e) &&
           LinkComponent<engine::Button>(n, j, "timerButton", b, "button", timeButton(&P::timerButton), e) &&
           LinkComponent<engine::Label>(n, j, "timerText", b, "label", timeButton(&P::timerButton), e) &&
           LinkComponent<engine::Button>(n, j, "timeButton", b, "button", timeButton(&P::timeButton), e) &&
           LinkComponent<engine::Label>(n, j, "timeText", b, "label", timeButton(&P::timeButton), e);
  });
  r.Register("ShopBonuses", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* bonuses = n.AddComponent<ShopBonuses>();
    auto part = Part(bonuses);
    using P = ShopBonuses::Parts;
    // Both tiles are the same component type, so the "daily" and "crafting" keys alone decide
    // which bonus a tile stands for.
    return LinkComponent<ShopBonusView>(n, j, "daily", b, "bonus tile", part(&P::daily), e) &&
           LinkComponent<ShopBonusView>(n, j, "crafting", b, "bonus tile", part(&P::crafting), e);
  });
}

}  // namespace ShopTemplates
