#pragma once
// One player's hand in the two-player mode: the single-player hand's layout and moves, with as
// many places as its layout has, the side that took each tile written on it, events of its own,
// and returned stacks: a hand filled without a triple sends its tiles back onto the board beside
// it, one per stack, where either player may take the top tile. It also shows its player's score
// and a frame while it is that player's turn.
#include <functional>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "puzzle/hand/TileHandPanel.h"
#include "puzzle/view/FieldRenderLite.h"

class TileHandPanelTwoPlayers final : public TileHandPanel {
 public:
  // One returned stack: its spot on the board and its tiles, last in first out.
  struct ReturnedTilesPlace {
    engine::Node* cellTransform = nullptr;
    std::vector<CellItem*> tiles;
    CellItem* Top() const { return tiles.empty() ? nullptr : tiles.back(); }
  };
  struct OwnParts {
    engine::Label* scoreText = nullptr;
    std::vector<engine::Graphic*> framePieces;
    std::vector<engine::Node*> returnedTilesPlaces;  // at least as many as places
  };

  // How far each further tile of a stack sits above the one below, in tile heights.
  static constexpr float StackStep = 0.25f;

  TileHandPanelTwoPlayers(engine::TweenManager& tweens, Parts parts, OwnParts own);

  void Start() override;

  int HandLength() const override { return static_cast<int>(_tilePlaces.size()); }
  // Takes a tile into the hand; the outcome (a triple, a full hand, or neither) is raised before
  // the call returns. `isHint` is not used.
  void AddCellItem(CellItem& cellItem, bool fast, bool isHint) override;
  // The tiles of a resumed game, at once and without events; their sides stay as saved.
  void InitializeHand(const std::vector<CellItem*>& tiles);
  // Every tile of the hand goes back to the stacks after `delay`; the caller hooks the end.
  engine::Sequence BackToFieldAnimated(float delay, FieldRenderLite& renderer);
  // The returned tiles of a resumed game onto the stacks at once, one per stack (a side with more
  // tiles than stacks goes round again, covering the earlier tops); empties `tiles`.
  void BackToFieldFast(FieldRenderLite& renderer, std::vector<CellItem*>& tiles);
  void SetActiveYourTurn(bool active);
  void SetScore(int score);
  void ClearPanel() override;

  // Pops the stack whose top is this tile; false when it tops none.
  bool RemoveFromStack(const CellItem& tile);
  const std::vector<ReturnedTilesPlace>& ReturnedPlaces() const { return _returnedTilesPlaces; }
  engine::Label* ScoreText() const { return _scoreText; }
  const std::vector<engine::Graphic*>& FramePieces() const { return _framePieces; }

  // This hand's own events; handlers hooked here are raised only by this class.
  engine::Event<> OnCellsCollected;
  engine::Event<CellItem*> OnCellCollected;
  engine::Event<> OnCellsCollectAnimationStart;
  engine::Event<> OnCellNoDestroyCollect;
  engine::Event<> OnPlacesFull;

 private:
  void Push(CellItem& tile, size_t stackIndex, bool fast);

  engine::Label* _scoreText;
  std::vector<engine::Graphic*> _framePieces;
  std::vector<ReturnedTilesPlace> _returnedTilesPlaces;
  std::vector<engine::Tween> _frameTweens;
};
