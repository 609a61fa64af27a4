#pragma once
// A small board on a UI tree without a display: the renderer, its scaler and a tile pool, a
// hand-built board and its blocker map, and a manual frame step for the tweens.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/view/FieldRenderer.h"
#include "puzzle/view/FieldScaler.h"
#include "puzzle/view/TileThemeColors.h"

struct TileSpec {
  float x, y;
  int id;
};
using FloorSpec = std::vector<TileSpec>;

// A pack with 16 distinct placeholder pictures and known colours (no renderer needed).
inline ScriptableCellPack TestPack() {
  ScriptableCellPack pack;
  static engine::Sprite pictures[16];
  static engine::Sprite back, shade;
  for (int i = 0; i < 16; ++i) pictures[i].region = {i, 0, 1, 1};
  PackCellView p;
  p.Name = "test";
  for (int i = 0; i < 16; ++i) {
    p.CodePoints.push_back(static_cast<char32_t>(0x1F345 + i));
    p.Sprites.push_back(&pictures[i]);
  }
  p.CellBackground = &back;
  p.CellBackground2 = &shade;
  pack.Packs.push_back(p);
  pack.PhoneBackground.Size = {100, 110};
  pack.PhoneBackground.Offset = {-10, 12};
  pack.PhoneBackground.TileSize = {104, 118};
  pack.PhoneBackground.Lip = 10;
  pack.HiddenLogoColor = {0.5f, 0.5f, 0.6f, 1};
  pack.DestroyTileColor = {1, 0.9f, 0.5f, 1};
  pack.PressedTileColor = {0.8f, 0.85f, 1, 1};
  return pack;
}

class BoardFixture {
 public:
  static constexpr float kDt = 1.0f / 120.0f;

  explicit BoardFixture(bool zoomTiles = true, engine::Vector2 areaSize = {1200, 1200}) : ui() {
    ui.SetScreenSize(1200, 1600);
    root = ui.CreateRoot("Root");
    root->AddComponent<engine::Canvas>()->ApplyScreen(1200, 1600);
    area = root->CreateChild("Field");
    area->SetSizeDelta(areaSize);
    renderer = area->AddComponent<FieldRenderer>(tweens, *area);
    scaler = area->AddComponent<FieldScaler>(tweens, *renderer, *area, [zoomTiles] { return zoomTiles; });
    renderer->SetFieldScaler(scaler);
    renderer->SetRandom([](int) { return 0; });
    poolRoot = root->CreateChild("Pool");
    pack = TestPack();
    prefab = CellItemGo::Build(*poolRoot, pack.BackgroundView());
    prefab->GetNode().SetActive(false);
    pool = std::make_unique<MonoPoolableItem<CellItemGo>::Pool>(*prefab);
    ui.Update(0);  // components start
    FieldRenderer::AnimationType = 0;
  }
  ~BoardFixture() {
    renderer->DisposeField();
    tweens.KillAll();
  }

  // Floors bottom first; every tile in Field.
  void Build(const std::vector<FloorSpec>& floors, std::vector<CellItem*>* inHand = nullptr) {
    field = std::make_unique<Field>();
    for (const FloorSpec& f : floors) {
      Floor& floor = field->IncFloors();
      for (const TileSpec& t : f) {
        Cell& c = floor.AddCell(std::make_unique<Cell>(t.x, t.y));
        c.Id = t.id;
        c.space = Cell::Space::Field;
      }
    }
    blockers.InitializeBlockers(*field);
    renderer->InitializeField(*field, pool.get(), pack, blockers, inHand);
  }

  void Step(float dt = kDt) {
    ui.Update(dt);
    tweens.Update(dt, dt);
  }
  // Steps until `done` or the time is up; answers the time it took.
  template <class Done>
  float RunUntil(Done done, float limit = 30) {
    float t = 0;
    while (!done() && t < limit) {
      Step();
      t += kDt;
    }
    return t;
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds - kDt / 2; t += kDt) Step();
  }

  CellItem* ViewAt(int floor, float x, float y) const {
    for (CellItem* v : renderer->CellItems())
      if (v->Floor == floor && v->Cell->place == Place(x, y)) return v;
    return nullptr;
  }

  engine::TweenManager tweens;
  engine::UiSystem ui;
  engine::Node* root = nullptr;
  engine::Node* area = nullptr;
  FieldRenderer* renderer = nullptr;
  FieldScaler* scaler = nullptr;
  engine::Node* poolRoot = nullptr;
  ScriptableCellPack pack;
  CellItemGo* prefab = nullptr;
  std::unique_ptr<MonoPoolableItem<CellItemGo>::Pool> pool;
  std::unique_ptr<Field> field;
  OnlyUpBlocksController blockers;
};

// A two-floor board: 3 x 2 below, one tile above covering (0, 0) and (1, 0) half each.
inline std::vector<FloorSpec> SmallBoard() {
  return {
      {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {0, 1, 0}, {1, 1, 1}, {2, 1, 2}},
      {{0.5f, 0, 0}},
  };
}
