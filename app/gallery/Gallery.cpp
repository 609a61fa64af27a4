/*
 * Builds a scrolling page of cards that show the UI toolkit's widgets, and presents it in a window
 * or saves it as a PNG. The constructor registers template components, prepares the sprites and
 * builds the page; the windows and reward popups are opened over it afterwards. Most cards are
 * made in code, while the list rows, the chest stars and the windows come from templates, whose
 * failures are collected as lines in _errors instead of stopping the build. Event handlers refer
 * to the scene and its nodes, so the subscription bags have to be cleared before the nodes go.
 */
#include "app/gallery/Gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/gallery/GalleryHelpers.h"
#include "app/gallery/GalleryShell.h"
#include "app/gallery/RewardGallery.h"
#include "engine/app/SdlWindowBackend.h"
#include "engine/core/Runtime.h"
#include "engine/render/Shapes.h"
#include "engine/tween/TweenFrameLoop.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiFrameHooks.h"
#include "level/end/BackToMenuWindows.h"
#include "progression/levels_page/ChapterRewardInfoWindow.h"
#include "rewards/chests/ChestViews.h"
#include "rewards/templates/ChestTemplates.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/windows/DiContainer.h"
#include "shop/config/ShopConfig.h"
#include "shop/bonuses/CompletedDailyBonusWindow.h"

namespace gallery {

using namespace engine;

// Writes to out only for a known name, so after a failure the caller still has its earlier
// profile. The two numbers before the flags are the top and bottom safe-area insets in pixels,
// which Build converts to canvas units.
bool ProfileByName(std::string_view name, GalleryProfile& out) {
  if (name == "phone") {
    out = GalleryProfile{"phone", 1080, 1920, 3, 72, 0, false, false};
  } else if (name == "tablet") {
    out = GalleryProfile{"tablet", 1600, 2560, 2, 48, 0, true, false};
  } else if (name == "notch") {
    out = GalleryProfile{"notch", 1080, 2340, 3, 132, 63, false, true};
  } else {
    return false;
  }
  return true;
}

// The order matters: component types are registered before a template is instantiated, every code
// point is collected before the atlas is built, and the sprites are complete before Build looks
// them up.
GalleryScene::GalleryScene(Renderer& renderer, const GalleryProfile& profile, const std::string& resourcesDir)
    : _renderer(renderer),
      _profile(profile),
      _resources(resourcesDir),
      _registry(ComponentRegistry::WithBuiltIns()),
      _templates(resourcesDir),
      _kit(std::make_unique<ShellKitParts>()) {
  ShellTemplates::Register(_registry, _tweens);
  LevelExitWindows::Register(_registry, _tweens);
  ChestTemplates::Register(_registry, _tweens);
  ChapterRewardInfoWindow::RegisterTemplateComponent(_registry, _tweens);
  CompletedDailyBonusWindow::RegisterTemplateComponent(_registry, _tweens);  // no opener in the game
  _sprites = std::make_unique<SpriteLibrary>(renderer);
  _sprites->BuildStandardShapes();
  {  // the page background: an evening sky
    SurfacePtr s = DrawShape(8, 512, {{0, 0, 0, 0, 0, 0, Hex("#5D7BF0"), Hex("#9A6CE8")}});
    _sprites->Add("sky", s.get(), {0, 4, 0, 4});
  }
  std::vector<char32_t> codePoints = EmojiAtlas::DefaultCodePoints();
  for (char32_t c : {0x1F504, 0x1F3E0}) codePoints.push_back(c);  // the level windows' restart and home
  for (char32_t c : RewardGallery::AtlasCodePoints()) codePoints.push_back(c);
  _atlas.Build(renderer, _fonts, codePoints);
  _atlas.RegisterInto(*_sprites);
  _ui = std::make_unique<UiSystem>(UiResources{&_fonts, _sprites.get()});
  _ui->SetScreenSize(profile.width, profile.height);
  _events = std::make_unique<EventSystem>(*_ui);
  Build();
  // Above the page: the popups' own window layer.
  _rewards = std::make_unique<RewardGallery>(*_ui, _tweens, *_sprites, _templates, _registry, profile.width,
                                             profile.height, profile.tablet);
}

// Handlers go first because they refer to the scene and its nodes, then the tweens that move those
// nodes. The reward gallery and the event system were given the UI, so they are released before
// it.
GalleryScene::~GalleryScene() {
  _kit->subscriptions.Clear();
  _subscriptions.Clear();
  _tweens.KillAll();
  _rewards.reset();
  _events.reset();
  _ui.reset();
}

Node* GalleryScene::Find(const std::string& name) const {
  return _root ? _root->FindDeep(name) : nullptr;
}

// The title is also the node's name. The height is given through a LayoutElement because the
// page's column sets the size of its children; the width comes from the column. The title line
// ends at 30 + 50 = 80 units, so callers place their content below that.
Node* GalleryScene::Card(Node& parent, const char* title, float height) {
  Node* card = parent.CreateChild(title);
  auto* img = card->AddComponent<Image>(_sprites->Find("panel"), Color(1, 1, 1, 0.97f));
  img->SetType(Image::Type::Sliced);
  card->AddComponent<LayoutElement>()->preferredHeight = height;
  Node* t = Place(*card, "Title", 40, 30, 600, 50);
  Label* l = Text(*t, title, 30, Hex("#7A83A8"), TextAnchor::MiddleLeft, true);
  l->SetUpperCase(true);
  l->SetWrap(false);
  return card;
}

void GalleryScene::BuildHud(Node& safe) {
  Node* hud = safe.CreateChild("Hud");
  hud->SetAnchors({0, 1}, {1, 1});
  hud->SetPivot({0.5f, 1});
  hud->SetSizeDelta({0, 130});
  auto pill = [&](const char* name, float x, char32_t icon, const char* value, Color tint) {
    Node* p = Place(*hud, name, x, 24, 270, 84);
    auto* bg = p->AddComponent<Image>(_sprites->Find("pill"), Color(0.1f, 0.12f, 0.3f, 0.35f));
    bg->SetType(Image::Type::Sliced);
    // The icon is larger than its pill: 100 units on a height of 84, starting at -6 and -8, so it
    // stands out by 6 units at the left and 8 above and below.
    Node* i = Place(*p, "Icon", -6, -8, 100, 100);
    i->AddComponent<Image>(_sprites->Find(EmojiSpriteName(icon)))->SetPreserveAspect(true);
    Node* v = Place(*p, "Value", 96, 0, 160, 84);
    Label* l = Text(*v, value, 40, Color::White(), TextAnchor::MiddleLeft, true);
    l->SetShadow(Color(0, 0, 0, 0.35f), {0, -3});
    l->SetWrap(false);
    (void)tint;
    return p;
  };
  // Fixed sample values; nothing updates them.
  pill("Coins", 32, 0x1FA99, "1 250", Hex("#FFD54A"));
  pill("Stars", 330, 0x2B50, "48", Hex("#FFD54A"));
  Node* gear = hud->CreateChild("Settings");
  gear->SetAnchors({1, 1}, {1, 1});
  gear->SetPivot({1, 1});
  gear->SetSizeDelta({96, 96});
  gear->SetAnchoredPosition({-32, -18});
  gear->AddComponent<Image>(_sprites->Find("knob"), Hex("#FFFFFF"));
  gear->AddComponent<Button>();
  Node* gi = Centered(*gear, "Icon", {0.5f, 0.5f}, {0, 2}, {58, 58});
  gi->AddComponent<Image>(_sprites->Find(EmojiSpriteName(0x2699)))->SetPreserveAspect(true);
}

void GalleryScene::BuildButtons(Node& parent) {
  Node* card = Card(parent, "Buttons", 230);
  Node* row = card->CreateChild("Row");
  row->SetAnchors({0, 0}, {1, 1});
  // Leaves 28 units at the sides, 24 below and 90 above, where the card's title stands.
  row->SetOffsetMin({28, 24});
  row->SetOffsetMax({-28, -90});
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 24;
  // The group controls and expands both directions, so the buttons fill the row and none is given
  // a size of its own.
  h->childControlWidth = h->childControlHeight = true;
  h->childForceExpandWidth = h->childForceExpandHeight = true;
  // An icon of 0 means no icon, and the text then has the whole width. With an icon the text
  // starts 70 units further right, which leaves room for the 64-unit picture. The Button is
  // returned so that the caller can subscribe to it.
  auto button = [&](const char* name, const char* text, const char* colour, bool interactable,
                    char32_t icon) {
    Node* b = row->CreateChild(name);
    auto* img = b->AddComponent<Image>(_sprites->Find("button"), Hex(colour));
    img->SetType(Image::Type::Sliced);
    auto* btn = b->AddComponent<Button>();
    btn->SetInteractable(interactable);
    Node* t = b->CreateChild("Text");
    t->Stretch();
    t->SetOffsetMin({icon ? 70.f : 0.f, 8});
    Label* l = Text(*t, text, 40, Color::White(), TextAnchor::MiddleCenter, true);
    l->SetUpperCase(true);
    l->SetWrap(false);
    l->SetShadow(Color(0, 0, 0, 0.28f), {0, -3});
    if (icon) {
      Node* i = b->CreateChild("Icon");
      i->SetAnchors({0, 0.5f}, {0, 0.5f});
      i->SetSizeDelta({64, 64});
      i->SetAnchoredPosition({62, 6});
      i->AddComponent<Image>(_sprites->Find(EmojiSpriteName(icon)))->SetPreserveAspect(true);
    }
    return btn;
  };
  Button* play = button("Play", "Play", "#2ECC71", true, 0);
  button("Shop", "Shop", "#FF9F43", true, 0x1F381);
  button("Locked", "Locked", "#5B8DEF", false, 0x1F512);
  // Opens the message window that Build creates last. The handler runs only on a click, so it does
  // not matter that _window is still null here.
  _subscriptions += play->OnClick.Subscribe([this] { ShowWindow(true); });
}

void GalleryScene::BuildToggles(Node& parent) {
  Node* card = Card(parent, "Toggles", 200);
  // Builds one switch: a label, a pill as the track and a round knob. Its state shows in the
  // track's colour and the knob's side, and both are set here for the first state and again in the
  // handler for each change.
  auto makeSwitch = [&](const char* name, float x, bool on) {
    Node* label = Place(*card, (std::string(name) + "Label").c_str(), x, 100, 160, 70);
    Text(*label, name, 36, Hex("#3A4060"), TextAnchor::MiddleLeft, true)->SetWrap(false);
    Node* track = Place(*card, name, x + 150, 100, 136, 70);
    auto* trackImg = track->AddComponent<Image>(_sprites->Find("pill"), Hex(on ? "#2ECC71" : "#D5DAEA"));
    trackImg->SetType(Image::Type::Sliced);
    // The knob hangs on one end of the track, 35 units inwards, which is half the track's height
    // of 70, so it sits in the middle of the round end. On means anchor 1 and offset -35, off
    // means anchor 0 and offset 35.
    Node* knob = Centered(*track, "Knob", {on ? 1.f : 0.f, 0.5f}, {on ? -35.f : 35.f, 0}, {76, 76});
    knob->AddComponent<Image>(_sprites->Find("knob"));
    Node* onMark = Centered(*track, "On", {0.5f, 0.5f}, {0, 0}, {1, 1});
    auto* onGraphic = onMark->AddComponent<HitArea>();
    onGraphic->SetRaycastTarget(false);
    auto* toggle = track->AddComponent<Toggle>();
    toggle->SetGraphic(onGraphic);
    // Set without an event, since the track and the knob were already created to match.
    toggle->SetIsOnWithoutNotify(on);
    toggle->SetTargetGraphic(trackImg);
    // The lambda holds plain pointers into the node tree, so it must not outlive the nodes;
    // _subscriptions is cleared before the UI is released.
    _subscriptions += toggle->OnValueChanged.Subscribe([trackImg, knob](bool value) {
      trackImg->SetColor(Hex(value ? "#2ECC71" : "#D5DAEA"));
      knob->SetAnchors({value ? 1.f : 0.f, 0.5f}, {value ? 1.f : 0.f, 0.5f});
      knob->SetAnchoredPosition({value ? -35.f : 35.f, 0});
    });
  };
  makeSwitch("Music", 40, true);
  makeSwitch("Sound", 360, false);
  // a check box
  Node* boxLabel = Place(*card, "HintsLabel", 790, 100, 150, 70);
  Text(*boxLabel, "Hints", 36, Hex("#3A4060"), TextAnchor::MiddleLeft, true)->SetWrap(false);
  Node* box = Place(*card, "Hints", 690, 100, 76, 76);
  auto* boxImg = box->AddComponent<Image>(_sprites->Find("rounded"), Hex("#5B8DEF"));
  boxImg->SetType(Image::Type::Sliced);
  Node* check = Centered(*box, "Check", {0.5f, 0.5f}, {0, 0}, {58, 58});
  auto* checkImg = check->AddComponent<Image>(_sprites->Find("check"));
  auto* t = box->AddComponent<Toggle>();
  // Here the check mark itself is the toggle's graphic, so the box needs no handler.
  t->SetGraphic(checkImg);
  t->SetIsOnWithoutNotify(true);
}

// Makes a tile from a back, a picture, a shade and a hit area, placed by its offset from the
// parent's centre. A blocked tile gets a dark shade and a greyed picture; a free one keeps the
// shade node with a clear colour.
Node* GalleryScene::MakeTile(Node& parent, char32_t picture, bool blocked, float x, float y, float size) {
  // Keeps the proportion of 160 to 176: a size of 118 gives a height of 129.8.
  const float w = size, h = size * 176.f / 160.f;
  Node* tile = parent.CreateChild("Tile");
  tile->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  tile->SetSizeDelta({w, h});
  tile->SetAnchoredPosition({x, y});
  tile->AddComponent<Image>(_sprites->Find("tile_back"));
  Node* logo = Centered(*tile, "Logo", {0.5f, 0.5f}, {-w * 0.01f, h * 0.04f}, {w * 0.7f, w * 0.7f});
  auto* li = logo->AddComponent<Image>(_sprites->Find(EmojiSpriteName(picture)));
  li->SetPreserveAspect(true);
  Node* shade = tile->CreateChild("Shadow");
  shade->Stretch();
  auto* si = shade->AddComponent<Image>(_sprites->Find("tile_shade"),
                                        blocked ? Color(0.10f, 0.12f, 0.28f, 0.45f) : Color::Clear());
  (void)si;
  if (blocked) li->SetColor(Color(0.85f, 0.85f, 0.9f, 1));
  // Added last and stretched, so it covers the whole tile above the other layers.
  Node* hit = tile->CreateChild("Collider");
  hit->Stretch();
  hit->AddComponent<HitArea>();
  return tile;
}

void GalleryScene::BuildTiles(Node& parent) {
  Node* card = Card(parent, "Tiles", 520);
  Node* board = card->CreateChild("Board");
  board->SetAnchors({0, 0}, {1, 1});
  // The lower 150 units belong to the hand tray, which is 130 high and stands 20 above the card's
  // edge.
  board->SetOffsetMin({20, 150});
  board->SetOffsetMax({-20, -80});
  const char32_t pics[] = {0x1F34E, 0x1F34B, 0x1F347, 0x1F352, 0x1F351,
                           0x1F349, 0x1F350, 0x1F353, 0x1F34D, 0x1F34C};
  // A tile is 118 wide and 129.8 high, so these steps leave gaps of 4 units between columns and
  // about 2 between rows.
  const float size = 118, step = 122, rowStep = 132;
  // Floor 0: two rows of six; floor 1: four tiles shifted by half a tile, up and to the left.
  Node* floor0 = board->CreateChild("Floor 0");
  floor0->Stretch();
  Node* floor1 = board->CreateChild("Floor 1");
  floor1->Stretch();
  floor1->SetAnchoredPosition({-6, 8});
  // Counts on through both rows, so the ten pictures start again at the eleventh tile.
  int k = 0;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 6; ++col) {
      // Columns 1 to 4 are covered in both rows. The four tiles of floor 1 have the same x
      // positions, from -183 to 183, and their y of 0 lies midway between the rows at 66 and -66,
      // so each overlaps one tile above and one below.
      const bool covered = row == 0 ? (col >= 1 && col <= 4) : (col >= 1 && col <= 4);
      MakeTile(*floor0, pics[k++ % 10], covered, (col - 2.5f) * step, (0.5f - row) * rowStep, size);
    }
  // The step of 3 picks pictures 0, 3, 6 and 9.
  for (int col = 0; col < 4; ++col)
    MakeTile(*floor1, pics[(col * 3) % 10], false, (col - 1.5f) * step, 0, size);
  // The hand: eight cells on a dark tray, two picked tiles in it.
  Node* tray = card->CreateChild("Hand");
  tray->SetAnchors({0, 0}, {1, 0});
  tray->SetPivot({0.5f, 0});
  tray->SetSizeDelta({-40, 130});
  tray->SetAnchoredPosition({0, 20});
  auto* ti = tray->AddComponent<Image>(_sprites->Find("card"), Hex("#2C3566"));
  ti->SetType(Image::Type::Sliced);
  auto* cells = tray->AddComponent<HorizontalLayoutGroup>();
  cells->spacing = 10;
  cells->childAlignment = TextAnchor::MiddleCenter;
  for (int i = 0; i < 8; ++i) {
    Node* slot = tray->CreateChild("Cell");
    // Eight cells of 100 with 10 between them take 870 units of the tray.
    slot->SetSizeDelta({100, 100});
    auto* si = slot->AddComponent<Image>(_sprites->Find("rounded"), Color(1, 1, 1, i == 7 ? 0.06f : 0.12f));
    si->SetType(Image::Type::Sliced);
    if (i < 2) MakeTile(*slot, 0x1F34E, false, 0, 2, 92);
  }
}

void GalleryScene::BuildProgress(Node& parent) {
  Node* card = Card(parent, "Progress", 250);
  Node* track = Place(*card, "Bar", 40, 110, 520, 56);
  auto* tr = track->AddComponent<Image>(_sprites->Find("pill"), Hex("#E6EAF6"));
  tr->SetType(Image::Type::Sliced);
  Node* fill = track->CreateChild("Fill");
  fill->SetAnchors({0, 0}, {0.65f, 1});  // the fill's right anchor is the progress
  // The anchors span 65% of the 520-unit bar, and the size delta is added to that span: 338 - 12 =
  // 326. With the pivot at the left and x = 6, a border of 6 units stays free all round.
  fill->SetSizeDelta({-12, -12});
  fill->SetAnchoredPosition({0, 0});
  fill->SetPivot({0, 0.5f});
  fill->SetAnchoredPosition({6, 0});
  auto* fi = fill->AddComponent<Image>(_sprites->Find("pill"), Hex("#FF9F43"));
  fi->SetType(Image::Type::Sliced);
  Node* gloss = fill->CreateChild("Gloss");
  gloss->SetAnchors({0, 0.5f}, {1, 1});
  gloss->SetSizeDelta({-16, -6});
  gloss->AddComponent<Image>(_sprites->Find("pill"), Color(1, 1, 1, 0.25f))->SetType(Image::Type::Sliced);
  Node* pct = Place(*card, "Percent", 40, 175, 520, 50);
  Text(*pct, "Chest <b>65%</b> full", 32, Hex("#7A83A8"), TextAnchor::MiddleLeft);
  // stars earned
  for (int i = 0; i < 3; ++i) {
    // Place only creates the node here; anchors, pivot, size and position are all set again below,
    // because the stars are measured from the card's right edge.
    Node* s = Place(*card, "Star", 700 + i * 0.f, 0, 0, 0);
    s->SetAnchors({1, 1}, {1, 1});
    s->SetPivot({0.5f, 0.5f});
    // The middle star is larger, 84 against 68, and stands 10 units lower. The third is drawn at
    // 30% opacity, as one not yet earned.
    s->SetSizeDelta({i == 1 ? 84.f : 68.f, i == 1 ? 84.f : 68.f});
    s->SetAnchoredPosition({-440.f + i * 86.f, i == 1 ? -150.f : -140.f});
    s->AddComponent<Image>(_sprites->Find(EmojiSpriteName(0x2B50)), Color(1, 1, 1, i == 2 ? 0.3f : 1))
        ->SetPreserveAspect(true);
  }
  // a radial timer
  Node* ring = card->CreateChild("Timer");
  ring->SetAnchors({1, 0.5f}, {1, 0.5f});
  ring->SetSizeDelta({150, 150});
  ring->SetAnchoredPosition({-110, -10});
  // The pale full ring is the background; the arc stretched over it uses the same sprite, so the
  // two line up exactly.
  ring->AddComponent<Image>(_sprites->Find("ring"), Hex("#E6EAF6"));
  Node* arc = ring->CreateChild("Arc");
  arc->Stretch();
  auto* ai = arc->AddComponent<Image>(_sprites->Find("ring"), Hex("#5B8DEF"));
  ai->SetType(Image::Type::Filled);
  // Shows 70% of the ring, which agrees with the label: 42 of 60 seconds.
  ai->SetFillAmount(0.7f);
  Node* secs = arc->CreateChild("Seconds");
  secs->Stretch();
  Text(*secs, "42", 44, Hex("#3A4060"), TextAnchor::MiddleCenter, true)->SetWrap(false);
}

void GalleryScene::BuildText(Node& parent) {
  Node* card = Card(parent, "Text", 300);
  Node* p = card->CreateChild("Paragraph");
  p->SetAnchors({0, 0}, {1, 1});
  p->SetOffsetMin({40, 100});
  p->SetOffsetMax({-40, -88});
  Label* l = Text(*p,
                  "Match <b>three</b> equal tiles \U0001F34E\U0001F34E\U0001F34E to clear them. Read the "
                  "<color=#5B8DEF><link=rules>rules</link></color> or <color=#5B8DEF><link=help>ask for "
                  "help</link></color> any time.",
                  36, Hex("#3A4060"), TextAnchor::UpperLeft);
  l->SetLineSpacing(12);
  Node* tapped = card->CreateChild("Tapped");
  tapped->SetAnchors({1, 1}, {1, 1});
  tapped->SetPivot({1, 1});
  tapped->SetSizeDelta({460, 50});
  tapped->SetAnchoredPosition({-40, -30});
  Label* tl = Text(*tapped, "Tap a link", 28, Hex("#A0A6C0"), TextAnchor::MiddleRight);
  // The id is the value from the link tag, so a tap on "rules" shows "Tapped: rules". The handler
  // keeps a plain pointer to the label and is removed with _subscriptions before the tree goes.
  _subscriptions += l->OnLinkClicked.Subscribe([tl](const std::string& id) { tl->SetText("Tapped: " + id); });
  const char* words[] = {"left", "centre", "right"};
  // Paired with words by index; the loop below walks three entries of both.
  const TextAnchor anchors[] = {TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight};
  Node* row = card->CreateChild("Alignments");
  row->SetAnchors({0, 0}, {1, 0});
  row->SetPivot({0.5f, 0});
  row->SetSizeDelta({-80, 60});
  row->SetAnchoredPosition({0, 28});
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->childControlWidth = h->childControlHeight = h->childForceExpandWidth = h->childForceExpandHeight = true;
  h->spacing = 8;
  for (int i = 0; i < 3; ++i) {
    Node* c = row->CreateChild(words[i]);
    auto* bg = c->AddComponent<Image>(_sprites->Find("rounded"), Hex("#F1F3FA"));
    bg->SetType(Image::Type::Sliced);
    Node* t = c->CreateChild("Text");
    t->Stretch();
    t->SetOffsetMin({12, 0});
    t->SetOffsetMax({-12, 0});
    Label* al = Text(*t, words[i], 26, Hex("#7A83A8"), anchors[i], true);
    al->SetUpperCase(true);
    al->SetWrap(false);
  }
}

// Shows 100 rows through a list that takes two callbacks: the first makes a row node from the
// template, the second fills a node for an index. As a node may be filled again for another index,
// the second one has to set everything that differs between rows.
void GalleryScene::BuildList(Node& parent) {
  Node* card = Card(parent, "List", 420);
  Node* view = card->CreateChild("Viewport");
  view->SetAnchors({0, 0}, {1, 1});
  view->SetOffsetMin({12, 16});
  view->SetOffsetMax({-12, -86});
  view->AddComponent<HitArea>();  // the whole view catches drags
  // Cuts off rows at the edge of the viewport; without it they would be drawn over the rest of the
  // card.
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  Node* content = view->CreateChild("Content");
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 0});
  scroll->content = content;
  auto* list = view->AddComponent<RecycledList>();
  // With 12 units between rows of 112, each row begins 124 units after the one before it.
  list->rowHeight = 112;
  list->spacing = 12;
  list->paddingTop = 6;
  std::string error;
  const TemplateData* row = _templates.Find("GalleryRow", _profile.tablet, &error);
  if (!row) _errors += error + "\n";
  const char32_t icons[] = {0x2B50, 0x1F3C6, 0x1F381, 0x1F48E, 0x1F525, 0x1F3AF};
  std::function<Node*(Node&)> rows;
  // Rows are made later, when the local error string no longer exists, so their failures are
  // written to the member _rowError. Without the template this function stays empty.
  if (row) rows = TemplateCopies(*row, _sprites.get(), _registry, &_rowError);
  // Both callbacks are kept beyond this function, so rows and icons are captured by value.
  list->Setup(
      scroll,
      [this, rows](Node& parentNode) -> Node* {
        // The reason for the missing template was recorded in BuildList already, so nothing is
        // added here.
        if (!rows) return nullptr;
        Node* n = rows(parentNode);
        if (!n) _errors += _rowError + "\n";
        return n;
      },
      [this, icons](Node& node, int index) {
        TemplateBinder bind(node, "GalleryRow");
        Label* title = bind.Get<Label>("Title");
        Label* value = bind.Get<Label>("Value/Text");
        Image* icon = bind.Get<Image>("Badge/Icon");
        // Tested once after the three lookups, so the pointers are used only when all parts were
        // found.
        if (!bind.Ok()) {
          _errors += bind.Error() + "\n";
          return;
        }
        title->SetText("Level " + std::to_string(index + 1));
        // Sample data made from the index: row 10 shows 370 % 300 = 70 and the icon at 10 % 6 = 4.
        value->SetText(std::to_string((index * 37) % 300));
        icon->SetSprite(_sprites->Find(EmojiSpriteName(icons[index % 6])));
      });
  // Comes after Setup, because the list needs both callbacks to make and fill its rows.
  list->SetCount(100);
}

// Builds the chest from its template and keeps one endless sequence running on it. If the template
// or one of the two components is missing, the card stays without the animation and a line goes to
// _errors.
void GalleryScene::BuildChestStars(Node& parent) {
  Node* card = Card(parent, "Stars into the star chest", 330);
  std::string error;
  const TemplateData* data = _templates.Find("GalleryChestStars", _profile.tablet, &error);
  Node* part = nullptr;
  if (data) {
    TemplateBuild build(_sprites.get(), _registry);
    part = InstantiateTemplate(*data, *card, build, error);
  }
  auto* flight = part ? part->Find("Flight")->GetComponent<ChestStarsWinScreen>() : nullptr;
  Label* arrived = part ? part->Find("Flight/Arrived")->GetComponent<Label>() : nullptr;
  if (!flight || !arrived) {
    _errors += "GalleryChestStars: " + error + "\n";
    return;
  }
  // Five won stars fly into the chest, again every 1.5 s; the count of arrivals goes up with them.
  auto total = std::make_shared<int>(0);
  Sequence again = _tweens.CreateSequence();
  // Ties the sequence to the template's node, whose parts its callbacks use.
  again.SetTarget(part->Handle());
  // The running total is a shared pointer because the sequence and the arrival callbacks both use
  // it after this function has returned. It is not reset between rounds, so the number goes on
  // rising.
  again.AppendCallback([flight, arrived, total] {
    // The same view is used in each round, so it is prepared for five stars again before they fly.
    flight->Initialize(5);
    flight->MoveStarsTo(
        [arrived, total](int n) {
          *total += n;
          arrived->SetText(std::to_string(*total));
        },
        5);
  });
  again.AppendInterval(1.5f);
  // Repeats without end; the destructor's KillAll is what stops it.
  again.SetLoops(-1);
}

// The reward popup's view kinds, one button each: the game's popup opens over the page with a
// sample of that kind and plays its opening; Continue or the back key closes it.
void GalleryScene::BuildRewardPopup(Node& parent) {
  Node* card = Card(parent, "Reward popup", 230);
  const char* colours[] = {"#2ECC71", "#5B8DEF", "#FF9F43", "#9B59B6"};
  // Indexed together with kRewardKinds, as are the colours, so a new kind needs an entry in both
  // arrays at the same position.
  const char* titles[] = {"Regular", "List", "Block", "Theme"};
  // Four buttons at -375, -125, 125 and 375 form a centred row; with a width of 230 they stand 20
  // units apart.
  float x = -375;
  for (size_t i = 0; i < std::size(kRewardKinds); ++i) {
    const RewardKind kind = kRewardKinds[i];
    std::string name = std::string("Reward") + titles[i];
    Button* b = SmallButton(*card, name.c_str(), titles[i], x, 40, 230, colours[i]);
    x += 250;
    // The kind is captured by value, because the click comes long after the loop has ended.
    _subscriptions += b->OnClick.Subscribe([this, kind] {
      std::string error;
      if (!_rewards->Show(kind, error)) _errors += error + "\n";
    });
  }
}

// Opens a reward popup by its name. An unknown name or a failed opening gives false and adds a
// line to _errors; earlier lines stay there.
bool GalleryScene::ShowReward(const std::string& kind) {
  RewardKind k;
  if (!RewardKindByName(kind, k)) {
    _errors += "no reward view '" + kind + "' (regular, list, block or theme)\n";
    return false;
  }
  std::string error;
  if (_rewards->Show(k, error)) return true;
  _errors += error + "\n";
  return false;
}

// Creates the layers from back to front: background, page, status bar, message window. The window
// comes last so that it covers the rest, and a failure there loses nothing else, as no other step
// follows it.
void GalleryScene::Build() {
  _root = _ui->CreateRoot("Gallery");
  auto* scaler = _root->AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({1080, 1920});
  // Phones match the width and tablets the height. For 1600 by 2560 this gives k = 2560 / 1920 =
  // 1.33 and a canvas 1200 units wide; matching the width would leave 1080.
  scaler->SetMatchWidthOrHeight(_profile.tablet ? 1.0f : 0.0f);
  auto* canvas = _root->AddComponent<Canvas>();
  canvas->ApplyScreen(_profile.width, _profile.height);
  const float k = canvas->ScaleFactor();

  Node* bg = _root->CreateChild("Background");
  bg->Stretch();
  bg->AddComponent<Image>(_sprites->Find("sky"))->SetRaycastTarget(false);
  // soft light blobs for depth
  const Vector2 blobs[] = {{0.15f, 0.9f}, {0.9f, 0.62f}, {0.25f, 0.2f}};
  for (Vector2 b : blobs) {
    Node* g = Centered(*_root, "Glow", b, {0, 0}, {700, 700});
    g->AddComponent<Image>(_sprites->Find("glow"), Color(1, 1, 1, 0.16f))->SetRaycastTarget(false);
  }

  // Everything the player touches stays clear of the status bar, the notch and the gesture bar.
  Node* safe = _root->CreateChild("SafeArea");
  safe->Stretch();
  // The insets are in pixels and the offsets in canvas units: the tablet's 48 pixels become 36
  // units.
  safe->SetOffsetMin({0, _profile.safeBottom / k});
  safe->SetOffsetMax({0, -_profile.safeTop / k});
  BuildHud(*safe);

  Node* page = safe->CreateChild("Page");
  page->Stretch();
  // The page starts below the HUD, which is 130 units high; the two numbers have to agree.
  page->SetOffsetMax({0, -130});
  page->AddComponent<RectMask>();
  // Catches presses between the cards, so a drag can start there as well.
  page->AddComponent<HitArea>();
  auto* pageScroll = page->AddComponent<ScrollRect>();
  Node* content = page->CreateChild("Content");
  content->SetAnchors({0, 1}, {1, 1});
  // With anchors and pivot at the top, the content keeps its upper edge and grows downwards.
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 0});
  pageScroll->content = content;
  auto* column = content->AddComponent<VerticalLayoutGroup>();
  column->padding = {32, 32, 8, 32};
  column->spacing = 24;
  column->childControlWidth = column->childControlHeight = true;
  column->childForceExpandWidth = true;
  // The column adds up the heights of the cards, and this fitter gives the sum to the content
  // node. The scroll view needs that height to know how far the page can move.
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;

  Node* heading = content->CreateChild("Heading");
  heading->AddComponent<LayoutElement>()->preferredHeight = 96;
  Label* hl = Text(*heading, "Toolkit gallery", 64, Color::White(), TextAnchor::MiddleLeft, true);
  hl->SetShadow(Color(0.1f, 0.05f, 0.3f, 0.35f), {0, -4});
  hl->SetWrap(false);
  BuildButtons(*content);
  BuildToggles(*content);
  BuildTiles(*content);
  BuildProgress(*content);
  BuildText(*content);
  BuildEffects(*content);
  BuildTabs(*content);
  BuildBadgeAndList(*content);
  BuildChestStars(*content);
  BuildRewardPopup(*content);
  BuildList(*content);

  // Status bar and, on the notched phone, the camera cut-out, drawn over the page.
  Node* status = _root->CreateChild("StatusBar");
  status->SetAnchors({0, 1}, {1, 1});
  status->SetPivot({0.5f, 1});
  status->SetSizeDelta({0, _profile.safeTop / k});
  Node* clock = Place(*status, "Clock", 48, 0, 200, _profile.safeTop / k);
  Text(*clock, "9:41", 30, Color::White(), TextAnchor::MiddleLeft, true)->SetWrap(false);
  Node* battery = status->CreateChild("Battery");
  battery->SetAnchors({1, 0.5f}, {1, 0.5f});
  battery->SetSizeDelta({56, 26});
  battery->SetAnchoredPosition({-70, 0});
  battery->AddComponent<Image>(_sprites->Find("rounded"), Color(1, 1, 1, 0.9f))->SetType(Image::Type::Sliced);
  if (_profile.notch) {
    Node* cut = status->CreateChild("Notch");
    cut->SetAnchors({0.5f, 1}, {0.5f, 1});
    cut->SetPivot({0.5f, 1});
    // The cut-out takes 72% of the status bar, about 95 of 132 units on the notched profile.
    cut->SetSizeDelta({300, _profile.safeTop / k * 0.72f});
    cut->AddComponent<Image>(_sprites->Find("pill"), Color(0, 0, 0, 1))->SetType(Image::Type::Sliced);
    Node* home = _root->CreateChild("HomeIndicator");
    home->SetAnchors({0.5f, 0}, {0.5f, 0});
    home->SetSizeDelta({360, 12});
    // Half of the bottom inset, which puts the bar in the middle of that strip.
    home->SetAnchoredPosition({0, _profile.safeBottom / k / 2});
    home->AddComponent<Image>(_sprites->Find("pill"), Color(1, 1, 1, 0.85f))->SetType(Image::Type::Sliced);
  }

  // The message window, from its template (tablet variant on tablets).
  std::string error;
  if (const TemplateData* data = _templates.Find("GalleryToast", _profile.tablet, &error)) {
    TemplateBuild build(_sprites.get(), _registry);
    _window = InstantiateTemplate(*data, *_root, build, error);
  }
  if (!_window) {
    _errors += error + "\n";
    return;
  }
  // Looks the button up by its path in the template; a missing one is reported through
  // bind.Error(), and the window then has no way to close from its button.
  TemplateBinder bind(*_window, "GalleryToast");
  Button* ok = bind.Get<Button>("Panel/Ok");
  if (ok) _subscriptions += ok->OnClick.Subscribe([this] { ShowWindow(false); });
  if (!bind.Ok()) _errors += bind.Error() + "\n";
  // Built once and hidden; ShowWindow only switches it on and off.
  _window->SetActive(false);
}

void GalleryScene::ShowWindow(bool show) {
  if (_window) _window->SetActive(show);
}

// Builds a new window from its template on each call and shows it at once. The name is compared
// with a fixed list first; a further window needs its name here and its component registered in
// the constructor.
bool GalleryScene::ShowLevelWindow(const std::string& name) {
  if (name != BackToMenuWindow::WindowName && name != ReplayWindow::WindowName &&
      name != ChapterRewardInfoWindow::WindowName && name != CompletedDailyBonusWindow::WindowName) {
    _errors += "no window '" + name +
               "' (BackToMenuWindow, ReplayWindow, ChapterRewardInfoWindow or CompletedDailyBonusWindow)\n";
    return false;
  }
  std::string error;
  Node* node = nullptr;
  if (const TemplateData* data = _templates.Find(name, _profile.tablet, &error)) {
    TemplateBuild build(_sprites.get(), _registry);
    node = InstantiateTemplate(*data, *_root, build, error);
  }
  auto* window = node ? node->GetComponent<BaseWindow>() : nullptr;
  // Covers two cases: the template could not be built, which leaves a reason in error, or its root
  // has no window component, which gets the text "no window".
  if (!window) {
    _errors += name + ": " + (error.empty() ? std::string("no window") : error) + "\n";
    return false;
  }
  // This window and the chapter reward window need data before they are shown; the other two are
  // shown just as their templates are.
  if (auto* replay = dynamic_cast<ReplayWindow*>(window)) replay->Initialize(3, nullptr);
  if (auto* info = dynamic_cast<ChapterRewardInfoWindow*>(window)) {
    // A block's reward: three hints for levels 9 to 12.
    if (!_shopConfig) _shopConfig = std::make_unique<ShopConfig>(_sprites.get());
    // The container is local to this block, while the shop config is a member made on first use,
    // so it is still there when the open window uses it later.
    Windows::DiContainer services;
    services.Bind(*_shopConfig);
    info->Inject(services);
    info->InitializePart(CurrencyType::Hint, 3, 8);
  }
  window->ShowFast();
  return true;
}

// A position of 1 is the top of the page and 0 the bottom. Layout has to run first, because the
// position is a share of the content's height, which is known only then. StopMovement drops any
// inertia that would carry the page on.
void GalleryScene::ScrollPage(float normalized) {
  Node* page = Find("Page");
  if (!page) return;
  _ui->Layout();
  if (auto* scroll = page->GetComponent<ScrollRect>()) {
    scroll->SetVerticalNormalizedPosition(normalized);
    scroll->StopMovement();
  }
}

void GalleryScene::Frame(float dt) {
  _events->Process();
  // Comes after the input, so a press handled in this frame is already known to the popups.
  _rewards->Tick();
  _ui->Update(dt);
  _tweens.Update(dt, dt);
  _ui->Layout();
  Draw();
  _ui->EndFrame();
}

// Passes time without input or drawing. The half step in the condition absorbs rounding errors in
// t: 0.6 s takes exactly 36 steps, and 0 or less takes none.
void GalleryScene::Advance(float seconds) {
  constexpr float kStep = 1 / 60.0f;
  for (float t = 0; t + kStep / 2 < seconds; t += kStep) {
    _ui->Update(kStep);
    _tweens.Update(kStep, kStep);
    _ui->Layout();
    _ui->EndFrame();
  }
}

void GalleryScene::Draw() {
  _renderer.Clear(Color32{0x26, 0x32, 0x4E, 0xFF});
  _ui->Render(_renderer);
}

// Draws the scene without a window and saves the last frame. Popups that cannot be opened are
// reported in *error but do not stop the picture; the result depends on saving alone.
bool WriteScreenshot(const GalleryProfile& profile, const std::string& path, bool withWindow,
                     const std::string& resourcesDir, std::string* error, float scroll, float at,
                     const std::string& levelWindow, const std::string& reward) {
  auto renderer = Renderer::CreateSoftware(profile.width, profile.height);
  if (!renderer) {
    if (error) *error = "no software renderer";
    return false;
  }
  GalleryScene scene(*renderer, profile, resourcesDir);
  if (!scene.Errors().empty() && error) *error = scene.Errors();
  scene.ShowWindow(withWindow);
  // Errors() still holds the earlier lines, so overwriting *error with it loses nothing.
  if (!levelWindow.empty() && !scene.ShowLevelWindow(levelWindow) && error) *error = scene.Errors();
  if (!reward.empty() && !scene.ShowReward(reward) && error) *error = scene.Errors();
  // A frame of no length starts the components and lays the page out before it is scrolled.
  scene.Frame(0);
  scene.ScrollPage(scroll);
  scene.Frame(1 / 60.0f);
  scene.Advance(at);
  // The frame that gets saved. Together with the one before Advance it adds 2/60 s to the
  // requested time.
  scene.Frame(1 / 60.0f);
  return renderer->SaveScreenshot(path);
}

// Returns 2 for an unknown profile, 1 when the picture or the window fails, and 0 otherwise. Other
// arguments it does not know are ignored. Popups that cannot be opened are only printed.
int RunGallery(int argc, char** argv) {
  GalleryProfile profile;
  ProfileByName("phone", profile);
  std::string screenshot;
  bool withWindow = false;
  std::string levelWindow;
  std::string reward;
  float scroll = 1;
  float at = 0.6f;
  // A negative count sets no limit, and the window runs until it is closed.
  long frames = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.rfind("--profile=", 0) == 0) {
      // The number given to substr is the length of the option's prefix, here 10, and has to
      // change with the option's name.
      if (!ProfileByName(a.substr(10), profile)) {
        std::fprintf(stderr, "zendalo: --profile must be phone, tablet or notch\n");
        return 2;
      }
    } else if (a.rfind("--screenshot=", 0) == 0) {
      screenshot = std::string(a.substr(13));
    } else if (a.rfind("--at=", 0) == 0) {
      at = std::max(0.0f, std::strtof(std::string(a.substr(5)).c_str(), nullptr));
    } else if (a.rfind("--scroll=", 0) == 0) {
      // Not limited here; 1, the default, shows the top of the page.
      scroll = std::strtof(std::string(a.substr(9)).c_str(), nullptr);
    } else if (a == "--show-window") {
      // The bare option opens the message window, while the form with "=" names one of the windows
      // known to ShowLevelWindow.
      withWindow = true;
    } else if (a.rfind("--show-window=", 0) == 0) {
      levelWindow = std::string(a.substr(14));
    } else if (a.rfind("--show-reward=", 0) == 0) {
      reward = std::string(a.substr(14));
    } else if (a.rfind("--frames=", 0) == 0) {
      frames = std::strtol(std::string(a.substr(9)).c_str(), nullptr, 10);
    }
  }
  const std::string resources = ZENDALO_RESOURCES_DIR;
  if (!screenshot.empty()) {
    std::string error;
    const bool ok =
        WriteScreenshot(profile, screenshot, withWindow, resources, &error, scroll, at, levelWindow, reward);
    if (!error.empty()) std::fprintf(stderr, "zendalo: gallery: %s\n", error.c_str());
    return ok ? 0 : 1;
  }
  Runtime runtime;
  SdlWindowBackend window;
  WindowOptions options;
  options.title = "Zendalo toolkit gallery (" + profile.name + ")";
  options.logicalWidth = profile.width;
  options.logicalHeight = profile.height;
  std::string error;
  if (!window.Open(options, error)) {
    std::fprintf(stderr, "zendalo: no display available (%s)\n", error.c_str());
    return 1;
  }
  auto renderer = Renderer::Wrap(window.Renderer(), profile.width, profile.height);
  // Declared after the window and the renderer, so it is destroyed before them; it holds a
  // reference to the renderer.
  GalleryScene scene(*renderer, profile, resources);
  if (!scene.Errors().empty()) std::fprintf(stderr, "zendalo: gallery: %s\n", scene.Errors().c_str());
  scene.ShowWindow(withWindow);
  if (!levelWindow.empty() && !scene.ShowLevelWindow(levelWindow))
    std::fprintf(stderr, "zendalo: gallery: %s\n", scene.Errors().c_str());
  if (!reward.empty() && !scene.ShowReward(reward))
    std::fprintf(stderr, "zendalo: gallery: %s\n", scene.Errors().c_str());
  scene.ScrollPage(scroll);
  FrameLoop& loop = runtime.Loop();
  SubscriptionBag subs;
  subs += window.SdlEventReceived.Subscribe([&](const SDL_Event& e) { scene.Events().HandleSdlEvent(e); });
  // The frame loop drives the UI and, through the link below, the tweens by phases, in place of
  // calls to Frame.
  SubscriptionBag uiHooks = AttachUiToFrameLoop(loop, scene.Ui(), scene.Events(), renderer.get());
  TweenFrameLoopLink tweens(scene.Tweens(), loop);
  long drawn = 0;
  subs += loop.AddPhaseHandler(FramePhase::Render, [&](const FrameClock&) {
    ++drawn;
    loop.RequestNextFrame();  // scroll inertia and presses keep frames coming
    // With --frames=1 the loop quits after the first drawn frame.
    if (frames >= 0 && drawn >= frames) loop.RequestQuit();
  });
  window.Run(loop, &runtime.Dispatcher());
  // The handlers refer to locals of this function, so both bags are emptied before the runtime
  // shuts down and the scene is destroyed.
  subs.Clear();
  uiHooks.Clear();
  runtime.Shutdown();
  return 0;
}

}  // namespace gallery
