#pragma once
// The view of one tile: ties the board model's own Cell (shared, not a copy) to a pooled tile
// object, draws the free or blocked look, animates the tile out of and into sight, swaps its
// pictures and knows its home position on the board.
//
// Every animation of a view is tied to the view's own lifetime, not to the pooled object's: the
// object outlives the view (it goes back to the pool), so when the view is destroyed its tweens
// die with it and no callback reaches a disposed view or a tile that now shows another cell.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/math/Vector.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"
#include "puzzle/model/Cell.h"
#include "puzzle/view/CellItemGo.h"
#include "puzzle/view/ScriptableCellPack.h"

class CellItem {
 public:
  CellItem(engine::TweenManager& tweens, CellItemGo& go, ::Cell& cell);
  ~CellItem();
  CellItem(const CellItem&) = delete;
  CellItem& operator=(const CellItem&) = delete;

  engine::Node* Transform = nullptr;
  engine::Vector3 Position{};  // home anchored position on its floor
  engine::Image* Renderer = nullptr;
  engine::Image* Shadow = nullptr;
  engine::HitArea* Collider = nullptr;
  engine::Image* Logo = nullptr;
  ::Cell* Cell = nullptr;
  float SiblingIndex = 0;  // draw key x - y
  int Floor = 0;
  bool Blocked = false;
  CellItemGo* Go = nullptr;

  void SetActiveCollider(bool active);
  // Only for a cell in Field: Blocked = blocked and the look is drawn at once.
  void SetViewBlocked(bool blocked, const ScriptableCellPack& cellPack);
  void UpdateView(const ScriptableCellPack& cellPack);
  // Only for a cell in Field: the same look reached by 0.1-s colour animations.
  void SetViewBlockedAnimation(bool blocked, const ScriptableCellPack& cellPack);
  void UpdateViewAnimation(const ScriptableCellPack& cellPack);

  engine::Vector3 GetConvertPosition(const ScriptableCellPack& cellPack) const;
  void UpdateSiblingIndex();
  void ResetPosition();

  // Out of sight (collected, or hidden on a resumed board) and back into sight.
  void SetItOff(bool fast, const ScriptableCellPack& cellPack, float moveTo = 130);
  void SetItOn(bool fast, float moveTo = 0);
  void MoveBackToField(const ScriptableCellPack& cellPack, float moveTo);
  // Every running animation of the view jumps to its end; completion steps chained to it run.
  void Dispose();
  void SetNewIconAnimated(const engine::Sprite* sprite, const engine::Sprite* bgSprite,
                          const engine::Sprite* shadowSprite, std::function<void()> endCallback);

  std::string ToString() const;

  // --- for the board renderer ---
  engine::LifetimeHandle Handle() const { return _lifetime.Handle(); }
  engine::TweenManager& Tweens() const { return _tweens; }
  // Registers a top-level animation of one of the view's parts (`part`: its node or graphic), so
  // that Dispose finishes it and KillAnimationsOf can stop it.
  engine::Tween Track(engine::Tween tween, const void* part = nullptr);
  // Stops, without finishing, the running animations of one part.
  void KillAnimationsOf(const void* part);
  engine::Tween ColorTo(engine::Graphic& graphic, engine::Color end, float duration);
  engine::Tween FadeTo(engine::Graphic& graphic, float alpha, float duration);
  engine::Tween ScaleTo(engine::Node& node, engine::Vector3 end, float duration);
  engine::Tween MoveTo(engine::Vector3 anchored3D, float duration);
  engine::Tween MoveYBy(float delta, float duration);
  engine::Tween MoveYTo(float y, float duration);
  size_t TrackedCount() const { return _tracked.size(); }

 private:
  engine::TweenManager& _tweens;
  engine::Lifetime _lifetime;
  struct Tracked {
    engine::Tween tween;
    const void* part;
  };
  std::vector<Tracked> _tracked;
  engine::Sequence _iconSwap;
};
