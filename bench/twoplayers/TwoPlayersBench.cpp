// The two-player rules on built-in level 19 (180 tiles, 5 floors): one pick (into the hand, the
// floor rule, the stack tops and the opponent's pictures blocked), and the main thread's share of
// a save (the capture of 180 tile views with the cleared share). Goals: under 50 us each.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "level/twoplayers/TwoPlayersGameplay.h"
#include "level/twoplayers/TwoPlayersProgress.h"
#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/LoadFileFieldGenerator.h"
#include "puzzle/levels/RandomSource.h"
#include "puzzle/view/FieldScaler.h"

namespace {

// Calls onHide before ShowTurnWindow returns, so what the rules put off until the window closes
// happens inside the same call, with no wait.
struct NoNotices : ITwoPlayersTurnNotices {
  void ShowTurnWindow(const std::string&, const std::string&, BoardTouchManager*,
                      std::function<void()> onHide) override {
    if (onHide) onHide();
  }
};

// The sprites are function statics because the pack keeps bare pointers to them, so they must
// outlive each pack returned. Picture i gets code point 0x1F345 + i, which ends at 0x1F364 for i =
// 31.
ScriptableCellPack Pack() {
  ScriptableCellPack pack;
  static engine::Sprite pictures[32];
  static engine::Sprite back, shade;
  PackCellView p;
  for (int i = 0; i < 32; ++i) {
    p.CodePoints.push_back(static_cast<char32_t>(0x1F345 + i));
    p.Sprites.push_back(&pictures[i]);
  }
  p.CellBackground = &back;
  p.CellBackground2 = &shade;
  pack.Packs.push_back(p);
  pack.PhoneBackground.Size = {100, 110};
  pack.PhoneBackground.TileSize = {104, 118};
  return pack;
}

// Level 19's board in views, two hands of five places with five stacks each, and the rules.
struct Game {
  // Builds only what stays for the whole benchmark; field and rules remain null until Deal.
  Game() {
    ui.SetScreenSize(1080, 1920);
    root = ui.CreateRoot("Root");
    root->AddComponent<engine::Canvas>()->ApplyScreen(1080, 1920);
    area = root->CreateChild("Field");
    area->SetSizeDelta({1000, 1000});
    renderer = area->AddComponent<FieldRenderer>(tweens, *area);
    scaler = area->AddComponent<FieldScaler>(tweens, *renderer, *area, [] { return false; });
    renderer->SetFieldScaler(scaler);
    // A constant answer of 0 keeps the renderer's random choices the same in each run.
    renderer->SetRandom([](int) { return 0; });
    pack = Pack();
    prefab = CellItemGo::Build(*root->CreateChild("Pool"), pack.BackgroundView());
    prefab->GetNode().SetActive(false);
    pool = std::make_unique<MonoPoolableItem<CellItemGo>::Pool>(*prefab);
    for (int h = 0; h < 2; ++h) {
      engine::Node* node = root->CreateChild("Hand" + std::to_string(h));
      TileHandPanel::Parts parts;
      TileHandPanelTwoPlayers::OwnParts own;
      for (int i = 0; i < 5; ++i) {
        parts.tilePlaces.push_back(node->CreateChild("Cell" + std::to_string(i)));
        own.returnedTilesPlaces.push_back(node->CreateChild("Stack" + std::to_string(i)));
      }
      parts.handPanel = node;
      hands[h] = node->AddComponent<TileHandPanelTwoPlayers>(tweens, parts, own);
    }
    ui.Update(0);
  }
  // Replaces the board inside the same scene. The old rules are disposed of before the renderer's
  // field, because they were set up on that renderer. When the level does not load, rules stays
  // null, and callers must test it before Takeable or CellPick.
  void Deal(uint64_t seed) {
    if (rules) rules->Dispose();
    rules.reset();
    renderer->DisposeField();
    LoadFileFieldGenerator file(19, 0, [](int32_t id) {
      return std::filesystem::path(ZENDALO_RESOURCES_DIR) / "Inbuild Levels" / (std::to_string(id) + ".fm");
    });
    field = file.GenerateField();
    if (!field) return;
    blockers.InitializeBlockers(*field);
    // A field not marked Valid gets its tiles dealt here. The seed feeds both this deal and the
    // rules' own random source, so one seed repeats a whole game.
    if (!field->Valid) {
      SeededRandomSource dealRandom(seed);
      TripleCellsZoneLevelGenerator dealer(4.0f, dealRandom, 12);
      dealer.GenerateLevel(*field, field->TypeCount);
    }
    renderer->InitializeField(*field, pool.get(), pack, blockers, nullptr);
    // The earlier rules are already gone at this point, so none are left using the source that
    // this assignment destroys.
    random = std::make_unique<SeededRandomSource>(seed);
    rules = std::make_unique<TwoPlayersGameplay>(tweens, nullptr, std::array{hands[0], hands[1]}, pack,
                                                 &notices, signals, nullptr, *random);
    rules->InitializeFieldRenderer(*renderer);
    rules->InitializeGame();
    renderer->ShowCells(nullptr);
  }
  // Field tiles come first, in the renderer's order, and the returned stacks' tops only when no
  // field tile is free. Null means that nothing can be picked.
  CellItem* Takeable() const {
    for (CellItem* v : renderer->CellItems())
      if (v->Cell->space == Cell::Space::Field && !v->Blocked) return v;
    for (CellItem* v : rules->ReturnedTops())
      if (!v->Blocked) return v;
    return nullptr;
  }
  // Advances the tweens by 60 steps of 1/60, one second in all, so the next pick does not start
  // amid the last one's motion.
  void Settle() {
    for (int i = 0; i < 60; ++i) tweens.Update(1 / 60.0f, 1 / 60.0f);
  }

  // Members are destroyed from the bottom up: the rules go first, then the random source, notices,
  // signals and UI, and the tween manager goes last.
  engine::TweenManager tweens;
  engine::UiSystem ui;
  engine::Node* root = nullptr;
  engine::Node* area = nullptr;
  FieldRenderer* renderer = nullptr;
  FieldScaler* scaler = nullptr;
  ScriptableCellPack pack;
  CellItemGo* prefab = nullptr;
  std::unique_ptr<MonoPoolableItem<CellItemGo>::Pool> pool;
  std::unique_ptr<Field> field;
  OnlyUpBlocksController blockers;
  TileHandPanelTwoPlayers* hands[2] = {nullptr, nullptr};
  engine::SignalBus signals;
  NoNotices notices;
  std::unique_ptr<SeededRandomSource> random;
  std::unique_ptr<TwoPlayersGameplay> rules;
};

// Only CellPick runs with the timer on; choosing a tile, dealing and settling are paused.
void BM_TwoPlayersPick(benchmark::State& state) {
  Game game;
  uint64_t seed = 1;
  game.Deal(seed);
  if (!game.rules) {
    state.SkipWithError("level 19 does not load");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // A finished game, or one with no free tile, is replaced by a deal with the next seed: 1, then
    // 2, then 3.
    CellItem* tile = game.rules->Ended() ? nullptr : game.Takeable();
    if (!tile) {
      game.Deal(++seed);
      tile = game.Takeable();
    }
    state.ResumeTiming();
    game.rules->CellPick(*tile, false, false);
    state.PauseTiming();
    game.Settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TwoPlayersPick)->Unit(benchmark::kMicrosecond);

void BM_TwoPlayersSaveCapture(benchmark::State& state) {
  Game game;
  game.Deal(7);
  if (!game.rules) {
    state.SkipWithError("level 19 does not load");
    return;
  }
  // Up to 20 picks bring the game to a middle state before the capture, fewer if the free tiles
  // run out. Settling after each pick lets its tweens run before the next tile is chosen.
  for (int i = 0; i < 20 && game.Takeable(); ++i) {
    game.rules->CellPick(*game.Takeable(), false, false);
    game.Settle();
  }
  for (auto _ : state) {
    // The game does not change in this loop, so each iteration captures the same state. Building
    // and destroying the object are both timed.
    TwoPlayersProgress board(game.renderer->CellItems(), 19, game.rules->GetTurn(),
                             {{Turn::Bottom, game.rules->BotScore()}, {Turn::Top, game.rules->TopScore()}},
                             game.rules->LastPickedTileId());
    benchmark::DoNotOptimize(board.Progress);
  }
}
BENCHMARK(BM_TwoPlayersSaveCapture)->Unit(benchmark::kMicrosecond);

}  // namespace
