/*
 * Adds tiles to the hand panel and checks both the state that changes at once and the motion that
 * follows when the fixture runs time forward. Equal pictures are kept side by side, three of them
 * leave together, and the remaining tiles slide to close the gap. An event recorder turns the
 * panel's signals into a list of words, so tests can compare their exact order. Further tests
 * cover hint choice, undo order, the burn effect, the panel's side and hidden position, and the
 * loss wave.
 */
#include <gtest/gtest.h>

#include "puzzle/hand/HandSideChanger.h"
#include "tests/puzzle/rules/RulesFixture.h"

namespace {

// Tests create it after the preparing picks, so the log holds just the events of the step under
// test. The handlers capture this, so the object must stay where it was made. The three letters
// after "finished" stand for loose, collected and hint, with a dash for false.
struct HandEvents {
  std::vector<std::string> log;
  engine::SubscriptionBag subs;
  explicit HandEvents(TileHandPanel& h) {
    subs += h.OnCellCollected.Subscribe([this](CellItem* v) { log.push_back("out" + std::to_string(v->Cell->Id)); });
    subs += h.OnCellsCollected.Subscribe([this] { log.push_back("triple"); });
    subs += h.OnPlacesFull.Subscribe([this] { log.push_back("full"); });
    subs += h.OnCellNoDestroyCollect.Subscribe([this] { log.push_back("added"); });
    subs += h.OnCellsCollectAnimationStart.Subscribe([this] { log.push_back("vanish"); });
    subs += h.OnCellAddedFinished.Subscribe([this](bool loose, bool collected, bool hint) {
      log.push_back(std::string("finished") + (loose ? "L" : "-") + (collected ? "C" : "-") + (hint ? "H" : "-"));
    });
  }
};

// Board of the given ids, then those picked in order into the hand.
class HandTest : public HandFixture {
 public:
  void Setup(const std::vector<int>& board) { Build(Row(board)); }
  // Returns from inside the loop with the first view of that id, so the failure below is reached
  // only when there is none.
  CellItem* Add(int32_t id, bool fast = false, bool hint = false) {
    for (CellItem* v : ViewsOf(id)) {
      hand->AddCellItem(*v, fast, hint);
      return v;
    }
    ADD_FAILURE() << "no tile " << id;
    return nullptr;
  }
  ~HandTest() {
    renderer->DisposeField();
    hand->ClearPanel();
  }
};

// The new 0 goes in after the first 0, not at the end, so 0, 1, 2 becomes 0, 0, 1, 2. The
// displaced tile gets its new parent cell at once; the slide is its offset from that cell
// shrinking to 0 while time runs.
TEST(Hand, InsertsNextToEqualsAndSlidesTheRest) {
  HandTest f;
  f.Setup({0, 1, 2, 0, 5});
  for (int id : {0, 1, 2}) f.Add(id);
  f.Run(0.5f);
  CellItem* c = f.hand->CellItems()[2];
  HandEvents e(*f.hand);
  CellItem* a = f.Add(0);
  EXPECT_EQ(f.HandIds(), (std::vector<int32_t>{0, 0, 1, 2}));
  EXPECT_EQ(e.log, (std::vector<std::string>{"added"}));
  EXPECT_EQ(a->Cell->space, Cell::Space::Hand);
  EXPECT_FALSE(a->Collider->RaycastTarget());
  EXPECT_EQ(c->Transform->Parent()->Name(), "Cell3") << "C moved one cell right";
  f.Run(0.5f);
  EXPECT_EQ(e.log.back(), "finished---");
  EXPECT_NEAR(c->Transform->AnchoredPosition().x, 0, 0.01f);
}

// The triple leaves the data and sends its four events inside the add itself, before time moves;
// "finished" and "vanish" come later. The 2 goes from index 3 to index 1, and its place is checked
// after a second run so the slide has ended.
TEST(Hand, TripleLeavesInHandOrderAndTheRestSlides) {
  HandTest f;
  f.Setup({0, 1, 1, 2, 1});
  for (int id : {0, 1, 1, 2}) f.Add(id);
  f.Run(0.5f);
  CellItem* c = f.hand->CellItems()[3];
  HandEvents e(*f.hand);
  f.Add(1);
  EXPECT_EQ(e.log, (std::vector<std::string>{"out1", "out1", "out1", "triple"}));
  EXPECT_EQ(f.HandIds(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(f.hand->ArrivalOrder().size(), 2u);
  f.Run(0.5f);
  EXPECT_EQ(e.log[4], "finished-C-");
  EXPECT_EQ(e.log[5], "vanish");
  f.Run(0.5f);
  EXPECT_EQ(c->Transform->Parent()->Name(), "Cell1");
  EXPECT_NEAR(c->Transform->AnchoredPosition().x, 0, 0.01f);
}

TEST(Hand, FullHandIsReportedOnlyWithoutATriple) {
  struct Case {
    int last;
    const char* event;
  } cases[] = {{7, "full"}, {0, "triple"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    HandTest f;
    f.Setup({0, 0, 0, 1, 2, 3, 4, 5, 6, 7});
    for (int id : {0, 0, 1, 2, 3, 4, 5}) f.Add(id);
    // Seven tiles leave one free cell, so the next add decides. A 7 matches nothing and fills the
    // hand, whereas a third 0 completes a triple and frees the cells before the hand can count as
    // full.
    ASSERT_EQ(f.hand->TileCount(), f.hand->HandLength() - 1);
    HandEvents e(*f.hand);
    f.Add(c.last, false, true);
    EXPECT_NE(std::find(e.log.begin(), e.log.end(), c.event), e.log.end());
    if (c.last == 7) {
      EXPECT_EQ(e.log, (std::vector<std::string>{"full"}));
      EXPECT_FALSE(f.hand->CanAddCell());
      f.Run(0.5f);
      EXPECT_EQ(e.log.back(), "finishedL-H");
    } else {
      EXPECT_EQ(std::count(e.log.begin(), e.log.end(), "full"), 0);
    }
  }
}

TEST(Hand, EighthCellComesWithTheAdditionalCell) {
  HandFixture withButton(true);
  EXPECT_EQ(withButton.hand->HandLength(), 8);
  EXPECT_TRUE(withButton.hand->EnabledAdditionalCell());
  HandFixture without(false);
  EXPECT_EQ(without.hand->HandLength(), 7) << "no button: nothing changes";
  withButton.hand->ClearPanel();
  EXPECT_EQ(withButton.hand->HandLength(), 8) << "the argument does not turn it off";
}

TEST(Hand, PopItemReturnsTheLastArrivedStillInTheHand) {
  HandTest f;
  f.Setup({0, 1, 1, 1, 2});
  EXPECT_EQ(f.hand->PopItem(), nullptr);
  CellItem* a = f.Add(0);
  CellItem* c = f.Add(2);
  // The third 1 completes a triple, so the last arrivals are gone again. What is left came in the
  // order 0, 2, and popping goes backwards through that order.
  for (int i = 0; i < 3; ++i) f.Add(1);
  EXPECT_EQ(f.hand->PopItem(), c);
  EXPECT_EQ(f.hand->PopItem(), a);
  EXPECT_EQ(f.hand->PopItem(), nullptr);
}

TEST(Hand, HintPicture) {
  struct Case {
    std::vector<int> hand;
    // An empty hand gives -2. Seven different pictures give -1, because one free cell cannot take
    // the two tiles a triple still needs; with a pair of 0 among the seven, one tile is enough and
    // 0 is the answer.
    int32_t id;
  } cases[] = {{{}, -2}, {{0, 1}, 1}, {{0, 1, 1}, 1}, {{0, 1, 2, 3, 4, 5, 6}, -1}, {{0, 0, 1, 2, 3, 4, 5}, 0}};
  for (const Case& c : cases) {
    HandTest f;
    std::vector<int> board = {0, 0, 1, 1, 2, 3, 4, 5, 6};
    f.Setup(board);
    for (int id : c.hand) f.Add(id);
    EXPECT_EQ(f.hand->GetIdForHint(), c.id) << "hand of " << c.hand.size();
  }
  HandTest f;
  f.Setup({0, 1, 1});
  for (int id : {0, 1, 1}) f.Add(id);
  EXPECT_EQ(f.hand->GetCountCellLeft(1), 1);
  // The result lists positions in the hand: in 0, 1, 1 the picture 1 lies at 1 and 2.
  EXPECT_EQ(f.hand->CheckCountCell(1), (std::vector<int>{1, 2}));
}

struct FakeBurn : IHandBurnEffect {
  bool active = false, playing = false;
  int clears = 0;
  engine::Color color{1, 0.5f, 0.2f, 1};
  void SetActive(bool a) override { active = a; }
  bool IsActive() const override { return active; }
  void Play() override { playing = true; }
  void StopEmitting() override { playing = false; }
  void ClearParticles() override { ++clears; }
  engine::Color StartColor() const override { return color; }
  void SetStartColor(engine::Color c) override { color = c; }
};

TEST(Hand, BurnEffectFollowsThePower) {
  engine::TweenManager tweens;
  FakeBurn burn;
  TileHandPanel::Parts parts;
  parts.particleSystem = &burn;
  TileHandPanel hand(tweens, parts);
  hand.SetBurnAnimation(2, true);
  EXPECT_TRUE(burn.active && burn.playing);
  // The power sets just the opacity, 0.05 at 2 and 0.1 at 3, and keeps the effect's own colour.
  // Power 0 stops the emission, while ClearPanel also switches the object off.
  EXPECT_FLOAT_EQ(burn.color.a, 0.05f);
  EXPECT_FLOAT_EQ(burn.color.r, 1);
  EXPECT_EQ(burn.clears, 1);
  hand.SetBurnAnimation(3, false);
  EXPECT_FLOAT_EQ(burn.color.a, 0.1f);
  hand.SetBurnAnimation(0, false);
  EXPECT_FALSE(burn.playing);
  EXPECT_TRUE(burn.active) << "stopping leaves the effect object active";
  hand.ClearPanel();
  EXPECT_FALSE(burn.active);
}

TEST(Hand, HiddenPositionAndSideChanger) {
  engine::UiSystem ui;
  engine::Node* root = ui.CreateRoot("Root");
  engine::Node* safe = root->CreateChild("Safe");
  safe->Stretch();
  safe->SetOffsetMax({0, -40});
  safe->SetOffsetMin({0, 30});
  engine::Node* wrapper = root->CreateChild("Wrapper");
  engine::Node* field = root->CreateChild("Field");
  HandSideChanger::Parts sp;
  sp.handPanelWrapper = wrapper;
  sp.handTopSide = {{0, -100}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
  sp.handBottomSide = {{0, 100}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
  sp.field = field;
  sp.fieldTopSide = {{0, -30}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
  sp.fieldBottomSide = {{0, 30}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
  auto* changer = wrapper->AddComponent<HandSideChanger>(sp);
  engine::TweenManager tweens;
  TileHandPanel::Parts parts;
  parts.safeArea = safe;
  parts.handPanel = wrapper->CreateChild("Panel");
  parts.handChanger = changer;
  TileHandPanel hand(tweens, parts);
  hand.SetSide(TileHandPanelSide::Top);
  // The hidden place is 1000 units away plus the safe area's offset on that side: -40 + 1000 = 960
  // at the top and -1000 - 30 = -1030 at the bottom.
  EXPECT_FLOAT_EQ(hand.postionInHide(), -40 + 1000);
  EXPECT_EQ(wrapper->AnchoredPosition().y, -100);
  hand.SetSide(TileHandPanelSide::Bottom);
  EXPECT_FLOAT_EQ(hand.postionInHide(), -1000 - 30);
  EXPECT_EQ(wrapper->AnchoredPosition().y, 100);
  EXPECT_EQ(field->AnchoredPosition().y, 30);
  hand.HideFast();
  EXPECT_FLOAT_EQ(parts.handPanel->AnchoredPosition().y, -1030);
  hand.Show();
  for (int i = 0; i < 40; ++i) tweens.Update(0.01, 0.01);
  EXPECT_NEAR(parts.handPanel->AnchoredPosition().y, 0, 0.01f);
  // 5 is no valid side. SetSide accepts it, and the error appears when the hidden position is
  // asked for.
  hand.SetSide(static_cast<TileHandPanelSide>(5));
  EXPECT_THROW(hand.postionInHide(), std::out_of_range);
}

TEST(Hand, LossWaveMovesEveryCellTowardTheBoardAndBack) {
  HandTest f;
  // Nothing was added, so the hand is empty and its eighth cell, Cell7, is taken; a hand with
  // tiles would give null and stop at the assertion.
  engine::Node* cell = f.hand->CellItems().empty() ? f.handNode->Find("Cell7") : nullptr;
  ASSERT_NE(cell, nullptr);
  const float y0 = cell->AnchoredPosition().y;
  engine::Tween wave = f.hand->WaveTween();
  // The lowest point is tracked step by step, because the cell is back at its start when the two
  // seconds end.
  float lowest = y0;
  for (int i = 0; i < 200; ++i) {
    f.Step(0.01f);
    lowest = std::min(lowest, cell->AnchoredPosition().y);
  }
  EXPECT_NEAR(lowest, y0 - 55, 1.0f) << "a top hand jumps down, toward the board";
  EXPECT_NEAR(cell->AnchoredPosition().y, y0, 0.01f);
  EXPECT_FALSE(wave.IsActive());
}

}  // namespace
