#pragma once
// The board renderer of a level in play: the opening animation chosen by "field_animation_type"
// (with pause and stop), the hint jump, the animated return of an undone tile, the shuffle
// booster's animation and the touch lookup of a view by its hit area.
#include <array>
#include <functional>
#include <string>

#include "engine/tween/Tween.h"
#include "puzzle/view/BoardInteractions.h"
#include "puzzle/view/FieldRenderLite.h"
#include "puzzle/view/ITouchItemGetter.h"

class FieldRenderer : public FieldRenderLite, public ITouchItemGetter<CellItem> {
 public:
  FieldRenderer(engine::TweenManager& tweens, engine::Node& fieldObject);
  ~FieldRenderer() override;

  // The booster bar and the level's input lock, switched off while a shuffle runs; optional.
  void SetLevelInteractions(IBoostersInteractions* boosters, IGameInteractions* game) {
    _boostersViewController = boosters;
    _gameManager = game;
  }
  // Random source of the floor entry sides (answers in [0, n)); a shared generator by default.
  void SetRandom(std::function<int(int)> random) { _random = std::move(random); }

  // Reads AnimationType from the remote configuration.
  void Start() override;

  void InitializeField(Field& field, CellPool* pool, ScriptableCellPack& cellPack,
                       IFieldBlocksController& fieldBlocksController,
                       std::vector<CellItem*>* inHand) override;
  // The animated opening; nothing at all without a callback.
  void ShowCells(std::function<void()> onCompleted) override;
  void DisposeField() override;
  CellItem* GetItemByCollider(const engine::Graphic* col) const override;

  // Pauses or resumes the opening sequence; answers it, or an empty handle when none runs.
  engine::Tween SetPauseShowAnimation(bool pause);
  void StopShowingAnimation();
  engine::Sequence ShowCell(CellItem& view, float showTime);
  void ShowCellFast(CellItem& view);
  void UpdateViews(const std::vector<CellItem*>& views);
  void EnableColliders();

  void AnimateMagnifier(const Cell& cell, float deltaStart);
  void ClearMagnifierAnimate();
  void BackToField(CellItem& cellItem, std::function<void()> endCallback);
  void Shuffle(std::function<void()> endCallback);
  void NativeShuffle();
  engine::Tween UpdateFieldScale();
  void SetHighlighted(CellItem* cellItem, bool highlighted);
  void HideFast();
  void DebugCorrectCells(const std::string& placement) const;

  static int AnimationType;

  const std::array<float, 3> _showTime{1.5f, 2.5f, 3.5f};
  const engine::Color _invisibleColor{1, 1, 1, 0};
  const std::array<engine::Vector2, 4> _floorStartPositions{
      engine::Vector2{-1024, 0}, engine::Vector2{0, 1024}, engine::Vector2{1024, 0},
      engine::Vector2{0, -1024}};

  // For tests and tools.
  const engine::Tween& ShowCellsTween() const { return _showCellsTween; }
  const engine::Tween& MagnifierTween() const { return _magnifierTween; }
  CellItem* MagnifierCell() const { return _magnifierCell; }
  int CurrentDir() const { return _currentDir; }

 private:
  engine::Sequence BuildDefaultShow();
  engine::Sequence BuildFloorFlyShow();
  engine::Sequence BuildFloorStreamShow(bool fromAbove);
  engine::Sequence BuildFallShow(float stagger);
  void PlaceFloorAtStart(engine::Node& container, engine::Vector2 offset);
  int Random(int n);

  IBoostersInteractions* _boostersViewController = nullptr;
  IGameInteractions* _gameManager = nullptr;
  engine::Tween _magnifierTween;
  CellItem* _magnifierCell = nullptr;
  std::function<void()> _onCellsCompleted;
  engine::Tween _showCellsTween;
  int _currentDir = 0;
  std::function<int(int)> _random;
  // The shuffle's slide lives with the renderer, not with the board area: a re-fit (which stops
  // the area's animations) must not cut a shuffle short and leave the level's input locked.
  engine::Lifetime _shuffleLife;
};
