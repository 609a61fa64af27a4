#pragma once
// The level controller: one component of the menu-and-game scene that runs one level at a time.
// The screen flow starts a level (StartGame); the controller picks the progress controller of the
// game mode, resumes the saved board or loads the level's layout (else a random board), builds the
// rules, the board view and the touch tracker, runs the timers every frame, saves after every
// step, and ends the level with its least win and loss windows, leaving, restarting or tearing
// down. Its root carries the game view's animator.
#include <SDL2/SDL_keycode.h>

#include <deque>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/SignalBus.h"
#include "engine/core/ThreadPool.h"
#include "engine/device/DeviceProfile.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/data/files/IFileManager.h"
#include "foundation/threading/AsyncCaller.h"
#include "level/boosters/BoostersViewController.h"
#include "level/end/LevelEndHost.h"
#include "level/game/GameAds.h"
#include "level/twoplayers/TwoPlayersGameplay.h"
#include "level/twoplayers/TwoPlayersWindows.h"
#include "puzzle/levels/RandomSource.h"
#include "progression/chapters/IChapterManager.h"
#include "progression/controllers/IProgressContoller.h"
#include "progression/progress/ProgressManager.h"
#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/hand/HandSideChanger.h"
#include "puzzle/hand/TileHandPanel.h"
#include "puzzle/hint/AsyncCallerHintWorker.h"
#include "puzzle/hint/HintSearch.h"
#include "puzzle/input/TouchSource.h"
#include "puzzle/levels/IFieldGenerator.h"
#include "puzzle/rules/MosswickGameplay.h"
#include "puzzle/rules/StrikeView.h"
#include "puzzle/stars/LevelStars.h"
#include "puzzle/stars/StarElement.h"
#include "puzzle/view/CellItemGo.h"
#include "puzzle/view/FieldRenderer.h"
#include "puzzle/view/FieldScaler.h"
#include "puzzle/view/FieldViewAnimator.h"
#include "puzzle/view/GameViewAnimator.h"
#include "remote/analytics/AnalyticsTools.h"
#include "rewards/popup/RewardWindow.h"
#include "shell/flow/GameFlowHosts.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/windows/DiContainer.h"
#include "foundation/types/CurrencyType.h"

class WindowsManager;
class IWeeklyWinWindow;
struct ShowInviteRewardPopupSignal;
class GameOverWindow;
class TweenController;
class AnalyticsController;
class ShopContainer;
class ChallengeController;
class CellsRendererSwitcher;
class TutorialManager;
class TutorialController;
class ShopConfig;
namespace Progress {
struct LevelInfo;
}
class StartScreenManager;
class GameWinWindow;
class TwoPlayersProgressManager;
class HowToPlayButton;
namespace GlobalSettings {
class DinamicDifficult;
}
namespace Chests {
class ChestStars;
}

class GameManager final : public IGameplayHost,
                          public IBoostersInteractions,
                          public IWindowsManager,
                          public IStarsView,
                          public IStarsWithTimer,
                          public IGameManager,
                          public IGameViewHost,
                          public IBoosterBarHost,
                          public ILevelEndHost,
                          public ITwoPlayersLevel {
 public:
  // Every emoji the level screen draws: the pack's pictures and the screen's own icons, for the
  // atlas built at start.
  static std::vector<char32_t> AtlasCodePoints(const ScriptableCellPack& pack);

  // The board sources of a start, replaceable for tests; each answers a generator to try.
  struct BoardSources {
    std::function<std::unique_ptr<IFieldGenerator>(int32_t level, const LevelProgress& saved)> saved;
    std::function<std::unique_ptr<IFieldGenerator>(int32_t levelId, int32_t seconds2)> layout;
    std::function<std::unique_ptr<IFieldGenerator>(int32_t level)> random;
    // Copies the built-in layout of an id into the layout folder; `done` comes when it ended
    // (the level's own copy of the file manager's).
    std::function<void(int32_t levelId, std::function<void()> done)> copyLevel;
  };

  // The services a level reaches; the pointers may be none (a test, a tool): what they do is
  // then skipped.
  struct Services {
    ProgressManager& progress;
    IChapterManager& chapters;
    IFileManager& files;
    engine::RoutineHost& routines;
    engine::ThreadPool& pool;
    AnalyticsController* analytics = nullptr;
    IGameAds* ads = nullptr;
    GlobalSettings::DinamicDifficult* difficulty = nullptr;
    ShopContainer* wallet = nullptr;
    ChallengeController* challenge = nullptr;
    Chests::ChestStars* chestStars = nullptr;
    CellsRendererSwitcher* switcher = nullptr;
    // The tutorial's step (none: every booster unlocked, no lessons) and the icons of the bubbles.
    TutorialManager* tutorial = nullptr;
    const ShopConfig* shopConfig = nullptr;
    // Where a new analytics session during the after-win waits points the launch screen.
    StartScreenManager* startScreen = nullptr;
    // The stored two-player game (none: two-player games do not start).
    TwoPlayersProgressManager* twoPlayers = nullptr;
  };

  struct Deps {
    engine::UiSystem& ui;
    engine::EventSystem& events;
    engine::TweenManager& tweens;
    engine::SignalBus& signals;
    engine::SpriteLibrary& sprites;
    engine::TemplateLibrary& templates;
    ScriptableCellPack& pack;
    // Where the magnifier's searches run; none: the level's own search queue (a worker group, then
    // a main-thread group).
    IHintWorker* hintWorker;
    Touches::ITouchSource& touches;
    engine::DeviceProfile profile;
    Services services;
    // The app's interaction lock and back key; without them the controller keeps its own lock
    // over `events`.
    GlobalSettings::Screen* screen = nullptr;
    BackButton* backButton = nullptr;
    // The scene's root the level screen is built under (none: a root of the controller's own).
    engine::Node* root = nullptr;
    // The scene's window manager; without one the controller keeps a window layer of its own.
    WindowsManager* windows = nullptr;
    // The weekly win window (the Challenge's views); none: a weekly win opens the level's own.
    IWeeklyWinWindow* weeklyWin = nullptr;
    BoardSources sources;  // empty members: the real sources
    // The scene's pools of tile views and flying stars, filled at start-up; without them the
    // controller makes its own.
    MonoPoolableItem<CellItemGo>::Pool* cellItems = nullptr;
    StarElement::StarPool* stars = nullptr;
    // The top bar's settings gear (none without it).
    std::function<void()> settings;
    // A level's start before consent: true when the consent window opened, which then runs the
    // level's new-game step once accepted. None: consent is taken as given.
    std::function<bool(std::function<void()> newGame)> askConsent;
    // At a win, before the win is counted: whether the rating window is due (none: never).
    std::function<bool()> ratingDue;
    // Before the win window, when it was due: true when the rating window opened, which then
    // calls `closed` with whether the player rated once it has closed.
    std::function<bool(std::function<void(bool rated)> closed)> openRating;
    // Whether a chapter has both the preview and the background its theme needs (none: never).
    std::function<bool(int chapter)> chapterHasTheme;
    // The invite reward popup for the coins the invites have already booked, with its title key
    // (none: no popup).
    std::function<void(int coins, const std::string& titleKey)> showInviteReward;
    // The coins one invited friend brings (what the invites booked for each).
    std::function<int()> inviteCoinsPerFriend;
    // After a regular win's save: the chapters' progress to the game services (none: nothing).
    std::function<void()> reportAchievements;
    // At a regular win, with the level's stars: the request of the block of four levels this win
    // completed, its reward booked (null: no block reward; none: never).
    std::function<std::unique_ptr<RewardWindow::ARewardViewParams>(int level, int stars)> blockReward;
  };
  // What the invite reward popup shows for this many new friends at this many coins each: the
  // title key (plural for more than one friend) and the coins, cut to the int range.
  struct InviteReward {
    std::string titleKey;
    int coins = 0;
  };
  static InviteReward InviteRewardFor(int newUsersCount, int coinsPerFriend);
  enum class State { Idle, Opening, Playing, Lost, Won };

  // `seed` deals the boards (0: a new deal every run).
  GameManager(Deps deps, uint64_t seed = 0);
  ~GameManager() override;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // The screen flow, once it exists (the home button leaves through it).
  void SetTweenController(TweenController* flow);

  // ---- starting (IGameManager) ----
  void StartGame(int32_t level, Placement placement, Placement gamePlacement, bool newGame, GameMode mode,
                 bool showInter) override;
  int32_t CurrentLevel() const override { return _levelInfo.Level; }
  int32_t CurrentLevelID() const { return _levelInfo.LevelID; }
  GameMode Mode() const override { return static_cast<GameMode>(_levelInfo.GameMode); }
  bool IsGameOver() const { return _gameOverNow; }
  bool AfterWin() const { return _afterWin; }
  void ResetAfterWin() override { _afterWin = false; }
  // A level is in play: its board has been shown and it is not torn down.
  static bool ActiveGame() { return _activeGame; }

  // ---- play ----
  // The per-frame step: the touch tracker, then (while nothing pauses the level and the first
  // pick was made) the play time, the star timer and the rules' tick.
  void Frame(float deltaTime);
  // Frames on demand: what the level in play needs drawn next, asked after its frame step. A
  // running countdown wakes the loop when its shown second changes, a running time line once
  // per pixel of its fill, a combo window at its end; anything else (tweens, routines, input)
  // asks for itself. `now` is the loop's real time.
  void RequestFrames(engine::FrameLoop& loop, double now) const;
  // The same as a delay from now (none: nothing of the level's own is due).
  std::optional<double> NextWakeIn() const;
  // R restarts; N skips to the next level and W wins (developer builds); U, H, S, T the boosters;
  // Return presses the open window's button.
  void OnKey(SDL_Keycode key);
  // The answers to TouchManagerPause and TouchManagerUnpause.
  void Pause();
  void Unpause();
  // The first invite reward signal of the controller's life opens the popup; later ones do not.
  void ShowInviteRewardWindow(const ShowInviteRewardPopupSignal& signal);

  // ---- the win ----
  using RewardList = std::vector<std::unique_ptr<RewardWindow::ARewardViewParams>>;
  // The single-player or weekly win: counted, saved, reported, then the after-win flow.
  void GameCompleted();
  // The win's counting, analytics and the progress controller's report.
  void OnGameWin();
  // After a chapter's last level: the next chapter's theme popup (and, with the automatic switch,
  // the theme itself) when that chapter has its pictures.
  bool PrepareThemeRewardForChapter(RewardList& rewards);
  // The reward popups of the list one after another (each removed as it shows), then onComplete.
  void ShowRewardsForLevels(RewardList& rewards, std::function<void()> onComplete);
  // The total stars of both modes to the platform's leaderboard.
  void ReportScore();
  // The win window of the last win (none before one, or for a weekly win).
  GameWinWindow* WinWindow() const { return _winWindow; }
  // Locks the win flow holds now (taken back after each popup).
  int WinLocks() const { return _winLocks; }
  void GameSave(bool completed, bool startProgress);
  void SendFirstActionInGame();
  // Developer actions: win at once, or by playing on with random stars.
  void TestWin();
  void TestWinWithRandStars();

  // ---- leaving, restarting, teardown ----
  engine::Tween GoHome(bool fast, std::optional<TabBar> selectTab = std::nullopt) override;
  void RestartCurrentGame(Placement placement, Placement gamePlacement);
  engine::Sequence Respawn(float delay, Placement placement, Placement gamePlacement) override;
  engine::Tween DisposeGame() override;
  void DisposeGameFast() override;
  void DisposeAll();
  void DisposeEndGameSequence();

  // ---- boosters (the bar's buttons call these) ----
  // Each spends a unit of its booster and starts it, or, with none left, offers a way to get one.
  void BackTile() override;
  void HintTile() override;
  void ShuffleTiles() override;
  void SwitchTiles() override;
  bool IsActiveGame() const override { return _activeGame; }
  // `checkBoosterReady` answers true when the booster cannot act now (nothing is spent);
  // `useBooster` starts it.
  void UseBooster(CurrencyType currencyType, const std::function<bool()>& checkBoosterReady,
                  const std::function<void()>& useBooster, bool isSendFistAction);
  // The two-player screen's undo: free, and only while the two-player rules can undo.
  void BackTileTwoPlayers();
  void SetTwoPlayersRules(AGameplay* rules) { _twoPlayersRules = rules; }
  bool IsBackTile() const { return _isBackTile; }
  bool IsHintTile() const { return _isHintTile; }
  bool IsShuffling() const override { return _isShuffling; }
  void SetIsBackTile(bool value) { _isBackTile = value; }
  void SetIsHintTile(bool value) { _isHintTile = value; }
  void SetIsShuffling(bool value) { _isShuffling = value; }
  bool WasNewSession() const { return _wasNewSession; }
  void SetWasNewSession(bool value) { _wasNewSession = value; }
  // Uses of the same booster in a row (0 for the others).
  int BoostersInRaw(CurrencyType type) const;
  // A good move is being shown (the magnifier hint found one).
  bool IsMagnifier() const { return _magnifierCell != nullptr; }
  const Cell* MagnifierCell() const { return _magnifierCell.get(); }
  // The number of the latest magnifier search.
  int64_t MagnifierCall() const { return _hintSearch->LatestRequest(); }
  AsyncCaller& FoundMoverQueue() const { return *_asyncFoundMover; }
  // The board in play and its blocker map (none between levels); for tools and measurements.
  const Field* Board() const { return _field.get(); }
  const OnlyUpBlocksController& Blockers() const { return _blockers; }
  // The magnifier's start delay: the remote "booster_magnifier_timeout", 2 s when that is not a
  // finite value of 0 or more.
  static float MagnifierTimeout();
  // An offer after a booster's end: the pack offer for its last unit, else the special offer
  // when every booster ran out.
  void TryShowSpecialOfferOrPackOfferAfterBonusUsed(CurrencyType currencyUsed);
  // The special offer at the start of a fresh, starless level the remote list names; `callback`
  // (the level's rules starting) runs when it closes, or at once without it.
  void TryShowSpecialOfferWindow(const Progress::LevelInfo& levelInfo, int level, std::function<void()> callback);
  BoostersViewController* BoosterBar() const { return _boosterBar; }
  TutorialController* Tutorial() const { return _tutorialController.get(); }

  // IGameplayHost
  void DisableInteractions() override;
  void EnableInteractions() override;
  void AddStars(int count) override;
  int GetStars() const override { return _levelInfo.StarsCount; }
  bool GameOverNow() const override { return _gameOverNow; }
  // IBoostersInteractions
  void SetActiveInteractions(bool active) override;
  // IWindowsManager: the pause window over a one-player level the player may leave (consent
  // given, no pause window or advertisement up, the level not won; the rules check the loss).
  bool CanOpenPauseWindow() const override;
  void OpenPauseWindow() override;
  // IStarsView and IStarsWithTimer: handed on to the star panels
  void UpdateCount(int stars) override;
  int MaxMultiplier() const override;
  float MultiplierDeltaTimeout() const override;
  void UpdateMultiplier(int multiplier, bool force) override;
  void UpdateStarsCount(int stars) override {
    if (_levelStars) _levelStars->UpdateStarsCount(stars);
  }
  // IGameViewHost: the level's panels.
  engine::Tween ShowAllPanels() override;
  engine::Tween HideAllPanels() override;
  void HideAllPanelsFast() override;
  bool IsNewGame() const override { return _levelInfo.IsNewGame; }
  void HideTutorial() override;

  // The analytics set of the level in play (for the booster code and tests).
  AnalyticsLevelInfo AnalyticsInfo() const;
  AnalyticsWallet WalletInfo() const;

  // --- for the window mode and tests ---
  State GetState() const { return _state; }
  int LevelIndex() const { return _levelInfo.Level; }
  const GameLevelInfo& LevelInfo() const { return _levelInfo; }
  int TryCountBeforeWin() const { return _tryCountBeforeWin; }
  // The best stars of the level before this try (0 for a level never won with stars).
  int BestStars() const { return _bestStars; }
  const std::string& Title() const;
  // Waits or runs the level's saves (the save queue is busy).
  bool SavesPending() const { return _asyncSaver->IsActive() || _asyncSaver->QueuedGroupCount() > 0; }
  AsyncCaller& SaveQueue() const { return *_asyncSaver; }
  int ScreenLocks() const { return _d.screen->LockCount(); }
  int PauseCount() const { return _pause; }
  bool StartRunning() const { return _startRoutine.IsRunning(); }
  // Each board load's attempts in this start (for tests of the fall-back chain).
  int LoadAttempts() const { return _loadAttempts; }
  int LayoutCopies() const { return _layoutCopies; }
  bool GameStopWaiting() const { return _waitInterstitialGameStop.IsActive(); }
  StarsType GetStarsType() const { return _starsType; }
  // Developer switch: every level in this star mode (none: the remote "stars_type").
  void SetStarsTypeOverride(std::optional<StarsType> type) { _starsTypeOverride = type; }
  LevelStars* Stars() const { return _levelStars.get(); }
  MosswickGameplay* Rules() const { return _rules.get(); }
  TileHandPanel& Hand() const { return *_hand; }
  FieldRenderer& Renderer() const { return *_renderer; }
  FieldScaler& Scaler() const { return *_scaler; }
  BoardTouchManager* Touch() const { return _touch.get(); }
  engine::Button* BoosterButton(const std::string& name) const;
  // The front window's way on: the win window's play button once it takes taps, the second chance's
  // restart; null otherwise.
  engine::Button* PanelButton() const;
  StrikeView& Combo() const { return *_strikeView; }
  const std::string& Errors() const { return _errors; }
  int Picks() const { return _picks; }
  int Triples() const { return _triples; }
  int Combos() const { return _combos; }
  int LastStars() const { return _lastStars; }
  int HintRequests() const { return _hintRequests; }
  engine::Node* Root() const { return _root; }
  GameViewAnimator& GameView() const { return *_gameView; }
  WindowsManager& Windows() const { return *_d.windows; }
  engine::Button* HomeButton() const { return _homeButton; }
  engine::Button* SettingsButtonView() const { return _settingsButton; }
  // The two-player view (inactive until that mode plays).
  engine::Node* TwoPlayersView() const { return _twoPlayersView; }

  // ---- two players ----
  TwoPlayersGameplay* TwoPlayersRules() const { return _twoPlayersGameplay.get(); }
  // [0] the top hand, [1] the bottom hand.
  const std::array<TileHandPanelTwoPlayers*, 2>& TwoPlayersHands() const { return _tileHandPanels2Players; }
  FieldRenderer& TwoPlayersRenderer() const { return *_fieldRenderer2Players; }
  engine::Button* HowToPlayButtonView() const { return _howToPlayButton; }
  engine::Button* TwoPlayersUndoButton() const { return _undo2Players; }
  // ITwoPlayersLevel: the quit window's way home.
  void LeaveTwoPlayersGame() override { GoHome(false); }
  // The level screen's template (the tablet's on a tablet), built under `root`; null with `error`.
  static constexpr const char* ScreenTemplateName = "LevelScreen";
  static engine::Node* InstantiateScreen(engine::Node& root, engine::TemplateLibrary& templates,
                                         const engine::ComponentRegistry& registry, engine::SpriteLibrary& sprites,
                                         bool tablet, std::string& error);
  // Every template component the level's screens use.
  static void RegisterTemplateComponents(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

  // Developer trace: the state and every free tile as "id x y" (screen pixels of its hit area's
  // centre), one per line; and the screen centre of a named booster or of the open panel's button.
  std::string FreeTilesReport() const;

 private:
  void Build();
  void BuildHud(engine::Node& screen, engine::Node& spare);
  void BuildHand(engine::Node& screen, engine::Node& spare, engine::Node& safe);
  void BuildBoosters(engine::Node& screen, engine::Node& spare);
  void BuildCombo(engine::Node& screen, engine::Node& spare);
  void BuildOwnWindows();
  void BuildTwoPlayers(engine::Node& screen, engine::Node& spare, engine::Node& safe);

  // The real board sources where none are given.
  void FillDefaultSources();
  // The start, its board loads and the steps of play's beginning.
  void LaunchStartRoutine(int32_t level, Placement gamePlacement, bool newGame, GameMode mode);
  engine::Routine StartRoutine(int32_t level, Placement gamePlacement, bool newGame, GameMode mode);
  engine::Routine LoadField(IFieldGenerator& generator, int repeat, bool isLayoutFile);
  void TryGenerate(IFieldGenerator& generator);
  void StartLayoutCopy();
  void NoBoardAtAll();
  void AutoSwitchPack();
  void GameStarted();
  void BoardShown();
  void TilesShown();
  void InitTouches();
  void OnStep();
  void HintNextMove();
  engine::Routine MagnifierRoutine(float delay);
  void StopMagnifier();
  // The magnifier stops and a search still on its way is dropped (a booster starts).
  void ForgetMagnifier();
  // No unit of a booster: the video, the pack window or the get window.
  void GetBooster(CurrencyType type, EventParameters data);
  void LogBoosterEvent(std::string_view name, const EventParameters& data) const;
  void StartGameStopWait(float seconds);
  void TryShowGameStop();
  void SetTitle();
  // The two-player game's start, play and end.
  engine::Routine TwoPlayersStartRoutine(int32_t level, Placement gamePlacement, bool newGame);
  void TwoPlayersGameStarted();
  void TwoPlayersTilesShown();
  void TwoPlayersGameCompleted();
  void TwoPlayersGameSave(bool completed);
  void ShowTwoPlayersView(bool twoPlayers);
  engine::Tween ShowTwoPlayersPanels();
  engine::Tween HideTwoPlayersPanels();
  // The level after a win: the store's level for a new game.
  int NextLevel() const;

  // The end of a level and its least windows.
  void GameFailed(bool isTimerEnd);
  // The after-win steps and the win flow's share of the interaction lock.
  // What one win carries through its after-win flow.
  struct AfterWinFlow {
    bool rateDue = false;
    int stars = 0;
    std::shared_ptr<RewardList> rewards = std::make_shared<RewardList>();  // shared with the win window
    bool themeGranted = false;
    bool blockGranted = false;  // a block request waits in `rewards`
    BaseWindow* window = nullptr;
    int choice = 1;  // ads_inter_show_placement
  };
  void AfterWinStep();
  void WinScreenStep();
  void ContinueStep();
  void ShowStep();
  void OnNewSession();
  void AppendShowPart(std::function<engine::Tween()> part);
  void RunNextShowPart();
  void TakeWinLock();
  void ReleaseWinLock();
  void LendWinLock();
  void ReclaimWinLocks();
  void EndAfterWinFlow();
  // The game-over window and its three answers.
  void OpenGameOver(bool isTimerEnd);
  void ContinueGame(bool isTimerEnd);
  void RestartGame();
  // The loss's own hold of the lock and the pause, given back once.
  void ReleaseLossHold();
  // Analytics of a try.
  void OnNewGame();
  void OnGameContinue(bool fromLooseScreen, bool isTimerEnd);
  void OnGameRestart();
  void OnGameLoose();
  // Gives back the holds of the lock and the pause the level itself took (not those of open
  // windows or transitions).
  void ReleaseLevelHolds();
  void SetStatus(const std::string& text);
  bool BoostersFree() const {
    return _state == State::Playing && !_isBackTile && !_isHintTile && !_isShuffling && _d.screen->IsInteractable();
  }

  Deps _d;
  TweenController* _flow = nullptr;
  std::unique_ptr<BackButton> _ownBackButton;
  std::unique_ptr<GlobalSettings::Screen> _ownScreen;
  struct OwnWindows;  // the window layer of a controller without the scene's
  std::unique_ptr<OwnWindows> _ownWindows;
  std::mt19937_64 _seeds;
  std::string _errors;

  engine::Node* _root = nullptr;
  engine::Node* _holder = nullptr;
  engine::Node* _fieldArea = nullptr;
  engine::Node* _handWrapper = nullptr;
  engine::Node* _boosters = nullptr;
  BoostersViewController* _boosterBar = nullptr;
  std::unique_ptr<TutorialController> _tutorialController;
  engine::Node* _twoPlayersView = nullptr;
  engine::Node* _levelTitle = nullptr;  // the title plate
  engine::Node* _timeline = nullptr;    // the star panels' plate
  engine::Node* _panelsGroupNode = nullptr;
  engine::CanvasGroup* _panelsGroup = nullptr;
  engine::Button* _homeButton = nullptr;
  engine::Button* _settingsButton = nullptr;
  GameViewAnimator* _gameView = nullptr;
  engine::Label* _title = nullptr;
  engine::Label* _best = nullptr;
  engine::Label* _levelIdLabel = nullptr;
  engine::Label* _status = nullptr;
  FieldRenderer* _renderer = nullptr;
  FieldScaler* _scaler = nullptr;
  FieldViewAnimator* _fieldAnimator = nullptr;
  TileHandPanel* _hand = nullptr;
  HandSideChanger* _sideChanger = nullptr;
  StrikeView* _strikeView = nullptr;
  std::unique_ptr<IHandBurnEffect> _burn;
  CellItemGo* _template = nullptr;
  std::unique_ptr<MonoPoolableItem<CellItemGo>::Pool> _pool;  // its own, without the scene's
  MonoPoolableItem<CellItemGo>::Pool* _cellItems = nullptr;     // the pool in use
  const engine::TemplateData* _comboTemplate = nullptr;
  engine::ComponentRegistry _registry = engine::ComponentRegistry::WithBuiltIns();

  std::unique_ptr<Field> _field;
  std::unique_ptr<IFieldGenerator> _fieldGenerator;
  std::unique_ptr<ILevelProgress> _savedBoard;
  OnlyUpBlocksController _blockers;
  std::vector<CellItem*> _inHand;
  std::unique_ptr<MosswickGameplay> _rules;
  std::unique_ptr<BoardTouchManager> _touch;
  // The magnifier's own queue and the search over it (or over the worker the deps give).
  std::unique_ptr<AsyncCaller> _asyncFoundMover;
  std::unique_ptr<AsyncCallerHintWorker> _foundMoverWorker;
  std::unique_ptr<HintSearch> _hintSearch;
  std::map<CurrencyType, int> _boostersInRaw{
      {CurrencyType::Back, 0}, {CurrencyType::Hint, 0}, {CurrencyType::Shuffle, 0}, {CurrencyType::Switch, 0}};
  bool _isBackTile = false;
  bool _isHintTile = false;
  bool _isShuffling = false;
  bool _wasNewSession = false;
  AGameplay* _twoPlayersRules = nullptr;
  // The single-player and the two-player screens; `_renderer`, `_scaler` and `_fieldAnimator` are
  // those of the mode in play.
  engine::Node* _singlePlayerView = nullptr;
  FieldRenderer* _fieldRenderer1Player = nullptr;
  FieldScaler* _scaler1Player = nullptr;
  FieldViewAnimator* _fieldViewAnimator1Player = nullptr;
  FieldRenderer* _fieldRenderer2Players = nullptr;
  FieldScaler* _scaler2Players = nullptr;
  FieldViewAnimator* _fieldViewAnimator2Players = nullptr;
  std::array<TileHandPanelTwoPlayers*, 2> _tileHandPanels2Players{nullptr, nullptr};
  engine::Node* _howToPlay = nullptr;
  engine::Button* _howToPlayButton = nullptr;
  engine::Button* _undo2Players = nullptr;
  std::unique_ptr<TwoPlayersGameplay> _twoPlayersGameplay;
  // The rules' turn window, opened through the scene's window manager.
  struct TwoPlayersNotices final : ITwoPlayersTurnNotices {
    explicit TwoPlayersNotices(GameManager& game) : _game(game) {}
    void ShowTurnWindow(const std::string& top, const std::string& bottom, BoardTouchManager* touch,
                        std::function<void()> onHide) override;
    GameManager& _game;
  };
  std::unique_ptr<TwoPlayersNotices> _twoPlayersNotices;
  std::unique_ptr<SeededRandomSource> _twoPlayersRandom;
  engine::Sequence _twoPlayersEnd;
  engine::SubscriptionBag _levelSubscriptions;
  engine::SubscriptionBag _subscriptions;
  engine::Subscription _newSession;

  GameLevelInfo _levelInfo;
  int _tryCountBeforeWin = 0;
  std::unique_ptr<AsyncCaller> _asyncSaver;
  std::shared_ptr<IProgressContoller> _progressContoller;
  engine::RoutineHandle _startRoutine;
  engine::RoutineHandle _magnifierRoutine;
  std::unique_ptr<Cell> _magnifierCell;  // the hinted tile
  engine::Sequence _sequenceCompleteGame;
  // _sequenceShowWiWindow: the parts appended run one after another; one appended after the
  // earlier ones have finished runs at once.
  std::deque<std::function<engine::Tween()>> _showParts;
  engine::Tween _sequenceShowWiWindow;
  std::unique_ptr<AfterWinFlow> _win;
  GameWinWindow* _winWindow = nullptr;
  uint32_t _winFlow = 0;  // a new number for every win; callbacks of an ended flow are dropped
  int _winLocks = 0;      // holds of the lock the win flow took
  int _winLent = 0;       // of those, released while a popup or the rate-us window has input
  engine::Sequence _sequenceAllPanels;
  engine::Tween _waitInterstitialGameStop;
  bool _levelCompleted = false;
  bool _inviteRewardShown = false;
  bool _afterWin = false;
  bool _timerTickReady = false;
  bool _wasFirstCellPick = false;
  bool _gameOverNow = false;
  bool _lossHold = false;  // the loss holds the lock until its window has shown
  bool _tryGivenBack = false;  // a lost try's begin was given back (once, however many continues)
  bool _enabledAdditionalCell = true;
  int _bestStars = 0;
  StarsType _starsType = StarsType::None;
  std::optional<StarsType> _starsTypeOverride;
  State _state = State::Idle;
  int _pause = 0;
  int _windowPauses = 0;  // of _pause, those of open windows
  int _loadAttempts = 0;
  int _layoutCopies = 0;
  uint32_t _copyGeneration = 0;
  bool _copyDone = false;
  int _picks = 0, _triples = 0, _combos = 0, _lastStars = 0, _hintRequests = 0;
  std::unique_ptr<engine::Lifetime> _levelLife = std::make_unique<engine::Lifetime>();
  engine::Lifetime _life;
  std::unique_ptr<StarsHud> _starsHud;
  std::unique_ptr<LevelStars> _levelStars;
  static inline bool _activeGame = false;
};
