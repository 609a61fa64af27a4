/*
 * Moves tiles between one player's hand, its returned stacks and nowhere. _cellItems holds the
 * hand in place order with equal pictures side by side, while _simpleList holds the same tiles in
 * order of arrival, so both must change together. AddCellItem settles the lists and raises the
 * outcome at once, and leaves the visible part to animations. BackToFieldAnimated and
 * BackToFieldFast empty the hand and hand the tiles to Push, which puts them on the stacks.
 * Delayed callbacks test the level's and the tiles' handles, because either may be gone by then.
 */
#include "level/twoplayers/TileHandPanelTwoPlayers.h"

#include <algorithm>

#include "engine/core/CompositeFormat.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/device/vibration/VibrationManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"

using namespace engine;

TileHandPanelTwoPlayers::TileHandPanelTwoPlayers(TweenManager& tweens, Parts parts, OwnParts own)
    : TileHandPanel(tweens, std::move(parts)),
      _scoreText(own.scoreText),
      _framePieces(std::move(own.framePieces)) {
  for (Node* n : own.returnedTilesPlaces) _returnedTilesPlaces.push_back({n, {}});
  // A full hand sends back one tile per place; with fewer stacks than places some of them would
  // land on top of each other.
  if (_returnedTilesPlaces.size() < _tilePlaces.size())
    DDebug::LogError("[TwoPlayers] a hand has fewer returned stacks than places");
}

// The frame pieces start enabled but transparent, so SetActiveYourTurn has only their alpha to
// animate.
void TileHandPanelTwoPlayers::Start() {
  for (Graphic* piece : _framePieces) {
    if (!piece) continue;
    piece->SetColor(piece->GetColor().WithAlpha(0));
    piece->SetEnabled(true);
  }
}

void TileHandPanelTwoPlayers::AddCellItem(CellItem& cellItem, bool fast, bool /*isHint*/) {
  _listsMade = true;
  _simpleList.push_back(&cellItem);
  cellItem.Cell->space = Cell::Space::Hand;
  cellItem.Cell->side = _side;
  cellItem.SetActiveCollider(false);

  // Taken before the insertion: the places already held by this picture.
  std::vector<int> equals = CheckCountCell(cellItem.Cell->Id);
  size_t slot = _cellItems.size();
  if (equals.empty()) {
    _cellItems.push_back(&cellItem);
  } else {
    // The tile goes right after the last equal one and the tiles behind it shift by one place. In
    // a hand A A B a new A gets slot 2, and B moves from place 2 to place 3.
    slot = static_cast<size_t>(equals.back()) + 1;
    _cellItems.insert(_cellItems.begin() + static_cast<std::ptrdiff_t>(slot), &cellItem);
    for (size_t i = _cellItems.size() - 1; i > slot; --i) MoveToCell(*_cellItems[i], i, fast ? 0.0f : 0.3f);
  }
  // The tile's own slot joins the list, so its size is now the number of equal tiles including
  // this one.
  equals.push_back(static_cast<int>(slot));

  if (slot < _tilePlaces.size() && _tilePlaces[slot]) cellItem.Transform->SetParent(_tilePlaces[slot], true);
  cellItem.Transform->SetLocalScale({IN_HAND_SCALE, IN_HAND_SCALE, IN_HAND_SCALE});
  // Upright in the hand, so the top hand's tiles face the player across the device.
  cellItem.Transform->SetRotation(0);
  if (cellItem.Shadow) {
    cellItem.KillAnimationsOf(cellItem.Shadow);
    cellItem.Track(cellItem.FadeTo(*cellItem.Shadow, 0, fast ? 0.0f : 0.1f), cellItem.Shadow);
  }
  cellItem.KillAnimationsOf(cellItem.Transform);
  Tween move = cellItem.Track(cellItem.MoveTo(Vector3{0, 0, 0}, fast ? 0.0f : 0.4f), cellItem.Transform);

  // The group is tested before the full hand, so a tile that fills the last place and completes a
  // triple does not count as an overflow. With seven places, such a seventh tile leaves four in
  // the hand and OnPlacesFull is not raised.
  if (static_cast<int>(equals.size()) != CountDiffuse) {
    if (static_cast<int>(_cellItems.size()) == HandLength())
      OnPlacesFull.Invoke();
    else
      OnCellNoDestroyCollect.Invoke();
    return;
  }
  // A triple: it counts at once; the tiles vanish once the last one has arrived.
  std::vector<CellItem*> leaving;
  // The pointers are collected first because erasing from _cellItems below shifts the positions in
  // equals.
  for (int pos : equals) leaving.push_back(_cellItems[static_cast<size_t>(pos)]);
  std::vector<std::pair<CellItem*, LifetimeHandle>> gone;
  for (CellItem* v : leaving) {
    OnCellCollected.Invoke(v);
    v->Cell->space = Cell::Space::Nowhere;
    std::erase(_cellItems, v);
    std::erase(_simpleList, v);
    gone.emplace_back(v, v->Handle());
  }
  // Raised after the three tiles have left both lists, so handlers see the hand without them,
  // although the tiles are still on screen.
  OnCellsCollected.Invoke();
  const LifetimeHandle level = _level->Handle();
  move.OnComplete([this, level, gone] {
    if (!level) return;
    // Closes the gap in the view. The places come from the list as it is now, so tiles added
    // during the move are included.
    for (size_t i = 0; i < _cellItems.size(); ++i) MoveToCell(*_cellItems[i], i, 0.3f);
    // The same rise on both sides: the top hand is turned to face its player.
    for (const auto& [v, alive] : gone)
      if (alive && _cellPack) v->SetItOff(false, *_cellPack, 130);
    OnCellsCollectAnimationStart.Invoke();
    VibrationManager::VibrateIfSupportAndEnabled(VibrationManager::VibrationType::SUCCESS);
  });
}

// Groups the tiles as AddCellItem does but looks for neither a triple nor a full hand. It adds to
// the lists without clearing them.
void TileHandPanelTwoPlayers::InitializeHand(const std::vector<CellItem*>& tiles) {
  _listsMade = true;
  for (CellItem* tile : tiles) {
    if (!tile) continue;
    _simpleList.push_back(tile);
    tile->Cell->space = Cell::Space::Hand;
    tile->SetActiveCollider(false);
    const std::vector<int> equals = CheckCountCell(tile->Cell->Id);
    size_t slot = _cellItems.size();
    if (equals.empty()) {
      _cellItems.push_back(tile);
    } else {
      slot = static_cast<size_t>(equals.back()) + 1;
      _cellItems.insert(_cellItems.begin() + static_cast<std::ptrdiff_t>(slot), tile);
      for (size_t i = _cellItems.size() - 1; i > slot; --i) MoveToCell(*_cellItems[i], i, 0);
    }
    if (slot < _tilePlaces.size() && _tilePlaces[slot]) tile->Transform->SetParent(_tilePlaces[slot], true);
    tile->Transform->SetLocalScale({IN_HAND_SCALE, IN_HAND_SCALE, IN_HAND_SCALE});
    tile->Transform->SetRotation(0);
    if (tile->Shadow) {
      tile->KillAnimationsOf(tile->Shadow);
      tile->Shadow->SetColor(tile->Shadow->GetColor().WithAlpha(0));
    }
    tile->KillAnimationsOf(tile->Transform);
    tile->Transform->SetAnchoredPosition3D({0, 0, 0});
  }
}

void TileHandPanelTwoPlayers::Push(CellItem& tile, size_t stackIndex, bool fast) {
  if (_returnedTilesPlaces.empty()) {
    // A layout without stacks: the tile leaves the game rather than stay out of reach for ever.
    DDebug::LogError("[TwoPlayers] a hand without returned stacks sent a tile back");
    tile.Cell->space = Cell::Space::Nowhere;
    if (_cellPack) tile.SetItOff(true, *_cellPack);
    return;
  }
  // The index wraps round the stacks: with five of them, tile 5 lands on stack 0 again.
  ReturnedTilesPlace& stack = _returnedTilesPlaces[stackIndex % _returnedTilesPlaces.size()];
  if (CellItem* top = stack.Top()) {
    // The tile about to be covered can no longer be taken.
    top->Blocked = true;
    if (_cellPack) top->UpdateView(*_cellPack);
  }
  stack.tiles.push_back(&tile);
  float h = tile.Renderer ? tile.Renderer->GetNode().GetRect().height : 0.0f;
  if (h <= 0 && _cellPack) h = _cellPack->BackgroundView().TileSize.y;
  // The tile is already in the list, hence the minus one. With a height of 100 the first tile sits
  // at 0 and the third at 100 * 0.25 * 2 = 50.
  const Vector3 at{0, h * StackStep * static_cast<float>(stack.tiles.size() - 1), 0};
  tile.KillAnimationsOf(tile.Transform);
  if (stack.cellTransform) {
    tile.Transform->SetParent(stack.cellTransform, !fast);
    tile.Transform->SetAsLastSibling();
    tile.Transform->SetRotation(0);
  }
  if (fast) {
    tile.Transform->SetLocalScale({1, 1, 1});
    tile.Transform->SetAnchoredPosition3D(at);
  } else {
    tile.Track(tile.ScaleTo(*tile.Transform, {1, 1, 1}, 0.2f));
    tile.Track(tile.MoveTo(at, 0.4f), tile.Transform);
  }
  // The collider was switched off when the tile entered the hand; without this the returned tile
  // could not be pressed.
  tile.SetActiveCollider(true);
}

// The hand is empty and its tiles are marked as returned as soon as this returns, but they join
// the stacks only when the delay is over. Until then the stacks do not show them as tops.
Sequence TileHandPanelTwoPlayers::BackToFieldAnimated(float delay, FieldRenderLite& renderer) {
  Sequence s = _tweens.CreateSequence();
  s.AppendInterval(delay);
  const std::vector<CellItem*> tiles = _cellItems;
  std::vector<std::pair<CellItem*, LifetimeHandle>> sent;
  for (CellItem* tile : tiles) {
    tile->Cell->space = Cell::Space::ReturnedToField;
    // Off the board's floors for good: the floor rule never blocks it again.
    if (IFieldBlocksController* blockers = renderer.FieldBlocksController())
      blockers->RemoveBlockers(*tile->Cell);
    std::erase(_simpleList, tile);
    sent.emplace_back(tile, tile->Handle());
  }
  _cellItems.clear();
  const LifetimeHandle level = _level->Handle();
  s.AppendCallback([this, level, sent] {
    if (!level) return;
    size_t k = 0;
    for (const auto& [tile, alive] : sent) {
      if (alive) Push(*tile, k, false);
      // Counts tiles that no longer exist too, so the others keep the stack that matches their
      // place in the hand.
      ++k;
    }
  });
  s.SetTarget(GetNode().Handle());
  return s;
}

void TileHandPanelTwoPlayers::BackToFieldFast(FieldRenderLite& renderer, std::vector<CellItem*>& tiles) {
  for (CellItem* tile : tiles) {
    tile->Cell->space = Cell::Space::ReturnedToField;
    if (IFieldBlocksController* blockers = renderer.FieldBlocksController())
      blockers->RemoveBlockers(*tile->Cell);
    std::erase(_simpleList, tile);
  }
  // Empties the hand as well, so a resumed game's hand tiles must be given to InitializeHand after
  // this call.
  _cellItems.clear();
  for (size_t k = 0; k < tiles.size(); ++k) Push(*tiles[k], k, true);
  // The tiles under each top stay out of reach.
  for (ReturnedTilesPlace& stack : _returnedTilesPlaces)
    for (size_t i = 0; i + 1 < stack.tiles.size(); ++i) {
      stack.tiles[i]->Blocked = true;
      if (_cellPack) stack.tiles[i]->UpdateView(*_cellPack);
    }
  tiles.clear();
}

// A tile lying under a top is not found. The tile uncovered by the pop stays Blocked until the
// caller works out the blocks again.
bool TileHandPanelTwoPlayers::RemoveFromStack(const CellItem& tile) {
  for (ReturnedTilesPlace& stack : _returnedTilesPlaces)
    if (stack.Top() == &tile) {
      stack.tiles.pop_back();
      return true;
    }
  return false;
}

// Running fades are killed first, or a fade-in and a fade-out could pull at the same piece when
// turns change quickly. Pieces stay enabled at alpha 0.
void TileHandPanelTwoPlayers::SetActiveYourTurn(bool active) {
  for (Tween& t : _frameTweens) t.Kill(false);
  _frameTweens.clear();
  for (Graphic* piece : _framePieces) {
    if (!piece) continue;
    piece->SetEnabled(true);
    Tween t = DOFade(_tweens, *piece, active ? 1.0f : 0.0f, 0.3f);
    t.SetTarget(piece->GetNode().Handle());
    _frameTweens.push_back(t);
  }
}

void TileHandPanelTwoPlayers::SetScore(int score) {
  if (!_scoreText) return;
  const std::string format = Localization::LocalizationManager::TranslateKey("two_player_score");
  _scoreText->SetText(Format(format, "<size=63>" + std::to_string(score)));
}

// The stacks only forget their tiles here; the tiles themselves are not touched.
void TileHandPanelTwoPlayers::ClearPanel() {
  TileHandPanel::ClearPanel();
  SetActiveYourTurn(false);
  for (ReturnedTilesPlace& stack : _returnedTilesPlaces) stack.tiles.clear();
}
