/*
 * Runs the turns of a two-player game. A press reaches CellPick, which gives the tile to the hand
 * on move; the hand raises its outcome before AddCellItem returns, and the handlers set
 * _isCollected or _isOverflow. CellPick then ends the game, passes the turn through ChangeHand, or
 * lets ContinueOrPass decide. UpdateAllBlocks works out what the side on move may take, so it has
 * to run after the hands or the turn change. A pick pauses touch and the handler of its outcome
 * releases it; delayed callbacks check _life.
 */
#include "level/twoplayers/TwoPlayersGameplay.h"

#include <algorithm>
#include <set>

#include "foundation/device/audio/AudioManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "puzzle/levels/RandomSource.h"
#include "puzzle/view/PauseTilesAnimation.h"

using namespace engine;

namespace {

// The distinct pictures in a hand; the other player may not take tiles that show them.
std::set<int32_t> PicturesOf(const TileHandPanelTwoPlayers& hand) {
  std::set<int32_t> ids;
  for (CellItem* v : hand.CellItems()) ids.insert(v->Cell->Id);
  return ids;
}

}  // namespace

TwoPlayersGameplay::TwoPlayersGameplay(TweenManager& tweens, AnalyticsController* analyticsController,
                                       std::array<TileHandPanelTwoPlayers*, 2> panels,
                                       ScriptableCellPack& cellPack, ITwoPlayersTurnNotices* windowsManager,
                                       SignalBus& signalBus, const ILevelProgress* progress,
                                       IRandomSource& random)
    : AGameplay(tweens),
      _analyticsController(analyticsController),
      _windowsManager(windowsManager),
      _signalBus(signalBus),
      _topPanel(panels[0]),
      _botPanel(panels[1]),
      _cellPack(cellPack),
      _random(random) {
  // Null, another kind of progress or one that is not valid leaves _progress as it was, and
  // Initialize then starts a new game.
  if (const auto* stored = dynamic_cast<const TwoPlayersProgress*>(progress); stored && stored->Valid)
    _progress = *stored;
  _pauseTilesSubscription =
      _signalBus.Subscribe<PauseTilesAnimation>([this](const PauseTilesAnimation& signal) {
        if (_fieldRenderer) _fieldRenderer->SetPauseShowAnimation(signal.Pause);
      });
}

// Dispose uses both panels, so they must outlive this object unless it was disposed of earlier.
TwoPlayersGameplay::~TwoPlayersGameplay() {
  if (!_disposed) Dispose();
}

// AddCellItem raises one of three outcomes: full, collected or neither. The handler of each
// releases the pause taken by CellPick, though the full hand does so only after its tiles are
// back. The animation event just refreshes the score, which therefore changes on screen when the
// triple vanishes.
void TwoPlayersGameplay::HookHand(TileHandPanelTwoPlayers& hand, ::Turn side) {
  hand.Initialize(3, _cellPack, side == ::Turn::Top ? TileHandPanelSide::Top : TileHandPanelSide::Bottom,
                  nullptr);
  _handSubscriptions += hand.OnPlacesFull.Subscribe([this, side] { GameOver(side); });
  _handSubscriptions += hand.OnCellsCollected.Subscribe([this, side] { Collect(side); });
  _handSubscriptions += hand.OnCellsCollectAnimationStart.Subscribe([this] { PlayDestroyAndUpdateText(); });
  _handSubscriptions += hand.OnCellNoDestroyCollect.Subscribe([this] { OnPicked(); });
}

void TwoPlayersGameplay::Initialize(std::function<void()> callback) {
  _canShowTurnWindow = true;
  _isCollected = false;
  _isOverflow = false;
  // Dropped before hooking again; otherwise a second Initialize would count each triple twice.
  _handSubscriptions.Clear();
  HookHand(*_topPanel, ::Turn::Top);
  HookHand(*_botPanel, ::Turn::Bottom);
  if (_progress.Valid) {
    _turn = _progress.Turn;
    _botScore = std::max(0, _progress.Score(::Turn::Bottom));
    _topScore = std::max(0, _progress.Score(::Turn::Top));
    _lastPickedTileId = _progress.LastPickedTileId;
    if (_fieldRenderer) {
      // Returned tiles are sorted by the side written on them, so they go back to the stacks of
      // the hand that sent them.
      std::vector<CellItem*> top, bottom;
      for (CellItem* v : _fieldRenderer->CellItems())
        if (v->Cell->space == Cell::Space::ReturnedToField)
          (v->Cell->side == TileHandPanelSide::Top ? top : bottom).push_back(v);
      _topPanel->BackToFieldFast(*_fieldRenderer, top);
      _botPanel->BackToFieldFast(*_fieldRenderer, bottom);
    }
  } else {
    _turn = _random.Range(0, 1) == 0 ? ::Turn::Top : ::Turn::Bottom;
    _topScore = _botScore = 0;
    // -1 means that the player is not bound to a picture.
    _lastPickedTileId = -1;
  }
  UpdateTexts();
  UpdateTurnView(false);
  if (callback) callback();
}

void TwoPlayersGameplay::ApplyTouchManager(BoardTouchManager& touchManager) {
  _touchManager = &touchManager;
  // A press does not say who made it; the tile goes to the hand whose turn it is.
  _touchSubscription = touchManager.OnMouseDown.Subscribe([this](CellItem* view, Vector2) {
    if (view && !view->Blocked) CellPick(*view, false, false);
  });
}

void TwoPlayersGameplay::CellsPick(const std::vector<CellItem*>& cells, ::Turn side) {
  if (side == ::Turn::Top)
    _topPanel->InitializeHand(cells);
  else if (side == ::Turn::Bottom)
    _botPanel->InitializeHand(cells);
}

// The pauses taken here are counted, so that Dispose can give back just those still held and
// UnpauseTouch does not lift a pause set by someone else.
void TwoPlayersGameplay::PauseTouch() {
  ++_touchPauses;
  if (_touchManager) _touchManager->Pause();
}

void TwoPlayersGameplay::UnpauseTouch() {
  if (_touchPauses <= 0) return;
  --_touchPauses;
  if (_touchManager) _touchManager->Unpause();
}

bool TwoPlayersGameplay::OnBoard(const CellItem& v) const {
  return v.Cell->space == Cell::Space::Field || v.Cell->space == Cell::Space::ReturnedToField;
}

void TwoPlayersGameplay::CellPick(CellItem& cellItem, bool fast, bool /*isHint*/) {
  if (_disposed || _ended || !_fieldRenderer) return;
  TileHandPanelTwoPlayers& hand = Current();
  // Tested before the pause, since no event would follow a refused tile and touch would stay
  // paused.
  if (!hand.CanAddCell()) return;
  PauseTouch();
  _isCollected = false;
  _isOverflow = false;
  _lastPickedTileId = cellItem.Cell->Id;
  // Must come before AddCellItem, which overwrites the space with Hand. Either player may take any
  // top, so the stacks of both hands are searched.
  if (cellItem.Cell->space == Cell::Space::ReturnedToField) {
    if (!_botPanel->RemoveFromStack(cellItem)) _topPanel->RemoveFromStack(cellItem);
  }
  const Cell::Space from = cellItem.Cell->space;
  hand.AddCellItem(cellItem, fast, false);
  const auto& views = _fieldRenderer->CellItems();
  // Tiles of an overflowing hand are already marked as returned at this point, so an overflow on
  // the last board tile does not end the game.
  if (std::none_of(views.begin(), views.end(), [this](CellItem* v) { return OnBoard(*v); })) {
    EndGame();
    return;
  }
  // ContinueOrPass reads the Blocked flags, so they have to match the changed hand first.
  UpdateAllBlocks();
  if (_isCollected || _isOverflow)
    ChangeHand();
  else
    ContinueOrPass();
  // Taking a tile from a stack does not change the field, so its scale is left alone.
  if (from == Cell::Space::Field) _fieldRenderer->UpdateFieldScale();
}

// After picture 7 is taken, the turn goes on if another 7 is free on the field or on top of a
// stack, and the free tiles with other pictures are blocked. If there is none, or the hand is
// empty, the turn passes.
void TwoPlayersGameplay::ContinueOrPass() {
  bool more = false;
  if (Current().TileCount() > 0) {
    for (CellItem* v : _fieldRenderer->CellItems())
      if (v->Cell->space == Cell::Space::Field && !v->Blocked && v->Cell->Id == _lastPickedTileId)
        more = true;
    for (CellItem* v : ReturnedTops())
      if (!v->Blocked && v->Cell->Id == _lastPickedTileId) more = true;
  }
  if (!more) {
    _isCollected = false;
    ChangeHand();
    return;
  }
  // Only that picture may be taken until the turn ends.
  for (CellItem* v : _fieldRenderer->CellItems())
    if (v->Cell->space == Cell::Space::Field && !v->Blocked && v->Cell->Id != _lastPickedTileId)
      v->SetViewBlocked(true, _cellPack);
  for (CellItem* v : ReturnedTops())
    if (v->Cell->Id != _lastPickedTileId) {
      v->Blocked = true;
      v->UpdateView(_cellPack);
    }
}

void TwoPlayersGameplay::Collect(::Turn side) {
  _isCollected = true;
  if (side == ::Turn::Bottom)
    ++_botScore;
  else
    ++_topScore;
  UnpauseTouch();
}

void TwoPlayersGameplay::OnPicked() {
  UnpauseTouch();
}

void TwoPlayersGameplay::PlayDestroyAndUpdateText() {
  AudioManager::Play(SoundClip::TileStrikeDestroy, 1);
  UpdateTexts();
}

// A full hand costs its player a point and does not end the game: 5 becomes 4, 2 becomes 1, and 1
// stays 1. The new score is shown once the tiles have landed. Touch stays paused until then, so
// the next player cannot pick before the new tops are in place.
void TwoPlayersGameplay::GameOver(::Turn side) {
  int32_t& score = side == ::Turn::Bottom ? _botScore : _topScore;
  // A player with fewer than two points loses nothing.
  if (score >= 2) --score;
  _isOverflow = true;
  TileHandPanelTwoPlayers& hand = side == ::Turn::Bottom ? *_botPanel : *_topPanel;
  if (!_fieldRenderer) return;
  Sequence back = hand.BackToFieldAnimated(BackToFieldDelay, *_fieldRenderer);
  const LifetimeHandle life = _life.Handle();
  back.OnComplete([this, life] {
    if (!life) return;
    // The new stack tops are blocked for the player to move like every other top.
    UpdateAllBlocks();
    UpdateTexts();
    UnpauseTouch();
  });
}

std::vector<CellItem*> TwoPlayersGameplay::ReturnedTops() const {
  std::vector<CellItem*> tops;
  for (TileHandPanelTwoPlayers* hand : {_botPanel, _topPanel})
    for (const auto& stack : hand->ReturnedPlaces())
      if (CellItem* top = stack.Top()) tops.push_back(top);
  return tops;
}

void TwoPlayersGameplay::UpdateAllBlocks() {
  if (!_fieldRenderer) return;
  // The floors come first; the opponent's pictures are then blocked on top of that. If the
  // opponent holds 4 and 9, the free tiles showing 4 or 9 become blocked.
  _fieldRenderer->UpdateBlockers();
  const std::vector<CellItem*> tops = ReturnedTops();
  const std::set<int32_t> enemy = PicturesOf(Opponent());
  for (CellItem* v : _fieldRenderer->CellItems())
    if (v->Cell->space == Cell::Space::Field && !v->Blocked && enemy.count(v->Cell->Id))
      v->SetViewBlocked(true, _cellPack);
  for (CellItem* v : tops) {
    // Set outright, not only raised: this also frees tiles that were just uncovered or that
    // ContinueOrPass had blocked for the last turn.
    v->Blocked = enemy.count(v->Cell->Id) > 0;
    v->UpdateView(_cellPack);
  }
}

// Relies on the Blocked flags, so it answers for the side they were last worked out for.
bool TwoPlayersGameplay::HasValidTiles() const {
  if (!_fieldRenderer) return false;
  for (CellItem* v : _fieldRenderer->CellItems())
    if (v->Cell->space == Cell::Space::Field && !v->Blocked) return true;
  for (CellItem* v : ReturnedTops())
    if (!v->Blocked) return true;
  return false;
}

// The Blocked flags belong to the side on move, so for any side this asks the floors directly and
// compares with the pictures in the other hand.
bool TwoPlayersGameplay::CanTakeAnything(::Turn side) const {
  if (!_fieldRenderer) return false;
  const std::set<int32_t> enemy = PicturesOf(side == ::Turn::Bottom ? *_topPanel : *_botPanel);
  const IFieldBlocksController* floors = _fieldRenderer->FieldBlocksController();
  for (CellItem* v : _fieldRenderer->CellItems())
    if (v->Cell->space == Cell::Space::Field && !(floors && floors->Blocked(*v->Cell)) &&
        !enemy.count(v->Cell->Id))
      return true;
  for (CellItem* v : ReturnedTops())
    if (!enemy.count(v->Cell->Id)) return true;
  return false;
}

void TwoPlayersGameplay::ChangeHand() {
  if (_disposed || _ended) return;
  _lastPickedTileId = -1;
  // The turn flips before the blocks are updated, because UpdateAllBlocks takes the opponent from
  // it.
  _turn = Other(_turn);
  UpdateTurnView(false);
  UpdateAllBlocks();
  CallStepDone();
  // A turn change that is still waiting is replaced, so two of them cannot both open a window.
  _turnRoutine.Kill(false);
  _turnRoutine = _tweens.CreateSequence();
  const LifetimeHandle life = _life.Handle();
  _turnRoutine.AppendInterval(TurnWindowDelay);
  _turnRoutine.AppendCallback([this, life] {
    if (life) AfterTurnChange();
  });
}

void TwoPlayersGameplay::AfterTurnChange() {
  if (_disposed || _ended) return;
  const bool bottom = _turn == ::Turn::Bottom;
  if (HasValidTiles()) {
    // Set when the turn was passed for lack of tiles. The player it came back to has just seen
    // that notice, so one window for the move is left out.
    if (!_canShowTurnWindow) {
      _canShowTurnWindow = true;
      return;
    }
    const std::string text = Localization::LocalizationManager::TranslateKey("two_player_your_move");
    if (_windowsManager)
      _windowsManager->ShowTurnWindow(bottom ? "" : text, bottom ? text : "", _touchManager, nullptr);
    return;
  }
  // Neither side can take anything: passing the turn back and forth would never end.
  if (!CanTakeAnything(Other(_turn))) {
    DDebug::LogWarning("[TwoPlayers] neither player can take a tile; the game ends");
    EndGame();
    return;
  }
  const std::string text = Localization::LocalizationManager::TranslateKey("no_tiles");
  DDebug::LogWarning(text);
  // The pass goes through ChangeHand, which leads back to this method for the other player.
  _canShowTurnWindow = false;
  const LifetimeHandle life = _life.Handle();
  auto pass = [this, life] {
    if (life) ChangeHand();
  };
  if (_windowsManager)
    _windowsManager->ShowTurnWindow(bottom ? "" : text, bottom ? text : "", _touchManager, pass);
  else
    pass();
}

void TwoPlayersGameplay::EndGame() {
  if (_ended || _disposed) return;
  // Set before the handlers of the finished game run, so a call from them into CellPick,
  // ChangeHand or EndGame does nothing.
  _ended = true;
  _turnRoutine.Kill(false);
  // The bottom player is the first one: 5 to 3 for the bottom gives FIRST_PLAYER, 3 to 5
  // SECOND_SECOND, and 4 to 4 DRAW.
  _winType = _botScore > _topScore   ? TwoPlayers::WinType::FIRST_PLAYER
             : _topScore > _botScore ? TwoPlayers::WinType::SECOND_SECOND
                                     : TwoPlayers::WinType::DRAW;
  CallGameCompleted();
  UpdateTurnView(true);
}

void TwoPlayersGameplay::UpdateTurnView(bool end) {
  _topPanel->SetActiveYourTurn(_turn == ::Turn::Top && !end);
  _botPanel->SetActiveYourTurn(_turn == ::Turn::Bottom && !end);
}

void TwoPlayersGameplay::UpdateTexts() {
  _topPanel->SetScore(_topScore);
  _botPanel->SetScore(_botScore);
}

// Restores a turn saved halfway, when the player was still bound to a picture. It has to follow
// Initialize, which loads that picture, and the refilling of the hands, which the blocks depend
// on.
void TwoPlayersGameplay::UpdateFieldAfterInit() {
  if (_lastPickedTileId < 0 || _ended) return;
  UpdateAllBlocks();
  ContinueOrPass();
}

void TwoPlayersGameplay::ShuffleTiles() {
  if (_fieldRenderer) _fieldRenderer->Shuffle([] {});
}

// Later calls do nothing. Pauses of picks whose outcome never arrived are given back at the end,
// so the touch manager is not left paused.
void TwoPlayersGameplay::Dispose() {
  if (_disposed) return;
  _disposed = true;
  // A turn change still waiting must not open its window over whatever comes next.
  _turnRoutine.Kill(false);
  // The animation that returns tiles is not kept in a member and cannot be killed here; ending the
  // lifetime makes its callback return early.
  _life.End();
  _pauseTilesSubscription.Unsubscribe();
  _handSubscriptions.Clear();
  _topPanel->ClearPanel();
  _botPanel->ClearPanel();
  while (_touchPauses > 0) UnpauseTouch();
}
