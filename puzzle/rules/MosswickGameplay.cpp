/*
 * Runs a level by moving tiles from the board to the hand and reacting to the hand's events with
 * combos, stars, sounds and the end of the game. Touches, hints and the automatic completion all
 * meet in CellPick, which updates the blockers, reports the step and checks for a win. Initialize
 * wires the hand, while the renderer and touch tracker are handed over separately, so most board
 * actions do nothing without a renderer. Longer actions hold counted input locks, and their
 * callbacks test a lifetime handle that Dispose ends.
 */
#include "puzzle/rules/MosswickGameplay.h"

#include <algorithm>
#include <map>
#include <random>

#include "foundation/device/audio/AudioManager.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/logging/DDebug.h"
#include "puzzle/view/PauseTilesAnimation.h"
#include "remote/config/RemoteConfigManager.h"

using namespace engine;

MosswickGameplay::MosswickGameplay(TweenManager& tweens, Collaborators c, std::function<int(int)> random)
    : AGameplay(tweens),
      _tileHandPanel(c.tileHandPanel),
      _cellPack(c.cellPack),
      _gameManager(c.gameManager),
      _starsView(c.starsView),
      _starsWithTimerController(c.starsWithTimerController),
      _signalBus(c.signalBus),
      _windowsManager(c.windowsManager),
      _starsType(c.starsType),
      _random(std::move(random)) {
  // The timer variant needs both the mode and its controller; otherwise the plain combo takes
  // over. The choice comes before the burn setup and the subscriptions below, which all use the
  // chosen controller.
  if (_starsType == StarsType::MatchingWithTimer && _starsWithTimerController) {
    _strikeController = std::make_unique<StrikeWithTimerController>(c.strikeView, *_starsWithTimerController);
  } else {
    if (_starsType == StarsType::MatchingWithTimer)
      DDebug::LogError("[Gameplay] the timer star mode needs its timer controller; plain combo used");
    _strikeController = std::make_unique<StrikeController>(c.strikeView);
  }
  _tileHandPanel.SetBurnAnimation(_strikeController->StrikePower, true);
  _strikeSubscriptions += _strikeController->StrikeApply.Subscribe([this] {
    _tileHandPanel.SetBurnAnimation(_strikeController->StrikePower, false);
    if (_strikeController->StrikePower >= 2) OnStrikeReward.Invoke();
  });
  _strikeSubscriptions += _strikeController->StrikeOver.Subscribe(
      [this] { _tileHandPanel.SetBurnAnimation(_strikeController->StrikePower, false); });
  _pauseTilesSubscription = _signalBus.Subscribe<PauseTilesAnimation>([this](const PauseTilesAnimation& signal) {
    if (_fieldRenderer) _fieldRenderer->SetPauseShowAnimation(signal.Pause);
  });
}

MosswickGameplay::~MosswickGameplay() {
  // A virtual call from a destructor resolves to this class, so this runs the Dispose below.
  if (!_disposed) Dispose();
}

// Gives an index from 0 to n - 1, and 0 without drawing when n is at most 1. An injected source is
// clamped: with n = 3 a result of 5 becomes 2.
int MosswickGameplay::Random(int n) {
  if (n <= 1) return 0;
  if (_random) return std::clamp(_random(n), 0, n - 1);
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, n - 1)(engine);
}

// The host's lock is nested, so this class counts its own share. That lets Dispose hand back
// exactly what is still held, and Unlock ignore a call with nothing to return.
void MosswickGameplay::Lock() {
  ++_locksHeld;
  _gameManager.DisableInteractions();
}

void MosswickGameplay::Unlock() {
  if (_locksHeld <= 0) return;
  --_locksHeld;
  _gameManager.EnableInteractions();
}

void MosswickGameplay::InitializeFieldRenderer(FieldRenderer& fieldRenderer) { _fieldRenderer = &fieldRenderer; }

void MosswickGameplay::Initialize(std::function<void()> callback) {
  const TileHandPanelSide side = SideFromRemote(RemoteConfigManager::GetInt(RemoteKey::hand_side));
  _tileHandPanel.Initialize(3, _cellPack, side, _windowsManager);
  // Clearing first keeps a repeated Initialize from attaching the hand handlers twice.
  _handSubscriptions.Clear();
  _handSubscriptions += _tileHandPanel.OnPlacesFull.Subscribe([this] { GameOver(); });
  _handSubscriptions += _tileHandPanel.OnCellsCollectAnimationStart.Subscribe([this] { OnCellsCollectAnimationStart(); });
  _handSubscriptions += _tileHandPanel.OnCellNoDestroyCollect.Subscribe([this] { OnCellNoDestroyCollect(); });
  _handSubscriptions += _tileHandPanel.OnCellAddedFinished.Subscribe(
      [this](bool isGameOver, bool isCollected, bool isHint) {
        TileHandPanelOnOnCellAddedFinished(isGameOver, isCollected, isHint);
      });
  _handSubscriptions += _tileHandPanel.OnCellsCollected.Subscribe([this] { OnCellsCollected(); });
  _completedSubscription = OnGameCompleted.Subscribe([this] { OnGameCompletedHandle(); });
  _appPauseSubscription = _signalBus.Subscribe<ApplicationPause>([this] { OnAppPause(); });
  // The callback comes last, so whoever hears of the start finds every handler attached.
  if (callback) callback();
}

void MosswickGameplay::ApplyTouchManager(BoardTouchManager& touchManager) {
  _touchManager = &touchManager;
  _touchSubscription = touchManager.OnMouseDown.Subscribe([this](CellItem* view, Vector2) {
    if (view && !view->Blocked) CellPick(*view, false, false);
  });
}

// A missing renderer never counts as a win, but a renderer without views does, since no tile is
// left outside Nowhere.
bool MosswickGameplay::AllCleared() const {
  if (!_fieldRenderer) return false;
  for (CellItem* v : _fieldRenderer->CellItems())
    if (v->Cell->space != Cell::Space::Nowhere) return false;
  return true;
}

void MosswickGameplay::CellPick(CellItem& cellItem, bool fast, bool isHint) {
  if (_disposed) return;
  // Hint picks skip the capacity test here; HintTile makes it once through CanHint before its
  // first pick.
  if (!isHint && !_tileHandPanel.CanAddCell()) return;
  // The space is read before the hand takes the tile, because the rescale at the end depends on
  // where the tile came from: one that was ReturnedToField leaves the field scale alone.
  const Cell::Space was = cellItem.Cell->space;
  _tileHandPanel.AddCellItem(cellItem, fast, isHint);
  // Blockers are refreshed before the step is announced, so listeners see the board without the
  // picked tile.
  if (_fieldRenderer) _fieldRenderer->UpdateBlockers();
  CallStepDone();
  if (AllCleared()) {
    CallGameCompleted();
    return;
  }
  if (was == Cell::Space::Field && _fieldRenderer) _fieldRenderer->UpdateFieldScale();
}

void MosswickGameplay::OnCellNoDestroyCollect() {
  if (IsPlainComboMode(_starsType)) _strikeController->StopStrike();
}

// The modes read the strike power at different moments. Without a timer it is read after
// CellsDestroy, and a power of 2 or more earns 6 stars instead of 3. With a timer it is read
// before: powers 0 and 1 earn 3 stars, power 4 earns 12.
void MosswickGameplay::OnCellsCollected() {
  switch (_starsType) {
    case StarsType::MatchingWithoutTimer:
      _strikeController->CellsDestroy();
      _gameManager.AddStars(_strikeController->StrikePower >= 2 ? 6 : 3);
      break;
    case StarsType::SimpleTimer: _strikeController->CellsDestroy(); break;
    case StarsType::MatchingWithTimer:
      _gameManager.AddStars(3 * std::max(_strikeController->StrikePower, 1));
      _strikeController->CellsDestroy();
      break;
    default: break;
  }
}

void MosswickGameplay::OnCellsCollectAnimationStart() {
  // The second argument grows with the combo: power 1 gives 1.0 and power 3 gives 1.2.
  AudioManager::Play(SoundClip::TileStrikeDestroy, 0.9f + 0.1f * static_cast<float>(_strikeController->StrikePower));
  if (_starsType == StarsType::MatchingWithoutTimer && _starsView) _starsView->UpdateCount(_gameManager.GetStars());
  if (_starsType == StarsType::MatchingWithTimer && _starsWithTimerController)
    _starsWithTimerController->UpdateStarsCount(_gameManager.GetStars());
}

void MosswickGameplay::TileHandPanelOnOnCellAddedFinished(bool isGameOver, bool, bool isHint) {
  // Tiles from touches and from the automatic completion end here, as they hold no hint lock.
  if (!isHint) return;
  // One lock for the whole hint: it comes back when the last hint tile has arrived.
  if (_hintPending > 0 && --_hintPending == 0 && _hintLocked) {
    _hintLocked = false;
    Unlock();
  }
  // This fires for each hint tile that arrives without ending the game, not once per hint.
  if (!isGameOver) OnEndHint.Invoke();
}

void MosswickGameplay::Tick(float deltaTime) { _strikeController->Tick(deltaTime); }

// ---- undo ----------------------------------------------------------------------------------------

bool MosswickGameplay::CanBack() const { return _tileHandPanel.TileCount() >= 1; }

void MosswickGameplay::BackTile() {
  if (!_fieldRenderer) return;
  CellItem* view = _tileHandPanel.PopItem();
  if (!view) return;
  // The lock is taken before the move starts, so that a callback arriving at once still finds it
  // to return.
  Lock();
  const LifetimeHandle alive = _lifetime.Handle();
  _fieldRenderer->BackToField(*view, [this, alive] {
    // After Dispose the lock has already been given back, so a late callback must not touch this
    // object.
    if (!alive) return;
    Unlock();
    OnEndBackTile.Invoke();
    CallStepDone();
  });
}

// ---- hint ----------------------------------------------------------------------------------------

bool MosswickGameplay::CanHint() const {
  // A full hand (the loss) takes no hint: its picks would not fit.
  return _tileHandPanel.GetIdForHint() != -1 && _tileHandPanel.CanAddCell();
}

// An id offered by the hand wins. Otherwise the free field tiles are grouped by id and one of the
// largest groups is drawn: with two tiles of id 4 and three each of 7 and 9, the result is 7 or 9.
std::optional<int32_t> MosswickGameplay::GetHintTitleId() {
  const int32_t fromHand = _tileHandPanel.GetIdForHint();
  if (fromHand >= 0) return fromHand;
  if (!_fieldRenderer) return std::nullopt;
  std::map<int32_t, int> groups;
  for (CellItem* v : _fieldRenderer->CellItems())
    if (!v->Blocked && v->Cell->space == Cell::Space::Field) ++groups[v->Cell->Id];
  if (groups.empty()) return std::nullopt;
  int largest = 0;
  for (const auto& [id, n] : groups) largest = std::max(largest, n);
  std::vector<int32_t> best;
  for (const auto& [id, n] : groups)
    if (n == largest) best.push_back(id);
  return best[static_cast<size_t>(Random(static_cast<int>(best.size())))];
}

void MosswickGameplay::HintTile() {
  if (_disposed || !CanHint()) return;
  const std::optional<int32_t> id = GetHintTitleId();
  if (!id) return;
  const int needCount = _tileHandPanel.GetCountCellLeft(*id);
  // Locked before the picks, because a tile may report its arrival while RemoveEquals is still
  // running.
  Lock();
  _hintLocked = true;
  _hintPending = 0;
  RemoveEquals(*id, needCount, false, true);
  // A count of 0 can also mean that all tiles have already arrived; then _hintLocked is false and
  // the lock is not returned twice.
  if (_hintPending == 0 && _hintLocked) {  // nothing could be picked
    _hintLocked = false;
    Unlock();
  }
}

// Takes up to needCount field tiles with this id, free ones first and then blocked ones, each from
// the top floor down. If two are needed, with a free tile on floor 1 and blocked ones on floors 2
// and 0, it takes floor 1 and then floor 2.
void MosswickGameplay::RemoveEquals(int32_t id, int needCount, bool fast, bool isHint) {
  if (!_fieldRenderer) return;
  std::vector<CellItem*> list;
  for (CellItem* v : _fieldRenderer->CellItems())
    if (v->Cell->Id == id && v->Cell->space == Cell::Space::Field) list.push_back(v);
  // A stable sort keeps view order within a floor, so the choice is repeatable.
  std::stable_sort(list.begin(), list.end(), [](const CellItem* a, const CellItem* b) { return a->Floor > b->Floor; });
  std::vector<CellItem*> free;
  for (CellItem* v : list)
    if (!v->Blocked) free.push_back(v);
  if (needCount <= 0) return;
  int picked = 0;
  auto pick = [&](CellItem* v) {
    v->SetViewBlocked(false, _cellPack);
    // Counted before CellPick, so an arrival during the call finds its tile in the count.
    if (isHint) ++_hintPending;
    CellPick(*v, fast, isHint);
    // Removing the view keeps the second loop from picking it again and guarantees that the loop
    // ends. The free tiles sit in their own vector, so this erase does not disturb the loop over
    // them.
    std::erase(list, v);
    ++picked;
    ++_picksMade;
  };
  for (CellItem* v : free) {
    // CellPick raises events whose listeners may dispose this object, hence the test before every
    // pick.
    if (picked >= needCount || _disposed) break;
    pick(v);
  }
  while (picked < needCount && !list.empty() && !_disposed) pick(list.front());
}

// ---- shuffle and switch --------------------------------------------------------------------------

void MosswickGameplay::ShuffleTiles() {
  if (!_fieldRenderer) return;
  const LifetimeHandle alive = _lifetime.Handle();
  _fieldRenderer->Shuffle([this, alive] {
    if (alive) OnEndShuffleTiles.Invoke();
  });
}

void MosswickGameplay::SwitchTiles() {
  if (!_fieldRenderer) return;
  // An injected source goes through Random to keep its results in range; without one the pack
  // receives an empty function.
  _cellPack.SetRandomPack(_random ? std::function<int(int)>([this](int n) { return Random(n); })
                                  : std::function<int(int)>{});
  const std::vector<CellItem*> views = _fieldRenderer->CellItems();
  if (views.empty()) return;
  const uint64_t generation = ++_switchGeneration;
  // The count is set before any swap starts, since a swap may finish at once. If a second switch
  // of 40 views begins after 10 swaps, the count restarts at 40 and the 30 older callbacks fail
  // the generation test.
  _switchCountdown = static_cast<int>(views.size());
  const PackCellView& pack = _cellPack.CellsPack();
  const LifetimeHandle alive = _lifetime.Handle();
  for (CellItem* v : views) {
    v->SetNewIconAnimated(PictureOf(pack, v->Cell->Id), pack.CellBackground, pack.CellBackground2,
                          [this, alive, generation] {
                            // A newer switch restarted the count; the older swaps no longer count.
                            if (!alive || generation != _switchGeneration || _switchCountdown <= 0) return;
                            if (--_switchCountdown == 0) OnEndSwitchTheme.Invoke();
                          });
  }
}

// ---- continue, loss, automatic completion --------------------------------------------------------

void MosswickGameplay::ReturnAllHand() {
  if (!_fieldRenderer) return;
  _fieldRenderer->DebugCorrectCells("before ReturnAllHand");
  // The count is taken up front because PopItem shrinks the hand. The moves have no callback and
  // take no lock, and the whole return is reported as one step.
  const int count = _tileHandPanel.TileCount();
  for (int i = 0; i < count; ++i)
    if (CellItem* v = _tileHandPanel.PopItem()) _fieldRenderer->BackToField(*v, nullptr);
  _fieldRenderer->DebugCorrectCells("after ReturnAllHand");
  CallStepDone();
}

Tween MosswickGameplay::LooseAnimation() { return _tileHandPanel.WaveTween(); }

void MosswickGameplay::TestWin() {
  // The flag keeps a second call from starting a parallel chain with a lock of its own.
  if (!CanHint() || _autoCompleting) return;
  Lock();
  _autoCompleting = true;
  TestCompleteLevel();
}

// Plays one round and schedules the next, until the board is cleared or no pick is possible. The
// lock from TestWin is held across all rounds and returned where the chain stops, or by Dispose.
void MosswickGameplay::TestCompleteLevel() {
  if (_disposed) return;
  const std::optional<int32_t> id = AllCleared() || !CanHint() ? std::nullopt : GetHintTitleId();
  if (!id) {
    // Done, or no pick is possible any more: give input back and stop.
    if (_autoCompleting) {
      _autoCompleting = false;
      Unlock();
    }
    return;
  }
  // RemoveEquals raises this member, so resetting it shows whether this round picked anything;
  // without that test the chain could reschedule itself forever.
  _picksMade = 0;
  RemoveEquals(*id, _tileHandPanel.GetCountCellLeft(*id), true, false);
  if (_picksMade == 0) {  // the picture is gone from the board: nothing left to do
    if (_autoCompleting) {
      _autoCompleting = false;
      Unlock();
    }
    return;
  }
  // The delayed call is tied to the lifetime that Dispose ends.
  _tweens.DelayedCall(0.15f, [this] { TestCompleteLevel(); }).SetTarget(_lifetime.Handle());
}

void MosswickGameplay::TestWinWithRandStars(GameLevelInfo& levelInfo) {
  if (!CanHint()) return;
  const int r = 1 + Random(3);
  // The timer is chosen so that GetStarCount in SimpleTimer yields r. With limits of 90 and 120
  // seconds, r = 3 sets 0 and gives three stars, r = 2 sets 90 and gives two, and r = 1 sets 120
  // and gives one.
  levelInfo.Timer = r == 2 ? static_cast<float>(levelInfo.Seconds3)
                  : r == 1 ? static_cast<float>(levelInfo.Seconds2)
                           : 0.0f;
  TestWin();
}

// ---- pause ---------------------------------------------------------------------------------------

void MosswickGameplay::OnAppPause() {
  // The null test must come first. Without a window manager, or once the loss sequence has begun,
  // the signal is ignored.
  if (!_windowsManager || !_windowsManager->CanOpenPauseWindow() || _gameManager.GameOverNow()) return;
  _windowsManager->OpenPauseWindow();
}

// A won level no longer opens the pause window when the application pauses.
void MosswickGameplay::OnGameCompletedHandle() { _appPauseSubscription.Unsubscribe(); }

void MosswickGameplay::Dispose() {
  if (_disposed) return;
  // Set first, so that a nested Dispose returns at once and picks are refused while the rest is
  // taken down.
  _disposed = true;
  _lifetime.End();
  _pauseTilesSubscription.Unsubscribe();
  _handSubscriptions.Clear();
  _touchSubscription.Unsubscribe();
  _completedSubscription.Unsubscribe();
  _appPauseSubscription.Unsubscribe();
  OnEndHint.Clear();
  OnEndBackTile.Clear();
  OnEndShuffleTiles.Clear();
  _autoCompleting = false;
  // The hint state is reset before the loop below returns the remaining locks, whether a hint, an
  // undo or the automatic completion took them.
  _hintLocked = false;
  _hintPending = 0;
  while (_locksHeld > 0) Unlock();
}
