// Component hooks: OnEnable, Start, Update, OnDisable and OnDestroy in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

struct Log {
  std::vector<std::string> lines;
};

class Probe : public Component {
 public:
  Probe(Log& log, std::string name) : _log(log), _name(std::move(name)) {}
  void OnEnable() override { _log.lines.push_back(_name + ".OnEnable"); }
  void OnDisable() override { _log.lines.push_back(_name + ".OnDisable"); }
  void Start() override { _log.lines.push_back(_name + ".Start"); }
  void Update(float) override { _log.lines.push_back(_name + ".Update"); }
  void OnDestroy() override { _log.lines.push_back(_name + ".OnDestroy"); }

 private:
  Log& _log;
  std::string _name;
};

using Lines = std::vector<std::string>;

TEST(ComponentLifecycle, EnableStartUpdateInOrder) {
  Log log;  // outlives the UI, whose teardown still logs
  UiSystem ui;
  Node* n = ui.CreateRoot("n");
  n->AddComponent<Probe>(log, "p");
  EXPECT_EQ(log.lines, Lines{"p.OnEnable"});
  ui.Update(0.016f);
  ui.Update(0.016f);
  EXPECT_EQ(log.lines, (Lines{"p.OnEnable", "p.Start", "p.Update", "p.Update"}));
}

TEST(ComponentLifecycle, DeactivatingAParentDisablesTheSubtree) {
  Log log;  // outlives the UI, whose teardown still logs
  UiSystem ui;
  Node* root = ui.CreateRoot("root");
  Node* child = root->CreateChild("child");
  child->AddComponent<Probe>(log, "c");
  ui.Update(0);
  log.lines.clear();
  root->SetActive(false);
  ui.Update(0);
  EXPECT_EQ(log.lines, Lines{"c.OnDisable"}) << "no update while inactive";
  log.lines.clear();
  child->SetActive(false);
  root->SetActive(true);
  EXPECT_TRUE(log.lines.empty()) << "the child itself is still off";
  child->SetActive(true);
  ui.Update(0);
  EXPECT_EQ(log.lines, (Lines{"c.OnEnable", "c.Update"})) << "Start ran only once";
}

TEST(ComponentLifecycle, DestroyHappensAtTheEndOfTheFrame) {
  Log log;  // outlives the UI, whose teardown still logs
  UiSystem ui;
  Node* root = ui.CreateRoot("root");
  Node* child = root->CreateChild("child");
  child->AddComponent<Probe>(log, "c");
  const LifetimeHandle handle = child->Handle();
  ui.Update(0);
  log.lines.clear();
  child->Destroy();
  EXPECT_EQ(log.lines, Lines{"c.OnDisable"});
  EXPECT_TRUE(handle.IsAlive());
  ui.Update(0);
  EXPECT_EQ(log.lines, Lines{"c.OnDisable"}) << "a dying node gets no updates";
  ui.EndFrame();
  EXPECT_EQ(log.lines, (Lines{"c.OnDisable", "c.OnDestroy"}));
  EXPECT_FALSE(handle.IsAlive()) << "tweens holding the node's handle stop";
  EXPECT_EQ(root->ChildCount(), 0u);
}

TEST(ComponentLifecycle, AChildDestroyedBeforeItsParentInOneFrameGoesOnceWithIt) {
  Log log;
  UiSystem ui;
  Node* root = ui.CreateRoot("root");
  Node* parent = root->CreateChild("parent");
  Node* child = parent->CreateChild("child");
  child->AddComponent<Probe>(log, "c");
  log.lines.clear();
  child->Destroy();
  parent->Destroy();  // the parent goes first, the child's queued entry must not be read after
  ui.EndFrame();
  EXPECT_EQ(log.lines, (Lines{"c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(root->ChildCount(), 0u);
}

TEST(ComponentLifecycle, DestroyingANodeUnderAnInactiveParentNeverEnablesIt) {
  Log log;
  UiSystem ui;
  Node* root = ui.CreateRoot("root");
  Node* hidden = root->CreateChild("hidden");
  Node* pooled = hidden->CreateChild("pooled");
  pooled->CreateChild("part")->AddComponent<Probe>(log, "part");
  hidden->SetActive(false);
  log.lines.clear();
  pooled->Destroy();
  ui.EndFrame();
  EXPECT_EQ(log.lines, Lines{"part.OnDestroy"});
}

TEST(ComponentLifecycle, DisablingAComponentStopsOnlyIt) {
  Log log;  // outlives the UI, whose teardown still logs
  UiSystem ui;
  Node* n = ui.CreateRoot("n");
  auto* a = n->AddComponent<Probe>(log, "a");
  n->AddComponent<Probe>(log, "b");
  ui.Update(0);
  log.lines.clear();
  a->SetEnabled(false);
  ui.Update(0);
  EXPECT_EQ(log.lines, (Lines{"a.OnDisable", "b.Update"}));
}

TEST(ComponentLifecycle, AComponentAddedDuringUpdateStartsNextFrame) {
  Log log;  // outlives the UI, whose teardown still logs
  UiSystem ui;
  struct Spawner : Component {
    Log* log;
    bool done = false;
    void Update(float) override {
      if (done) return;
      done = true;
      GetNode().AddComponent<Probe>(*log, "late");
    }
  };
  Node* n = ui.CreateRoot("n");
  n->AddComponent<Spawner>()->log = &log;
  ui.Update(0);
  EXPECT_EQ(log.lines, Lines{"late.OnEnable"});
  ui.Update(0);
  EXPECT_EQ(log.lines, (Lines{"late.OnEnable", "late.Start", "late.Update"}));
}

}  // namespace

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace {

// Children go before their parent's components: a button tinting a child's picture must not
// reach for it on its own way out.
TEST(ComponentLifecycle, AButtonWhoseTargetSitsOnAChildGoesWithItsTreeSafely) {
  auto ui = std::make_unique<engine::UiSystem>();
  engine::Node* button = ui->CreateRoot("Button");
  auto* face = button->CreateChild("Face")->AddComponent<engine::Image>();
  auto* b = button->AddComponent<engine::Button>();
  b->SetTargetGraphic(face);
  b->SetInteractable(false);
  EXPECT_EQ(face->StateTint(), b->disabledTint);
  ui.reset();  // under the address sanitizer a touch of the freed picture fails here
  SUCCEED();
}

}  // namespace
