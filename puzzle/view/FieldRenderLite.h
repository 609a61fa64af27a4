#pragma once
// Turns a board into tile views: one view per cell from the tile pool, one container per floor
// ("Floor <i>", kept from level to level), the blocked looks kept in step with the blocker rule,
// and everything handed back at the end of the level.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"
#include "puzzle/blocks/IFieldBlocksController.h"
#include "puzzle/model/Field.h"
#include "puzzle/view/CellItem.h"
#include "puzzle/view/CellItemGo.h"
#include "puzzle/view/ScriptableCellPack.h"

class FieldScaler;

class FieldRenderLite : public engine::Component {
 public:
  using CellPool = MonoPoolableItem<CellItemGo>::Pool;

  // `fieldObject` is the board area (the floor containers go under it; its pivot is its centre).
  FieldRenderLite(engine::TweenManager& tweens, engine::Node& fieldObject);
  ~FieldRenderLite() override;

  void SetFieldScaler(FieldScaler* scaler) { _fieldScaler = scaler; }
  FieldScaler* GetFieldScaler() const { return _fieldScaler; }

  // Builds the views. `inHand`, when given, receives the views of cells already in the hand.
  // A scaler is required. The pool is pre-warmed to the board's size first.
  virtual void InitializeField(Field& field, CellPool* pool, ScriptableCellPack& cellPack,
                               IFieldBlocksController& fieldBlocksController, std::vector<CellItem*>* inHand);
  // Shows every view on the board at once and hides the others, then calls onCompleted.
  virtual void ShowCells(std::function<void()> onCompleted);
  virtual void DisposeField();

  void UpdateBlockers();
  void UpdateStates();
  std::unique_ptr<CellItem> InstantiateCellRenderer(Cell& cell, int floor, engine::Node& parent);

  // Every view in creation order (floor 0 first; in a floor in draw order).
  const std::vector<CellItem*>& CellItems() const { return _cellItemsCash; }
  const std::vector<std::vector<CellItem*>>& CellsOnFloors() const { return _cellsOnFloors; }
  IFieldBlocksController* FieldBlocksController() const { return _fieldBlocksController; }
  engine::Node* FloorTransform(int floor) const;
  engine::Node& FieldObject() const { return _fieldObject; }
  ScriptableCellPack* CellPack() const { return _cellPack; }
  Field* GetField() const { return _field; }

  static bool IsVisibleOnField(const Cell& cell) {
    return cell.space == Cell::Space::Field || cell.space == Cell::Space::ReturnedToField;
  }

 protected:
  // Tied to the level in play: animations and delayed steps of the level stop with it.
  engine::LifetimeHandle LevelHandle() const { return _level->Handle(); }

  engine::TweenManager& _tweens;
  engine::Node& _fieldObject;
  FieldScaler* _fieldScaler = nullptr;
  CellPool* _cellPool = nullptr;
  std::vector<CellItem*> _cellItemsCash;
  std::vector<std::unique_ptr<CellItem>> _views;
  std::map<int, engine::Node*> _floorTransforms;
  IFieldBlocksController* _fieldBlocksController = nullptr;
  std::vector<std::vector<CellItem*>> _cellsOnFloors;
  ScriptableCellPack* _cellPack = nullptr;
  Field* _field = nullptr;

 private:
  std::unique_ptr<engine::Lifetime> _level = std::make_unique<engine::Lifetime>();
};

// The pack's picture for a picture id; null for an id the pack does not have.
const engine::Sprite* PictureOf(const PackCellView& pack, int32_t id);
