#pragma once
// The single-player rules (Simple and Weekly modes): a tap on a free tile picks it into the hand,
// three equal tiles leave, stars and the combo counter follow the level's star mode, a full hand
// loses and an empty board and hand win. Also the four boosters (undo, hint, shuffle, switch),
// the return of the hand when the player continues after a loss, the pause window when the
// application is paused, and an automatic completion for developer builds.
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Lifetime.h"
#include "engine/core/SignalBus.h"
#include "puzzle/hand/TileHandPanel.h"
#include "puzzle/rules/AGameplay.h"
#include "puzzle/rules/GameplayServices.h"
#include "puzzle/rules/StarsType.h"
#include "puzzle/rules/StrikeController.h"

class MosswickGameplay : public AGameplay {
 public:
  // `random(n)` answers in [0, n) (hint ties, random stars); a seeded engine by default.
  struct Collaborators {
    TileHandPanel& tileHandPanel;
    ScriptableCellPack& cellPack;
    IStrikeView* strikeView = nullptr;
    engine::SignalBus& signalBus;
    IGameplayHost& gameManager;
    IStarsView* starsView = nullptr;
    IStarsWithTimer* starsWithTimerController = nullptr;  // required for MatchingWithTimer
    IWindowsManager* windowsManager = nullptr;
    StarsType starsType = StarsType::MatchingWithoutTimer;
  };

  MosswickGameplay(engine::TweenManager& tweens, Collaborators c, std::function<int(int)> random = {});
  ~MosswickGameplay() override;

  void TestWin() override;
  void TestWinWithRandStars(GameLevelInfo& levelInfo) override;
  void Initialize(std::function<void()> callback) override;
  void Tick(float deltaTime) override;
  void CellPick(CellItem& cellItem, bool fast, bool isHint) override;
  void ApplyTouchManager(BoardTouchManager& touchManager) override;
  void InitializeFieldRenderer(FieldRenderer& fieldRenderer) override;
  void Dispose() override;
  void BackTile() override;
  void HintTile() override;
  void ShuffleTiles() override;
  void SwitchTiles() override;
  bool CanBack() const override;
  bool CanHint() const override;
  bool CanShuffle() const override { return true; }
  // A hint's tiles are still on their way into the hand (its end is still to come).
  bool HintRunning() const { return _hintLocked; }
  void ReturnAllHand() override;
  engine::Tween LooseAnimation() override;

  std::optional<int32_t> GetHintTitleId();
  void RemoveEquals(int32_t id, int needCount, bool fast, bool isHint);
  void TestCompleteLevel();

  // The remote "hand_side": 1 is Bottom; 0 and every unknown value Top.
  static TileHandPanelSide SideFromRemote(int32_t value) {
    return value == 1 ? TileHandPanelSide::Bottom : TileHandPanelSide::Top;
  }

  engine::Event<> OnStrikeReward;
  engine::Event<> OnEndHint;
  engine::Event<> OnEndBackTile;
  engine::Event<> OnEndShuffleTiles;
  engine::Event<> OnEndSwitchTheme;

  StrikeController& Strike() { return *_strikeController; }
  StarsType GetStarsType() const { return _starsType; }
  bool AutoCompleting() const { return _autoCompleting; }

 private:
  void GameOver() { CallGameFailed(); }
  void OnCellsCollected();
  void OnCellsCollectAnimationStart();
  void OnCellNoDestroyCollect();
  void TileHandPanelOnOnCellAddedFinished(bool isGameOver, bool isCollected, bool isHint);
  void OnAppPause();
  void OnGameCompletedHandle();
  bool AllCleared() const;
  void Lock();
  void Unlock();
  int Random(int n);

  TileHandPanel& _tileHandPanel;
  ScriptableCellPack& _cellPack;
  std::unique_ptr<StrikeController> _strikeController;
  IGameplayHost& _gameManager;
  IStarsView* _starsView;
  IStarsWithTimer* _starsWithTimerController;
  FieldRenderer* _fieldRenderer = nullptr;
  BoardTouchManager* _touchManager = nullptr;
  engine::SignalBus& _signalBus;
  IWindowsManager* _windowsManager;
  StarsType _starsType;
  std::function<int(int)> _random;

  engine::SubscriptionBag _handSubscriptions;
  engine::Subscription _touchSubscription;
  engine::Subscription _pauseTilesSubscription;
  engine::Subscription _appPauseSubscription;
  engine::Subscription _completedSubscription;
  engine::SubscriptionBag _strikeSubscriptions;
  // Hint picks whose move into the hand has not ended; input comes back after the last one.
  int _hintPending = 0;
  bool _hintLocked = false;
  bool _autoCompleting = false;
  int _switchCountdown = 0;
  uint64_t _switchGeneration = 0;
  engine::Lifetime _lifetime;
  bool _disposed = false;
  int _picksMade = 0;
  int _locksHeld = 0;  // given back at Dispose if a move never ended
};
