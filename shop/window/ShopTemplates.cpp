#include "shop/window/ShopTemplates.h"

#include "engine/ui/TemplateFields.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include "shop/window/InAppSuccessPack.h"
#include "shop/window/ItemShopView.h"
#include "shop/window/ProductView.h"
#include "shop/window/ShopWindow.h"

namespace ShopTemplates {

using engine::Node;
using engine::TemplateBuild;
using json = nlohmann::json;
using ShellTemplates::LinkComponent;
using ShellTemplates::LinkNode;
using engine::TemplateFields::ReadNumber;
using engine::TemplateFields::ReadString;

namespace {

ProductRewardsView ReadRow(Node& root) {
  ProductRewardsView row;
  row.root = &root;
  for (int i = 0;; ++i) {
    Node* item = root.Find(std::to_string(i));
    if (!item) break;
    Node* icon = item->Find("Icon");
    Node* count = item->Find("Count");
    row.Images.push_back(icon ? icon->GetComponent<engine::Image>() : nullptr);
    row.CountTexts.push_back(count ? count->GetComponent<engine::Label>() : nullptr);
  }
  return row;
}

template <class V>
bool ReadProductView(V& view, Node& n, const json& j, TemplateBuild& b, std::string& e) {
  ProductView* v = &view;
  auto part = [v](auto member) {
    return [v, member](auto* c) {
      ProductView::Parts p = v->GetParts();
      p.*member = c;
      v->SetParts(p);
    };
  };
  using P = ProductView::Parts;
  auto row = [v](ProductRewardsView P::*member) {
    return [v, member](Node* root) {
      ProductView::Parts p = v->GetParts();
      p.*member = ReadRow(*root);
      v->SetParts(p);
    };
  };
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
  r.Register("ProductView", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    return ReadProductView(*n.AddComponent<ProductView>(), n, j, b, e);
  });
  r.Register("ProductForRewardedView", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    return ReadProductView(*n.AddComponent<ProductForRewardedView>(), n, j, b, e);
  });
  ShellTemplates::RegisterWindow<ShopWindow>(
      r, "ShopWindow", tweens, [](ShopWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        ShopWindow* window = &w;
        ShopWindow::Parts parts = w.GetParts();
        if (!ReadNumber(j, "tileWidth", parts.tileWidth, e) || !ReadNumber(j, "tileHeight", parts.tileHeight, e) ||
            !ReadNumber(j, "gap", parts.gap, e) || !ReadNumber(j, "columns", parts.columns, e))
          return false;
        w.SetParts(parts);
        auto part = [window](auto member) {
          return [window, member](auto* c) {
            ShopWindow::Parts p = window->GetParts();
            p.*member = c;
            window->SetParts(p);
          };
        };
        using P = ShopWindow::Parts;
        return LinkNode<Node>(n, j, "topPanel", b, part(&P::topPanel), e) &&
               LinkComponent<ProductView>(n, j, "specialOffer", b, "tile", part(&P::specialOfferView), e) &&
               LinkNode<Node>(n, j, "products", b, part(&P::productsParent), e) &&
               LinkComponent<ProductForRewardedView>(n, j, "rewarded", b, "watch-an-ad tile",
                                                     part(&P::productForRewardedView), e) &&
               LinkNode<Node>(n, j, "invite", b, part(&P::inviteView), e) &&
               LinkComponent<engine::Button>(n, j, "faqButton", b, "button", part(&P::faqButton), e);
      });
  ShellTemplates::RegisterWindow<InAppSuccessPack>(
      r, "InAppSuccessPack", tweens,
      [](InAppSuccessPack& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        InAppSuccessPack* window = &w;
        auto part = [window](auto member) {
          return [window, member](auto* c) {
            InAppSuccessPack::Parts p = window->GetParts();
            p.*member = c;
            window->SetParts(p);
          };
        };
        using P = InAppSuccessPack::Parts;
        return LinkComponent<engine::Label>(n, j, "title", b, "label", part(&P::title), e) &&
               LinkComponent<engine::Image>(n, j, "icon", b, "image", part(&P::icon), e) &&
               LinkComponent<engine::Label>(n, j, "coins", b, "label", part(&P::coins), e) &&
               LinkNode<Node>(n, j, "rewards", b,
                              [window](Node* root) {
                                InAppSuccessPack::Parts p = window->GetParts();
                                p.rewards = ReadRow(*root);
                                window->SetParts(p);
                              },
                              e);
      });
  r.Register("ItemShopView", [](Node& n, const json& j, TemplateBuild& b, std::string& e) {
    auto* view = n.AddComponent<ItemShopView>();
    ItemShopView::Parts parts;
    int currency = static_cast<int>(parts.currencyType);
    if (!ReadNumber(j, "currency", currency, e) || !ReadString(j, "placement", parts.nonMgPlacement, e)) return false;
    if (parts.nonMgPlacement.empty()) parts.nonMgPlacement = "top_board_default";
    parts.currencyType = static_cast<CurrencyType>(currency);
    view->SetParts(parts);
    auto part = [view](auto member) {
      return [view, member](auto* c) {
        ItemShopView::Parts p = view->GetParts();
        p.*member = c;
        view->SetParts(p);
      };
    };
    using P = ItemShopView::Parts;
    return LinkComponent<engine::Label>(n, j, "count", b, "label", part(&P::countText), e) &&
           LinkComponent<engine::Button>(n, j, "button", b, "button", part(&P::buyButton), e) &&
           LinkNode<Node>(n, j, "plus", b, part(&P::plusObj), e);
  });
}

}  // namespace ShopTemplates
