/*
 * Runs the player's hand: it takes picked tiles, groups equal ones, removes a complete set and
 * slides the panel in and out. Two lists hold the same tiles: _cellItems in place order, grouped
 * by id, and _simpleList in the order of picking, which PopItem uses to undo. AddCellItem changes
 * the lists at once, while the events about finished moves come when the tile lands. Those late
 * callbacks check a handle of _level, which Initialize and ClearPanel replace, so Initialize must
 * run before the first tile is added.
 */
#include "puzzle/hand/TileHandPanel.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/ui/Graphic.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/device/vibration/VibrationManager.h"
#include "puzzle/hand/HandSideChanger.h"

using namespace engine;

TileHandPanel::TileHandPanel(TweenManager& tweens, Parts parts)
    : _tweens(tweens),
      _tilePlaces(std::move(parts.tilePlaces)),
      _tileBackPlaces(std::move(parts.tileBackPlaces)),
      _handPanel(parts.handPanel),
      _handPanelBack(parts.handPanelBack),
      _safeArea(parts.safeArea),
      _handChanger(parts.handChanger),
      _additionalCellButton(parts.additionalCellButton),
      _additionalCellHelpTweener(parts.additionalCellHelpTweener),
      _duration(parts.duration),
      _particleSystem(parts.particleSystem) {}

// The slide is run by the tween manager, so it has to be stopped before the panel goes.
TileHandPanel::~TileHandPanel() { _panelTween.Kill(false); }

void TileHandPanel::Initialize(int countDiffuse, ScriptableCellPack& cellPack, Side side,
                               IWindowsManager* windowsManager) {
  CountDiffuse = countDiffuse;
  _cellItems.clear();
  _simpleList.clear();
  _listsMade = true;
  _level = std::make_unique<Lifetime>();
  _cellPack = &cellPack;
  _side = side;
  if (_handChanger) _handChanger->Change(side);
  _windowsManager = windowsManager;
}

// Positions come out in ascending order; AddCellItem relies on the last one being the end of the
// group.
std::vector<int> TileHandPanel::CheckCountCell(int32_t id) const {
  std::vector<int> positions;
  for (size_t i = 0; i < _cellItems.size(); ++i)
    if (_cellItems[i]->Cell->Id == id) positions.push_back(static_cast<int>(i));
  return positions;
}

int TileHandPanel::GetCountCellLeft(int32_t id) const {
  return CountDiffuse - static_cast<int>(CheckCountCell(id).size());
}

void TileHandPanel::MoveToCell(CellItem& view, size_t index, float duration) {
  // A tile beyond the available places stays in the lists but is not moved.
  if (index >= _tilePlaces.size() || !_tilePlaces[index]) return;
  view.Transform->SetParent(_tilePlaces[index], true);
  // The old move is killed before the new one is tracked, so two animations never pull the same
  // tile. The target is zero because the tile is now a child of its place.
  view.KillAnimationsOf(view.Transform);
  view.Track(view.MoveTo(Vector3{0, 0, 0}, duration), view.Transform);
}

void TileHandPanel::AddCellItem(CellItem& cellItem, bool fast, bool isHint) {
  _listsMade = true;
  _simpleList.push_back(&cellItem);
  cellItem.Cell->space = Cell::Space::Hand;
  cellItem.SetActiveCollider(false);

  // Counted before the insertion, so the new tile is not among the positions yet.
  std::vector<int> equals = CheckCountCell(cellItem.Cell->Id);
  size_t insertAt = _cellItems.size();
  if (equals.empty()) {
    _cellItems.push_back(&cellItem);
  } else {
    // The new tile goes right after its equals. With ids 5, 5, 7 in hand, another 5 lands at index
    // 2 and the 7 moves to index 3. The positions already collected stay valid, because nothing
    // before the insertion shifts.
    insertAt = static_cast<size_t>(equals.back()) + 1;
    _cellItems.insert(_cellItems.begin() + static_cast<std::ptrdiff_t>(insertAt), &cellItem);
    for (size_t i = _cellItems.size() - 1; i > insertAt; --i) MoveToCell(*_cellItems[i], i, fast ? 0.0f : 0.3f);
  }
  equals.push_back(static_cast<int>(insertAt));

  // The new tile: into its cell, at hand scale, its shadow fading out.
  CellItem* added = &cellItem;
  if (insertAt < _tilePlaces.size() && _tilePlaces[insertAt]) added->Transform->SetParent(_tilePlaces[insertAt], true);
  added->Transform->SetLocalScale({IN_HAND_SCALE, IN_HAND_SCALE, IN_HAND_SCALE});
  if (added->Shadow) {
    added->KillAnimationsOf(added->Shadow);
    added->Track(added->FadeTo(*added->Shadow, 0, 0.1f), added->Shadow);
  }
  added->KillAnimationsOf(added->Transform);
  Tween move = added->Track(added->MoveTo(Vector3{0, 0, 0}, fast ? 0.0f : 0.4f), added->Transform);

  const LifetimeHandle level = _level->Handle();
  // The set leaves both lists before the animation ends, so its places already count as free for
  // the next pick.
  if (static_cast<int>(equals.size()) == CountDiffuse) {
    // Pointers are gathered first, since every erase below shifts the positions in equals.
    std::vector<CellItem*> leaving;
    for (int pos : equals) leaving.push_back(_cellItems[static_cast<size_t>(pos)]);
    for (CellItem* v : leaving) {
      OnCellCollected.Invoke(v);
      v->Cell->space = Cell::Space::Nowhere;
      std::erase(_cellItems, v);
      std::erase(_simpleList, v);
    }
    OnCellsCollected.Invoke();
    std::vector<std::pair<CellItem*, LifetimeHandle>> gone;
    // A tile may be destroyed while the move still runs, so each is paired with its own handle.
    for (CellItem* v : leaving) gone.emplace_back(v, v->Handle());
    // The level is tested before any member is touched, and again after the event, whose listeners
    // may clear the panel or start another level. The remaining tiles close the gap only now, when
    // the last tile of the set has landed.
    move.OnComplete([this, level, gone, fast, isHint] {
      if (!level) return;
      OnCellAddedFinished.Invoke(false, true, isHint);
      if (!level) return;
      for (size_t i = 0; i < _cellItems.size(); ++i) MoveToCell(*_cellItems[i], i, fast ? 0.0f : 0.3f);
      for (const auto& [v, alive] : gone)
        if (alive && _cellPack) v->SetItOff(false, *_cellPack, Rise());
      OnCellsCollectAnimationStart.Invoke();
      VibrationManager::VibrateIfSupportAndEnabled(VibrationManager::VibrationType::SUCCESS);
    });
  } else if (static_cast<int>(_cellItems.size()) == HandLength()) {
    OnPlacesFull.Invoke();
    move.OnComplete([this, level, isHint] {
      if (level) OnCellAddedFinished.Invoke(true, false, isHint);
    });
  } else {
    OnCellNoDestroyCollect.Invoke();
    move.OnComplete([this, level, isHint] {
      if (level) OnCellAddedFinished.Invoke(false, false, isHint);
    });
  }
}

CellItem* TileHandPanel::PopItem() {
  if (_simpleList.empty()) return nullptr;
  CellItem* last = _simpleList.back();
  _simpleList.pop_back();
  // The last pick need not be the rightmost tile. Picks 5, 7, 5 stand as 5, 5, 7, so undo takes
  // the 5 at index 1 and the 7 slides back from 2 to 1. Space, collider and parent stay as the
  // hand left them, for the caller to restore.
  auto it = std::find(_cellItems.begin(), _cellItems.end(), last);
  size_t position = _cellItems.size();
  if (it != _cellItems.end()) {
    position = static_cast<size_t>(it - _cellItems.begin());
    _cellItems.erase(it);
  }
  for (size_t i = position; i < _cellItems.size(); ++i) MoveToCell(*_cellItems[i], i, 0.3f);
  return last;
}

int32_t TileHandPanel::GetIdForHint() const {
  if (!_listsMade) return -2;
  std::map<int32_t, int> counts;
  int m = 0;
  // m ends as the size of the largest group of equal tiles.
  for (CellItem* v : _cellItems) m = std::max(m, ++counts[v->Cell->Id]);
  if (m == 0) return -2;
  const int count = TileCount();
  // Gives -1 when the free places cannot complete even the largest group. With 7 places, 6 tiles,
  // sets of 3 and no pair, 7 - 6 + 1 = 2 is below 3; with a pair it is 3 and the pair's id is
  // returned.
  if (HandLength() - count + m < CountDiffuse && count < HandLength()) return -1;
  // Searching from the right settles ties: for 5, 5, 7, 7 the answer is 7.
  for (auto it = _cellItems.rbegin(); it != _cellItems.rend(); ++it)
    if (counts[(*it)->Cell->Id] == m) return (*it)->Cell->Id;
  return -2;
}

void TileHandPanel::ClearPanel() {
  if (_additionalCellHelpTweener) _additionalCellHelpTweener->CloseFast();
  _cellItems.clear();
  _simpleList.clear();
  _level = std::make_unique<Lifetime>();  // moves still running report nothing
  SetActiveAdditionalCell(false);
  if (_particleSystem) {
    _particleSystem->StopEmitting();
    _particleSystem->ClearParticles();
    _particleSystem->SetActive(false);
  }
}

void TileHandPanel::FinishMovingAnimations() {
  const std::vector<CellItem*> items = _simpleList;
  for (CellItem* v : items) {
    if (!v) continue;
    // Completing runs the chained steps, which may change the lists: work on a copy.
    v->Dispose();
  }
}

void TileHandPanel::SetBurnAnimation(int power, bool clear) {
  if (!_particleSystem) return;
  if (power == 0) {
    _particleSystem->StopEmitting();
    return;
  }
  _particleSystem->SetActive(true);
  _particleSystem->Play();
  const float alpha = power == 1 ? 0.03f : power == 2 ? 0.05f : 0.1f;
  _particleSystem->SetStartColor(_particleSystem->StartColor().WithAlpha(alpha));
  if (clear) _particleSystem->ClearParticles();
}

void TileHandPanel::SetActiveAdditionalCell(bool) {
  if (!_additionalCellButton) return;
  _additionalCellButton->OnClick.Clear();
  _additionalCellButton->GetNode().SetActive(false);
  _enabledAdditionalCell = true;
}

void TileHandPanel::SetSide(Side side) {
  _side = side;
  if (_handChanger) _handChanger->Change(side);
}

float TileHandPanel::_offset() const {
  switch (_side) {
    case Side::Top: return _safeArea ? _safeArea->OffsetMax().y : 0.0f;
    case Side::Bottom: return _safeArea ? _safeArea->OffsetMin().y : 0.0f;
  }
  throw std::out_of_range("side is invalid, check TileHandPanel::Side");
}

float TileHandPanel::postionInHide() const {
  // Zero is the shown position. Without a safe area the two sides mirror each other, at HAND_Y and
  // -HAND_Y.
  switch (_side) {
    case Side::Top: return _offset() + HAND_Y;
    case Side::Bottom: return -HAND_Y - _offset();
  }
  throw std::out_of_range("side is invalid, check TileHandPanel::Side");
}

void TileHandPanel::ShowFast() {
  // A slide still running would overwrite the position set below.
  _panelTween.Kill(false);
  for (Node* n : {_handPanel, _handPanelBack})
    if (n) n->SetAnchoredPosition({n->AnchoredPosition().x, 0});
}

void TileHandPanel::HideFast() {
  _panelTween.Kill(false);
  const float y = postionInHide();
  for (Node* n : {_handPanel, _handPanelBack})
    if (n) n->SetAnchoredPosition({n->AnchoredPosition().x, y});
}

Tween TileHandPanel::Show() {
  Sequence s = _tweens.CreateSequence();
  if (_handPanel) s.Append(DOAnchorPosY(_tweens, *_handPanel, 0, _duration).SetEase(Ease::OutCubic));
  if (_handPanelBack) s.Join(DOAnchorPosY(_tweens, *_handPanelBack, 0, _duration).SetEase(Ease::OutCubic));
  // Kept so that ShowFast, HideFast and the destructor can stop the slide.
  _panelTween = s;
  return s;
}

Tween TileHandPanel::Hide() {
  // The target is fixed here from the current side, so SetSide has to come before Hide.
  const float y = postionInHide();
  Sequence s = _tweens.CreateSequence();
  if (_handPanel) s.Append(DOAnchorPosY(_tweens, *_handPanel, y, _duration).SetEase(Ease::InCubic));
  if (_handPanelBack) s.Join(DOAnchorPosY(_tweens, *_handPanelBack, y, _duration).SetEase(Ease::InCubic));
  _panelTween = s;
  return s;
}

Tween TileHandPanel::WaveTween() {
  const float dy = _side == Side::Bottom ? 55.0f : -55.0f;
  Sequence s = _tweens.CreateSequence();
  s.AppendInterval(0.5f);
  auto jump = [&](Node& n, float at) {
    // Two yoyo loops go out and back, so each place ends where it began after 0.4 seconds.
    s.Insert(at, DOAnchorPosY(_tweens, n, dy, 0.2f).SetRelative().SetLoops(2, LoopType::Yoyo));
    s.Insert(at, DOScale(_tweens, n, Vector3{1.1f, 1.1f, 1.1f}, 0.2f).SetLoops(2, LoopType::Yoyo));
  };
  for (size_t i = 0; i < _tilePlaces.size(); ++i) {
    // Places start 0.1 seconds apart: the first at 0.5, the fourth at 0.8, so neighbouring jumps
    // overlap. The back place shares its tile place's time and moves with it.
    const float at = 0.5f + 0.1f * static_cast<float>(i);
    if (_tilePlaces[i]) jump(*_tilePlaces[i], at);
    if (i < _tileBackPlaces.size() && _tileBackPlaces[i]) jump(*_tileBackPlaces[i], at);
  }
  return s;
}
