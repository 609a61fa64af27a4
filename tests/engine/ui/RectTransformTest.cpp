// Rect-transform maths against hand-computed tables.
#include <gtest/gtest.h>

#include "engine/ui/Node.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Edges of an axis-aligned box with y running up: (x0, y0) is the bottom-left corner and (x1, y1)
// the top-right.
struct Corners {
  float x0, y0, x1, y1;
};

// Child corners in the parent's space: local position plus the child's own rect.
Corners InParent(const Node& n) {
  // The rect is measured from the node's own pivot and the local position says where that pivot
  // lies, so their sum gives the edges. For the bottom-left row, (-190, -80) plus a rect of (0,
  // 0)..(100, 50) gives (-190, -80)..(-90, -30). Scale and rotation are left out, so this suits
  // only nodes without either.
  const Vector3 p = n.LocalPosition();
  const Rect& r = n.GetRect();
  return {p.x + r.xMin(), p.y + r.yMin(), p.x + r.xMax(), p.y + r.yMax()};
}

// One row of the table: the inputs for a child, then the expected results. Rows are filled by
// position, so the order of the fields must match the order of the values below. The rule text is
// printed when a check fails and tells which row it was.
struct RectCase {
  const char* rule;
  Vector2 anchorMin, anchorMax, pivot, position, size;
  // Where the child's pivot lands, measured from the centre of the parent.
  Vector2 expectLocal;
  Corners expect;
};

// Parent: 400 x 200 around its centre, so its rect is (-200,-100)..(200,100).
const RectCase kRectCases[] = {
    {"centre anchors: pivot sits at the anchor plus the anchored position",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     {0, 0},
     {-50, -25, 50, 25}},
    {"bottom-left anchor and pivot: offset from the parent's corner",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {100, 50},
     {-190, -80},
     {-190, -80, -90, -30}},
    {"top-right anchor and pivot: negative position moves inward",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -20},
     {100, 50},
     {190, 80},
     {90, 30, 190, 80}},
    {"full stretch: size delta shrinks the parent's span",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-20, -40},
     {0, 0},
     {-190, -80, 190, 80}},
    {"top stretch with top pivot: a bar hanging 10 below the top edge",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, -10},
     {0, 60},
     {0, 90},
     {-200, 30, 200, 90}},
    {"pivot top-left at a centre anchor: the rect hangs right and down",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 1},
     {0, 0},
     {100, 50},
     {0, 0},
     {0, -50, 100, 0}},
    {"partial anchors: span from 25%..75% wide, 0..50% high, plus delta",
     {0.25f, 0},
     {0.75f, 0.5f},
     {0.5f, 0.5f},
     {5, 5},
     {10, 0},
     {5, -45},
     {-100, -95, 110, 5}},
};

class RectTransformTest : public ::testing::TestWithParam<RectCase> {};

// The partial-anchor row shows the sum. Anchors at 25% and 75% of 400 lie at x -100 and 100, a
// span of 200, and the delta of 10 makes the width 210. The anchors are centred at (0, -50), so
// the position (5, 5) puts the pivot at (5, -45). Half the width to each side gives x -100..110,
// and half the height of 100 gives y -95..5.
TEST_P(RectTransformTest, ChildRectFollowsAnchorsPivotAndOffsets) {
  const RectCase& c = GetParam();
  Node parent("parent");
  parent.SetSizeDelta({400, 200});
  Node* child = parent.CreateChild("child");
  child->SetAnchors(c.anchorMin, c.anchorMax);
  child->SetPivot(c.pivot);
  child->SetAnchoredPosition(c.position);
  child->SetSizeDelta(c.size);
  const Vector3 lp = child->LocalPosition();
  EXPECT_FLOAT_EQ(lp.x, c.expectLocal.x) << c.rule;
  EXPECT_FLOAT_EQ(lp.y, c.expectLocal.y) << c.rule;
  const Corners got = InParent(*child);
  EXPECT_FLOAT_EQ(got.x0, c.expect.x0) << c.rule;
  EXPECT_FLOAT_EQ(got.y0, c.expect.y0) << c.rule;
  EXPECT_FLOAT_EQ(got.x1, c.expect.x1) << c.rule;
  EXPECT_FLOAT_EQ(got.y1, c.expect.y1) << c.rule;
}

// Turns each row into a test of its own, so one wrong rule does not hide the others.
INSTANTIATE_TEST_SUITE_P(Table, RectTransformTest, ::testing::ValuesIn(kRectCases));

TEST(RectTransform, OffsetsAreTheCornersRelativeToTheAnchors) {
  Node parent("parent");
  parent.SetSizeDelta({400, 200});
  Node* child = parent.CreateChild("child");
  child->Stretch();
  // The lower-left corner is counted from the lower-left anchor: -200 + 10 = -190 and -100 + 20 =
  // -80.
  child->SetOffsetMin({10, 20});
  // The upper-right corner is counted from the upper-right anchor, so insets are negative: 200 -
  // 30 = 170 and 100 - 40 = 60. Setting it must leave the other corner where the call before put
  // it.
  child->SetOffsetMax({-30, -40});
  const Corners got = InParent(*child);
  EXPECT_FLOAT_EQ(got.x0, -190);
  EXPECT_FLOAT_EQ(got.y0, -80);
  EXPECT_FLOAT_EQ(got.x1, 170);
  EXPECT_FLOAT_EQ(got.y1, 60);
  EXPECT_EQ(child->OffsetMin(), Vector2(10, 20));
  EXPECT_EQ(child->OffsetMax(), Vector2(-30, -40));
  // Resizing the parent keeps the insets.
  parent.SetSizeDelta({600, 300});
  // The parent now spans (-300, -150)..(300, 150). The same insets give -300 + 10 = -290, 300 - 30
  // = 270 and 150 - 40 = 110.
  const Corners wider = InParent(*child);
  EXPECT_FLOAT_EQ(wider.x0, -290);
  EXPECT_FLOAT_EQ(wider.x1, 270);
  EXPECT_FLOAT_EQ(wider.y1, 110);
}

// A chain of root, a and b, where a doubles the scale and b halves it. The two cancel out, so b
// has a world scale of 1 and keeps its size of 20, while its offset inside a is still doubled. The
// pointers refer to children of the root member.
struct Nested {
  Node root{"root"};
  Node* a;
  Node* b;
  Nested() {
    root.SetSizeDelta({400, 200});
    a = root.CreateChild("a");
    a->SetAnchoredPosition({50, 0});
    a->SetSizeDelta({100, 100});
    a->SetLocalScale({2, 2, 1});
    b = a->CreateChild("b");
    b->SetAnchoredPosition({10, 10});
    b->SetSizeDelta({20, 20});
    b->SetLocalScale({0.5f, 0.5f, 1});
  }
};

TEST(RectTransform, NestedScaleMultipliesDownTheTree) {
  Nested t;
  const Vector3 p = t.b->Position();
  EXPECT_FLOAT_EQ(p.x, 70);  // 50 + 2 * 10
  EXPECT_FLOAT_EQ(p.y, 20);
  Vector2 c[4];
  t.b->GetWorldCorners(c);
  // Corner 0 is the bottom-left and corner 2 the top-right, each 10 away from the centre at (70,
  // 20).
  EXPECT_FLOAT_EQ(c[0].x, 60);  // half of 20, scaled by 0.5 then 2
  EXPECT_FLOAT_EQ(c[0].y, 10);
  EXPECT_FLOAT_EQ(c[2].x, 80);
  EXPECT_FLOAT_EQ(c[2].y, 30);
  EXPECT_FLOAT_EQ(t.b->LossyScale().x, 1);
}

TEST(RectTransform, RotationTurnsChildrenAboutThePivot) {
  Nested t;
  t.a->SetRotation(90);
  const Vector3 p = t.b->Position();
  // The offset (10, 10) is first doubled by the scale of a, then turned to (-20, 20) and added to
  // a at (50, 0). The checks allow a small error because the turn goes through sine and cosine.
  EXPECT_NEAR(p.x, 30, 1e-4);  // 50 + rotate90(20, 20) = 50 - 20
  EXPECT_NEAR(p.y, 20, 1e-4);
}

TEST(RectTransform, ChildToParentPointTransforms) {
  Nested t;
  // Goes up two levels: (10, 10) halved is (5, 5), plus b's offset is (15, 15) in a; doubled that
  // is (30, 30), plus a's offset is (80, 30) in root.
  const Vector2 inRoot = t.b->TransformPointTo({10, 10}, t.root);
  EXPECT_FLOAT_EQ(inRoot.x, 80);
  EXPECT_FLOAT_EQ(inRoot.y, 30);
  const Vector2 inA = t.b->TransformPointTo({10, 10}, *t.a);
  EXPECT_FLOAT_EQ(inA.x, 15);  // b sits at (10,10) in a, its point is scaled by 0.5
  EXPECT_FLOAT_EQ(inA.y, 15);
  const Vector2 back = t.b->InverseTransformPoint(t.b->TransformPoint({3, -4}));
  EXPECT_NEAR(back.x, 3, 1e-4);
  EXPECT_NEAR(back.y, -4, 1e-4);
}

TEST(RectTransform, ReparentingKeepsTheWorldPlaceAndSize) {
  UiSystem ui;
  Node* root = ui.CreateRoot("root");
  root->SetSizeDelta({400, 200});
  Node* a = root->CreateChild("a");
  a->SetAnchoredPosition({50, 0});
  a->SetLocalScale({2, 2, 1});
  a->SetRotation(30);
  Node* b = a->CreateChild("b");
  b->SetAnchoredPosition({10, 10});
  b->SetSizeDelta({20, 20});
  b->SetLocalScale({0.5f, 0.5f, 1});
  Vector2 before[4];
  b->GetWorldCorners(before);
  // The second argument asks to keep the world place, so position, scale and rotation must be
  // worked out anew for the other parent.
  ASSERT_TRUE(b->SetParent(root, true));
  EXPECT_EQ(b->Parent(), root);
  Vector2 after[4];
  b->GetWorldCorners(after);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(after[i].x, before[i].x, 1e-3) << "corner " << i;
    EXPECT_NEAR(after[i].y, before[i].y, 1e-3) << "corner " << i;
  }
  // What a contributed moves into the node itself: scale 2 * 0.5 = 1, and the rotation of 30 that
  // was inherited before.
  EXPECT_NEAR(b->LocalScale().x, 1, 1e-5);
  EXPECT_NEAR(b->Rotation(), 30, 1e-5);
  // Without keeping the world place the local values stay.
  ASSERT_TRUE(b->SetParent(a, false));
  // The local scale is still 1, though under a it now stands for a world scale of 2. This is the
  // difference from the call above, which rewrote the local values.
  EXPECT_NEAR(b->LocalScale().x, 1, 1e-5);
  EXPECT_EQ(b->Parent(), a);
}

TEST(RectTransform, ReparentingUnderItsOwnChildIsRefused) {
  UiSystem ui;
  Node* root = ui.CreateRoot("root");
  Node* a = root->CreateChild("a");
  Node* b = a->CreateChild("b");
  // Accepting either call would make the tree a loop, and walks up to the root would not end. The
  // refusal is a false return, and the old parent stays in place.
  EXPECT_FALSE(a->SetParent(b));
  EXPECT_FALSE(a->SetParent(a));
  EXPECT_EQ(a->Parent(), root);
}

TEST(RectTransform, SiblingOrderMovesWithinTheParent) {
  Node root("root");
  Node* a = root.CreateChild("a");
  Node* b = root.CreateChild("b");
  Node* c = root.CreateChild("c");
  // The order is now c, a, b: the moved child takes the slot and the others shift along.
  c->SetSiblingIndex(0);
  EXPECT_EQ(root.Child(0), c);
  EXPECT_EQ(root.Child(1), a);
  a->SetSiblingIndex(1000);  // past the end: last
  EXPECT_EQ(root.Child(2), a);
  EXPECT_EQ(b->SiblingIndex(), 1);
  // A negative index is held at 0, just as one past the end is held at the last slot, so the order
  // ends as b, c, a.
  b->SetSiblingIndex(-5);
  EXPECT_EQ(b->SiblingIndex(), 0);
}

TEST(RectTransform, SettingLocalAndWorldPositionMovesThePivotThere) {
  Node root("root");
  root.SetSizeDelta({400, 200});
  root.SetLocalScale({2, 2, 1});
  Node* c = root.CreateChild("c");
  c->SetAnchors({0, 0}, {0, 0});
  c->SetLocalPosition({30, 40, 5});
  EXPECT_EQ(c->AnchoredPosition(), Vector2(230, 140));  // the anchor sits at (-200, -100)
  EXPECT_FLOAT_EQ(c->LocalPosition().z, 5);
  // World coordinates are divided by the root scale of 2, so (100, 50) becomes (50, 25) locally.
  c->SetPosition({100, 50, 0});
  EXPECT_FLOAT_EQ(c->LocalPosition().x, 50);
  EXPECT_FLOAT_EQ(c->LocalPosition().y, 25);
}

TEST(RectTransform, ActiveInHierarchyFollowsTheParents) {
  Node root("root");
  Node* a = root.CreateChild("a");
  Node* b = a->CreateChild("b");
  a->SetActive(false);
  // The node's own flag is untouched by the parent. Only ActiveInHierarchy takes the ancestors
  // into account, so b comes back on its own once a is active again.
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_FALSE(b->ActiveInHierarchy());
  a->SetActive(true);
  EXPECT_TRUE(b->ActiveInHierarchy());
}

TEST(RectTransform, FindWalksPathsOfNames) {
  Node root("root");
  Node* panel = root.CreateChild("Panel");
  Node* title = panel->CreateChild("Title");
  // The path starts at the children, so the name of the node being searched is not part of it.
  // Path() below does include the root name, so its result cannot be handed back to root.Find as
  // it is.
  EXPECT_EQ(root.Find("Panel/Title"), title);
  EXPECT_EQ(root.Find("Panel/Missing"), nullptr);
  // Finds a grandchild by its bare name, with no need to give the levels between.
  EXPECT_EQ(root.FindDeep("Title"), title);
  EXPECT_EQ(title->Path(), "root/Panel/Title");
}

}  // namespace
