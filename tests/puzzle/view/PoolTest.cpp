/*
 * Exercises the pool of tile objects: how many copies it makes, when it makes them and which it
 * hands out again. Prewarm and the constructor make copies ahead of use, SpawnAtParent takes a
 * free one or makes another, and ClearAll takes the spawned ones back. CopiesMade only counts
 * upwards, so it shows whether a spawn reused a copy.
 */
#include <gtest/gtest.h>

#include "tests/puzzle/view/BoardFixture.h"

namespace {

using Pool = MonoPoolableItem<CellItemGo>::Pool;

struct PoolFixture {
  PoolFixture() {
    root = ui.CreateRoot("Root");
    a = root->CreateChild("A");
    c = root->CreateChild("C");
    // The prefab is the source of the pool's copies and is kept inactive. A test declares its
    // fixture before the pool, so the prefab outlives the pool.
    prefab = CellItemGo::Build(*root, CellBackgroundView{});
    prefab->GetNode().SetActive(false);
  }
  engine::UiSystem ui;
  engine::Node* root;
  engine::Node* a;
  engine::Node* c;
  CellItemGo* prefab;
};

TEST(CellPool, StartsWithSixtyFiveAndGrowsOneAtATime) {
  PoolFixture f;
  Pool pool(*f.prefab);
  EXPECT_EQ(pool.NumTotal(), 65u);
  EXPECT_EQ(pool.CopiesMade(), 65u);
  for (int i = 0; i < 70; ++i) ASSERT_NE(pool.SpawnAtParent(*f.a), nullptr);
  EXPECT_EQ(pool.NumActive(), 70u);
  EXPECT_EQ(pool.CopiesMade(), 70u) << "five more, made when none was free";
  EXPECT_EQ(f.a->ChildCount(), 70u);
}

TEST(CellPool, PrewarmedToTheBoardMakesNoCopyWhileSpawning) {
  PoolFixture f;
  Pool pool(*f.prefab);
  pool.Prewarm(180);
  EXPECT_EQ(pool.CopiesMade(), 180u);
  for (int i = 0; i < 180; ++i) pool.SpawnAtParent(*f.a);
  EXPECT_EQ(pool.CopiesMade(), 180u);
  pool.Prewarm(100);
  EXPECT_EQ(pool.CopiesMade(), 180u) << "never shrinks or over-makes";
}

TEST(CellPool, ClearAllTakesEverythingBackAndSpawningReusesIt) {
  PoolFixture f;
  Pool pool(*f.prefab, 4);
  std::vector<CellItemGo*> first;
  for (int i = 0; i < 3; ++i) {
    first.push_back(pool.SpawnAtParent(*f.a));
    // Switched on by hand so that ClearAll has something to switch off.
    first.back()->GetNode().SetActive(true);
  }
  pool.ClearAll();
  EXPECT_EQ(pool.NumActive(), 0u);
  for (CellItemGo* go : first) EXPECT_FALSE(go->GetNode().ActiveSelf());
  CellItemGo* again = pool.SpawnAtParent(*f.c);
  EXPECT_EQ(pool.CopiesMade(), 4u);
  EXPECT_EQ(again->GetNode().Parent(), f.c) << "moved to the parent asked for";
  EXPECT_TRUE(pool.IsActive(again));
}

TEST(CellPool, ADestroyedObjectIsNeverHandedOut) {
  PoolFixture f;
  Pool pool(*f.prefab, 2);
  CellItemGo* x = pool.SpawnAtParent(*f.a);
  CellItemGo* y = pool.SpawnAtParent(*f.c);
  // ClearAll leaves y under the node C, which is why destroying C below destroys y although the
  // pool counts it as free.
  pool.ClearAll();
  f.c->Destroy();  // takes y with it (no UI frame: at once)
  f.ui.EndFrame();
  // Of the two copies only x is left. The two spawns after it must each make a copy, giving 2 + 2
  // = 4.
  EXPECT_EQ(pool.SpawnAtParent(*f.a), x);
  for (int i = 0; i < 2; ++i) {
    CellItemGo* got = pool.SpawnAtParent(*f.a);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetNode().Parent(), f.a);
  }
  EXPECT_EQ(pool.CopiesMade(), 4u) << "the destroyed copy is replaced, not handed out";
  (void)y;
}

}  // namespace
