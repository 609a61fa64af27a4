#pragma once
// The hand: the row of cells the picked tiles move into. Tiles of one picture stand together,
// three equal tiles leave at once, a hand filled without a triple reports itself full, the last
// tile can be taken back (undo), the hint is told which picture to complete, and the hand plays
// the combo burn effect and the shake of a lost level. A scene part: it lives longer than a
// level, each level initialises and clears it.
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/math/Color.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Component.h"
#include "engine/ui/Node.h"
#include "puzzle/model/TileHandPanelSide.h"
#include "puzzle/view/CellItem.h"
#include "puzzle/view/IViewAnimator.h"
#include "puzzle/view/ScriptableCellPack.h"

class HandSideChanger;
class IWindowsManager;

// The combo's particle effect along the hand (optional).
class IHandBurnEffect {
 public:
  virtual ~IHandBurnEffect() = default;
  virtual void SetActive(bool active) = 0;
  virtual bool IsActive() const = 0;
  virtual void Play() = 0;
  virtual void StopEmitting() = 0;
  virtual void ClearParticles() = 0;
  virtual engine::Color StartColor() const = 0;
  virtual void SetStartColor(engine::Color color) = 0;
};

// A help bubble beside the additional cell's button (optional).
class IHelpBubble {
 public:
  virtual ~IHelpBubble() = default;
  virtual void CloseFast() = 0;
};

class TileHandPanel : public engine::Component, public IViewAnimator {
 public:
  using Side = TileHandPanelSide;
  // (isLoose, isCollected, isHint)
  using CellAddedFinished = std::function<void(bool, bool, bool)>;

  static constexpr int HAND_SIZE = 7;
  static constexpr float HAND_Y = 1000;
  static constexpr float IN_HAND_SCALE = 1;

  struct Parts {
    std::vector<engine::Node*> tilePlaces;      // one per cell, in hand order (at least 8)
    std::vector<engine::Node*> tileBackPlaces;  // the cell backgrounds (may be shorter)
    engine::Node* handPanel = nullptr;
    engine::Node* handPanelBack = nullptr;
    engine::Node* safeArea = nullptr;
    HandSideChanger* handChanger = nullptr;
    engine::Button* additionalCellButton = nullptr;
    IHelpBubble* additionalCellHelpTweener = nullptr;
    float duration = 0.3f;
    IHandBurnEffect* particleSystem = nullptr;
  };

  TileHandPanel(engine::TweenManager& tweens, Parts parts);
  ~TileHandPanel() override;

  void Initialize(int countDiffuse, ScriptableCellPack& cellPack, Side side, IWindowsManager* windowsManager);

  virtual int HandLength() const { return _enabledAdditionalCell ? HAND_SIZE + 1 : HAND_SIZE; }
  bool EnabledAdditionalCell() const { return _enabledAdditionalCell; }
  int TileCount() const { return static_cast<int>(_cellItems.size()); }
  const std::vector<CellItem*>& CellItems() const { return _cellItems; }
  const std::vector<CellItem*>& ArrivalOrder() const { return _simpleList; }
  bool CanAddCell() const { return TileCount() < HandLength(); }

  virtual void AddCellItem(CellItem& cellItem, bool fast, bool isHint);
  std::vector<int> CheckCountCell(int32_t id) const;
  int GetCountCellLeft(int32_t id) const;
  int32_t GetIdForHint() const;
  CellItem* PopItem();
  virtual void ClearPanel();
  void FinishMovingAnimations();
  void SetBurnAnimation(int power, bool clear);
  void SetActiveAdditionalCell(bool active);
  void SetSide(Side side);
  Side GetSide() const { return _side; }

  // Only Top and Bottom have a hidden position; anything else is an error.
  float postionInHide() const;
  float _offset() const;

  void ShowFast() override;
  void HideFast() override;
  engine::Tween Show() override;
  engine::Tween Hide() override;
  engine::Tween WaveTween();

  engine::Event<> OnPlacesFull;
  engine::Event<CellItem*> OnCellCollected;
  engine::Event<> OnCellsCollected;
  engine::Event<> OnCellsCollectAnimationStart;
  engine::Event<> OnCellNoDestroyCollect;
  engine::Event<bool, bool, bool> OnCellAddedFinished;

  int CountDiffuse = 3;

 protected:
  void MoveToCell(CellItem& view, size_t index, float duration);
  float Rise() const { return _side == Side::Bottom ? 130.0f : -130.0f; }

  engine::TweenManager& _tweens;
  std::vector<engine::Node*> _tilePlaces;
  std::vector<engine::Node*> _tileBackPlaces;
  engine::Node* _handPanel;
  engine::Node* _handPanelBack;
  engine::Node* _safeArea;
  HandSideChanger* _handChanger;
  engine::Button* _additionalCellButton;
  IHelpBubble* _additionalCellHelpTweener;
  float _duration;
  IHandBurnEffect* _particleSystem;

  std::vector<CellItem*> _cellItems;
  std::vector<CellItem*> _simpleList;
  bool _listsMade = false;
  ScriptableCellPack* _cellPack = nullptr;
  Side _side = Side::Top;
  IWindowsManager* _windowsManager = nullptr;
  bool _enabledAdditionalCell = false;
  engine::Sequence _panelTween;
  // Steps that wait for a move check that the hand was not cleared in between.
  std::unique_ptr<engine::Lifetime> _level = std::make_unique<engine::Lifetime>();
};
