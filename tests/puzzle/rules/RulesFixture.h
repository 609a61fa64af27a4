/*
 * Builds a playable game for rule tests in layers: HandFixture adds a hand panel to the board
 * fixture, and RulesFixture adds the rules object and records what it reports. A test calls Start
 * with its floors, picks tiles through Pick or PickId, then reads events, host and strikeView.
 * Start must come before any pick, because it creates the rules. Teardown runs in a fixed order,
 * since the rules refer to the hand, the renderer and the recorders.
 */
#pragma once
// The real board renderer, blocker map and hand on a UI tree without a display, a recording
// level controller, and a manual frame step.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SignalBus.h"
#include "engine/ui/Button.h"
#include "puzzle/hand/TileHandPanel.h"
#include "puzzle/rules/MosswickGameplay.h"
#include "tests/puzzle/view/BoardFixture.h"

// One object plays all four roles, so a test finds everything the rules reported in one place.
struct RecordingHost : IGameplayHost, IWindowsManager, IStarsView, IStarsWithTimer {
  // Current depth of nested locks; maxLocks keeps the deepest level reached, which stays visible
  // after the locks are released.
  int locks = 0;
  int maxLocks = 0;
  int stars = 0;
  bool gameOver = false;
  bool canPause = true;
  int pauseWindows = 0;
  // -1 means that no count has been shown yet, which differs from a shown 0.
  int shownStars = -1;
  int maxMultiplier = 4;
  float step = 1.0f;
  std::vector<int> multipliers;
  // The increment happens first, so the maximum includes the lock being taken.
  void DisableInteractions() override { maxLocks = std::max(maxLocks, ++locks); }
  // Stops at 0, so an extra release does not cancel a later lock.
  void EnableInteractions() override { locks = std::max(0, locks - 1); }
  void AddStars(int count) override { stars += count; }
  int GetStars() const override { return stars; }
  bool GameOverNow() const override { return gameOver; }
  bool CanOpenPauseWindow() const override { return canPause; }
  void OpenPauseWindow() override { ++pauseWindows; }
  // Shares its field with UpdateStarsCount, so the value is the latest from either view.
  void UpdateCount(int s) override { shownStars = s; }
  int MaxMultiplier() const override { return maxMultiplier; }
  float MultiplierDeltaTimeout() const override { return step; }
  void UpdateMultiplier(int multiplier, bool) override { multipliers.push_back(multiplier); }
  void UpdateStarsCount(int s) override { shownStars = s; }
};

struct RecordingStrikeView : IStrikeView {
  std::vector<int> values;
  int shown = 0;
  void SetStrikeValue(int m) override { values.push_back(m); }
  void Show() override { ++shown; }
};

class HandFixture : public BoardFixture {
 public:
  explicit HandFixture(bool withAdditionalCellButton = true) {
    handNode = root->CreateChild("Hand");
    TileHandPanel::Parts parts;
    // The places are 120 apart and 104 wide, which leaves a gap of 16 and no overlap.
    for (int i = 0; i < 8; ++i) {
      engine::Node* cell = handNode->CreateChild("Cell" + std::to_string(i));
      cell->SetAnchoredPosition({static_cast<float>(i) * 120, 0});
      cell->SetSizeDelta({104, 118});
      parts.tilePlaces.push_back(cell);
    }
    // Without the button its entry in parts is left as it was, so tests can cover a hand that
    // lacks it.
    if (withAdditionalCellButton) {
      engine::Node* b = handNode->CreateChild("AdditionalCell");
      parts.additionalCellButton = b->AddComponent<engine::Button>();
    }
    parts.handPanel = handNode;
    hand = handNode->AddComponent<TileHandPanel>(tweens, parts);
    hand->Initialize(3, pack, TileHandPanelSide::Top, nullptr);
    hand->SetActiveAdditionalCell(true);
  }

  // Picture ids in the order the panel holds its tiles, so tests can check the order as well as
  // the content.
  std::vector<int32_t> HandIds() const {
    std::vector<int32_t> ids;
    for (CellItem* v : hand->CellItems()) ids.push_back(v->Cell->Id);
    return ids;
  }
  // Views on the board with this picture, in view order.
  std::vector<CellItem*> ViewsOf(int32_t id) const {
    // Filtering by space leaves out views whose tile is no longer on the field.
    std::vector<CellItem*> out;
    for (CellItem* v : renderer->CellItems())
      if (v->Cell->Id == id && v->Cell->space == Cell::Space::Field) out.push_back(v);
    return out;
  }

  engine::Node* handNode = nullptr;
  TileHandPanel* hand = nullptr;
};

class RulesFixture : public HandFixture {
 public:
  // Sets up the board, then the rules, then the listeners, and starts the game last.
  void Start(const std::vector<FloorSpec>& floors, StarsType type = StarsType::MatchingWithoutTimer) {
    Build(floors);
    renderer->SetLevelInteractions(nullptr, &host);
    // Refers to members of this fixture, so they have to outlive the rules. They are declared
    // before rules and are therefore destroyed after it.
    MosswickGameplay::Collaborators c{*hand, pack, &strikeView, signals, host, &host, &host, &host, type};
    // The function returns 0 for any argument, which keeps choices based on it the same in each
    // run.
    rules = std::make_unique<MosswickGameplay>(tweens, c, [](int) { return 0; });
    rules->InitializeFieldRenderer(*renderer);
    // Listeners are attached before InitializeGame, so events raised during the start are recorded
    // too.
    subs += rules->OnGameFailed.Subscribe([this] { events.push_back("failed"); });
    subs += rules->OnGameCompleted.Subscribe([this] { events.push_back("completed"); });
    subs += rules->OnStepDone.Subscribe([this] { events.push_back("step"); });
    subs += rules->OnEndBackTile.Subscribe([this] { events.push_back("back"); });
    subs += rules->OnEndHint.Subscribe([this] { events.push_back("hint"); });
    subs += rules->OnEndShuffleTiles.Subscribe([this] { events.push_back("shuffled"); });
    subs += rules->OnEndSwitchTheme.Subscribe([this] { events.push_back("switched"); });
    subs += rules->OnStrikeReward.Subscribe([this] { events.push_back("combo"); });
    rules->InitializeGame();
    // Set again after the start, so tests begin with the additional cell active whatever the start
    // did to it.
    hand->SetActiveAdditionalCell(true);
  }
  ~RulesFixture() {
    // Unsubscribing first keeps teardown from adding events. The rules go next, while the renderer
    // and hand still exist; they are null if Start was not called.
    subs.Clear();
    if (rules) rules->Dispose();
    renderer->DisposeField();
    hand->ClearPanel();
  }
  void Pick(CellItem* v) {
    // A failed assertion leaves just this helper; the calling test continues.
    ASSERT_NE(v, nullptr);
    rules->CellPick(*v, false, false);
  }
  void PickId(int32_t id) {
    auto views = ViewsOf(id);
    // Takes the first free tile in view order, so the choice is predictable when several share the
    // picture.
    for (CellItem* v : views)
      if (!v->Blocked) return Pick(v);
    FAIL() << "no free tile " << id;
  }
  size_t Count(const std::string& e) const { return static_cast<size_t>(std::count(events.begin(), events.end(), e)); }

  engine::SignalBus signals;
  RecordingHost host;
  RecordingStrikeView strikeView;
  std::unique_ptr<MosswickGameplay> rules;
  std::vector<std::string> events;
  engine::SubscriptionBag subs;
};

// One floor, every tile free: the ids in a row.
inline std::vector<FloorSpec> Row(const std::vector<int>& ids) {
  FloorSpec f;
  // Six tiles to a row: index 7 lands on (1, 1). Whole steps between tiles mean they touch without
  // overlapping.
  for (size_t i = 0; i < ids.size(); ++i) f.push_back({static_cast<float>(i % 6), static_cast<float>(i / 6), ids[i]});
  return {f};
}
