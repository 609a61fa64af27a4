#pragma once
// A two-player board on a UI tree without a display: the real board renderer and blocker map, two
// hands of a few places with their returned stacks, a turn window that records what it is asked
// to show, and a manual frame step for the tweens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SignalBus.h"
#include "level/twoplayers/TwoPlayersGameplay.h"
#include "puzzle/levels/RandomSource.h"
#include "tests/puzzle/view/BoardFixture.h"

struct RecordedNotice {
  std::string top, bottom;
  std::function<void()> onHide;
};

struct RecordingTurnNotices : ITwoPlayersTurnNotices {
  std::vector<RecordedNotice> shown;
  void ShowTurnWindow(const std::string& top, const std::string& bottom, BoardTouchManager*,
                      std::function<void()> onHide) override {
    shown.push_back({top, bottom, std::move(onHide)});
  }
};

// Answers Range(min, max) with min + the scripted value.
struct FixedRandom : IRandomSource {
  int32_t value = 0;
  int32_t Range(int32_t minInclusive, int32_t) override { return minInclusive + value; }
};

// One tile of a fixture board: place, picture, and where it starts (Field unless said).
struct TwoPlayersTile {
  int floor;
  float x, y;
  int id;
  Cell::Space space = Cell::Space::Field;
  TileHandPanelSide side = TileHandPanelSide::Bottom;
};

class TwoPlayersFixture : public BoardFixture {
 public:
  explicit TwoPlayersFixture(int places = 4, int stacks = 4) {
    for (int h = 0; h < 2; ++h) {
      engine::Node* handNode = root->CreateChild(h == 0 ? "TopHand" : "BottomHand");
      TileHandPanel::Parts parts;
      TileHandPanelTwoPlayers::OwnParts own;
      for (int i = 0; i < places; ++i) {
        engine::Node* cell = handNode->CreateChild("Cell" + std::to_string(i));
        cell->SetAnchoredPosition({static_cast<float>(i) * 120, h == 0 ? 700.0f : -700.0f});
        cell->SetSizeDelta({104, 118});
        parts.tilePlaces.push_back(cell);
      }
      for (int i = 0; i < stacks; ++i) {
        engine::Node* stack = handNode->CreateChild("Stack" + std::to_string(i));
        stack->SetAnchoredPosition({static_cast<float>(i) * 120, h == 0 ? 500.0f : -500.0f});
        own.returnedTilesPlaces.push_back(stack);
      }
      engine::Node* score = handNode->CreateChild("Score");
      own.scoreText = score->AddComponent<engine::Label>();
      for (int i = 0; i < 2; ++i)
        own.framePieces.push_back(
            handNode->CreateChild("Frame" + std::to_string(i))->AddComponent<engine::Image>());
      parts.handPanel = handNode;
      hands[h] = handNode->AddComponent<TileHandPanelTwoPlayers>(tweens, parts, own);
    }
    ui.Update(0);
  }
  ~TwoPlayersFixture() {
    if (rules) rules->Dispose();
    renderer->DisposeField();
  }

  // Floors from the tiles; every tile view made. `progress`: resume that record (its tiles are
  // the board's own, captured here) with these turn, scores and last picture.
  void Build(const std::vector<TwoPlayersTile>& tiles) {
    field = std::make_unique<Field>();
    for (const TwoPlayersTile& t : tiles) {
      while (field->FloorCount() <= static_cast<size_t>(t.floor)) field->IncFloors();
      Cell& c = field->GetFloor(static_cast<size_t>(t.floor)).AddCell(std::make_unique<Cell>(t.x, t.y));
      c.Id = t.id;
      c.space = t.space;
      c.side = t.side;
    }
    blockers.InitializeBlockers(*field);
    inHand.clear();
    renderer->InitializeField(*field, pool.get(), pack, blockers, &inHand);
  }
  void Start(const std::vector<TwoPlayersTile>& tiles, int firstTurnDraw = 0) {
    Build(tiles);
    random.value = firstTurnDraw;
    Make(nullptr);
  }
  void Resume(const std::vector<TwoPlayersTile>& tiles, Turn turn, int32_t bot, int32_t top,
              int32_t last = -1) {
    Build(tiles);
    TwoPlayersProgress saved(renderer->CellItems(), 9, turn, {{Turn::Bottom, bot}, {Turn::Top, top}}, last);
    Make(&saved);
  }
  void Make(const ILevelProgress* saved) {
    rules = std::make_unique<TwoPlayersGameplay>(tweens, nullptr, std::array{hands[0], hands[1]}, pack,
                                                 &notices, signals, saved, random);
    rules->InitializeFieldRenderer(*renderer);
    subs += rules->OnGameCompleted.Subscribe([this] { events.push_back("completed"); });
    subs += rules->OnStepDone.Subscribe([this] { events.push_back("step"); });
    subs += rules->OnGameStarted.Subscribe([this] {
      events.push_back("started");
      for (Turn side : {Turn::Bottom, Turn::Top}) {
        std::vector<CellItem*> list;
        for (CellItem* v : inHand)
          if (static_cast<int>(v->Cell->side) == static_cast<int>(side)) list.push_back(v);
        rules->CellsPick(list, side);
      }
    });
    rules->InitializeGame();
    renderer->ShowCells(nullptr);
    rules->UpdateFieldAfterInit();
  }

  // The first view of a picture the current player may take: a free board tile, else an open top.
  CellItem* Takeable(int32_t id) const {
    for (CellItem* v : renderer->CellItems())
      if (v->Cell->space == Cell::Space::Field && !v->Blocked && v->Cell->Id == id) return v;
    for (CellItem* v : rules->ReturnedTops())
      if (!v->Blocked && v->Cell->Id == id) return v;
    return nullptr;
  }
  void Pick(int32_t id) {
    CellItem* v = Takeable(id);
    ASSERT_NE(v, nullptr) << "no takeable tile " << id;
    rules->CellPick(*v, false, false);
  }
  // Views on the board's floors with this picture, in view order.
  std::vector<CellItem*> ViewsOf(int32_t id) const {
    std::vector<CellItem*> out;
    for (CellItem* v : renderer->CellItems())
      if (v->Cell->Id == id && v->Cell->space == Cell::Space::Field) out.push_back(v);
    return out;
  }
  // Pictures of the free board tiles and open tops, in view order.
  std::vector<int32_t> TakeableIds() const {
    std::vector<int32_t> ids;
    for (CellItem* v : renderer->CellItems())
      if (v->Cell->space == Cell::Space::Field && !v->Blocked) ids.push_back(v->Cell->Id);
    for (CellItem* v : rules->ReturnedTops())
      if (!v->Blocked) ids.push_back(v->Cell->Id);
    return ids;
  }
  static std::vector<int32_t> Ids(const std::vector<CellItem*>& views) {
    std::vector<int32_t> ids;
    for (CellItem* v : views) ids.push_back(v->Cell->Id);
    return ids;
  }
  size_t Count(const std::string& e) const {
    return static_cast<size_t>(std::count(events.begin(), events.end(), e));
  }

  TileHandPanelTwoPlayers& Top() { return *hands[0]; }
  TileHandPanelTwoPlayers& Bottom() { return *hands[1]; }

  TileHandPanelTwoPlayers* hands[2] = {nullptr, nullptr};
  std::vector<CellItem*> inHand;
  engine::SignalBus signals;
  RecordingTurnNotices notices;
  FixedRandom random;
  std::unique_ptr<TwoPlayersGameplay> rules;
  std::vector<std::string> events;
  engine::SubscriptionBag subs;
};

// One floor of free tiles in a row.
inline std::vector<TwoPlayersTile> Row(const std::vector<int>& ids) {
  std::vector<TwoPlayersTile> tiles;
  for (size_t i = 0; i < ids.size(); ++i)
    tiles.push_back({0, static_cast<float>(i % 6) * 1.5f, static_cast<float>(i / 6) * 1.5f, ids[i]});
  return tiles;
}
