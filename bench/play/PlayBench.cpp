// The cost of one tap on the biggest built-in board: the touch tracker's hit test, and the pick
// itself (hand, blocker marks, step report, refit). Idle touch frames for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/SignalBus.h"
#include "engine/files/FileIO.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/hand/TileHandPanel.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/LoadBinaryFieldGenerator.h"
#include "puzzle/levels/RandomSource.h"
#include "puzzle/rules/MosswickGameplay.h"
#include "puzzle/view/FieldScaler.h"

namespace {

// Stars add up in this one counter for as long as the Scene lives; Start builds a new board
// without setting it back to 0.
struct Host : IGameplayHost {
  int stars = 0;
  void DisableInteractions() override {}
  void EnableInteractions() override {}
  void AddStars(int n) override { stars += n; }
  int GetStars() const override { return stars; }
  bool GameOverNow() const override { return false; }
};

// The benchmark loop writes `down` directly between updates. GetTouches appends to `out` and
// leaves clearing it to the caller.
struct Touches1 : Touches::ITouchSource {
  std::vector<Touches::TouchInfo> down;
  size_t TouchCount() const override { return down.size(); }
  void GetTouches(std::vector<Touches::TouchInfo>& out) override { out.insert(out.end(), down.begin(), down.end()); }
};

ScriptableCellPack Pack() {
  // Static, because the returned pack carries plain pointers to these sprites and they must
  // outlive this call.
  static engine::Sprite pictures[32], back, shade;
  ScriptableCellPack pack;
  PackCellView p;
  for (int i = 0; i < 32; ++i) {
    p.CodePoints.push_back(static_cast<char32_t>(0x1F345 + i));
    p.Sprites.push_back(&pictures[i]);
  }
  p.CellBackground = &back;
  p.CellBackground2 = &shade;
  pack.Packs.push_back(p);
  return pack;
}

// Level 19 (180 tiles, 5 floors) on a UI tree, with the hand and the rules.
struct Scene {
  // Members are destroyed in reverse order, so the rules and the touch tracker below go before the
  // tweens, UI and signals they were built on.
  engine::TweenManager tweens;
  engine::UiSystem ui;
  engine::SignalBus signals;
  ScriptableCellPack pack = Pack();
  Host host;
  engine::Node* root;
  FieldRenderer* renderer;
  std::unique_ptr<MonoPoolableItem<CellItemGo>::Pool> pool;
  std::unique_ptr<Field> field;
  OnlyUpBlocksController blockers;
  TileHandPanel* hand;
  std::unique_ptr<MosswickGameplay> rules;
  Touches1 fingers;
  std::unique_ptr<BoardTouchManager> touch;

  Scene() {
    ui.SetScreenSize(1080, 2160);
    root = ui.CreateRoot("Root");
    root->AddComponent<engine::Canvas>()->ApplyScreen(1080, 2160);
    engine::Node* area = root->CreateChild("Field");
    area->SetSizeDelta({1440, 1560});
    renderer = area->AddComponent<FieldRenderer>(tweens, *area);
    auto* scaler = area->AddComponent<FieldScaler>(tweens, *renderer, *area, [] { return true; });
    renderer->SetFieldScaler(scaler);
    engine::Node* poolRoot = root->CreateChild("Pool");
    CellItemGo* prefab = CellItemGo::Build(*poolRoot, pack.BackgroundView());
    prefab->GetNode().SetActive(false);
    pool = std::make_unique<MonoPoolableItem<CellItemGo>::Pool>(*prefab);
    engine::Node* handNode = root->CreateChild("Hand");
    TileHandPanel::Parts parts;
    for (int i = 0; i < 8; ++i) parts.tilePlaces.push_back(handNode->CreateChild("Cell"));
    hand = handNode->AddComponent<TileHandPanel>(tweens, parts);
    ui.Update(0);
    // A static setting: it holds for every FieldRenderer in the process and stays set after this
    // Scene is gone.
    FieldRenderer::AnimationType = 0;
  }
  // Users go before what they use: the tracker was built on the renderer, and the rules on the
  // hand and renderer. KillAll comes last, so it also ends tweens that the steps before it may
  // have started.
  ~Scene() {
    touch.reset();
    if (rules) rules->Dispose();
    renderer->DisposeField();
    tweens.KillAll();
  }
  // Can be called again and again: the old rules, tracker and tile views are taken down first,
  // because assigning `field` further down destroys the Field the renderer was given.
  void Start() {
    if (rules) rules->Dispose();
    touch.reset();
    renderer->DisposeField();
    hand->ClearPanel();
    std::vector<uint8_t> bytes;
    (void)engine::FileIO::ReadAllBytes(std::string(ZENDALO_RESOURCES_DIR) + "/Inbuild Levels/19.fm", bytes, 1 << 20);
    BinaryReader reader(bytes);
    LoadBinaryFieldGenerator loader;
    loader.Initialize(&reader);
    field = loader.GenerateField();
    // The fixed seed restarts the same random sequence at each call, so all boards of a run are
    // dealt alike and their picks can be compared.
    SeededRandomSource random(3);
    TripleCellsZoneLevelGenerator(4, random, 32).GenerateLevel(*field, field->TypeCount);
    blockers.InitializeBlockers(*field);
    renderer->InitializeField(*field, pool.get(), pack, blockers, nullptr);
    // The qualified name calls FieldRenderLite's own ShowCells, even where FieldRenderer overrides
    // or hides it.
    renderer->FieldRenderLite::ShowCells([] {});
    MosswickGameplay::Collaborators c{*hand, pack, nullptr, signals, host, nullptr, nullptr, nullptr,
                                      StarsType::MatchingWithoutTimer};
    rules = std::make_unique<MosswickGameplay>(tweens, c, [](int) { return 0; });
    rules->InitializeFieldRenderer(*renderer);
    rules->InitializeGame();
    hand->SetActiveAdditionalCell(true);
    touch = std::make_unique<BoardTouchManager>(*renderer, fingers, ui);
    rules->ApplyTouchManager(*touch);
    ui.Layout();
  }
  // Returns the first unblocked tile still on the field, in the renderer's order, or null when
  // there is none. It only looks: until that tile is picked or blocked, a second call finds the
  // same one.
  CellItem* FreeTile() const {
    for (CellItem* v : renderer->CellItems())
      if (v->Cell->space == Cell::Space::Field && !v->Blocked) return v;
    return nullptr;
  }
  engine::Vector2 At(CellItem* v) const {
    engine::Vector2 c[4];
    v->Collider->GetNode().GetWorldCorners(c);
    // The centre lies halfway between two opposite corners, with y flipped against the 2160 screen
    // height set in the constructor. Corners (300, 500) and (420, 700) give (360, 1560).
    return {(c[0].x + c[2].x) / 2, 2160 - (c[0].y + c[2].y) / 2};
  }
};

// One pick through the rules; a new board every few picks so the hand never fills.
void BM_PickOn180Tiles(benchmark::State& state) {
  Scene s;
  s.Start();
  int picks = 0;
  for (auto _ : state) {
    // This check and the lookup for CellPick are both timed, so the result includes the scans for
    // a free tile as well as the pick. Only the rebuild is left out.
    if (picks == 6 || !s.FreeTile()) {
      state.PauseTiming();
      s.Start();
      picks = 0;
      state.ResumeTiming();
    }
    s.rules->CellPick(*s.FreeTile(), true, false);
    ++picks;
  }
}
// At six picks a board, 120 iterations use 20 boards, unless one runs out of free tiles sooner.
BENCHMARK(BM_PickOn180Tiles)->Iterations(120);

// A finger landing on a tile: the hit test through the UI and the press (no pick: the rules
// are not listening).
void BM_TouchDownHitTest(benchmark::State& state) {
  Scene s;
  s.Start();
  // The Scene's destructor calls Dispose again on the same rules, so it must bear a second call.
  s.rules->Dispose();
  // Looked up once: with no picks the board stays as it is, so the tile and its position serve
  // every iteration.
  CellItem* v = s.FreeTile();
  const engine::Vector2 at = s.At(v);
  int presses = 0;
  engine::Subscription sub = s.touch->OnMouseDown.Subscribe([&](CellItem*, engine::Vector2) { ++presses; });
  for (auto _ : state) {
    s.fingers.down = {{1, at}};
    s.touch->Update();
    // The lift is part of the measured time. Without this empty frame the next iteration's finger
    // would be one still held down and not a new landing.
    s.fingers.down.clear();
    s.touch->Update();
  }
  // Guards the result: if the point missed every tile, the loop would still yield a time, but for
  // a touch that hit nothing.
  if (presses == 0) state.SkipWithError("no press");
}
BENCHMARK(BM_TouchDownHitTest);

void BM_TouchIdleFrame(benchmark::State& state) {
  Scene s;
  s.Start();
  // `down` stays empty here, so this is the tracker's cost per frame with no finger on the screen.
  for (auto _ : state) s.touch->Update();
}
BENCHMARK(BM_TouchIdleFrame);

}  // namespace
