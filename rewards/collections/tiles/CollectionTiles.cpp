/*
 * Builds the node trees of the collection tile and the card tile and repaints them as progress,
 * copy counts and pictures change. Setup stores the services and builds the parts once, so it has
 * to come before SetView, which binds the data and the tap. From there UpdateView paints the
 * blocked look first and, for something owned, goes on to UpdateIcon, which asks the icon loader
 * and ends in ApplyIcon with the real colours and picture. Pending deliveries are tied to a
 * lifetime object held by the tile, and Dispose ends it, so a late picture leaves a reused tile
 * alone.
 */
#include "rewards/collections/tiles/CollectionTiles.h"

#include <algorithm>

#include "engine/core/CompositeFormat.h"
#include "rewards/collections/CollectionIcons.h"
#include "rewards/collections/CollectionManager.h"

namespace Collections {

namespace {

using engine::Color;
using engine::Color32;
using engine::Image;
using engine::Label;
using engine::Node;
using engine::Vector2;

// Offsets count from the anchors: {0, 0}-{1, 0} with {8, 8}-{-8, 70} gives a strip along one edge,
// inset 8 at both ends and 62 high whatever the tile's width.
Node* Part(Node& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
           Vector2 offsetMax) {
  Node* n = parent.CreateChild(name);
  n->SetAnchors(anchorMin, anchorMax);
  n->SetOffsetMin(offsetMin);
  n->SetOffsetMax(offsetMax);
  return n;
}

// Without a sprite library the image is still made, with no sprite, so the tile keeps its
// structure. Raycasts are off so decoration doesn't take the tap meant for the button.
Image* AddImage(Node& node, const engine::SpriteLibrary* sprites, const char* sprite, bool sliced) {
  auto* image = node.AddComponent<Image>(sprites ? sprites->Find(sprite) : nullptr);
  if (sliced) image->SetType(Image::Type::Sliced);
  image->SetRaycastTarget(false);
  return image;
}

Label* AddLabel(Node& node, float size, bool bold = true) {
  auto* label = node.AddComponent<Label>("", size, Color::White());
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  label->SetBold(bold);
  label->SetWrap(false);
  return label;
}

void Paint(Image* image, Color32 colour) {
  if (image) image->SetColor(colour.ToColor());
}

// The frame both tiles share: shadow, border, inside, the picture, the title panel, a spinner.
TileParts BuildFrame(Node& root, const engine::SpriteLibrary* sprites) {
  TileParts p;
  // Shifted 4 sideways, 10 down at the bottom edge and 6 down at the top, so the shadow shows past
  // the tile's border.
  Node* shadow = Part(root, "Shadow", {0, 0}, {1, 1}, {4, -10}, {4, -6});
  p.shadow = AddImage(*shadow, sprites, "card", true);
  Node* bg = Part(root, "Background", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  p.background = AddImage(*bg, sprites, "card", true);
  // Turns back on what AddImage switched off: in this frame the background alone catches taps, and
  // it carries the button.
  p.background->SetRaycastTarget(true);
  p.button = bg->AddComponent<engine::Button>();
  p.button->SetTargetGraphic(p.background);
  Node* fg = Part(*bg, "Foreground", {0, 0}, {1, 1}, {12, 12}, {-12, -12});
  p.foreground = AddImage(*fg, sprites, "rounded", true);
  Node* placeholder = Part(*fg, "Placeholder", {0.5f, 0.5f}, {0.5f, 0.5f}, {-60, -40}, {60, 80});
  p.placeholder = AddImage(*placeholder, sprites, "rounded", true);
  // Inside the foreground's inset of 12, a bottom offset of 70 starts the picture 82 above the
  // background's edge, clear of the title panel that ends at 70.
  Node* picture = Part(*fg, "Picture", {0, 0}, {1, 1}, {10, 70}, {-10, -10});
  p.picture = AddImage(*picture, nullptr, "", false);
  p.picture->SetPreserveAspect(true);
  p.noticePanel = Part(*bg, "NoticePanel", {0, 0}, {1, 0}, {8, 8}, {-8, 70});
  p.noticePanelBg = AddImage(*p.noticePanel, sprites, "rounded", true);
  Node* title = Part(*p.noticePanel, "Title", {0, 0}, {1, 1}, {6, 0}, {-6, 0});
  p.title = AddLabel(*title, 30);
  Node* spinner = Part(*bg, "Loading", {0.5f, 0.5f}, {0.5f, 0.5f}, {-60, -30}, {60, 30});
  p.spinner = AddLabel(*spinner, 48);
  p.spinner->SetText("...");
  spinner->SetActive(false);
  return p;
}

void SetSpinner(const TileParts& p, bool on) {
  if (p.spinner) p.spinner->GetNode().SetActive(on);
}

}  // namespace

// --- collection tile ---

void CollectionItemView::Setup(const TileServices& services) {
  _services = services;
  Build();
}

void CollectionItemView::Build() {
  // The background doubles as the built flag, since Setup and SetView both call this. A second
  // Setup changes the services but leaves the parts with the sprites of the first build.
  if (_parts.background) return;
  Node& root = GetNode();
  _parts = BuildFrame(root, _services.sprites);
  Node* bar = Part(_parts.background->GetNode(), "ProgressBar", {0, 0}, {1, 0}, {24, 84}, {-24, 124});
  _progressBg = AddImage(*bar, _services.sprites, "pill", true);
  Node* fill = Part(*bar, "Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  _progressFill = AddImage(*fill, _services.sprites, "pill", true);
  // Replaces the sliced type set by AddImage, because UpdateView shows progress through the fill
  // amount.
  _progressFill->SetType(Image::Type::Filled);
  _progressFill->SetFillMethod(Image::FillMethod::Horizontal);
  _progressFill->SetFillOrigin(0);
  Node* text = Part(*bar, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  _progressText = AddLabel(*text, 30);
  // The emoji font draws the lock (the sprite atlas holds only the tile packs' pictures).
  _lockIcon = Part(_parts.background->GetNode(), "Lock", {0.5f, 0.5f}, {0.5f, 0.5f}, {-70, -10}, {70, 130});
  AddLabel(*_lockIcon, 110)->SetText("\U0001F512");
}

void CollectionItemView::SetView(const std::shared_ptr<CollectionInfo>& collection, std::function<void()> onClick,
                                 std::function<void()> onEmptyClick) {
  Build();
  // Another key, or no collection, drops the held picture and ends its pending request. With the
  // same key both stay, so a refresh can reuse the picture without loading it again.
  if (!_collectionInfo || !collection || _collectionInfo->Key != collection->Key) {
    _currentTexture.reset();
    _requests.reset();
  }
  _collectionInfo = collection;
  _onClick = std::move(onClick);
  _onEmptyClick = std::move(onEmptyClick);
  _click = _parts.button->OnClick.Subscribe([this] { OnClick(); });
  UpdateView();
}

void CollectionItemView::UpdateView() {
  GetNode().SetActive(true);
  if (!_collectionInfo || !_services.config) return;
  const CollectionScriptableObject& c = *_services.config;
  const int p = _collectionInfo->GetProgress();
  // The cast keeps 3 of 9 from becoming 0 by integer division. Progress above nine is capped at a
  // full bar, while the text still prints the real number.
  _progressFill->SetFillAmount(std::min(1.0f, static_cast<float>(p) / CARDS_COUNT));
  _progressText->SetText(engine::Format("{0}/{1}", p, CARDS_COUNT));
  // The blocked look goes on for owned collections too, and stays until ApplyIcon paints over it.
  Paint(_parts.shadow, c.BlockedShadowColor);
  Paint(_parts.background, c.BlockedBgColor);
  Paint(_parts.foreground, c.BlockedFgColor);
  Paint(_progressBg, c.BlockedProgressBgColor);
  _progressFill->SetColor(c.BlockedProgressBgColor.ToColor());
  _progressText->SetColor(c.BlockedProgressTextColor.ToColor());
  _parts.placeholder->GetNode().SetActive(false);
  _parts.picture->GetNode().SetActive(false);
  // A reward popup tile shows no lock, even at zero progress.
  _lockIcon->SetActive(p == 0 && _whereUsing != WhereUsing::RewardWindow);
  _parts.noticePanel->SetActive(false);
  if (p > 0) UpdateIcon();
}

// Progress is read at the moment of the tap, so a collection that gained its first card since
// SetView already opens through the normal callback.
void CollectionItemView::OnClick() {
  if (!_collectionInfo) return;
  if (_collectionInfo->GetProgress() == 0) {
    if (_onEmptyClick) _onEmptyClick();
  } else if (_onClick) {
    _onClick();
  }
}

void CollectionItemView::UpdateIcon() {
  if (_currentTexture) return ApplyIcon(_currentTexture);
  CollectionIcons* icons = _services.collections ? _services.collections->Icons() : nullptr;
  // With no loader the tile still gets its colours and title, only without a picture.
  if (!icons || !_collectionInfo) return ApplyIcon(nullptr);
  // Switched on before the request, so a callback that runs at once can still switch it off.
  SetSpinner(_parts, true);
  if (!_requests) _requests = std::make_unique<engine::Lifetime>();
  icons->GetIconAsync(*_collectionInfo, static_cast<int>(_whereUsing),
                      [this, alive = _requests->Handle()](Server::TexturePtr texture) {
                        if (alive) ApplyIcon(texture);
                      });
}

void CollectionItemView::ApplyIcon(const Server::TexturePtr& texture) {
  if (!_collectionInfo) return;
  const CollectionInfo& info = *_collectionInfo;
  Paint(_parts.shadow, info.ColorCardShadow());
  Paint(_parts.background, info.ColorCardBorder());
  Paint(_parts.foreground, info.ColorCardInside());
  Paint(_parts.noticePanelBg, info.ColorStatusBarProgress());
  const std::string title = info.GetTitle();
  _parts.title->SetText(title);
  _parts.noticePanel->SetActive(!title.empty());
  // A missing texture, or one this renderer can't use, leaves the picture hidden as UpdateView set
  // it; the rest of the owned look applies all the same.
  if (texture && _services.sprites && texture->TextureFor(_services.sprites->GetRenderer())) {
    if (!_currentTexture) _currentTexture = texture;
    // The image is given this sprite by address, so it is a member and not a local.
    _pictureSprite = texture->WholeSprite();
    _parts.picture->SetSprite(&_pictureSprite);
    _parts.picture->GetNode().SetActive(true);
  }
  SetSpinner(_parts, false);
  _lockIcon->SetActive(false);
  Paint(_progressBg, info.ColorStatusBarBg());
  Paint(_progressFill, info.ColorStatusBarProgress());
  _progressText->SetColor(_services.config ? _services.config->ProgressTextColor.ToColor() : Color::White());
}

// The parts and the collection stay, so the tile can be shown again through SetView. The texture
// is released, which means even the same collection then asks the loader again.
void CollectionItemView::Dispose() {
  _requests.reset();
  _click.Unsubscribe();
  _currentTexture.reset();
  if (_parts.picture) {
    _parts.picture->SetSprite(nullptr);
    _parts.picture->GetNode().SetActive(false);
  }
  GetNode().SetActive(false);
}

// --- card tile ---

void CardItemView::Setup(const TileServices& services) {
  _services = services;
  Build();
}

void CardItemView::Build() {
  if (_parts.background) return;
  Node& root = GetNode();
  _parts = BuildFrame(root, _services.sprites);
  // Anchored to a corner and reaching 6 beyond it on both axes, which makes the counter 98 by 68.
  _counterBg = Part(_parts.background->GetNode(), "Counter", {1, 1}, {1, 1}, {-92, -62}, {6, 6});
  _counterImage = AddImage(*_counterBg, _services.sprites, "pill", true);
  Node* text = Part(*_counterBg, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  _counterText = AddLabel(*text, 34);
  _counterBg->SetActive(false);
}

void CardItemView::SetView(const std::shared_ptr<CardInfo>& card) {
  Build();
  _cardInfo = card;
  _click = _parts.button->OnClick.Subscribe([this] { OnClick(); });
  // A change in the number of copies repaints the whole tile, so a first copy turns the blocked
  // look into the owned one. A null card gets an empty subscription.
  _countChanged = card ? card->OnChangedCount.Subscribe([this] { UpdateView(); }) : engine::Subscription();
  UpdateView();
}

void CardItemView::UpdateView() {
  GetNode().SetActive(true);
  if (!_cardInfo || !_services.config) return;
  const CollectionScriptableObject& c = *_services.config;
  Paint(_parts.shadow, c.BlockedShadowColor);
  Paint(_parts.background, c.BlockedBgColor);
  Paint(_parts.foreground, c.BlockedFgColor);
  Paint(_parts.placeholder, c.BlockedShadowColor);
  _parts.placeholder->GetNode().SetActive(true);
  Paint(_parts.noticePanelBg, c.BlockedTitleColor);
  _parts.picture->GetNode().SetActive(false);
  _counterBg->SetActive(false);
  if (_cardInfo->Count > 0) UpdateIcon();
  // Set outside ApplyIcon, so a card not owned shows its title too, unlike a collection without
  // progress.
  const std::string title = _cardInfo->GetTitle();
  _parts.title->SetText(title);
  _parts.noticePanel->SetActive(!title.empty());
}

void CardItemView::UpdateIcon() {
  CollectionIcons* icons = _services.collections ? _services.collections->Icons() : nullptr;
  if (!icons || !_cardInfo) return ApplyIcon(nullptr);
  SetSpinner(_parts, true);
  // Each call replaces the lifetime, which ends the delivery of the previous request; only the
  // newest picture can reach the tile.
  _requests = std::make_unique<engine::Lifetime>();
  icons->GetIconAsync(*_cardInfo, static_cast<int>(_whereUsing),
                      [this, alive = _requests->Handle()](Server::TexturePtr texture) {
                        if (alive) ApplyIcon(texture);
                      });
}

void CardItemView::ApplyIcon(const Server::TexturePtr& texture) {
  if (!_cardInfo) return;
  const CardInfo& card = *_cardInfo;
  Paint(_parts.shadow, card.ColorCardShadow());
  Paint(_parts.background, card.ColorCardBorder());
  Paint(_parts.foreground, card.ColorCardInside());
  _parts.placeholder->GetNode().SetActive(false);
  // A card with no collection falls back to a fixed panel colour.
  const Color32 panel = card.Collection ? card.Collection->ColorStatusBarProgress() : Color32(255, 156, 82, 255);
  Paint(_parts.noticePanelBg, panel);
  SetSpinner(_parts, false);
  if (texture && _services.sprites && texture->TextureFor(_services.sprites->GetRenderer())) {
    _texture = texture;
    _pictureSprite = texture->WholeSprite();
    _parts.picture->SetSprite(&_pictureSprite);
    _parts.picture->GetNode().SetActive(true);
  }
  // A single copy shows no counter. On the card page three copies read "x3"; in the other uses the
  // text is "+1" whatever the count.
  _counterBg->SetActive(card.Count > 1);
  Paint(_counterImage, panel);
  _counterText->SetText(_whereUsing == WhereUsing::CardPage ? engine::Format("x{0}", card.Count) : "+1");
}

void CardItemView::OnClick() {
  if (_cardInfo && _services.actions) _services.actions->OpenCard(_cardInfo);
}

// The load is cancelled through the card, which is still bound here, and ending the lifetime then
// blocks a delivery that comes anyway. The null checks let a tile that was never built or bound be
// disposed.
void CardItemView::Dispose() {
  if (_cardInfo && _services.collections && _services.collections->Icons())
    _services.collections->Icons()->CancelLoadIcon(*_cardInfo);
  _requests.reset();
  _texture.reset();
  if (_parts.picture) {
    _parts.picture->SetSprite(nullptr);
    _parts.picture->GetNode().SetActive(false);
  }
  _click.Unsubscribe();
  _countChanged.Unsubscribe();
  GetNode().SetActive(false);
}

}  // namespace Collections
