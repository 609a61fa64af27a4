#pragma once
// The rules of one game mode, as the level controller sees them: it hands over the board
// renderer and the touch tracker, starts the mode, forwards the frame tick, lets boosters act
// through it, plays its loss animation and listens to its four events.
#include <functional>

#include "engine/core/Event.h"
#include "engine/tween/TweenManager.h"
#include "puzzle/input/TouchManager.h"
#include "puzzle/rules/GameLevelInfo.h"
#include "puzzle/view/CellItem.h"
#include "puzzle/view/FieldRenderer.h"

using BoardTouchManager = Touches::TouchManager<FieldRenderer, CellItem>;

class AGameplay {
 public:
  explicit AGameplay(engine::TweenManager& tweens) : _tweens(tweens) {}
  virtual ~AGameplay() = default;
  AGameplay(const AGameplay&) = delete;
  AGameplay& operator=(const AGameplay&) = delete;

  virtual void TestWin() { CallGameCompleted(); }
  virtual void TestWinWithRandStars(GameLevelInfo& /*levelInfo*/) { CallGameCompleted(); }
  virtual void Initialize(std::function<void()> callback) = 0;
  virtual void Tick(float /*deltaTime*/) {}
  virtual void CellPick(CellItem& cellItem, bool fast, bool isHint) = 0;
  virtual void ApplyTouchManager(BoardTouchManager& touchManager) = 0;
  virtual void InitializeFieldRenderer(FieldRenderer& fieldRenderer) = 0;
  virtual void Dispose() = 0;
  virtual void BackTile() = 0;
  virtual void HintTile() = 0;
  virtual void ShuffleTiles() = 0;
  virtual void SwitchTiles() = 0;
  virtual bool CanBack() const = 0;
  virtual bool CanHint() const = 0;
  virtual bool CanShuffle() const = 0;
  virtual void ReturnAllHand() = 0;
  // The level controller shows the game-over window when this completes.
  virtual engine::Tween LooseAnimation() { return _tweens.CreateSequence().AppendInterval(1.5f); }

  // Initialize with the subscribers of OnGameStarted at this moment as the callback.
  void InitializeGame();
  void CallGameFailed() { OnGameFailed.Invoke(); }
  void CallStepDone() { OnStepDone.Invoke(); }
  void CallGameCompleted() { OnGameCompleted.Invoke(); }

  engine::Event<> OnGameStarted;
  engine::Event<> OnGameFailed;
  engine::Event<> OnGameCompleted;
  engine::Event<> OnStepDone;

 protected:
  engine::TweenManager& _tweens;
};
