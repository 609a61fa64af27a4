// Layout groups, the content-size fitter, the recycled list and the pool of template copies.
#include <gtest/gtest.h>

#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Top-left corner of a child in its parent's top-left based space (x right, y down).
Vector2 TopLeft(const Node& child) {
  // The child must have a parent, so a root cannot be passed. The local position is that of the
  // child's pivot, and adding the rectangle's edge to it gives the corner. For a centred 280 x 40
  // child at (0, 210) in a centred 300 x 500 parent, x is 0 - 140 + 150 = 10 and y is 250 - (210 +
  // 20) = 20.
  const Node& p = *child.Parent();
  const Vector3 lp = child.LocalPosition();
  const Rect& r = child.GetRect();
  return {lp.x + r.xMin() - p.GetRect().xMin(), p.GetRect().yMax() - (lp.y + r.yMax())};
}

// Padding is given as left, right, top, bottom. The second child starts at 20 + 40 + 5 = 65, and
// the width is 300 - 10 - 10 = 280. The preferred height is 20 + 40 + 5 + 60 = 125, so the hidden
// child adds neither height nor spacing. Once shown it lands at 65 + 60 + 5 = 130.
TEST(Layout, VerticalGroupStacksChildrenWithPaddingAndSpacing) {
  UiSystem ui;
  Node* list = ui.CreateRoot("list");
  list->SetSizeDelta({300, 500});
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->padding = {10, 10, 20, 0};
  group->spacing = 5;
  group->childControlWidth = true;
  group->childForceExpandWidth = true;
  Node* a = list->CreateChild("a");
  a->SetSizeDelta({50, 40});
  Node* b = list->CreateChild("b");
  b->SetSizeDelta({50, 60});
  Node* hidden = list->CreateChild("hidden");
  hidden->SetActive(false);
  ui.Layout();
  EXPECT_EQ(TopLeft(*a), Vector2(10, 20));
  EXPECT_EQ(TopLeft(*b), Vector2(10, 65));
  EXPECT_FLOAT_EQ(a->RectSize().x, 280) << "widths follow the group";
  EXPECT_FLOAT_EQ(b->RectSize().y, 60) << "heights stay the children's own";
  EXPECT_EQ(group->PreferredSize(), Vector2(20, 125)) << "plain children ask for no width";
  // Nothing changed: the next layout step has nothing to do.
  ui.Layout();
  EXPECT_TRUE(ui.LastLayoutWasIdle());
  hidden->SetActive(true);
  hidden->SetSizeDelta({10, 10});
  ui.Layout();
  EXPECT_EQ(TopLeft(*hidden), Vector2(10, 130)) << "a child shown again takes its place";
}

// The row is 3 x 60 + 2 x 10 = 200 wide, so the third child starts at 50 + 2 x 70 = 190.
TEST(Layout, HorizontalGroupCentresItsRow) {
  UiSystem ui;
  Node* row = ui.CreateRoot("row");
  row->SetSizeDelta({300, 100});
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  group->spacing = 10;
  group->childAlignment = TextAnchor::MiddleCenter;
  for (int i = 0; i < 3; ++i) row->CreateChild(std::to_string(i))->SetSizeDelta({60, 40});
  ui.Layout();
  EXPECT_EQ(TopLeft(*row->Child(0)), Vector2(50, 30));  // (300 - 200) / 2, (100 - 40) / 2
  EXPECT_EQ(TopLeft(*row->Child(2)), Vector2(190, 30));
}

// Child 4 is the second cell of the second row: x = 100 + 10 and y = 50 + 20. The children set no
// size and take the cell's. Three columns need 3 x 100 + 2 x 10 = 320, two rows 2 x 50 + 20 = 120.
TEST(Layout, GridPlacesCellsRowByRow) {
  UiSystem ui;
  Node* grid = ui.CreateRoot("grid");
  grid->SetSizeDelta({400, 400});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 20};
  g->constraintCount = 3;
  for (int i = 0; i < 5; ++i) grid->CreateChild(std::to_string(i));
  ui.Layout();
  EXPECT_EQ(TopLeft(*grid->Child(4)), Vector2(110, 70));
  EXPECT_EQ(grid->Child(4)->RectSize(), Vector2(100, 50));
  EXPECT_EQ(g->PreferredSize(), Vector2(320, 120));
}

TEST(Layout, ContentSizeFitterSizesANodeToItsGroup) {
  UiSystem ui;
  Node* root = ui.CreateRoot("root");
  root->SetSizeDelta({1000, 1000});
  Node* box = root->CreateChild("box");
  auto* group = box->AddComponent<VerticalLayoutGroup>();
  // The height is the top and bottom padding plus the children: 10 + 30 + 10 = 50, then 80 with
  // the second child.
  group->padding = {0, 0, 10, 10};
  auto* fitter = box->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  box->CreateChild("a")->SetSizeDelta({10, 30});
  ui.Layout();
  EXPECT_FLOAT_EQ(box->RectSize().y, 50);
  box->CreateChild("b")->SetSizeDelta({10, 30});
  ui.Layout();
  EXPECT_FLOAT_EQ(box->RectSize().y, 80) << "a new child grows the box";
}

// Angles run counter-clockwise from the right, so 90 is straight up and a step of -90 goes
// clockwise. Were the hidden child counted, the last one would sit at -90 degrees, at (0, -100),
// instead of at (100, 0).
TEST(Layout, RadialLayoutPlacesTheShownChildrenOnACircleFromTheStartAngle) {
  UiSystem ui;
  Node* ring = ui.CreateRoot("ring");
  ring->SetSizeDelta({400, 400});
  auto* radial = ring->AddComponent<RadialLayout>();
  radial->radius = 100;
  radial->step = -90;
  for (int i = 0; i < 3; ++i) ring->CreateChild(std::to_string(i))->SetSizeDelta({10, 10});
  ring->Child(1)->SetActive(false);  // a hidden child takes no place on the circle
  radial->SetStartAngle(90);
  ui.Layout();
  const Vector2 first = ring->Child(0)->AnchoredPosition(), second = ring->Child(2)->AnchoredPosition();
  EXPECT_NEAR(first.x, 0, 1e-3);
  EXPECT_NEAR(first.y, 100, 1e-3);
  EXPECT_NEAR(second.x, 100, 1e-3);  // 90 degrees on, clockwise
  EXPECT_NEAR(second.y, 0, 1e-3);
  radial->SetStartAngle(180);
  ui.Layout();
  EXPECT_NEAR(ring->Child(0)->AnchoredPosition().x, -100, 1e-3);
  EXPECT_NEAR(ring->Child(2)->AnchoredPosition().y, 100, 1e-3);
}

// A 500-high window over 1000 rows of 100 each. The callbacks given to the list capture this, so a
// scene must not be copied or moved once built.
struct ListScene {
  UiSystem ui;
  Node* view;
  Node* content;
  ScrollRect* scroll;
  RecycledList* list;
  int made = 0;
  std::vector<int> bound;
  ListScene() {
    view = ui.CreateRoot("view");
    view->SetSizeDelta({400, 500});
    scroll = view->AddComponent<ScrollRect>();
    content = view->CreateChild("content");
    // Anchored to the parent's top edge with its pivot at the top, so a positive y means scrolled
    // down by that much and row i sits at -100 x i.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 0});
    scroll->content = content;
    list = view->AddComponent<RecycledList>();
    list->rowHeight = 100;
    list->spacing = 0;
    list->paddingTop = 0;
    list->paddingBottom = 0;
    list->Setup(
        scroll,
        [this](Node& parent) {
          ++made;
          return parent.CreateChild("row");
        },
        [this](Node&, int index) { bound.push_back(index); });
    // This alone makes the first rows and sets the content's height; the test below checks both
    // before any update.
    list->SetCount(1000);
  }
};

TEST(RecycledList, MakesAScreenfulOfRowsAndReusesThem) {
  ListScene s;
  EXPECT_FLOAT_EQ(s.content->RectSize().y, 100000);
  EXPECT_EQ(s.made, 6) << "rows 0..5 touch a 500-high window";
  s.bound.clear();
  // The window now covers 250 to 750, which rows 2 to 7 touch. Rows 0 and 1 have left it, so their
  // two nodes can be bound again as 6 and 7, and the second update must bind nothing more.
  s.content->SetAnchoredPosition({0, 250});  // scrolled by two and a half rows
  s.ui.Update(0);
  s.ui.Update(0);
  EXPECT_EQ(s.made, 6) << "no new rows while scrolling";
  EXPECT_EQ(s.bound, (std::vector<int>{6, 7})) << "only rows that came into view are bound";
  for (size_t i = 0; i < s.list->RowNodes(); ++i) {
    Node* row = s.content->Child(i);
    const int index = s.list->IndexOf(row);
    // A negative index means the node shows no row at the moment.
    if (index < 0) continue;
    EXPECT_FLOAT_EQ(row->AnchoredPosition().y, -100.0f * index);
    EXPECT_TRUE(index >= 2 && index <= 7) << index;
  }
  s.content->SetAnchoredPosition({0, 100000 - 500});
  s.ui.Update(0);
  EXPECT_EQ(s.made, 6);
  // The list shrinks while scrolled to its far end, so the rows on show no longer exist; back at
  // the top just three nodes may be active.
  s.list->SetCount(3);
  s.content->SetAnchoredPosition({0, 0});
  s.ui.Update(0);
  int shown = 0;
  for (size_t i = 0; i < s.content->ChildCount(); ++i) shown += s.content->Child(i)->ActiveSelf() ? 1 : 0;
  EXPECT_EQ(shown, 3);
}

TEST(ScrollRect, PullsBackAfterDraggingPastTheTop) {
  ListScene s;
  s.content->SetAnchoredPosition({0, -120});  // pulled down past the top
  // Sixty steps of a sixtieth make one second, in which the 120 units must shrink to within half a
  // unit.
  for (int i = 0; i < 60; ++i) s.ui.Update(1 / 60.0f);
  EXPECT_NEAR(s.content->AnchoredPosition().y, 0, 0.5f);
  s.content->SetAnchoredPosition({0, 10});  // inside the range: stays
  // Speed left over from the pull back could otherwise move the content away from 10.
  s.scroll->StopMovement();
  for (int i = 0; i < 10; ++i) s.ui.Update(1 / 60.0f);
  EXPECT_FLOAT_EQ(s.content->AnchoredPosition().y, 10);
}

TEST(NodePool, HandsOutCopiesAndTakesThemBack) {
  UiSystem ui;
  Node* root = ui.CreateRoot("root");
  Node* board = root->CreateChild("board");
  int made = 0;
  NodePool pool([&](Node& parent) {
    ++made;
    return parent.CreateChild("tile");
  });
  // The spare copies are made under root, so Spawn has to move them to the board. With three
  // ready, the fourth spawn is the first to make one.
  pool.Prewarm(*root, 3);
  EXPECT_EQ(made, 3);
  Node* a = pool.Spawn(*board);
  Node* b = pool.Spawn(*board);
  EXPECT_EQ(a->Parent(), board);
  EXPECT_TRUE(a->ActiveSelf());
  pool.Spawn(*board);
  pool.Spawn(*board);
  EXPECT_EQ(made, 4) << "a copy is made only when none is free";
  pool.Despawn(b);
  EXPECT_FALSE(b->ActiveSelf());
  // All the other copies are in use, so the one just returned is the only candidate.
  EXPECT_EQ(pool.Spawn(*board), b);
  pool.DespawnAll();
  EXPECT_EQ(pool.ActiveCount(), 0u);
  EXPECT_EQ(pool.FreeCount(), 4u);
  // The copy is destroyed from outside while it lies free in the pool, which is not told. Of the
  // four spawns that follow, three get the remaining copies and one has to be made.
  const LifetimeHandle gone = a->Handle();
  a->Destroy();
  ui.EndFrame();
  EXPECT_FALSE(gone.IsAlive());
  for (int i = 0; i < 4; ++i) {
    Node* n = pool.Spawn(*board);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Parent(), board);
  }
  EXPECT_EQ(made, 5) << "the destroyed copy is replaced by a new one, never handed out";
}

// The fitter against a 400 x 300 parent, for every mode that sizes by the parent or by one side.
TEST(AspectRatioFitter, SizesTheNodeByItsMode) {
  using Mode = AspectRatioFitter::Mode;
  // FitInParent takes the largest size inside 400 x 300: ratio 2 gives 400 x 200, while ratio 1 at
  // full width would be 400 high, so it becomes 300 x 300. EnvelopeParent takes the smallest that
  // covers it: at ratio 2 full width gives a height of just 200, so it grows to 600 x 300. The two
  // control modes keep one side of the child's 100 x 40 and derive the other.
  const struct {
    Mode mode;
    float ratio;
    Vector2 size;
  } cases[] = {
      {Mode::FitInParent, 2, {400, 200}},     // the width limits
      {Mode::FitInParent, 1, {300, 300}},     // the height limits
      {Mode::EnvelopeParent, 2, {600, 300}},  // covers: the height is the parent's
      {Mode::EnvelopeParent, 1, {400, 400}},     {Mode::WidthControlsHeight, 4, {100, 25}},
      {Mode::HeightControlsWidth, 4, {160, 40}}, {Mode::None, 4, {100, 40}},
      {Mode::FitInParent, 0, {100, 40}},  // no ratio: left alone
  };
  for (const auto& c : cases) {
    UiSystem ui;
    Node* parent = ui.CreateRoot("parent");
    parent->SetSizeDelta({400, 300});
    Node* child = parent->CreateChild("child");
    child->SetSizeDelta({100, 40});
    auto* fitter = child->AddComponent<AspectRatioFitter>();
    fitter->SetAspectRatio(c.ratio);
    fitter->SetMode(c.mode);
    ui.Layout();
    EXPECT_EQ(child->RectSize(), c.size) << "mode " << static_cast<int>(c.mode) << ", ratio " << c.ratio;
  }
}

TEST(AspectRatioFitter, FollowsItsParentWhenThatChangesSize) {
  UiSystem ui;
  Node* parent = ui.CreateRoot("parent");
  parent->SetSizeDelta({400, 300});
  Node* child = parent->CreateChild("child");
  auto* fitter = child->AddComponent<AspectRatioFitter>();
  fitter->SetAspectRatio(2);
  fitter->SetMode(AspectRatioFitter::Mode::FitInParent);
  ui.Layout();
  // Only the parent changes here. The limit switches from its width, which gave 400 x 200, to its
  // height, which gives 200 x 100.
  parent->SetSizeDelta({400, 100});
  ui.Layout();
  EXPECT_EQ(child->RectSize(), Vector2(200, 100));
  EXPECT_EQ(child->AnchoredPosition(), Vector2(0, 0)) << "centred";
}

}  // namespace
