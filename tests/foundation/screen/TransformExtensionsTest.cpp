// Each helper changes one property and keeps the others.
#include <gtest/gtest.h>

#include "engine/ui/Node.h"
#include "foundation/screen/TransformExtensions.h"

using engine::Node;
using engine::Vector2;
using engine::Vector3;

namespace {

// The child's numbers all differ, so a helper that writes the wrong coordinate shows up in the
// checks.
struct Fixture {
  Node parent{"parent"};
  Node* n;
  Fixture() {
    parent.SetSizeDelta({400, 200});
    n = parent.CreateChild("n");
    n->SetAnchors({0.1f, 0.2f}, {0.3f, 0.4f});
    n->SetAnchoredPosition({5, 6});
    n->SetSizeDelta({70, 80});
    n->SetLocalScale({2, 3, 4});
  }
};

// The steps build on each other without a reset, so a check also covers what earlier calls left
// behind: the y of 6 must survive the first call, and the x of 50 the second.
TEST(TransformExtensions, OneCoordinateAtATime) {
  Fixture f;
  TransformExtensions::SetAnchorPositionX(*f.n, 50);
  EXPECT_EQ(f.n->AnchoredPosition(), Vector2(50, 6));
  TransformExtensions::SetAnchorPositionY(*f.n, -7);
  EXPECT_EQ(f.n->AnchoredPosition(), Vector2(50, -7));
  TransformExtensions::SetAnchorMinX(*f.n, 0);
  TransformExtensions::SetAnchorMaxY(*f.n, 1);
  EXPECT_EQ(f.n->AnchorMin(), Vector2(0, 0.2f));
  EXPECT_EQ(f.n->AnchorMax(), Vector2(0.3f, 1));
  // Writes the x of both anchors at once; their y values, 0.2 and 1, stay apart until the matching
  // call for y.
  TransformExtensions::SetAnchorMinMaxX(*f.n, 0.5f);
  EXPECT_EQ(f.n->AnchorMin(), Vector2(0.5f, 0.2f));
  EXPECT_EQ(f.n->AnchorMax(), Vector2(0.5f, 1));
  TransformExtensions::SetAnchorMinMaxY(*f.n, 0.25f);
  EXPECT_EQ(f.n->AnchorMin(), Vector2(0.5f, 0.25f));
  EXPECT_EQ(f.n->AnchorMax(), Vector2(0.5f, 0.25f));
  TransformExtensions::SetWidthDelta(*f.n, 11);
  TransformExtensions::SetHeightDelta(*f.n, 12);
  EXPECT_EQ(f.n->SizeDelta(), Vector2(11, 12));
}

TEST(TransformExtensions, PositionsAndScales) {
  Fixture f;
  // A scaled parent makes world and local numbers differ; without it a helper that mixed the two
  // up could still pass.
  f.parent.SetLocalScale({2, 2, 1});
  TransformExtensions::SetLocalPositionX(*f.n, 30);
  EXPECT_FLOAT_EQ(f.n->LocalPosition().x, 30);
  const float y = f.n->LocalPosition().y;
  TransformExtensions::SetPositionY(*f.n, 100);
  EXPECT_FLOAT_EQ(f.n->LocalPosition().y, 50) << "world y 100 is local 50 under a parent scaled by 2";
  EXPECT_FLOAT_EQ(f.n->LocalPosition().x, 30);
  (void)y;
  TransformExtensions::SetPositionX(*f.n, -40);
  EXPECT_FLOAT_EQ(f.n->Position().x, -40);
  // The 2D overloads put z at 1, so the fixture's z of 4 is not kept; SetScale below writes all
  // three axes.
  TransformExtensions::SetScale2D(*f.n, 5);
  EXPECT_EQ(f.n->LocalScale(), Vector3(5, 5, 1));
  TransformExtensions::SetScale2D(*f.n, 1, 2);
  EXPECT_EQ(f.n->LocalScale(), Vector3(1, 2, 1));
  TransformExtensions::SetScale(*f.n, 3);
  EXPECT_EQ(f.n->LocalScale(), Vector3(3, 3, 3));
  TransformExtensions::SetScale(*f.n, Vector3(1, 2, 3));
  EXPECT_EQ(f.n->LocalScale(), Vector3(1, 2, 3));
}

// A node's position is where its pivot sits, so changing the pivot alone would shift the
// rectangle. The helper moves the position by the pivot change times the size: from the centre to
// (0, 0) that is -0.5 * 100 = -50 and -0.5 * 50 = -25.
TEST(TransformExtensions, SetPivotKeepsTheRectangleInPlace) {
  Node parent("parent");
  parent.SetSizeDelta({400, 200});
  Node* n = parent.CreateChild("n");
  n->SetSizeDelta({100, 50});
  n->SetAnchoredPosition({10, 20});
  const Vector3 before = n->LocalPosition();
  TransformExtensions::SetPivot(n, {0, 0});
  const Vector3 after = n->LocalPosition();
  EXPECT_FLOAT_EQ(after.x - before.x, -50);
  EXPECT_FLOAT_EQ(after.y - before.y, -25);
  // The rectangle's corners did not move.
  EXPECT_FLOAT_EQ(after.x + n->GetRect().xMin(), before.x - 50);
  // With the pivot at the bottom, yMax is the full height of 50, so the top edge is at before.y -
  // 25 + 50.
  EXPECT_FLOAT_EQ(after.y + n->GetRect().yMax(), before.y + 25);
  // Stretched anchors: the same rule holds.
  Node* s = parent.CreateChild("s");
  // The stretched child is 400 wide like its parent. A pivot of 1 sits on the right edge, 200 from
  // the centre, and xMin is then -400, which leaves the left edge at -200.
  s->Stretch();
  TransformExtensions::SetPivot(s, {1, 1});
  EXPECT_FLOAT_EQ(s->LocalPosition().x, 200);
  EXPECT_FLOAT_EQ(s->LocalPosition().x + s->GetRect().xMin(), -200);
  TransformExtensions::SetPivot(nullptr, {0, 0});  // ignored
}

TEST(GraphicExtensions, SetAlphaKeepsTheColour) {
  Node n("n");
  auto* img = n.AddComponent<engine::Image>();
  img->SetColor(engine::Color(0.1f, 0.2f, 0.3f, 1));
  GraphicExtensions::SetAlpha(*img, 0.4f);
  EXPECT_EQ(img->GetColor(), engine::Color(0.1f, 0.2f, 0.3f, 0.4f));
}

}  // namespace
