/*
 * Builds and fills one row of the achievements page: texts, level badge, icon and three progress
 * bars, painted in three colour groups. Setup must come first, because it creates the nodes that
 * UpdateView writes to; SetView then takes a record and refreshes the row from the manager. The
 * icon comes through a callback, during the refresh or later, and OnIconLoaded switches between
 * picture and placeholder. The pool reuses rows and keeps the shown ones in sibling order.
 */
#include "rewards/achievements/page/AchieveItemView.h"

#include <algorithm>

#include "foundation/utilities/StringExtensions.h"

namespace {

using engine::Color;
using engine::Node;
using engine::Vector2;

// With equal anchors the offsets span the size, as in the icon frame, where 30 to 270 makes 240
// units. With stretched anchors they are insets from the parent's edges.
Node* Part(Node& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
  Node* n = parent.CreateChild(name);
  n->SetAnchors(anchorMin, anchorMax);
  n->SetOffsetMin(offsetMin);
  n->SetOffsetMax(offsetMax);
  return n;
}

engine::Label* Text(Node& node, float size, bool bold, engine::TextAnchor alignment) {
  auto* label = node.AddComponent<engine::Label>("", size, Color::White());
  label->SetAlignment(alignment);
  label->SetBold(bold);
  label->SetWrap(false);
  return label;
}

// Without a sprite library the image is made with no sprite, so the row can still be built.
engine::Image* Shape(Node& node, const engine::SpriteLibrary* sprites, const char* sprite, bool sliced) {
  auto* image = node.AddComponent<engine::Image>(sprites ? sprites->Find(sprite) : nullptr, Color::White());
  if (sliced) image->SetType(engine::Image::Type::Sliced);
  image->SetRaycastTarget(false);
  return image;
}

void Paint(const std::vector<engine::Graphic*>& group, engine::Color32 colour) {
  for (engine::Graphic* g : group) g->SetColor(colour.ToColor());
}

}  // namespace

// Call it once per view: it adds child nodes and appends to the colour groups without clearing
// them.
void AchieveItemView::Setup(const Services& services) {
  _s = services;
  Node& root = GetNode();
  const engine::SpriteLibrary* sprites = _s.sprites;
  _colorGroupMedium.push_back(Shape(root, sprites, "panel", true));

  Node* frame = Part(root, "IconFrame", {0, 0.5f}, {0, 0.5f}, {30, -120}, {270, 120});
  _colorGroupLigth.push_back(Shape(*frame, sprites, "circle", false));
  Node* icon = Part(*frame, "Icon", {0, 0}, {1, 1}, {20, 20}, {-20, -20});
  _icon = icon->AddComponent<engine::Image>();
  _icon->SetPreserveAspect(true);
  _icon->SetRaycastTarget(false);
  icon->SetActive(false);
  _notLoadedIcon = Part(*frame, "NotLoaded", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Text(*_notLoadedIcon, 110, true, engine::TextAnchor::MiddleCenter)->SetText("?");
  _notLoadedIcon->SetActive(false);

  Node* title = Part(root, "Title", {0, 1}, {1, 1}, {300, -110}, {-150, -24});
  _title = Text(*title, 58, true, engine::TextAnchor::MiddleLeft);
  Node* subtitle = Part(root, "Subtitle", {0, 1}, {1, 1}, {300, -170}, {-40, -110});
  _subtitle = Text(*subtitle, 38, false, engine::TextAnchor::MiddleLeft);

  _levelView = Part(root, "Level", {1, 1}, {1, 1}, {-130, -130}, {-30, -30});
  _colorGroupHeavy.push_back(Shape(*_levelView, sprites, "circle", false));
  _badgeText = Text(*_levelView, 56, true, engine::TextAnchor::MiddleCenter);
  _levelView->SetActive(false);

  for (int i = 0; i < 3; ++i) {
    // The bars start at 300, 530 and 760; each is 210 wide, which leaves gaps of 20.
    const float left = 300 + i * 230.0f;
    Node* bar = Part(root, "Progress", {0, 0}, {0, 0}, {left, 40}, {left + 210, 110});
    _colorGroupLigth.push_back(Shape(*bar, sprites, "pill", true));
    Node* fill = Part(*bar, "Fill", {0, 0}, {1, 1}, {6, 6}, {-6, -6});
    engine::Image* slider = Shape(*fill, sprites, "pill", false);
    // The fill shape is created unsliced because its type is set here: Filled lets UpdateView show
    // progress through the fill amount.
    slider->SetType(engine::Image::Type::Filled);
    slider->SetFillMethod(engine::Image::FillMethod::Horizontal);
    slider->SetFillAmount(0);
    _colorGroupHeavy.push_back(slider);
    Node* number = Part(*bar, "Chapter", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    _progressViews[i] = {Text(*number, 40, true, engine::TextAnchor::MiddleCenter), slider};
  }
}

// Without services or a record UpdateView returns early, so a null record leaves the row as it
// was.
void AchieveItemView::SetView(std::shared_ptr<AchievementInfo> record) {
  _achievementInfo = std::move(record);
  if (_title && _achievementInfo) _title->SetText(_achievementInfo->GetLocalizedTitle());
  UpdateView();
}

void AchieveItemView::UpdateView() {
  if (!_achievementInfo || !_s.achievementManager || !_s.achieveConfig) return;
  const AchievementInfo& record = *_achievementInfo;
  const AchieveConfig& config = *_s.achieveConfig;
  AchievementManager& manager = *_s.achievementManager;
  const int level = manager.GetAchievementLvlFromProgress(record);
  const engine::Color title = (level > 0 ? config.DefaultColorTitle : config.UndefinedColorTitle).ToColor();
  _title->SetColor(title);
  _subtitle->SetColor(title);
  const bool finished = level >= AchievementInfo::MAX_LEVEL;
  const std::string& key = record.Type == AchievementInfo::AchievementType::IAP
                               ? (finished ? config.IapSubtitleFinished : config.IapSubtitle)
                               : (finished ? config.SubtitleFinished : config.Subtitle);
  _subtitle->SetText(StringExtensions::Translate(key));
  _badgeText->SetText(std::to_string(level));
  _levelView->SetActive(level > 0);
  Paint(_colorGroupLigth, level > 0 ? record.Light() : config.UndefinedColorLight);
  Paint(_colorGroupMedium, level > 0 ? record.Medium() : config.UndefinedColorMedium);
  Paint(_colorGroupHeavy, level > 0 ? record.Heavy() : config.UndefinedColorHeavy);
  // Chapters are stored from 0 and shown from 1: a milestone of 4 reads "5".
  for (int i = 0; i < 3; ++i) _progressViews[i].SliderText->SetText(std::to_string(record.GetChapterOpen(i + 1) + 1));

  // Both are hidden before the request, since at level 0 the manager answers inside GetIcon and
  // OnIconLoaded then picks one. Hiding them later would undo that answer.
  _icon->GetNode().SetActive(false);
  _notLoadedIcon->SetActive(false);
  // A new request: the answer of an earlier one (another level) is dropped.
  _request.reset();
  manager.CancelLoadIcon(record);
  // The new lifetime must exist before GetIcon, because the callback tests its handle. Resetting
  // it, here or on disposal, silences an answer that is still on its way.
  _request = std::make_unique<engine::Lifetime>();
  manager.GetIcon(record, level, [this, alive = _request->Handle()](Server::TexturePtr texture) {
    if (alive) OnIconLoaded(std::move(texture));
  });

  const AchievementManager::Bars bars = manager.GetAchievementProgress(record);
  for (int i = 0; i < 3; ++i) _progressViews[i].Slider->SetFillAmount(bars[i]);
}

void AchieveItemView::OnIconLoaded(Server::TexturePtr texture) {
  const bool undefined = _s.achieveConfig && texture == _s.achieveConfig->IconUndefined;
  // The shared undefined picture is not kept as a loaded one; _loadedTexture then still holds the
  // earlier icon.
  if (texture && !undefined) _loadedTexture = texture;
  _shownTexture = texture;
  bool shown = false;
  // The picture shows only if the renderer can get a texture for it; otherwise the question mark
  // takes its place, as it does for a null answer.
  if (texture && _s.sprites && texture->TextureFor(_s.sprites->GetRenderer())) {
    _iconSprite = texture->WholeSprite();
    // The image gets the address of the member sprite, so that member must stay in place while the
    // image uses it.
    _icon->SetSprite(&_iconSprite);
    shown = true;
  } else if (texture && !_s.sprites) {
    shown = true;  // nothing to draw on (tests): the picture counts as shown
  }
  _icon->GetNode().SetActive(shown);
  _notLoadedIcon->SetActive(!shown);
}

// Stops the pending icon and lets go of the textures. The image loses its sprite too, so it no
// longer points to one whose texture may be gone. The record and the services stay, so UpdateView
// can fill the row again.
void AchieveItemView::Dispose() {
  if (_achievementInfo && _s.achievementManager) _s.achievementManager->CancelLoadIcon(*_achievementInfo);
  _request.reset();
  _loadedTexture.reset();
  _shownTexture.reset();
  if (_icon) {
    _icon->SetSprite(nullptr);
    _icon->GetNode().SetActive(false);
  }
}

// Does the same release but, unlike Dispose, touches no child node.
void AchieveItemView::OnDestroy() {
  _request.reset();
  if (_achievementInfo && _s.achievementManager) _s.achievementManager->CancelLoadIcon(*_achievementInfo);
  _loadedTexture.reset();
  _shownTexture.reset();
}

// ---- the pool ----

AchieveItemView::Pool::Pool(Factory factory) : _factory(std::move(factory)) {
  for (int i = 0; i < InitialSize; ++i) {
    AchieveItemView* item = _factory();
    ++_made;
    item->GetNode().SetActive(false);
    _free.push_back(item);
  }
}

AchieveItemView* AchieveItemView::Pool::Spawn() {
  AchieveItemView* item = nullptr;
  if (!_free.empty()) {
    // Taken from the front while Despawn appends at the back, so the row that has been free
    // longest is used first.
    item = _free.front();
    _free.erase(_free.begin());
  } else {
    item = _factory();
    ++_made;
  }
  OnSpawned(item);
  return item;
}

void AchieveItemView::Pool::Despawn(AchieveItemView* item) {
  // Only a row now shown can go back; a second Despawn of the same row would otherwise put it on
  // the free list twice and hand it to two users.
  if (!item || std::find(_list.begin(), _list.end(), item) == _list.end()) return;
  OnDespawned(item);
  _free.push_back(item);
}

void AchieveItemView::Pool::OnSpawned(AchieveItemView* item) {
  item->GetNode().SetActive(true);
  _list.push_back(item);
  // The size already includes the new row: the first gets sibling index 2, the second 3. Indices 0
  // and 1 are left to other children of the parent.
  item->GetNode().SetSiblingIndex(static_cast<int>(_list.size()) + 1);
}

void AchieveItemView::Pool::OnDespawned(AchieveItemView* item) {
  item->GetNode().SetActive(false);
  std::erase(_list, item);
  // Closes the gap: with rows at 2, 3 and 4, removing the middle one moves the last to 3, and the
  // next spawned row gets 4.
  for (size_t i = 0; i < _list.size(); ++i) _list[i]->GetNode().SetSiblingIndex(static_cast<int>(i) + 2);
}
