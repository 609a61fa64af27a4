#pragma once
// The two-player rules. Two players share one board from opposite sides of the device and take
// turns; each has a hand (the second player's along the top, the first player's along the
// bottom). A turn: take any tile you may take, then keep taking tiles of that picture while any is
// free; it ends with a triple (a point), a full hand (a point off from 2, the tiles go back as
// stacks either player may take from) or when no free tile of the picture is left. A player may
// never take a picture the opponent holds. The board emptied, the more points win.
#include <array>
#include <functional>
#include <string>

#include "engine/core/SignalBus.h"
#include "level/twoplayers/TileHandPanelTwoPlayers.h"
#include "level/twoplayers/TwoPlayersProgress.h"
#include "level/twoplayers/TwoPlayersTypes.h"
#include "puzzle/rules/AGameplay.h"

class AnalyticsController;
class IRandomSource;

// Opens the turn window: a text on one side (the other empty), the board's touch tracker it holds
// paused while it shows, and what runs when it has hidden.
class ITwoPlayersTurnNotices {
 public:
  virtual ~ITwoPlayersTurnNotices() = default;
  virtual void ShowTurnWindow(const std::string& topTitle, const std::string& bottomTitle,
                              BoardTouchManager* touchManager, std::function<void()> onHide) = 0;
};

class TwoPlayersGameplay final : public AGameplay {
 public:
  // How long after a turn change the turn window opens.
  static constexpr float TurnWindowDelay = 0.05f;
  // How long a full hand's tiles wait before they go back to the stacks.
  static constexpr float BackToFieldDelay = 0.4f;

  // `panels`: [0] the top hand, [1] the bottom hand. `progress`: a stored game to resume (used
  // when it is given and Valid).
  TwoPlayersGameplay(engine::TweenManager& tweens, AnalyticsController* analyticsController,
                     std::array<TileHandPanelTwoPlayers*, 2> panels, ScriptableCellPack& cellPack,
                     ITwoPlayersTurnNotices* windowsManager, engine::SignalBus& signalBus,
                     const ILevelProgress* progress, IRandomSource& random);
  ~TwoPlayersGameplay() override;

  void TestWin() override { EndGame(); }
  void Initialize(std::function<void()> callback) override;
  void CellPick(CellItem& cellItem, bool fast, bool isHint) override;
  void ApplyTouchManager(BoardTouchManager& touchManager) override;
  void InitializeFieldRenderer(FieldRenderer& fieldRenderer) override { _fieldRenderer = &fieldRenderer; }
  void Dispose() override;
  // No working booster in this mode; a shuffle asked for anyway shuffles the board.
  void BackTile() override {}
  void HintTile() override {}
  void ShuffleTiles() override;
  void SwitchTiles() override {}
  bool CanBack() const override { return true; }
  bool CanHint() const override { return false; }
  bool CanShuffle() const override { return false; }
  void ReturnAllHand() override {}

  // The tiles of a resumed game into the hand of that side, at once.
  void CellsPick(const std::vector<CellItem*>& cells, ::Turn side);
  // Once the board has appeared: a game stored mid-turn goes on with the same-picture rule.
  void UpdateFieldAfterInit();

  ::Turn GetTurn() const { return _turn; }
  int32_t TopScore() const { return _topScore; }
  int32_t BotScore() const { return _botScore; }
  int32_t LastPickedTileId() const { return _lastPickedTileId; }
  TwoPlayers::WinType GetWinType() const { return _winType; }
  bool Ended() const { return _ended; }
  // The top tiles of every non-empty stack, the bottom hand's first.
  std::vector<CellItem*> ReturnedTops() const;
  // The current player has a free board tile or an open stack top.
  bool HasValidTiles() const;
  TileHandPanelTwoPlayers& Current() const { return _turn == ::Turn::Bottom ? *_botPanel : *_topPanel; }
  TileHandPanelTwoPlayers& Opponent() const { return _turn == ::Turn::Bottom ? *_topPanel : *_botPanel; }
  const TwoPlayersProgress& SavedProgress() const { return _progress; }

 private:
  void HookHand(TileHandPanelTwoPlayers& hand, ::Turn side);
  void Collect(::Turn side);
  void OnPicked();
  void PlayDestroyAndUpdateText();
  void GameOver(::Turn side);
  void UpdateAllBlocks();
  // The same-picture rule after a pick that neither scored nor filled the hand.
  void ContinueOrPass();
  void ChangeHand();
  void AfterTurnChange();
  void EndGame();
  void UpdateTurnView(bool end);
  void UpdateTexts();
  bool OnBoard(const CellItem& v) const;
  // Whether the player of `side` could take something, the other hand's pictures blocked.
  bool CanTakeAnything(::Turn side) const;
  void PauseTouch();
  void UnpauseTouch();

  FieldRenderer* _fieldRenderer = nullptr;
  BoardTouchManager* _touchManager = nullptr;
  AnalyticsController* _analyticsController;
  ITwoPlayersTurnNotices* _windowsManager;
  engine::SignalBus& _signalBus;
  TileHandPanelTwoPlayers* _topPanel;
  TileHandPanelTwoPlayers* _botPanel;
  ScriptableCellPack& _cellPack;
  IRandomSource& _random;
  TwoPlayersProgress _progress;
  TwoPlayers::WinType _winType = TwoPlayers::WinType::DRAW;
  ::Turn _turn = ::Turn::Top;
  int32_t _topScore = 0;
  int32_t _botScore = 0;
  bool _isCollected = false;
  bool _isOverflow = false;
  bool _canShowTurnWindow = true;
  int32_t _lastPickedTileId = -1;
  bool _ended = false;
  bool _disposed = false;
  int _touchPauses = 0;  // given back at Dispose if a hand never reported

  engine::Subscription _pauseTilesSubscription;
  engine::Subscription _touchSubscription;
  engine::SubscriptionBag _handSubscriptions;
  engine::Sequence _turnRoutine;
  std::vector<engine::Sequence> _overflows;
  engine::Lifetime _life;
};
