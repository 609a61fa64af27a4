/*
 * Builds a view for each cell of a board, floor by floor, and keeps them in step with the model.
 * _views owns the views, while _cellItemsCash and _cellsOnFloors hold plain pointers to the same
 * objects. InitializeField comes first and leaves the field's tiles hidden; ShowCells or
 * UpdateStates then shows or hides them by each cell's state, and UpdateBlockers refreshes the
 * blocked look. DisposeField has to run before the next InitializeField, which appends to the
 * first two lists without clearing them.
 */
#include "puzzle/view/FieldRenderLite.h"

#include <algorithm>

#include "foundation/logging/DDebug.h"
#include "puzzle/view/FieldScaler.h"

using namespace engine;

// An id outside the pack gives null instead of a bad read: with three sprites, ids 0 to 2 are
// valid. The negative test comes before the cast, which would turn -1 into a huge index.
const Sprite* PictureOf(const PackCellView& pack, int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= pack.Sprites.size()) return nullptr;
  return pack.Sprites[static_cast<size_t>(id)];
}

FieldRenderLite::FieldRenderLite(TweenManager& tweens, Node& fieldObject)
    : _tweens(tweens), _fieldObject(fieldObject) {}

FieldRenderLite::~FieldRenderLite() {
  // Views hold the pool's objects; they end before anything else goes.
  _level->End();
  _cellItemsCash.clear();
  _views.clear();
}

Node* FieldRenderLite::FloorTransform(int floor) const {
  auto it = _floorTransforms.find(floor);
  return it == _floorTransforms.end() ? nullptr : it->second;
}

void FieldRenderLite::InitializeField(Field& field, CellPool* pool, ScriptableCellPack& cellPack,
                                      IFieldBlocksController& fieldBlocksController,
                                      std::vector<CellItem*>* inHand) {
  _cellPool = pool;
  _cellPack = &cellPack;
  _fieldBlocksController = &fieldBlocksController;
  _field = &field;
  _cellsOnFloors.clear();
  const PackCellView& pictures = cellPack.CellsPack();
  // All copies a big board needs are made now, before the opening, not one by one during it.
  if (_cellPool) _cellPool->Prewarm(field.CellCount());

  std::vector<Cell*> sorted;
  for (size_t i = 0; i < field.FloorCount(); ++i) {
    const int floorIndex = static_cast<int>(i);
    // A reference into the map, so a newly created container is stored at once and used again for
    // the same floor on later levels.
    Node*& container = _floorTransforms[floorIndex];
    if (!container) {
      container = _fieldObject.CreateChild("Floor " + std::to_string(floorIndex));
      container->Stretch();
    }
    container->SetActive(false);
    // An opening stopped in flight may have left the container off its place.
    container->SetLocalPosition(Vector3::Zero());
    _cellsOnFloors.emplace_back();
    sorted.clear();
    for (const auto& c : field.GetFloor(i).Cells()) sorted.push_back(c.get());
    // Tiles are created in order of place; the stable sort keeps cells with equal places in model
    // order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Cell* a, const Cell* b) { return a->place < b->place; });
    for (Cell* cell : sorted) {
      std::unique_ptr<CellItem> owned = InstantiateCellRenderer(*cell, 0, *container);
      if (!owned) {
        DDebug::LogError("FieldRenderLite: the tile pool gave no object");
        // The cell is left without a view, so the loops over _cellItemsCash simply do not meet it.
        continue;
      }
      CellItem* view = owned.get();
      _views.push_back(std::move(owned));
      if (view->Renderer) view->Renderer->SetSprite(pictures.CellBackground);
      if (view->Logo) view->Logo->SetSprite(PictureOf(pictures, cell->Id));
      if (view->Shadow) view->Shadow->SetSprite(pictures.CellBackground2);
      view->UpdateSiblingIndex();
      // The order matters: GetConvertPosition reads Floor, and ResetPosition applies the Position
      // computed from it.
      view->Floor = floorIndex;
      view->Position = view->GetConvertPosition(cellPack);
      view->ResetPosition();
      view->SetViewBlocked(fieldBlocksController.Blocked(*cell), cellPack);
      _cellItemsCash.push_back(view);
      _cellsOnFloors.back().push_back(view);
      if (inHand && cell->space == Cell::Space::Hand) {
        view->Transform->SetActive(true);
        inHand->push_back(view);
      }
      if (cell->space == Cell::Space::Nowhere) view->SetItOff(true, cellPack);
      // Field tiles are placed but start switched off, so the board stays empty until ShowCells or
      // another caller turns them on.
      if (IsVisibleOnField(*cell)) view->Transform->SetActive(false);
    }
    container->SetActive(true);
  }
  _fieldObject.SetLocalScale(Vector3::One());
  if (_fieldScaler) {
    _fieldScaler->Initialize();
  } else {
    DDebug::LogError("FieldRenderLite: InitializeField without a FieldScaler");
  }
}

std::unique_ptr<CellItem> FieldRenderLite::InstantiateCellRenderer(Cell& cell, int, Node& parent) {
  if (!_cellPool) return nullptr;
  CellItemGo* go = _cellPool->SpawnAtParent(parent);
  if (!go) return nullptr;
  auto view = std::make_unique<CellItem>(_tweens, *go, cell);
  // A pooled object may come back shrunk, faded or inactive from its last use; the fast SetItOn
  // restores its scale, colours and visibility. The position is set later by the caller.
  view->SetItOn(true);
  return view;
}

// Everything happens at once, with no animation, and onCompleted runs before this returns. Both
// SetItOn and SetItOff first finish whatever the tile was playing.
void FieldRenderLite::ShowCells(std::function<void()> onCompleted) {
  for (CellItem* view : _cellItemsCash) {
    if (IsVisibleOnField(*view->Cell)) {
      view->SetItOn(true);
    } else if (_cellPack) {
      view->SetItOff(true, *_cellPack);
    }
  }
  if (onCompleted) onCompleted();
}

void FieldRenderLite::UpdateBlockers() {
  if (!_fieldBlocksController || !_cellPack) return;
  // SetViewBlocked ignores cells that are not in Field, so tiles in the hand or already collected
  // keep their look.
  for (CellItem* view : _cellItemsCash)
    view->SetViewBlocked(_fieldBlocksController->Blocked(*view->Cell), *_cellPack);
}

void FieldRenderLite::UpdateStates() {
  if (_fieldScaler) {
    const float s = _fieldScaler->CalculateScale();
    _fieldObject.SetLocalScale({s, s, 1});
  }
  ShowCells(nullptr);
}

void FieldRenderLite::DisposeField() {
  if (_fieldScaler) _fieldScaler->Dispose();
  // Animations are finished while the views still hold their tile objects; only then does the pool
  // clear them. Completion steps may start new tweens, and those end with the views below.
  for (CellItem* view : _cellItemsCash) view->Dispose();
  if (_cellPool) _cellPool->ClearAll();
  _cellItemsCash.clear();
  _views.clear();
  // Whatever was still scheduled for this level's views ends here.
  _level->End();
  // The next level needs a live lifetime, since handles taken from the ended one would be dead
  // from the start.
  _level = std::make_unique<Lifetime>();
}
