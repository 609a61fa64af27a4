/*
 * Builds three cards of the gallery page: view effects, two tab rows, and a badge beside a list of
 * level views. Each builder lays out its nodes, keeps what later code needs in the shared _kit,
 * and the effects card, which depends on a template, reports a failure in _errors. Taps then
 * arrive through subscriptions held in _kit, whose handlers change a line of text, the badge's
 * count or the list's position. The pool has to be filled before the list is created, and the list
 * initialized before ShowList reads it.
 */
#include "app/gallery/GalleryShell.h"

#include "app/gallery/Gallery.h"
#include "app/gallery/GalleryHelpers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "shell/kit/ShineView.h"
#include "shell/tabs/ViewTabs.h"

namespace gallery {

using namespace engine;

namespace {

// The tab bar's own colours: orange when current, slate otherwise.
void Tint(Image& back, bool active) {
  back.SetColor(active ? TabSystemCore::TabPage::_activeColor : TabSystemCore::TabPage::_deactiveColor);
}

// A node by its top edge's distance from the parent's top and its centre's from the parent's
// centre line: rows stay centred on the wider tablet cards.
Node* TopCentre(Node& parent, const char* name, float x, float y, float w, float h) {
  Node* n = parent.CreateChild(name);
  n->SetAnchors({0.5f, 1}, {0.5f, 1});
  // With the pivot at the top centre, x moves the middle of the node: the letter at x -415 and 110
  // wide spans -470 to -360, so its left edge matches that of a 940-wide row at x 0.
  n->SetPivot({0.5f, 1});
  n->SetSizeDelta({w, h});
  n->SetAnchoredPosition({x, -y});
  return n;
}

// One built tab, returned by value so that the caller can attach its own kind of tab component and
// button to the node. The pointers are borrowed, not owned.
struct TabParts {
  Node* node;
  Image* back;
  Label* text;
};

TabParts TabNode(Node& row, SpriteLibrary& sprites, const char* name, const char* caption, float x) {
  Node* n = Place(row, name, x, 0, 300, 84);
  auto* back = n->AddComponent<Image>(sprites.Find("pill"), Color::White());
  back->SetType(Image::Type::Sliced);
  Node* t = n->CreateChild("Text");
  t->Stretch();
  Label* text = Text(*t, caption, 34, Color::White(), TextAnchor::MiddleCenter, true);
  text->SetWrap(false);
  // The caption stretches over the whole pill, so it must not catch the tap meant for the pill
  // under it.
  text->SetRaycastTarget(false);
  return {n, back, text};
}

}  // namespace

void GalleryTab::SetActive(bool active) {
  AClickableTab::SetActive(active);
  Tint(_back, active);
}

void GalleryLockTab::SetActive(bool active) {
  AClickableLockTab::SetActive(active);
  Tint(_back, active);
}

// Gives each view the sibling index of its place in the pool, so the row lays the views out in
// that order, then writes the range counted from one: a StartIndex() of 0 with five views gives
// "Lv 1 - 5". Both list and listRange are used unchecked and must be set before the first call.
void ShellKitParts::ShowList() {
  for (size_t i = 0; i < pool.size(); ++i) pool[i]->node.SetSiblingIndex(static_cast<int>(i));
  const int first = list->StartIndex() + 1;
  const int last = list->StartIndex() + static_cast<int>(pool.size());
  listRange->SetText("Lv " + std::to_string(first) + " - " + std::to_string(last) + " of " +
                     std::to_string(list->SizeOfFullList()));
}

Button* GalleryScene::SmallButton(Node& parent, const char* name, const char* text, float x, float y,
                                  float width, const char* colour) {
  Node* b = TopCentre(parent, name, x, y, width, 84);
  auto* img = b->AddComponent<Image>(_sprites->Find("button"), Hex(colour));
  img->SetType(Image::Type::Sliced);
  auto* button = b->AddComponent<Button>();
  button->SetTargetGraphic(img);
  Node* t = b->CreateChild("Text");
  t->Stretch();
  // Raising the bottom edge by 6 moves the centred caption up by 3.
  t->SetOffsetMin({0, 6});
  Label* l = Text(*t, text, 38, Color::White(), TextAnchor::MiddleCenter, true);
  l->SetWrap(false);
  l->SetRaycastTarget(false);
  return button;
}

void GalleryScene::BuildEffects(Node& parent) {
  Node* card = Card(parent, "Effects", 330);
  std::string error;
  const TemplateData* data = _templates.Find("GalleryEffects", _profile.tablet, &error);
  Node* effects = nullptr;
  if (data) {
    TemplateBuild build(_sprites.get(), _registry);
    effects = InstantiateTemplate(*data, *card, build, error);
  }
  // One test covers both failures: a template that is not found leaves effects null, and so does a
  // build that returns nothing. Either way error carries the reason.
  if (!effects) {
    _errors += error + "\n";
    return;
  }
  TemplateBinder bind(*effects, "GalleryEffects");
  _kit->bounce = bind.Get<BouncingAnimation>("BounceCell/Bounce");
  _kit->blink = bind.Get<FadeBlinkingAnimation>("BlinkCell/ChestGlow");
  ShineView* shine = bind.Get<ShineView>("ShineCell/Rays");
  // The three lookups are judged together, before any of their pointers is used, so a missing node
  // or component ends in an error line and no animation starts.
  if (!bind.Ok()) {
    _errors += bind.Error() + "\n";
    return;
  }
  // A pulse every 1.2 s, a glow every 0.6 s, gold rays turning for ever.
  _kit->bounce->StartAnimation(2, 1.15f, 0.25f, 0.3f, true, 1.2f);
  _kit->blink->StartAnimation(1, 0.9f, 0.5f, 0.1f, true, 0.6f);
  shine->SetColor(Hex("#FFD54A"));
}

// Places are measured from the card's top: rows of 84 at 96 and 260, text lines of 50 at 190 and
// 352. Each block ends before the next begins (96 + 84 = 180, 190 + 50 = 240, 260 + 84 = 344).
void GalleryScene::BuildTabs(Node& parent) {
  Node* card = Card(parent, "Tabs", 430);
  Node* row = TopCentre(*card, "TabRow", 0, 96, 940, 84);
  auto* tabs = row->AddComponent<TabSystemCore::TabSystemClickable>();
  const char* names[] = {"TabDaily", "TabWeekly", "TabFriends"};
  const char* captions[] = {"Daily", "Weekly", "Friends"};
  const char* pages[] = {"Daily: three levels every day", "Weekly: the calendar challenge",
                         "Friends: cards to send and ask for"};
  std::vector<TabSystemCore::AClickableTab*> list;
  // Steps of 320 leave 20 between tabs 300 wide, and the third ends at 640 + 300 = 940, the row's
  // width. The order of the list has to match pages, which the handler below indexes.
  for (int i = 0; i < 3; ++i) {
    TabParts p = TabNode(*row, *_sprites, names[i], captions[i], i * 320.0f);
    auto* tab = p.node->AddComponent<GalleryTab>(*p.back, *p.text);
    tab->SetInteractive(p.node->AddComponent<Button>());
    list.push_back(tab);
  }
  tabs->SetTabs(list);
  Node* page = TopCentre(*card, "TabPage", 0, 190, 940, 50);
  // The first page is written by hand: the handler is subscribed after SetTabs, so it hears
  // nothing raised during that call.
  _kit->page = Text(*page, pages[0], 30, Hex("#3A4060"), TextAnchor::MiddleLeft);
  _kit->tabs = tabs;
  // Capturing pages by value copies the array of pointers, and string literals last as long as the
  // program, so the handler can run after this method returns. The cast relies on each tab in the
  // list being a GalleryTab. The repeat counter is cleared once read, so one repeat is reported
  // once.
  _kit->subscriptions += tabs->OnIndexChange.Subscribe([this, pages, tabs](int index) {
    auto* tab = static_cast<GalleryTab*>(tabs->NowTab());
    _kit->page->SetText(std::string(pages[index]) + (tab->repeats > 0 ? "  (tapped again)" : ""));
    tab->repeats = 0;
  });

  Node* themes = TopCentre(*card, "ThemeRow", 0, 260, 940, 84);
  auto* themeSystem = themes->AddComponent<TabSystemCore::TabSystemClickableLocks>();
  Node* info = TopCentre(*card, "ThemeInfo", 0, 352, 940, 50);
  // Created before the theme tabs because each of them keeps a reference to this label and writes
  // its lock message there, over the theme's name.
  _kit->themeInfo = Text(*info, "Theme: Sky", 30, Hex("#3A4060"), TextAnchor::MiddleLeft);
  const char* themeNames[] = {"ThemeSky", "ThemeForest", "ThemeNight"};
  const char* themeCaptions[] = {"Sky", "Forest", "Night"};
  std::vector<TabSystemCore::AClickableLockTab*> themeTabs;
  for (int i = 0; i < 3; ++i) {
    TabParts p = TabNode(*themes, *_sprites, themeNames[i], themeCaptions[i], i * 320.0f);
    Node* lock = Centered(*p.node, "Lock", {1, 0.5f}, {-44, 2}, {56, 56});
    // A tap on the lock has to reach the tab beneath it, which then shows when the theme opens.
    lock->AddComponent<Image>(_sprites->Find(EmojiSpriteName(0x1F512)))->SetRaycastTarget(false);
    auto* tab = p.node->AddComponent<GalleryLockTab>(*p.back, *lock, *_kit->themeInfo,
                                                     std::string(themeCaptions[i]) + " opens at level 20");
    tab->SetInteractive(p.node->AddComponent<Button>());
    tab->SetLocked(i == 2);
    themeTabs.push_back(tab);
  }
  themeSystem->SetTabs(themeTabs);
  _kit->themes = themeSystem;
  _kit->subscriptions += themeSystem->OnIndexChange.Subscribe([this, themeCaptions](int index) {
    _kit->themeInfo->SetText(std::string("Theme: ") + themeCaptions[index]);
  });
}

void GalleryScene::BuildBadgeAndList(Node& parent) {
  Node* card = Card(parent, "Badge and list", 380);
  // A letter with a count badge, moved by two buttons.
  Node* letter = TopCentre(*card, "Letter", -415, 96, 110, 110);
  letter->AddComponent<Image>(_sprites->Find(EmojiSpriteName(0x1F48C)))->SetPreserveAspect(true);
  // Centred 6 in and 6 down from the letter's top right corner, the 58-wide dot sticks out 23 past
  // each of those two edges.
  Node* dot = Centered(*letter, "Dot", {1, 1}, {-6, -6}, {58, 58});
  dot->AddComponent<Image>(_sprites->Find("circle"), Hex("#E74C3C"));
  Node* count = dot->CreateChild("Count");
  count->Stretch();
  Label* countText = Text(*count, "", 32, Color::White(), TextAnchor::MiddleCenter, true);
  countText->SetWrap(false);
  auto* badge = letter->AddComponent<GalleryBadge>();
  badge->SetParts(countText, dot);
  _kit->badge = badge;
  Button* less = SmallButton(*card, "BadgeLess", "-", -275, 110, 90, "#5B8DEF");
  Button* more = SmallButton(*card, "BadgeMore", "+", -165, 110, 90, "#5B8DEF");
  _kit->subscriptions += less->OnClick.Subscribe([badge] {
    // The count stops at zero. It is a plain number, so the view changes only through the
    // UpdateView call that follows.
    if (badge->count > 0) --badge->count;
    badge->UpdateView();
  });
  _kit->subscriptions += more->OnClick.Subscribe([badge] {
    ++badge->count;
    badge->UpdateView();
  });

  // Five pooled views over twenty levels, scrolled one by one.
  Node* range = TopCentre(*card, "ListRange", 210, 110, 520, 84);
  _kit->listRange = Text(*range, "", 32, Hex("#7A83A8"), TextAnchor::MiddleRight, true);
  _kit->listRange->SetWrap(false);
  Node* row = TopCentre(*card, "ListRow", 0, 250, 740, 90);
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 10;
  // Five items share 740 less four gaps of 10, so each comes out 140 wide.
  h->childControlWidth = h->childControlHeight = h->childForceExpandWidth = h->childForceExpandHeight = true;
  for (int i = 0; i < 5; ++i) {
    Node* item = row->CreateChild("Item");
    item->AddComponent<Image>(_sprites->Find("rounded"), Hex("#EAF2FF"))->SetType(Image::Type::Sliced);
    Node* t = item->CreateChild("Text");
    t->Stretch();
    Label* text = Text(*t, "", 30, Hex("#3A4060"), TextAnchor::MiddleCenter, true);
    text->SetWrap(false);
    // The items vector owns the views, while pool holds plain pointers in display order. Growing
    // the vector moves the owners but not the views on the heap, so the pool's pointers stay
    // valid.
    _kit->items.push_back(std::make_unique<GalleryListItem>(*item, *text));
    _kit->pool.push_back(_kit->items.back().get());
  }
  _kit->listRow = row;
  _kit->list = std::make_unique<DynamicList<GalleryListItem>>(_kit->pool, 20);
  _kit->list->Initialize(0, 0);
  _kit->ShowList();
  // The two buttons frame the row with 10 to spare on each side: -470 to -380, the row from -370
  // to 370, then 380 to 470.
  Button* back = SmallButton(*card, "ListBack", "<", -425, 253, 90, "#FF9F43");
  Button* forward = SmallButton(*card, "ListForward", ">", 425, 253, 90, "#FF9F43");
  _kit->subscriptions += back->OnClick.Subscribe([this] {
    if (_kit->list->FromEndToStart()) _kit->ShowList();
  });
  _kit->subscriptions += forward->OnClick.Subscribe([this] {
    if (_kit->list->FromStartToEnd()) _kit->ShowList();
  });
}

}  // namespace gallery
