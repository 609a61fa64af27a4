// The level controller's two-player game: its screen (the board between two hands that face
// their players, each with its returned stacks, score and frame), its start from the stored game
// or a new board, its saves, its panels and its end with the result window.
#include <algorithm>
#include <cmath>

#include "engine/ui/NodeTweens.h"
#include "engine/ui/Template.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "level/game/GameManager.h"
#include "level/howtoplay/HowToPlayWindows.h"
#include "level/packs/CellsRendererSwitcher.h"
#include "level/themes/HUDController.h"
#include "level/twoplayers/TwoPlayersProgressController.h"
#include "level/twoplayers/TwoPlayersProgressManager.h"
#include "puzzle/difficulty/DinamicDifficult.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/LoadProgressFieldGenerator.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/flow/TweenController.h"
#include "shell/launch/ScreenManager.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

namespace {

// Used for every LoadField call of the start routine, so the stored board, the layout and the
// random board all get the same number of tries.
constexpr int kLoadRetries = 3;
constexpr const char* kTwo = "SafeArea/TwoPlayersView/";

// Node paths are resolved from the screen's root, so the view's prefix is added here: "Undo"
// becomes "SafeArea/TwoPlayersView/Undo".
std::string TwoPath(const std::string& child) {
  return std::string(kTwo) + child;
}

std::string Tr(std::string_view key) {
  return Localization::LocalizationManager::TranslateKey(key);
}

// A generator over a copy of the stored tiles.
class StoredTwoPlayersGenerator final : public IFieldGenerator {
 public:
  explicit StoredTwoPlayersGenerator(const TwoPlayersProgress& board)
      : _generator(LoadTwoPlayersProgressFieldGeneration::FromProgress(board)) {}
  std::unique_ptr<Field> GenerateField() override { return _generator.GenerateField(); }

 private:
  LoadTwoPlayersProgressFieldGeneration _generator;
};

}  // namespace

// The tracker the window pauses is the level's: it is let go once the level is torn down.
void GameManager::TwoPlayersNotices::ShowTurnWindow(const std::string& top, const std::string& bottom,
                                                    BoardTouchManager* touch, std::function<void()> onHide) {
  WindowsManager* windows = _game._d.windows;
  auto* window = windows ? windows->GetWindow<TwoPlayersTurnWindow>() : nullptr;
  // With no window there is nothing that could call onHide later, so it runs at once and the
  // caller's next step still happens.
  if (!window) {
    if (onHide) onHide();
    return;
  }
  // onHide is moved into the window here and must not be used below. The window is filled before
  // it is shown.
  window->Initialize(top, bottom, touch, std::move(onHide), _game._levelLife->Handle());
  windows->ShowWindow(window, false);
}

// Finds the two-player nodes in the screen and adds the game's components to them. Template
// problems are gathered in _errors and do not stop the build.
void GameManager::BuildTwoPlayers(Node& screen, Node& spare, Node& safe) {
  TemplateBinder bind(screen, ScreenTemplateName);
  // A path the binder cannot resolve gives a new child of spare, so the code below can take
  // references without null checks.
  auto at = [&](const std::string& path) -> Node& {
    if (Node* n = bind.Child(path)) return *n;
    return *spare.CreateChild(path);
  };
  _singlePlayerView = &at("SafeArea/SinglePlayerView");
  // At this point _renderer, _scaler and _fieldAnimator hold the single-player set. They are kept
  // here because ShowTwoPlayersView overwrites them and needs these copies to switch back.
  _fieldRenderer1Player = _renderer;
  _scaler1Player = _scaler;
  _fieldViewAnimator1Player = _fieldAnimator;

  Node& holder = at(TwoPath("FieldHolder"));
  Node& field = at(TwoPath("FieldHolder/BoardArea/BoardFit/Field"));
  // The renderer is created first because the scaler takes a reference to it; the renderer then
  // gets the scaler through SetFieldScaler.
  _fieldRenderer2Players = field.AddComponent<FieldRenderer>(_d.tweens, field);
  _scaler2Players = field.AddComponent<FieldScaler>(_d.tweens, *_fieldRenderer2Players, field);
  _fieldRenderer2Players->SetFieldScaler(_scaler2Players);
  _fieldRenderer2Players->SetLevelInteractions(this, this);
  _fieldViewAnimator2Players = holder.AddComponent<FieldViewAnimator>(_d.tweens, holder, 0.35f);

  // Element 0 the top hand, element 1 the bottom hand.
  const char* sides[2] = {"TopHand", "BottomHand"};
  for (int h = 0; h < 2; ++h) {
    const std::string root = std::string(sides[h]) + "/";
    Node& wrapper = at(TwoPath(sides[h]));
    TileHandPanel::Parts hand;
    TileHandPanelTwoPlayers::OwnParts own;
    // Cells are numbered from 0 without gaps, and the first missing number ends the search: with
    // Cell0 to Cell4 in the template, five places are added and the loop stops at Cell5.
    for (int i = 0;; ++i) {
      Node* place = screen.Find(TwoPath(root + "HandPanel/Face/Cells/Cell" + std::to_string(i)));
      if (!place) break;
      hand.tilePlaces.push_back(place);
      // Backs are appended in cell order, so a back has the same index as its cell only while
      // every earlier cell has a back too.
      if (Node* back = screen.Find(TwoPath(root + "HandBack/Face/CellBacks/CellBack" + std::to_string(i))))
        hand.tileBackPlaces.push_back(back);
    }
    // A hand without places is reported and then given five bare cells under its wrapper, so the
    // panel still receives a filled list.
    if (hand.tilePlaces.empty()) {
      _errors += std::string(ScreenTemplateName) + ": the two-player " + sides[h] + " has no places\n";
      for (int i = 0; i < 5; ++i) hand.tilePlaces.push_back(wrapper.CreateChild("Cell" + std::to_string(i)));
    }
    // Stacks follow the same numbering rule, but a hand without any is accepted and adds no error.
    for (int i = 0;; ++i) {
      Node* stack = screen.Find(TwoPath(root + "Stacks/Stack" + std::to_string(i)));
      if (!stack) break;
      own.returnedTilesPlaces.push_back(stack);
    }
    hand.handPanel = &at(TwoPath(root + "HandPanel"));
    hand.handPanelBack = &at(TwoPath(root + "HandBack"));
    hand.safeArea = &safe;
    hand.duration = 0.3f;
    if (Node* score = bind.Child(TwoPath(root + "HandPanel/Face/Score")))
      own.scoreText = score->GetComponent<Label>();
    // A frame piece without an Image is passed over; only a missing number ends this loop.
    for (int i = 0;; ++i) {
      Node* piece = screen.Find(TwoPath(root + "HandBack/Frame" + std::to_string(i)));
      if (!piece) break;
      if (auto* g = piece->GetComponent<Image>()) own.framePieces.push_back(g);
    }
    _tileHandPanels2Players[h] = wrapper.AddComponent<TileHandPanelTwoPlayers>(_d.tweens, hand, own);
  }
  _howToPlay = &at(TwoPath("HowToPlay"));
  _howToPlayButton = _howToPlay->GetComponent<Button>();
  auto* howTo = _howToPlay->GetComponent<HowToPlayButton>();
  // The template may already have put the component on this node, so it is added only when absent.
  if (!howTo) howTo = _howToPlay->AddComponent<HowToPlayButton>();
  howTo->SetWindowsManager(_d.windows);
  if (Node* undo = bind.Child(TwoPath("Undo"))) {
    _undo2Players = undo->GetComponent<Button>();
    if (_undo2Players) _subscriptions += _undo2Players->OnClick.Subscribe([this] { BackTileTwoPlayers(); });
  }
  for (const std::string& e : bind.Errors()) _errors += e + "\n";
  // The start routine passes both objects to the TwoPlayersGameplay it creates, so they have to
  // exist before a game can start.
  _twoPlayersNotices = std::make_unique<TwoPlayersNotices>(*this);
  _twoPlayersRandom = std::make_unique<SeededRandomSource>(_seeds());
}

// Level code reaches the board through _renderer, _scaler and _fieldAnimator, so switching the
// view must also point these three at the matching set.
void GameManager::ShowTwoPlayersView(bool twoPlayers) {
  if (_singlePlayerView) _singlePlayerView->SetActive(!twoPlayers);
  if (_twoPlayersView) _twoPlayersView->SetActive(twoPlayers);
  if (_howToPlay) _howToPlay->SetActive(twoPlayers);
  _renderer = twoPlayers ? _fieldRenderer2Players : _fieldRenderer1Player;
  _scaler = twoPlayers ? _scaler2Players : _scaler1Player;
  _fieldAnimator = twoPlayers ? _fieldViewAnimator2Players : _fieldViewAnimator1Player;
  if (_timeline) _timeline->SetActive(!twoPlayers);
}

// Starts a game in fixed steps: reset the level's state, find a board (stored game, then layout,
// then random), build the renderer and the rules, subscribe to the events, and only then call
// InitializeGame. It ends early when there is no store or no board.
Routine GameManager::TwoPlayersStartRoutine(int32_t level, Placement gamePlacement, bool newGame) {
  _levelInfo = GameLevelInfo{};
  _levelInfo.Level = level;
  _levelInfo.GameMode = static_cast<int32_t>(GameMode::TwoPlayers);
  _levelInfo.Placement = std::string(ToString(gamePlacement));
  _levelCompleted = _wasFirstCellPick = _gameOverNow = _afterWin = false;
  _timerTickReady = true;
  _isBackTile = _isHintTile = _isShuffling = false;
  _wasNewSession = false;
  _picks = _triples = _combos = 0;
  _loadAttempts = _layoutCopies = 0;
  _state = State::Idle;
  SetActiveInteractions(false);
  SetStatus("");
  if (_panelsGroup) _panelsGroup->SetAlpha(1);
  TwoPlayersProgressManager* stored = _d.services.twoPlayers;
  // Checked before the view is switched and before the progress controller takes a reference to
  // the store. Leaving here keeps the state Idle and the interactions off.
  if (!stored) {
    DDebug::LogError("[Game] no two-player store: the game cannot start");
    co_return;
  }
  ShowTwoPlayersView(true);
  // The store decides whether there is a game to continue; the value passed in by the caller is
  // replaced.
  newGame = !stored->HasProgress();
  _progressContoller = std::make_shared<TwoPlayersProgressController>(*stored, *_asyncSaver);
  ScreenManager::CurrentScreen = ScreenManager::ScreenType::TwoPlayers;

  DisableInteractions();  // until the board has been shown
  _d.pack.SetGameManager(this);
  AutoSwitchPack();
  // Cleared first because the checks below read an empty _field as "no board loaded yet".
  _field.reset();
  _savedBoard.reset();
  const Progress::LevelInfo record = _progressContoller->LoadInfo(level);
  _levelInfo.LevelID = record.LevelID;
  // The record's ID replaces the level passed in, and the layout and random sources below are
  // asked with it.
  _levelInfo.Level = record.LevelID;
  if (_levelIdLabel) _levelIdLabel->SetText(std::to_string(_levelInfo.LevelID));
  DDebug::Log([&] { return Format("START two players, ID = {0}, new = {1}", _levelInfo.LevelID, newGame); });

  // Taken as new until a valid stored board is found, so an invalid save leaves this true.
  _levelInfo.IsNewGame = true;
  if (!newGame) {
    _savedBoard = _progressContoller->LoadProgress(_levelInfo);
    if (_savedBoard && _savedBoard->Valid) {
      _levelInfo.IsNewGame = false;
      // The static_cast checks nothing, so LoadProgress has to return a TwoPlayersProgress here.
      _fieldGenerator =
          std::make_unique<StoredTwoPlayersGenerator>(static_cast<const TwoPlayersProgress&>(*_savedBoard));
      co_await LoadField(*_fieldGenerator, kLoadRetries, false);
    }
    // When the stored tiles give no field, the save is dropped as well; otherwise the gameplay
    // would get saved data that belongs to another board.
    if (!_field) _savedBoard.reset();
  }
  if (!_field) {
    _fieldGenerator = _d.sources.layout(_levelInfo.LevelID, 0);
    co_await LoadField(*_fieldGenerator, kLoadRetries, true);
  }
  // Reached without a field only when neither the store nor the layout gave one.
  if (!_field) {
    _fieldGenerator = _d.sources.random(_levelInfo.Level);
    co_await LoadField(*_fieldGenerator, kLoadRetries, false);
    DDebug::LogError("Generate Random!");
  }
  if (!_field) {
    NoBoardAtAll();
    co_return;
  }
  // The blockers are prepared before InitializeField, which takes them together with the field.
  _blockers.InitializeBlockers(*_field);
  _levelInfo.TypeCount = _field->TypeCount;
  // A field already marked Valid skips the dealer and keeps the tiles it came with. Without a
  // difficulty service the dealer works with 4.0.
  if (!_field->Valid) {
    const float difficulty = _d.services.difficulty ? _d.services.difficulty->EasyDifficult() : 4.0f;
    SeededRandomSource random(_seeds());
    TripleCellsZoneLevelGenerator dealer(difficulty, random,
                                         static_cast<int32_t>(_d.pack.CellsPack().CodePoints.size()));
    dealer.GenerateLevel(*_field, _field->TypeCount);
  }
  // Counted after the dealer has run, so the number describes the board as it will be played.
  _levelInfo.CellCount = static_cast<int32_t>(_field->CellCount());
  AudioManager::PlayGameMusic();

  // InitializeField gets this list to fill and TwoPlayersGameStarted reads it. Without the
  // clearing, views from an earlier game would be dealt into the hands.
  _inHand.clear();
  _fieldRenderer2Players->InitializeField(*_field, _cellItems, _d.pack, _blockers, &_inHand);
  // _savedBoard is null here unless the field was loaded from the stored game.
  _twoPlayersGameplay = std::make_unique<TwoPlayersGameplay>(
      _d.tweens, _d.services.analytics, _tileHandPanels2Players, _d.pack, _twoPlayersNotices.get(),
      _d.signals, _savedBoard.get(), *_twoPlayersRandom);
  // This raw pointer refers to the object _twoPlayersGameplay owns, so the two have to be replaced
  // together.
  _twoPlayersRules = _twoPlayersGameplay.get();
  if (_levelStars) _levelStars->HideAllPanelsFast();
  _twoPlayersGameplay->InitializeFieldRenderer(*_fieldRenderer2Players);
  if (_d.services.switcher) _d.services.switcher->InitializeFieldRenderer(_fieldRenderer2Players);
  // The events are subscribed to before InitializeGame, so that a start raised inside it already
  // finds its handler.
  _levelSubscriptions +=
      _twoPlayersGameplay->OnGameCompleted.Subscribe([this] { TwoPlayersGameCompleted(); });
  // A failed game ends the same way as a completed one; the result is read from GetWinType.
  _levelSubscriptions += _twoPlayersGameplay->OnGameFailed.Subscribe([this] { TwoPlayersGameCompleted(); });
  _levelSubscriptions += _twoPlayersGameplay->OnStepDone.Subscribe([this] { GameSave(false, false); });
  _levelSubscriptions += _twoPlayersGameplay->OnGameStarted.Subscribe([this] { TwoPlayersGameStarted(); });
  for (TileHandPanelTwoPlayers* hand : _tileHandPanels2Players) {
    // Both hands add to the same count.
    _levelSubscriptions += hand->OnCellsCollected.Subscribe([this] { ++_triples; });
    hand->ShowFast();
  }
  // Set before InitializeGame so that handlers it sets off already see Opening. Playing follows in
  // TwoPlayersTilesShown.
  _state = State::Opening;
  _twoPlayersGameplay->InitializeGame();
}

// Refills the hands, saves, and then shows the board. The rest is chained to the end of that
// animation: panels and tiles first, then TwoPlayersTilesShown, where play begins.
void GameManager::TwoPlayersGameStarted() {
  _progressContoller->GameStarted(_levelInfo);
  // The tiles the stored game had in the hands go back into them, the first player's first.
  for (TileHandPanelSide side : {TileHandPanelSide::Bottom, TileHandPanelSide::Top}) {
    // Each view goes to the hand its cell's side names. With nothing in _inHand, CellsPick still
    // runs once for each side, with an empty list.
    std::vector<CellItem*> list;
    for (CellItem* view : _inHand)
      if (view->Cell->side == side) list.push_back(view);
    _twoPlayersGameplay->CellsPick(list, side == TileHandPanelSide::Bottom ? Turn::Bottom : Turn::Top);
  }
  // Saved after the loop, so the save is taken with the tiles back in the hands.
  GameSave(false, false);
  SetActiveInteractions(false);
  if (_d.services.analytics) _d.services.analytics->SendTwoPlayersGameStart(_levelInfo.LevelID);
  _fieldAnimator->HideFast();
  // The callbacks hold this handle by value and test it, so an animation that ends after the level
  // is torn down does nothing.
  const LifetimeHandle level = _levelLife->Handle();
  _fieldAnimator->Show().OnComplete([this, level] {
    if (!level) return;
    // Ends the block set by DisableInteractions in the start routine.
    EnableInteractions();
    _renderer->ShowCells([this, level] {
      if (level) TwoPlayersTilesShown();
    });
    ShowAllPanels();
  });
}

void GameManager::TwoPlayersTilesShown() {
  _activeGame = true;
  _state = State::Playing;
  // InitTouches has to come first, because the next line dereferences _touch.
  InitTouches();
  _twoPlayersGameplay->ApplyTouchManager(*_touch);
  _twoPlayersGameplay->UpdateFieldAfterInit();
  if (auto* notice = _d.windows->OpenWindow<TwoPlayersToastInfoWindow>()) {
    // A resumed game may open on the top player's turn; the second title is used then.
    const bool bottom = _twoPlayersGameplay->GetTurn() == Turn::Bottom;
    notice->Initialize(Tr(bottom ? "two_player_popup_title_1" : "two_player_popup_title_2"), "",
                       Tr("two_player_popup_button"), !bottom, true);
  }
  if (_d.services.ads && _d.services.ads->IsPlacementInterActive(Placement::game_stop)) {
    DDebug::Log("[game_stop] start timer");
    StartGameStopWait(static_cast<float>(RemoteConfigManager::GetInt(RemoteKey::ads_game_stop)));
  }
}

void GameManager::TwoPlayersGameSave(bool completed) {
  // A save may be asked for before a game has been built, and then there is nothing to write.
  if (!_progressContoller || !_twoPlayersGameplay) return;
  TwoPlayersProgressManager* stored = _d.services.twoPlayers;
  // A finished game is no game to continue, whatever asks for a save afterwards.
  if (completed || _twoPlayersGameplay->Ended()) {
    if (stored) stored->RemoveProgress();
    return;
  }
  const TwoPlayersGameplay& rules = *_twoPlayersGameplay;
  // The snapshot is taken from the live views and rules. BotScore belongs to the bottom player:
  // with 6 points below and 9 above, the pairs are {Bottom, 6} and {Top, 9}.
  const TwoPlayersProgress board(_fieldRenderer2Players->CellItems(), _levelInfo.LevelID, rules.GetTurn(),
                                 {{Turn::Bottom, rules.BotScore()}, {Turn::Top, rules.TopScore()}},
                                 rules.LastPickedTileId());
  _progressContoller->SaveProgress(_levelInfo, board, false, false);
}

void GameManager::TwoPlayersGameCompleted() {
  // Both end events lead here. The Won state lets only the first through, so the result and its
  // analytics are sent once.
  if (_state == State::Won) return;
  _state = State::Won;
  _timerTickReady = false;
  _activeGame = false;
  // Removed at once: a game closed while its result shows is not offered again.
  if (_progressContoller) _progressContoller->GameFinish(_levelInfo, true);
  // Read and passed to the window now, ahead of the DisposeGame step in the sequence below.
  const TwoPlayers::WinType result = _twoPlayersGameplay->GetWinType();
  auto* window = _d.windows->GetWindow<TwoPlayersWinWindow>();
  if (window) window->SetView(result);
  if (_d.services.analytics)
    _d.services.analytics->SendTwoPlayersGameEnd(_levelInfo.LevelID,
                                                 static_cast<int>(_levelInfo.TimerAnalytics),
                                                 result == TwoPlayers::WinType::DRAW ? "draw" : "win");
  _twoPlayersEnd.Kill();
  _twoPlayersEnd = _d.tweens.CreateSequence();
  // This is _life and not the level's handle: the sequence must go on after DisposeGame, when the
  // level's handle no longer holds.
  const LifetimeHandle life = _life.Handle();
  // The order is a one-second pause, input off, the game's disposal, half a second more, and then
  // the result.
  _twoPlayersEnd.AppendInterval(1.0f);
  _twoPlayersEnd.AppendCallback([this, life] {
    if (life) _d.screen->DisableInteractions();
  });
  _twoPlayersEnd.Append(DisposeGame());
  _twoPlayersEnd.AppendInterval(0.5f);
  _twoPlayersEnd.AppendCallback([this, life, window] {
    if (!life) return;
    AudioManager::Play(SoundClip::WinScreen, 1);
    if (window) {
      // Input comes back only once the window is fully shown. Without a window it comes back at
      // once and the game returns to the menu, so the player is not left on an empty screen.
      _d.windows->ShowWindow(window, false).OnComplete([this, life] {
        if (life) _d.screen->EnableInteractions();
      });
    } else {
      _d.screen->EnableInteractions();
      if (_flow) _flow->FromGameToMenu(false);
    }
  });
  _twoPlayersEnd.SetTarget(_root->Handle());
}

Tween GameManager::ShowTwoPlayersPanels() {
  // Showing and hiding share this sequence. Killing it first keeps a running hide from working
  // against the show on the same alpha and hands.
  _sequenceAllPanels.Kill();
  _sequenceAllPanels = _d.tweens.CreateSequence();
  _sequenceAllPanels.SetTarget(_root->Handle());
  HUDController::UpdateView();
  if (_timeline) _timeline->SetLocalScale({1, 1, 1});
  // A zero scale in x and y hides the title while its node stays active.
  if (_levelTitle) _levelTitle->SetLocalScale({0, 0, 1});
  if (_panelsGroup) _sequenceAllPanels.Append(DOFade(_d.tweens, *_panelsGroup, 1, 0.3f));
  // Joined, so the hands move in during the 0.3-second fade and not after it.
  for (TileHandPanelTwoPlayers* hand : _tileHandPanels2Players) _sequenceAllPanels.Join(hand->Show());
  return _sequenceAllPanels;
}

Tween GameManager::HideTwoPlayersPanels() {
  // Stops a show that is still running, so the fade starts from whatever alpha it had reached.
  _sequenceAllPanels.Kill();
  _sequenceAllPanels = _d.tweens.CreateSequence();
  _sequenceAllPanels.SetTarget(_root->Handle());
  if (_panelsGroup) _sequenceAllPanels.Join(DOFade(_d.tweens, *_panelsGroup, 0, 0.3f));
  for (TileHandPanelTwoPlayers* hand : _tileHandPanels2Players) _sequenceAllPanels.Join(hand->Hide());
  return _sequenceAllPanels;
}
