#pragma once
// A small stand-in for the level controller until the level-play subsystem brings the real one:
// it builds the game screen (board, hand, booster bar, stars, combo popup, the win and loss
// windows), plays the levels one after the other (a win opens the next, a loss retries), holds the
// app's interaction lock while its animations run, counts the stars, plays the sounds, asks for
// the next hint after every step and restarts on R. Its root carries the game view's animator;
// the screen flow starts and disposes of its levels. Given the progress store, it plays each
// level's record (its level id, a saved board to carry on) and saves after every step; without
// it, the built-in levels in a row.
#include <SDL2/SDL_keycode.h>

#include <functional>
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
#include "progression/chapters/IChapterManager.h"
#include "progression/controllers/IProgressContoller.h"
#include "progression/progress/ProgressManager.h"
#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/hand/HandSideChanger.h"
#include "puzzle/hand/TileHandPanel.h"
#include "puzzle/hint/HintSearch.h"
#include "puzzle/input/TouchSource.h"
#include "puzzle/rules/MosswickGameplay.h"
#include "puzzle/rules/StrikeView.h"
#include "puzzle/stars/LevelStars.h"
#include "puzzle/view/FieldRenderer.h"
#include "puzzle/view/FieldScaler.h"
#include "puzzle/view/FieldViewAnimator.h"
#include "puzzle/view/GameViewAnimator.h"
#include "shell/flow/GameFlowHosts.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/windows/DiContainer.h"

class WindowsManager;
class StandInResultWindow;

class LevelStandIn final : public IGameplayHost,
                           public IBoostersInteractions,
                           public IWindowsManager,
                           public IStarsView,
                           public IStarsWithTimer,
                           public IGameManager,
                           public IGameViewHost {
 public:
  static constexpr int BuiltInLevels = 20;
  // Every emoji the level screen draws: the pack's pictures and the screen's own icons, for the
  // atlas built at start.
  static std::vector<char32_t> AtlasCodePoints(const ScriptableCellPack& pack);

  // What the levels are saved through: the progress store, the chapters, the level layouts and
  // the runtime that runs the save queue.
  struct Saving {
    ProgressManager& progress;
    IChapterManager& chapters;
    IFileManager& files;
    engine::RoutineHost& routines;
    engine::ThreadPool& pool;
  };

  struct Deps {
    engine::UiSystem& ui;
    engine::EventSystem& events;
    engine::TweenManager& tweens;
    engine::SignalBus& signals;
    engine::SpriteLibrary& sprites;
    engine::TemplateLibrary& templates;
    ScriptableCellPack& pack;
    IHintWorker& hintWorker;
    Touches::ITouchSource& touches;
    engine::DeviceProfile profile;
    std::string resourcesDir;
    std::optional<Saving> saving;  // none: nothing is saved
    // The app's interaction lock and back key; without them the stand-in keeps its own lock over
    // `events`.
    GlobalSettings::Screen* screen = nullptr;
    BackButton* backButton = nullptr;
    // The scene's window manager; without one the stand-in keeps a window layer of its own.
    WindowsManager* windows = nullptr;
    // The top bar's home button (none without it); the back key of a result window too.
    std::function<void()> home;
    // After a won level's window closes, before the next level starts: the level end's reward
    // popups for the won level index, then `next` (none: the next level starts at once).
    std::function<void(int wonLevel, std::function<void()> next)> afterWin;
    // The top bar's settings gear (none without it).
    std::function<void()> settings;
    // A level's start before consent: true when the consent window opened, which then runs the
    // level's new-game step once accepted. None: consent is taken as given.
    std::function<bool(std::function<void()> newGame)> askConsent;
    // At a win, before the win is counted: whether the rating window is due (none: never).
    std::function<bool()> ratingDue;
    // Before the win window, when it was due: true when the rating window opened, which then
    // calls `next` once it has closed.
    std::function<bool(std::function<void()> next)> openRating;
  };
  enum class State { Idle, Opening, Playing, Lost, Won };

  // `seed` deals the boards (0: a new deal every run).
  LevelStandIn(Deps deps, uint64_t seed = 0);
  ~LevelStandIn() override;
  LevelStandIn(const LevelStandIn&) = delete;
  LevelStandIn& operator=(const LevelStandIn&) = delete;

  // Starts level `index` (0-based): with saving, its saved board unless newGame asks for a new
  // try, else its layout (a generated board for an id without one); without, the built-in layout
  // `index`. False (with the reason in Errors) when there is no board to play.
  bool StartLevel(int index, bool newGame = true);
  void Restart() { StartLevel(_levelIndex); }
  // First step of every frame: the touch tracker, then (while input is free and the first pick
  // was made) the rules' tick.
  void Frame(float deltaTime);
  // R restarts; N skips to the next level (developer builds); Return presses the open panel's button.
  void OnKey(SDL_Keycode key);
  // The answers to TouchManagerPause and TouchManagerUnpause: a nested count, each step handed to
  // the touch tracker once. A level started while windows are open starts paused as often.
  void Pause();
  void Unpause();

  // Boosters (the bar's buttons call these).
  void Undo();
  void Hint();
  void Shuffle();
  void Switch();

  // IGameplayHost
  void DisableInteractions() override;
  void EnableInteractions() override;
  void AddStars(int count) override;
  int GetStars() const override { return _levelInfo.StarsCount; }
  bool GameOverNow() const override { return _gameOverNow; }
  // IBoostersInteractions
  void SetActiveInteractions(bool active) override;
  // IWindowsManager: the stand-in has no pause window; an application pause opens nothing.
  bool CanOpenPauseWindow() const override { return false; }
  void OpenPauseWindow() override {}
  // IStarsView and IStarsWithTimer: handed on to the star panels
  void UpdateCount(int stars) override;
  int MaxMultiplier() const override;
  float MultiplierDeltaTimeout() const override;
  void UpdateMultiplier(int multiplier, bool force) override;
  void UpdateStarsCount(int stars) override {
    if (_levelStars) _levelStars->UpdateStarsCount(stars);
  }

  // --- for the window mode and tests ---
  State GetState() const { return _state; }
  int LevelIndex() const { return _levelIndex; }
  const GameLevelInfo& LevelInfo() const { return _levelInfo; }
  // The best stars of the level before this try (0 for a level never won with stars).
  int BestStars() const { return _bestStars; }
  const std::string& Title() const;
  // Waits or runs the level's saves (the save queue is busy).
  bool SavesPending() const {
    return _asyncSaver && (_asyncSaver->IsActive() || _asyncSaver->QueuedGroupCount() > 0);
  }
  int ScreenLocks() const { return _d.screen->LockCount(); }
  int PauseCount() const { return _pauseCount; }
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
  engine::Button* PanelButton() const;
  StrikeView& Combo() const { return *_strikeView; }
  const std::string& Errors() const { return _errors; }
  int Picks() const { return _picks; }
  int Triples() const { return _triples; }
  int Combos() const { return _combos; }
  int LastStars() const { return _lastStars; }
  int HintRequests() const { return _hintRequests; }
  engine::Node* Root() const { return _root; }
  // IGameManager
  void StartGame(int32_t level, Placement placement, Placement gamePlacement, bool newGame, GameMode mode,
                 bool showInter) override;
  engine::Tween DisposeGame() override;
  void DisposeGameFast() override;
  // IGameViewHost: the level's panels fade with the view.
  engine::Tween ShowAllPanels() override;
  engine::Tween HideAllPanels() override;
  void HideAllPanelsFast() override;
  bool IsNewGame() const override { return _levelInfo.IsNewGame; }
  void HideTutorial() override {}  // the stand-in has no tutorial
  GameViewAnimator& GameView() const { return *_gameView; }
  WindowsManager& Windows() const { return *_d.windows; }
  engine::Button* HomeButton() const { return _homeButton; }
  engine::Button* SettingsButtonView() const { return _settingsButton; }
  // Every template component the stand-in's screens use.
  static void RegisterTemplateComponents(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

  // Developer trace: the state and every free tile as "id x y" (screen pixels of its hit area's
  // centre), one per line; and the screen centre of a named booster or of the open panel's button.
  std::string FreeTilesReport() const;

 private:
  void Build();
  void BuildHud(engine::Node& safe);
  void BuildHand(engine::Node& safe);
  void BuildBoosters(engine::Node& safe);
  void BuildCombo(engine::Node& safe);
  void DisposeLevel();
  bool LoadBoard(bool newGame);
  bool LoadLayout(int32_t levelId);
  void SetTitle();
  // The level after a win: the store's level for a new game, else the next built-in one.
  int NextLevel() const;
  void GameStarted();
  void GameSave(bool completed);
  void OnGameActive();
  void HintNextMove();
  void OnCompleted();
  void PlayWinFlights();
  void OnFailed();
  void OpenResult(bool win, const std::string& starsText);
  void ClosePanel();
  // Gives back the holds of the lock the level itself took (not those of open windows).
  void ReleaseLevelHolds();
  void BuildOwnWindows();
  void SetStatus(const std::string& text);
  bool BoostersFree() const {
    return _state == State::Playing && _boosterRunning == 0 && _d.screen->IsInteractable();
  }
  engine::Node* Round(engine::Node& parent, const char* name, char32_t icon, engine::Vector2 position,
                      float size, const char* colour, const char* caption);

  Deps _d;
  std::unique_ptr<BackButton> _ownBackButton;
  std::unique_ptr<GlobalSettings::Screen> _ownScreen;
  struct OwnWindows;  // the window layer of a stand-in without the scene's
  std::unique_ptr<OwnWindows> _ownWindows;
  std::mt19937_64 _seeds;
  std::string _errors;

  engine::Node* _root = nullptr;
  engine::Node* _holder = nullptr;
  engine::Node* _fieldArea = nullptr;
  engine::Node* _handWrapper = nullptr;
  engine::Node* _boosters = nullptr;
  StandInResultWindow* _panel = nullptr;
  engine::Node* _panelsGroupNode = nullptr;
  engine::CanvasGroup* _panelsGroup = nullptr;
  engine::Button* _homeButton = nullptr;
  engine::Button* _settingsButton = nullptr;
  GameViewAnimator* _gameView = nullptr;
  engine::Label* _title = nullptr;
  engine::Label* _best = nullptr;
  engine::Label* _status = nullptr;
  FieldRenderer* _renderer = nullptr;
  FieldScaler* _scaler = nullptr;
  FieldViewAnimator* _fieldAnimator = nullptr;
  TileHandPanel* _hand = nullptr;
  HandSideChanger* _sideChanger = nullptr;
  StrikeView* _strikeView = nullptr;
  std::unique_ptr<IHandBurnEffect> _burn;
  CellItemGo* _template = nullptr;
  std::unique_ptr<MonoPoolableItem<CellItemGo>::Pool> _pool;
  const engine::TemplateData* _comboTemplate = nullptr;
  engine::ComponentRegistry _registry = engine::ComponentRegistry::WithBuiltIns();

  std::unique_ptr<Field> _field;
  OnlyUpBlocksController _blockers;
  std::vector<CellItem*> _inHand;
  std::unique_ptr<MosswickGameplay> _rules;
  std::unique_ptr<BoardTouchManager> _touch;
  HintSearch _hintSearch;
  engine::SubscriptionBag _levelSubscriptions;
  engine::SubscriptionBag _subscriptions;

  GameLevelInfo _levelInfo;
  std::unique_ptr<AsyncCaller> _asyncSaver;
  std::unique_ptr<IProgressContoller> _progressContoller;
  bool _levelCompleted = false;
  bool _enabledAdditionalCell = true;
  int _bestStars = 0;
  StarsType _starsType = StarsType::None;
  std::optional<StarsType> _starsTypeOverride;
  State _state = State::Idle;
  int _levelIndex = 0;
  int _pauseCount = 0;
  int _windowPauses = 0;
  int _boosterRunning = 0;
  bool _firstPick = false;
  bool _gameOverNow = false;
  int _picks = 0, _triples = 0, _combos = 0, _lastStars = 0, _hintRequests = 0;
  std::unique_ptr<engine::Lifetime> _levelLife = std::make_unique<engine::Lifetime>();
  std::unique_ptr<StarsHud> _starsHud;
  std::unique_ptr<LevelStars> _levelStars;
};
