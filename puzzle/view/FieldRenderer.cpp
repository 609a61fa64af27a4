/*
 * Drives the board while a level runs: it plays the opening, lifts a hinted tile, brings a tile
 * back and shuffles, all over the views the base class built. InitializeField has to come first,
 * since the other methods walk those views and floors. ShowCells keeps its callback in a member
 * and its sequence in a handle, which pause, stop and dispose then act on. Shuffle reuses the same
 * path, hiding the tiles, exchanging ids and calling ShowCells again. DisposeField lets go of the
 * running animations before the base class takes the views away.
 */
#include "puzzle/view/FieldRenderer.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "engine/ui/NodeTweens.h"
#include "foundation/logging/DDebug.h"
#include "foundation/screen/TransformExtensions.h"
#include "foundation/utilities/IEnumerableExtensions.h"
#include "puzzle/view/FieldScaler.h"
#include "remote/config/RemoteConfigManager.h"

using namespace engine;

// Static, so one value serves all renderers; values outside 1 to 5, this 0 included, give the
// default opening.
int FieldRenderer::AnimationType = 0;

namespace {

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string VectorText(Vector3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return buf;
}

}  // namespace

FieldRenderer::FieldRenderer(TweenManager& tweens, Node& fieldObject)
    : FieldRenderLite(tweens, fieldObject) {}

// The callbacks of these animations capture this, so they are stopped before the members they use
// are destroyed.
FieldRenderer::~FieldRenderer() {
  _shuffleLife.End();
  _showCellsTween.Kill(false);
  _magnifierTween.Kill(false);
}

void FieldRenderer::Start() {
  AnimationType = RemoteConfigManager::GetInt(RemoteKey::field_animation_type);
}

// n must be at least 1, as both the clamp and the distribution need a range that is not empty. An
// answer from a source that was set is forced into the range: with n = 4, a 7 becomes 3.
int FieldRenderer::Random(int n) {
  if (_random) return std::clamp(_random(n), 0, n - 1);
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, n - 1)(engine);
}

void FieldRenderer::InitializeField(Field& field, CellPool* pool, ScriptableCellPack& cellPack,
                                    IFieldBlocksController& fieldBlocksController,
                                    std::vector<CellItem*>* inHand) {
  FieldRenderLite::InitializeField(field, pool, cellPack, fieldBlocksController, inHand);
  DebugCorrectCells("initialize");
}

// ---- opening ----------------------------------------------------------------------------------

void FieldRenderer::ShowCells(std::function<void()> onCompleted) {
  if (!onCompleted) return;
  // Held in a member and not captured by the sequence, so that DisposeField can drop it while the
  // opening is still running.
  _onCellsCompleted = std::move(onCompleted);
  Sequence show;
  switch (AnimationType) {
    case 1:
      show = BuildFloorFlyShow();
      break;
    case 2:
      show = BuildFloorStreamShow(false);
      break;
    case 3:
      show = BuildFloorStreamShow(true);
      break;
    case 4:
      show = BuildFallShow(0.07f);
      break;
    case 5:
      show = BuildFallShow(0.15f);
      break;
    default:
      show = BuildDefaultShow();
      break;
  }
  show.SetTarget(LevelHandle()).OnComplete([this] {
    if (_onCellsCompleted) _onCellsCompleted();
  });
  _showCellsTween = show;
}

// Works in two stages. Colours, zero scale and activation are applied at the call, while the
// sequence is still being built; only the fade and growth wait for their turn. A view that is off
// the board gives an empty sequence, so the caller can append it without a check and it takes no
// time.
Sequence FieldRenderer::ShowCell(CellItem& view, float showTime) {
  Sequence s = _tweens.CreateSequence();
  if (!IsVisibleOnField(*view.Cell) || !view.Shadow) return s;
  view.Shadow->SetColor(_invisibleColor);
  if (view.Renderer) view.Renderer->SetColor(_invisibleColor);
  if (view.Logo) view.Logo->SetColor(_invisibleColor);
  view.Transform->SetLocalScale(Vector3::Zero());
  view.Transform->SetActive(true);
  if (!view.Logo) return s;
  CellItem* v = &view;
  // Only the logo's fade counts in the sequence and gives the step its length; the growth and the
  // background's fade start with it.
  s.Append(view.FadeTo(*view.Logo, 1, showTime).OnStart([v, showTime] {
    // These run on by themselves: pausing the opening holds only its own steps.
    v->Track(v->ScaleTo(*v->Transform, Vector3::One(), showTime).SetEase(Ease::OutBack, 3), v->Transform);
    if (v->Renderer) v->Track(v->FadeTo(*v->Renderer, 1, showTime), v->Renderer);
  }));
  return s;
}

// Leaves the shadow transparent and the position untouched, so it can run at the start of a move.
// The openings that use it call UpdateViews afterwards to set the blocked look.
void FieldRenderer::ShowCellFast(CellItem& view) {
  if (!IsVisibleOnField(*view.Cell) || !view.Shadow) return;
  view.Shadow->SetColor(_invisibleColor);
  if (view.Renderer) view.Renderer->SetColor(Color::White());
  if (view.Logo) view.Logo->SetColor(Color::White());
  view.Transform->SetLocalScale(Vector3::One());
  view.Transform->SetActive(true);
}

void FieldRenderer::UpdateViews(const std::vector<CellItem*>& views) {
  if (!_fieldBlocksController || !_cellPack) return;
  for (CellItem* view : views)
    view->SetViewBlockedAnimation(_fieldBlocksController->Blocked(*view->Cell), *_cellPack);
}

// Works both ways: tiles on the board get their hit area, those elsewhere lose it. The four
// openings run this as their last step.
void FieldRenderer::EnableColliders() {
  for (CellItem* view : _cellItemsCash) view->SetActiveCollider(IsVisibleOnField(*view->Cell));
}

Sequence FieldRenderer::BuildDefaultShow() {
  Sequence s = _tweens.CreateSequence();
  const size_t n = _cellItemsCash.size();
  // The tile count picks a total time that is shared equally: up to 14 tiles take 1.5 s, up to 34
  // take 2.5 s, more take 3.5 s. 20 tiles get 0.125 s each. The pauses come on top: on two floors,
  // with all 20 shown, that is 2.5 + 2 * (0.0625 + 0.2) + 0.2 = 3.225 s.
  const float tier = n <= 14 ? _showTime[0] : n <= 34 ? _showTime[1] : _showTime[2];
  // A board without views takes no time per tile.
  const float perTile = n > 0 ? tier / static_cast<float>(n) : 0.0f;
  for (size_t i = 0; i < _cellsOnFloors.size(); ++i) {
    s.AppendInterval(perTile * 0.5f);
    for (CellItem* view : _cellsOnFloors[i]) s.Append(ShowCell(*view, perTile));
    s.AppendInterval(0.2f);
    s.AppendCallback([this, i] {
      // The floor is looked up by index when the step runs, so a list that has become shorter in
      // the meantime is skipped.
      if (i < _cellsOnFloors.size()) UpdateViews(_cellsOnFloors[i]);
    });
  }
  s.AppendInterval(0.2f);
  s.AppendCallback([this] { EnableColliders(); });
  return s;
}

void FieldRenderer::PlaceFloorAtStart(Node& container, Vector2 offset) {
  container.SetLocalPosition({offset.x, offset.y, 0});
}

// Brings in one floor after another by moving its whole container, each from the next side in the
// table. A start value of 3 gives below, then left, then above. Each floor takes 0.5 s of flight
// and a 0.1 s pause, so three floors and the closing 0.2 s make 2 s.
Sequence FieldRenderer::BuildFloorFlyShow() {
  Sequence s = _tweens.CreateSequence();
  _currentDir = Random(4);
  for (size_t i = 0; i < _cellsOnFloors.size(); ++i) {
    const std::vector<CellItem*>& floor = _cellsOnFloors[i];
    auto first = std::find_if(floor.begin(), floor.end(),
                              [](const CellItem* v) { return v->Cell->space == Cell::Space::Field; });
    // A floor without a tile in Field adds no steps, so it costs no time and uses up no entry
    // side.
    if (first == floor.end()) continue;
    Node* container = (*first)->Transform->Parent();
    // Placing and showing are one step ahead of the move: the tiles appear only once their
    // container is out at the side, and the move then brings it to zero, its resting place.
    s.AppendCallback([this, container, i] {
      PlaceFloorAtStart(*container, _floorStartPositions[static_cast<size_t>(_currentDir)]);
      _currentDir = (_currentDir + 1) % 4;
      for (CellItem* v : _cellsOnFloors[i]) ShowCellFast(*v);
    });
    s.Append(DOLocalMove(_tweens, *container, Vector3::Zero(), 0.5f).SetEase(Ease::OutBack, 1.70158f));
    s.AppendCallback([this, i] { UpdateViews(_cellsOnFloors[i]); });
    s.AppendInterval(0.1f);
  }
  s.AppendInterval(0.2f);
  s.AppendCallback([this] { EnableColliders(); });
  return s;
}

// Starts the floors 0.3 s apart although each flight lasts 1 s, so several are in the air
// together. The sequence counts only the starts: three floors leave at 0, 0.3 and 0.6 s, the
// opening completes at 1.1 s, and the last floor lands at 1.6 s.
Sequence FieldRenderer::BuildFloorStreamShow(bool fromAbove) {
  Sequence s = _tweens.CreateSequence();
  if (!fromAbove) _currentDir = Random(4);
  for (size_t i = 0; i < _cellsOnFloors.size(); ++i) {
    const std::vector<CellItem*>& floor = _cellsOnFloors[i];
    auto first = std::find_if(floor.begin(), floor.end(),
                              [](const CellItem* v) { return v->Cell->space == Cell::Space::Field; });
    if (first == floor.end()) continue;
    Node* container = (*first)->Transform->Parent();
    s.AppendCallback([this, container, i, fromAbove] {
      if (fromAbove) {
        PlaceFloorAtStart(*container, _floorStartPositions[1]);
      } else {
        PlaceFloorAtStart(*container, _floorStartPositions[static_cast<size_t>(_currentDir)]);
        _currentDir = (_currentDir + 1) % 4;
      }
      for (CellItem* v : _cellsOnFloors[i]) ShowCellFast(*v);
      // The floor's flight and its refresh run beside the opening, so a pause lets them land.
      DOLocalMove(_tweens, *container, Vector3::Zero(), 1.0f).SetEase(Ease::OutBack, 0.5f);
      _tweens
          .DelayedCall(0.5f,
                       [this, i] {
                         if (i < _cellsOnFloors.size()) UpdateViews(_cellsOnFloors[i]);
                       })
          .SetTarget(LevelHandle());
    });
    s.AppendInterval(0.3f);
  }
  s.AppendInterval(0.2f);
  s.AppendCallback([this] { EnableColliders(); });
  return s;
}

// Drops the tiles singly, one floor after another. With a stagger of 0.07 and three tiles, the
// falls begin at 0.07, 0.14 and 0.21 s and the last ends at 0.71 s. That is also the new
// floorStart, so the next floor's first tile begins at 0.78 s.
Sequence FieldRenderer::BuildFallShow(float stagger) {
  Sequence s = _tweens.CreateSequence();
  float floorStart = 0;
  for (size_t i = 0; i < _cellsOnFloors.size(); ++i) {
    int k = 0;
    for (CellItem* view : _cellsOnFloors[i]) {
      if (view->Cell->space != Cell::Space::Field) continue;
      ++k;
      // The landing place is read before the lift, which happens while the sequence is being
      // built. Tiles wait up there and are shown only when their own fall starts.
      const Vector3 p = view->Transform->AnchoredPosition3D();
      view->Transform->SetAnchoredPosition3D({p.x, p.y + 1024, p.z});
      s.Insert(
          floorStart + static_cast<float>(k) * stagger,
          view->MoveTo(p, 0.5f).SetEase(Ease::OutBack, 0.75f).OnStart([this, view] { ShowCellFast(*view); }));
    }
    // The stagger of the last tile plus its 0.5 s fall; a floor with nothing to drop leaves the
    // time as it was.
    if (k > 0) floorStart += static_cast<float>(k) * stagger + 0.5f;
    s.InsertCallback(floorStart, [this, i] { UpdateViews(_cellsOnFloors[i]); });
  }
  s.AppendInterval(0.2f);
  s.AppendCallback([this] { EnableColliders(); });
  return s;
}

Tween FieldRenderer::SetPauseShowAnimation(bool pause) {
  if (!_showCellsTween.IsActive()) return {};
  if (pause) {
    _showCellsTween.Pause();
  } else {
    _showCellsTween.Play();
  }
  return _showCellsTween;
}

// Kills the sequence without the jump to its end that DisposeField makes first; the stored
// callback stays in its member.
void FieldRenderer::StopShowingAnimation() {
  _showCellsTween.Kill(false);
}

// ---- play ---------------------------------------------------------------------------------------

CellItem* FieldRenderer::GetItemByCollider(const Graphic* col) const {
  // Without this check, null would match the first view that has no hit area.
  if (!col) return nullptr;
  for (CellItem* view : _cellItemsCash)
    if (view->Collider == col) return view;
  return nullptr;
}

// Searches from the top floor down and takes the first equal cell. The jump aims at 20 above the
// stored Position, not above the current height, so repeated hints do not add up. Six yoyo loops
// of 0.18 s are three hops that end at rest after 1.08 s; a 2 s pause follows and the whole
// repeats until cleared.
void FieldRenderer::AnimateMagnifier(const Cell& cell, float deltaStart) {
  ClearMagnifierAnimate();
  CellItem* found = nullptr;
  for (size_t f = _cellsOnFloors.size(); f-- > 0 && !found;)
    for (CellItem* view : _cellsOnFloors[f])
      if (view->Cell->Equals(cell)) {
        found = view;
        break;
      }
  // A cell that is not on this board (an outdated hint) gets no jump.
  if (!found) return;
  _magnifierCell = found;
  Sequence jump = _tweens.CreateSequence();
  jump.Append(
      found->MoveYTo(found->Position.y + 20, 0.18f).SetEase(Ease::InOutCirc).SetLoops(6, LoopType::Yoyo));
  jump.AppendInterval(2.0f);
  jump.SetLoops(-1).SetTarget(found->Handle());
  if (deltaStart > 0) jump.SetDelay(deltaStart);
  _magnifierTween = jump;
}

void FieldRenderer::ClearMagnifierAnimate() {
  _magnifierTween.Kill(false);
  // A killed jump can leave the tile in mid-air, so it is put back, but only while it is in Field:
  // elsewhere its position is no longer the board's to set.
  if (_magnifierCell && _magnifierCell->Cell->space == Cell::Space::Field) _magnifierCell->ResetPosition();
}

// The space changes first, so that the blocker refresh and the Blocked query below count the tile
// as being on the board. Earlier animations of the transform are then stopped, or they would
// compete with the flight back.
void FieldRenderer::BackToField(CellItem& view, std::function<void()> endCallback) {
  view.Cell->space = Cell::Space::Field;
  view.SetActiveCollider(true);
  UpdateBlockers();
  view.KillAnimationsOf(view.Transform);
  // Finds the tile to sit directly above: same floor, on the board, with the highest stored
  // SiblingIndex below this one. That stored value is the drawing key, while the transform's index
  // is the current place among the children. With key 5 and neighbours 2, 4 and 7, the 4 wins; if
  // its node stands at index 1, the target is 2. Keys less than 0.1 apart are decided by the later
  // node, and with no lower neighbour the tile goes to 0.
  CellItem* best = nullptr;
  float bestValue = -10000;
  for (CellItem* other : _cellItemsCash) {
    if (other == &view || other->Floor != view.Floor || other->Cell->space != Cell::Space::Field) continue;
    if (other->SiblingIndex >= view.SiblingIndex) continue;
    if (other->SiblingIndex > bestValue ||
        (best && std::fabs(other->SiblingIndex - best->SiblingIndex) < 0.1f &&
         other->Transform->SiblingIndex() > best->Transform->SiblingIndex())) {
      best = other;
      bestValue = other->SiblingIndex;
    }
  }
  int target = 0;
  if (best) {
    target = best->Transform->SiblingIndex() + 1;
    DDebug::Log(Number(best->SiblingIndex) + " " + std::to_string(best->Transform->SiblingIndex()));
  }
  if (_fieldBlocksController && _cellPack)
    view.SetViewBlocked(_fieldBlocksController->Blocked(*view.Cell), *_cellPack);
  if (Node* container = FloorTransform(view.Floor)) view.Transform->SetParent(container, true);
  CellItem* v = &view;
  view.Track(view.ScaleTo(*view.Transform, Vector3::One(), 0.2f), view.Transform);
  // The re-fit waits for the landing because the scaler measures the current positions of tiles in
  // Field, and this tile already counts as one during its flight.
  view.Track(view.MoveTo(view.Position, 0.4f).OnComplete([this, v, endCallback = std::move(endCallback)] {
    v->ResetPosition();
    UpdateFieldScale();
    if (endCallback) endCallback();
  }),
             view.Transform);
  // Comes after the change of parent, since the index counts among the children of the floor's
  // container.
  view.Transform->SetSiblingIndex(target);
}

// Locks input, slides the area out, and does the exchange while nothing can be seen. The tiles are
// hidden before the area returns to 0, or the old board would flash up. Input is released in the
// callback of the new opening; that callback is passed even when endCallback is empty, because
// ShowCells does nothing without one.
void FieldRenderer::Shuffle(std::function<void()> endCallback) {
  if (_boostersViewController) _boostersViewController->SetActiveInteractions(false);
  if (_gameManager) _gameManager->DisableInteractions();
  Node* area = &_fieldObject;
  _tweens
      .To<float>([area] { return area->AnchoredPosition().x; },
                 [area](float x) { TransformExtensions::SetAnchorPositionX(*area, x); }, 3000.0f, 0.3f)
      .SetEase(Ease::InBack)
      .SetTarget(_shuffleLife.Handle())
      .OnComplete([this, area, endCallback = std::move(endCallback)]() mutable {
        HideFast();
        TransformExtensions::SetAnchorPositionX(*area, 0);
        DebugCorrectCells("before");
        NativeShuffle();
        DebugCorrectCells("after");
        ShowCells([this, endCallback] {
          if (_boostersViewController) _boostersViewController->SetActiveInteractions(true);
          if (_gameManager) _gameManager->EnableInteractions();
          if (endCallback) endCallback();
        });
      });
}

// Moves only the ids, so places and floors stay as they are and each picture keeps its count. Both
// lists hold the same Field tiles, so k stays within onField. With ids 1, 2, 3 and the shuffled
// order third, first, second, the swaps give 3, 2, 1, then 2, 3, 1, then 2, 1, 3.
void FieldRenderer::NativeShuffle() {
  const std::vector<CellItem*> shuffled = IEnumerableExtensions::GetShuffled(_cellItemsCash);
  std::vector<CellItem*> onField;
  for (CellItem* v : _cellItemsCash)
    if (v->Cell->space == Cell::Space::Field) onField.push_back(v);
  size_t k = 0;
  for (CellItem* v : shuffled) {
    if (v->Cell->space != Cell::Space::Field) continue;
    std::swap(v->Cell->Id, onField[k]->Cell->Id);
    ++k;
  }
  if (!_cellPack) return;
  const PackCellView& pack = _cellPack->CellsPack();
  for (CellItem* v : _cellItemsCash) {
    if (v->Logo) v->Logo->SetSprite(PictureOf(pack, v->Cell->Id));
    if (v->Renderer) v->Renderer->SetSprite(pack.CellBackground);
    if (v->Shadow) v->Shadow->SetSprite(pack.CellBackground2);
  }
}

Tween FieldRenderer::UpdateFieldScale() {
  if (_fieldScaler) return _fieldScaler->UpdateScale();
  // An empty sequence stands in when no scaler is set, so callers still get a tween.
  return _tweens.CreateSequence();
}

void FieldRenderer::SetHighlighted(CellItem* view, bool highlighted) {
  if (!view || view->Blocked || !view->Renderer || !_cellPack) return;
  // A quick press and release would otherwise leave two fades working on the same colour.
  view->KillAnimationsOf(view->Renderer);
  view->Track(
      view->ColorTo(*view->Renderer, highlighted ? _cellPack->PressedTileColor : Color::White(), 0.1f),
      view->Renderer);
}

void FieldRenderer::HideFast() {
  for (CellItem* view : _cellItemsCash)
    if (IsVisibleOnField(*view->Cell)) view->Transform->SetActive(false);
}

// Reads and logs, but changes nothing, and stays silent when all is in order. The first pass looks
// for tiles of one floor that overlap; starting b after a reports each pair once. The second
// compares the stored positions with those worked out afresh from the pack.
void FieldRenderer::DebugCorrectCells(const std::string& placement) const {
  std::string report =
      "<color=#546de5>!!!</color> Correction of Cells. Placement: <color=#778beb>" + placement + "</color>";
  bool any = false;
  const size_t n = _cellItemsCash.size();
  for (size_t a = 0; a < n; ++a) {
    const CellItem& first = *_cellItemsCash[a];
    if (first.Cell->space != Cell::Space::Field) continue;
    for (size_t b = a + 1; b < n; ++b) {
      const CellItem& second = *_cellItemsCash[b];
      if (second.Cell->space != Cell::Space::Field || second.Floor != first.Floor) continue;
      if (!first.Cell->place.IntersectionBy(second.Cell->place)) continue;
      report += "\n<color=#c44569>" + std::to_string(first.Floor) + ": " + first.Cell->place.ToString() +
                " in " + second.Cell->place.ToString() + "</color>";
      any = true;
    }
  }
  if (_cellPack) {
    for (const CellItem* view : _cellItemsCash) {
      if (view->Cell->space != Cell::Space::Field) continue;
      const Vector3 expected = view->GetConvertPosition(*_cellPack);
      if (view->Position == expected) continue;
      report += "\n<color=#e77f67>" + std::to_string(view->Floor) + ": " + view->Cell->place.ToString() +
                " bad pos (" + VectorText(view->Position) + " != " + VectorText(expected) + ")!</color>";
      any = true;
    }
  }
  if (any) DDebug::Log(report);
}

void FieldRenderer::DisposeField() {
  if (_showCellsTween.IsActive()) {
    // The start of play must not run for a board that is going away: forget it before the
    // opening jumps to its end.
    _onCellsCompleted = nullptr;
    _showCellsTween.Complete(false);
    _showCellsTween.Kill(false);
  }
  _showCellsTween = {};
  _onCellsCompleted = nullptr;
  // Must precede the base class's dispose, because it still reads the hinted view and its cell;
  // the pointer is cleared afterwards for the same reason.
  ClearMagnifierAnimate();
  _magnifierTween = {};
  _magnifierCell = nullptr;
  FieldRenderLite::DisposeField();
}
