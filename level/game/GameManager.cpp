/*
 * Plays one level at a time: it finds a board, connects rules, views and boosters to it, keeps
 * time and saves, and leads through a win or a loss. A start runs from StartGame through
 * StartRoutine, GameStarted and BoardShown to TilesShown, which makes the level playable. Later
 * callbacks check a handle of _life or _levelLife, and the after-win steps mostly compare _winFlow
 * too, so answers for something already ended are dropped. Input holds are counted (_pause,
 * _windowPauses, _winLocks), so a hold needs its matching release. DisposeAll tears the level down
 * before another is built.
 */
#include "level/game/GameManager.h"
#include "level/game/WeeklyWinEntry.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/PrefsStore.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/device/vibration/VibrationManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "level/game/BoosterPacks.h"
#include "level/end/GameOverWindow.h"
#include "level/end/PauseWindow.h"
#include "level/game/BoosterWindows.h"
#include "level/tutorial/TutorialController.h"
#include "level/tutorial/TutorialManager.h"
#include "level/packs/CellsRendererSwitcher.h"
#include "level/packs/PackSettings.h"
#include "level/themes/HUDController.h"
#include "progression/controllers/MainProgressController.h"
#include "progression/controllers/WeeklyProgressController.h"
#include "progression/weekly/ChallengeController.h"
#include "progression/weekly/WeekController.h"
#include "puzzle/difficulty/DinamicDifficult.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/LoadFileFieldGenerator.h"
#include "puzzle/levels/LoadProgressFieldGenerator.h"
#include "puzzle/levels/RandomFieldGenerator.h"
#include "puzzle/levels/RandomSource.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/chests/ChestStars.h"
#include "level/end/GameWinWindow.h"
#include "shell/launch/StartScreenManager.h"
#include "social/sharing/SocialManager.h"
#include "shell/launch/ScreenManager.h"
#include "shell/flow/TweenController.h"
#include "shell/windows/WindowsManager.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "shop/offerpack/BuyOfferPackWindow.h"
#include "shop/offers/CustomOfferWindow.h"
#include "shop/offers/OfferWindows.h"
#include "shop/wallet/ShopContainer.h"
#include "foundation/utilities/EnumExtensions.h"

using namespace engine;

namespace {

// Counts the rounds after the first, so LoadField makes up to four rounds of two attempts. That is
// eight tries at a board, with a copy between the two when the source is a layout file.
constexpr int kLoadRetries = 3;
// Longest wait for one layout copy. When it runs out the next attempt goes ahead anyway, so a copy
// that gives no answer delays its round by about a second instead of stopping the start.
constexpr double kCopyWaitSeconds = 1.0;
// The board view's hint jump: six half-swings of 0.18 s, then a rest.
constexpr double kMagnifierJumpSeconds = 6 * 0.18 + 0.02;
// Added to the 1.1 s of a jump (6 * 0.18 + 0.02), this makes a hinted tile begin a new jump about
// every 3.1 s.
constexpr double kMagnifierRestSeconds = 2.0;

// A generator that keeps its seed source alive with it.
class SeededRandomFieldGenerator final : public IFieldGenerator {
 public:
  SeededRandomFieldGenerator(int32_t level, uint64_t seed) : _random(seed), _generator(level, _random) {}
  std::unique_ptr<Field> GenerateField() override { return _generator.GenerateField(); }

 private:
  // Has to stay declared before _generator: members are built in declaration order, and the
  // generator's constructor is handed this source.
  SeededRandomSource _random;
  RandomFieldGenerator _generator;
};

class OwnedProgressGenerator final : public IFieldGenerator {
 public:
  OwnedProgressGenerator(int32_t level, const LevelProgress& board)
      : _generator(LoadProgressFieldGenerator::FromProgress(level, board)) {}
  std::unique_ptr<Field> GenerateField() override { return _generator.GenerateField(); }

 private:
  LoadProgressFieldGenerator _generator;
};

// Maps the stored mode number to the one analytics uses. A number that is neither weekly nor two
// players is reported as a simple game, so a new mode needs its own case here.
AnalyticsGameMode ToAnalytics(int32_t mode) {
  switch (static_cast<GameMode>(mode)) {
    case GameMode::Weekly:
      return AnalyticsGameMode::Weekly;
    case GameMode::TwoPlayers:
      return AnalyticsGameMode::TwoPlayers;
    default:
      return AnalyticsGameMode::Simple;
  }
}

}  // namespace

// Fills only the sources that were left empty, so one supplied from outside is kept. The defaults
// capture the file manager and this controller by reference, so both must outlive them.
void GameManager::FillDefaultSources() {
  BoardSources& src = _d.sources;
  if (!src.saved)
    src.saved = [](int32_t level, const LevelProgress& board) -> std::unique_ptr<IFieldGenerator> {
      return std::make_unique<OwnedProgressGenerator>(level, board);
    };
  if (!src.layout) {
    IFileManager& files = _d.services.files;
    src.layout = [&files](int32_t id, int32_t seconds2) -> std::unique_ptr<IFieldGenerator> {
      return std::make_unique<LoadFileFieldGenerator>(
          id, seconds2, [&files](int32_t key) { return std::filesystem::path(files.GetLevelSourcePath(key)); });
    };
  }
  if (!src.random)
    src.random = [this](int32_t level) -> std::unique_ptr<IFieldGenerator> {
      // A seed is drawn on each call, so asking again for a random board of the same level need
      // not give the same board.
      return std::make_unique<SeededRandomFieldGenerator>(level, _seeds());
    };
  if (!src.copyLevel) {
    IFileManager& files = _d.services.files;
    src.copyLevel = [&files](int32_t id, std::function<void()> done) {
      files.CopeLevelFromSteamingAssets(id, true, std::move(done));
    };
  }
}

// ---- starting ------------------------------------------------------------------------------------

void GameManager::StartGame(int32_t level, Placement placement, Placement gamePlacement, bool newGame,
                            GameMode mode, bool showInter) {
  // Stopped first, since a start routine still waiting for its board would otherwise go on and
  // write its level over the one starting now.
  _startRoutine.Stop();
  // A win's flow still on its way ends with the start of another level.
  EndAfterWinFlow();
  // A level still in play (a restart from a key, a window's next level) goes first.
  if (_rules || _twoPlayersGameplay || _field) DisposeAll();
  _twoPlayersEnd.Kill();
  // Needed even when nothing was disposed above: a start stopped while it was still loading has no
  // field and no rules yet, but StartRoutine has already taken its hold on the input.
  ReleaseLevelHolds();
  ShowTwoPlayersView(mode == GameMode::TwoPlayers);
  // The chapter and the level's number in it.
  const std::string format = Localization::LocalizationManager::TranslateKey("game_title");
  // The English text is used when the lookup gives the key itself back. Both numbers count from 1:
  // with L levels in a chapter, level 0 is chapter 1, level 1, and level L is chapter 2, level 1.
  _title->SetText(Format(format == "game_title" ? std::string("Chapter {0} \u00B7 Level {1}") : format,
                         level / IChapterManager::LEVELS_IN_CHAPTER + 1,
                         level % IChapterManager::LEVELS_IN_CHAPTER + 1));
  // ShowAllPanels grows the timeline back to full size. The level title below starts visible only
  // in the simple mode, where the same method shrinks it away.
  if (_timeline) _timeline->SetLocalScale({0, 0, 1});
  if (_levelTitle) {
    const float s = mode == GameMode::Simple ? 1.0f : 0.0f;
    _levelTitle->SetLocalScale({s, s, 1});
  }
  // An override wins over everything else. Levels below 1 have no stars whatever the remote value
  // says; from level 1 on the remote value decides.
  _starsType = _starsTypeOverride ? *_starsTypeOverride
               : level < 1        ? StarsType::None
                                  : StarsTypeFromInt(RemoteConfigManager::GetInt(RemoteKey::stars_type));
  if (_levelStars) _levelStars->HideAllPanelsFast();
  if (showInter && _d.services.ads) {
    const LifetimeHandle life = _life.Handle();
    // The start goes on only from this callback, so it depends on the ad service running it even
    // when no ad was shown. The handle covers the controller being destroyed while an ad is up.
    _d.services.ads->ShowInterstitial(
        placement,
        [this, life, level, gamePlacement, newGame, mode] {
          if (life) LaunchStartRoutine(level, gamePlacement, newGame, mode);
        },
        false);
    return;
  }
  LaunchStartRoutine(level, gamePlacement, newGame, mode);
}

void GameManager::LaunchStartRoutine(int32_t level, Placement gamePlacement, bool newGame, GameMode mode) {
  // A start that waited for an ad may find another routine begun meanwhile; stopping that one
  // keeps a single start writing to the level's state.
  _startRoutine.Stop();
  if (mode == GameMode::TwoPlayers) {
    _startRoutine = _d.services.routines.Start(TwoPlayersStartRoutine(level, gamePlacement, newGame));
    return;
  }
  _startRoutine = _d.services.routines.Start(StartRoutine(level, gamePlacement, newGame, mode));
}

Routine GameManager::StartRoutine(int32_t level, Placement gamePlacement, bool newGame, GameMode mode) {
  // What the last level left is wiped before the first wait, so code that runs while the board is
  // loading sees an idle level with no picks, combos or load attempts counted.
  _levelInfo = GameLevelInfo{};
  _levelInfo.Level = level;
  _levelInfo.GameMode = static_cast<int32_t>(mode);
  _levelInfo.Placement = std::string(ToString(gamePlacement));
  _levelCompleted = _wasFirstCellPick = _gameOverNow = _afterWin = false;
  _tryGivenBack = false;
  _timerTickReady = true;
  _isBackTile = _isHintTile = _isShuffling = false;
  _wasNewSession = false;
  // The entries stay and only their counts go to 0, so a run of one booster in the last level does
  // not carry over into this level's "continuous_count".
  for (auto& [type, count] : _boostersInRaw) count = 0;
  _picks = _triples = _combos = 0;
  _loadAttempts = _layoutCopies = 0;
  _state = State::Idle;
  SetActiveInteractions(false);
  SetStatus("");
  if (_panelsGroup) _panelsGroup->SetAlpha(1);

  // The mode's progress controller over the level's save queue.
  switch (mode) {
    case GameMode::Simple:
      _progressContoller = std::make_shared<MainProgressController>(
          _d.services.progress, _d.services.chapters, *_asyncSaver, _starsType);
      ScreenManager::CurrentScreen = ScreenManager::ScreenType::Game;
      break;
    case GameMode::Weekly:
      if (!_d.services.challenge) {
        // This early end comes before the input hold below is taken, so there is nothing to give
        // back.
        DDebug::LogError("[Game] no weekly challenge to play");
        co_return;
      }
      _progressContoller = std::make_shared<Progress::WeeklyProgressController>(*_d.services.challenge, *_asyncSaver,
                                                                      _d.services.analytics, _starsType);
      ScreenManager::CurrentScreen = ScreenManager::ScreenType::WeeklyGame;
      break;
    case GameMode::TwoPlayers:
      // Started by their own routine.
      co_return;
  }

  // Paired with the EnableInteractions in BoardShown. When the start ends earlier,
  // ReleaseLevelHolds returns this hold, called from NoBoardAtAll, DisposeAll or the next
  // StartGame.
  DisableInteractions();  // until the board has been shown
  _d.pack.SetGameManager(this);
  AutoSwitchPack();

  _field.reset();
  _savedBoard.reset();
  const Progress::LevelInfo record = _progressContoller->LoadInfo(_levelInfo.Level);
  _levelInfo.StarsCount = record.StarCount;
  _levelInfo.LevelID = record.LevelID;
  // Stars on record make this a replay. Further down that keeps a record with StartProgress from
  // being counted as a new try once its saved board has loaded.
  _levelInfo.IsReplay = record.StarCount > 0;
  _bestStars = record.StarCount;
  if (_levelIdLabel) _levelIdLabel->SetText(std::to_string(_levelInfo.LevelID));
  DDebug::Log([&] {
    return Format("START Level = {0}, ID = {1}, Completed = {2}", level, _levelInfo.LevelID, record.Completed);
  });

  if (mode == GameMode::Weekly) {
    if (WeekController* week = _d.services.challenge->GetWeekController()) {
      _levelInfo.DayIndex = week->GetIndexOfDayByLevelId(_levelInfo.LevelID);
      const int today = week->GetIndexOfDate(DateTime::Now());
      // With today at index 4, a level of day 2 is outdated, one of day 4 is the actual day's, and
      // one of day 6 counts as unlocked.
      _levelInfo.Day = _levelInfo.DayIndex < today    ? Progress::WeeklyProgressController::DayOutdated
                       : _levelInfo.DayIndex == today ? Progress::WeeklyProgressController::DayActual
                                                      : Progress::WeeklyProgressController::DayUnlocked;
    }
    _d.services.challenge->SetAlreadyOnceOpened(true);
  }

  _enabledAdditionalCell = true;
  _hand->SetActiveAdditionalCell(false);
  // A saved board is asked for when continuing, and also for a new game whose record has
  // StartProgress set. Any other new game ignores a saved board even if one exists.
  if (!newGame || record.StartProgress) {
    _savedBoard = _progressContoller->LoadProgress(_levelInfo);
    // A history whose length is not a multiple of 3 is taken as damaged: 9 entries pass, while 10
    // drop the saved board and let the level fall through to its layout.
    if (_savedBoard && _savedBoard->CellsHistory.size() % 3 != 0) {
      DDebug::LogWarning("Broken level progress! Load default value.");
      _savedBoard.reset();
    }
  }
  if (_savedBoard && _savedBoard->Valid) {
    const auto& board = static_cast<const LevelProgress&>(*_savedBoard);
    _levelInfo.Timer = board.Timer;
    _levelInfo.TimerAnalytics = board.TimerAnalytics;
    _levelInfo.StarsCount = board.StarsCount;
    _levelInfo.IsNewGame = false;
    // Resuming keeps the try counts of the record, while a new try below adds one to each. With a
    // begin count of 4, a resumed level is try 4 and a new one is try 5.
    _levelInfo.TryNumber = record.BeginCount;
    _levelInfo.TryForAnalytics = record.TryForAnalytics;
    _levelInfo.SecondChanceShown = record.SecondChanceShown;
    _levelInfo.SecondChanceContinue = record.SecondChanceContinue;
    _enabledAdditionalCell = board.EnabledAdditionalCell;
    _fieldGenerator = _d.sources.saved(_levelInfo.Level, board);
    co_await LoadField(*_fieldGenerator, kLoadRetries, false);
  }
  // Also taken with a board already loaded, when the record has StartProgress and no stars. Such a
  // level counts as a new try with its clocks at 0, but it keeps the loaded tiles and the saved
  // setting of the additional cell.
  if (!_field || (record.StartProgress && !_levelInfo.IsReplay)) {
    _levelInfo.Timer = 0;
    _levelInfo.TimerAnalytics = 0;
    _levelInfo.IsNewGame = true;
    _levelInfo.StarsCount = 0;
    _levelInfo.TryNumber = record.BeginCount + 1;
    _levelInfo.TryForAnalytics = record.TryForAnalytics + 1;
    _levelInfo.Seconds2 = record.LevelTime;
    _levelInfo.SecondChanceShown = std::max(1, record.SecondChanceShown);
    _levelInfo.SecondChanceContinue = record.SecondChanceContinue;
    if (!_field) {
      _enabledAdditionalCell = true;
      _fieldGenerator = _d.sources.layout(_levelInfo.LevelID, _levelInfo.Seconds2);
      co_await LoadField(*_fieldGenerator, kLoadRetries, true);
    }
  }
  // Remembered because GameCompleted sets TryForAnalytics to 0. RestartCurrentGame sends this
  // value when the restart follows a win or a two-player game.
  _tryCountBeforeWin = _levelInfo.TryForAnalytics;
  if (!_field) {
    // The last resort, when neither the save nor the layout gave a board. The error is logged even
    // if this attempt works, which leaves a trace that the level's own layout was not used.
    _fieldGenerator = _d.sources.random(level);
    co_await LoadField(*_fieldGenerator, kLoadRetries, false);
    DDebug::LogError("Generate Random!");
  }
  if (!_field) {
    NoBoardAtAll();
    co_return;
  }

  // Built from the loaded field before the renderer, and later the hint search, are handed the
  // blocker map.
  _blockers.InitializeBlockers(*_field);
  _levelInfo.TypeCount = _field->TypeCount;
  // A field that is not valid yet gets its tiles dealt here. Without a difficulty service the
  // dealer works with 4.0, and it is told how many code points the current pack has.
  if (!_field->Valid) {
    const float difficulty = _d.services.difficulty ? _d.services.difficulty->EasyDifficult() : 4.0f;
    SeededRandomSource random(_seeds());
    TripleCellsZoneLevelGenerator dealer(difficulty, random,
                                         static_cast<int32_t>(_d.pack.CellsPack().CodePoints.size()));
    dealer.GenerateLevel(*_field, _field->TypeCount);
  }
  // Read from the field once it is complete. For a new try this replaces the Seconds2 taken from
  // the record, which was only needed to ask for the layout.
  _levelInfo.Seconds3 = _field->Default3StarsSeconds;
  _levelInfo.Seconds2 = _field->Default2StarsSeconds;
  _levelInfo.CellCount = static_cast<int32_t>(_field->CellCount());
  // A board of 100 tiles makes 33 triples and leaves 1 over, so such a count is reported as an
  // error. Play goes on regardless.
  if (_levelInfo.CellCount % 3 != 0 && _d.services.analytics)
    _d.services.analytics->SendGameError(_levelInfo.LevelID, _levelInfo.Level);
  SetTitle();
  AudioManager::PlayGameMusic();  // each level start picks a game track
  UpdateCount(0);
  UpdateMultiplier(1, true);

  // Emptied before the renderer is given its address. GameStarted later picks the tiles found in
  // this list into the hand.
  _inHand.clear();
  _renderer->InitializeField(*_field, _cellItems, _d.pack, _blockers, &_inHand);
  MosswickGameplay::Collaborators c{*_hand, _d.pack, _strikeView, _d.signals, *this,
                                    this,   this,    this,        _starsType};
  // Shared, so that copies of the picker draw from one engine instead of repeating each other's
  // numbers. For n = 5 the result lies in 0..4; the max keeps the range valid for n = 0, which
  // gives 0.
  auto rng = std::make_shared<std::mt19937>(static_cast<uint32_t>(_seeds()));
  _rules = std::make_unique<MosswickGameplay>(
      _d.tweens, c, [rng](int n) { return std::uniform_int_distribution<int>(0, std::max(0, n - 1))(*rng); });
  // The flow is given a plain pointer to the rules, so DisposeAll has to hand it null before
  // _rules is reset.
  if (_flow) _flow->InitializeValues(_rules.get());
  // Whatever is gathered in _levelSubscriptions ends in DisposeAll, which clears it before the
  // rules are disposed. A handler that must live longer than the level does not belong in it.
  _levelSubscriptions += _rules->OnStrikeReward.Subscribe([this] {
    ++_combos;
    if (_levelStars) _levelStars->OnStrikeReward();
    SetStatus("Combo x" + std::to_string(_rules->Strike().StrikePower) + "!");
  });
  if (_d.services.wallet)
    for (CurrencyType type : {CurrencyType::Back, CurrencyType::Hint, CurrencyType::Shuffle})
      _d.services.wallet->UpdateObservers(type);
  if (_boosterBar) {
    _boosterBar->ResetJump();
    _boosterBar->UpdateView(CurrencyType::Switch);
    _boosterBar->UpdateAllInteractions(_rules.get());
  }
  if (_levelStars) {
    _levelStars->StartLevel(_starsType, _levelInfo, static_cast<int>(_renderer->CellItems().size()), [this] {
      GameFailed(true);
      SetStatus("Time is up");
    });
  }
  _strikeView->Initialize(_starsType);
  _rules->InitializeFieldRenderer(*_renderer);
  if (_d.services.switcher) _d.services.switcher->InitializeFieldRenderer(_renderer);
  _levelSubscriptions += _rules->OnGameCompleted.Subscribe([this] { GameCompleted(); });
  _levelSubscriptions += _rules->OnGameFailed.Subscribe([this] { GameFailed(false); });
  // The boosters' end reactions. After an undo the step handling follows, so its new search
  // starts with the undo's flag already down.
  _levelSubscriptions += _rules->OnEndBackTile.Subscribe([this] {
    _isBackTile = false;
    TryShowSpecialOfferOrPackOfferAfterBonusUsed(CurrencyType::Back);
  });
  _levelSubscriptions += _rules->OnEndHint.Subscribe([this] {
    _isHintTile = false;
    TryShowSpecialOfferOrPackOfferAfterBonusUsed(CurrencyType::Hint);
    HintNextMove();
  });
  _levelSubscriptions += _rules->OnEndShuffleTiles.Subscribe([this] {
    if (_boosterBar) _boosterBar->UpdateAllInteractions(_rules.get());
    SetActiveInteractions(true);
    // Has to be lowered before HintNextMove below, which returns without searching while a shuffle
    // is marked as running.
    _isShuffling = false;
    TryShowSpecialOfferOrPackOfferAfterBonusUsed(CurrencyType::Shuffle);
    HintNextMove();
  });
  _levelSubscriptions += _rules->OnEndSwitchTheme.Subscribe([this] {
    SetStatus("New tiles!");
    TryShowSpecialOfferOrPackOfferAfterBonusUsed(CurrencyType::Switch);
  });
  _levelSubscriptions += _hand->OnCellsCollected.Subscribe([this] { ++_triples; });
  _levelSubscriptions += _rules->OnStepDone.Subscribe([this] { OnStep(); });
  _levelSubscriptions += _rules->OnGameStarted.Subscribe([this] { GameStarted(); });
  _hand->SetActiveAdditionalCell(_enabledAdditionalCell);
  _hand->ShowFast();
  _state = State::Opening;
  // Only the simple mode can hold the start back for an offer window. There the rules start in the
  // callback, which runs at once when no offer is due and otherwise when the offer closes; the
  // handle drops it if the level has gone by then.
  if (mode != GameMode::Simple) {
    _rules->InitializeGame();
    co_return;
  }
  const LifetimeHandle started = _levelLife->Handle();
  TryShowSpecialOfferWindow(record, level, [this, started] {
    if (started && _rules) _rules->InitializeGame();
  });
}

Routine GameManager::LoadField(IFieldGenerator& generator, int repeat, bool isLayoutFile) {
  if (_field) co_return;
  // Each round tries twice, before and after the possible copy. The generator is held by reference
  // across the waits, so _fieldGenerator must keep it alive until the routine ends or is stopped.
  TryGenerate(generator);
  if (_field) co_return;
  // Only a missing or damaged layout file is mended by the built-in copy: the saved board and the
  // random board have nothing to do with it, and a copy over a newer downloaded layout loses it.
  if (isLayoutFile) {
    StartLayoutCopy();
    // The copy may have answered or thrown before StartLayoutCopy returned, and then there is
    // nothing to wait for.
    if (!_copyDone) {
      const double until = _d.services.routines.Clock().Time() + kCopyWaitSeconds;
      co_await WaitUntil([this, until] { return _copyDone || _d.services.routines.Clock().Time() >= until; });
    }
  }
  TryGenerate(generator);
  // Started with 3, repeat runs 3, 2, 1, 0, and the round with 0 is the last. Failure is not
  // thrown: the caller recognises it by _field still being empty.
  if (!_field && repeat >= 1) co_await LoadField(generator, repeat - 1, isLayoutFile);
}

// The built-in layout is copied over the layout file; a copy that throws has ended too. An answer
// that comes after its wait (or after another copy began) changes nothing.
void GameManager::StartLayoutCopy() {
  ++_layoutCopies;
  // Each copy carries its own number. If copy 1 answers while copy 2 is being waited for, 1 no
  // longer matches and the wait for copy 2 goes on.
  const uint32_t copy = ++_copyGeneration;
  _copyDone = false;
  const LifetimeHandle life = _life.Handle();
  try {
    _d.sources.copyLevel(_levelInfo.LevelID, [this, life, copy] {
      if (life && copy == _copyGeneration) _copyDone = true;
    });
  } catch (const std::exception& e) {
    DDebug::LogException(e);
    _copyDone = true;
  }
}

void GameManager::TryGenerate(IFieldGenerator& generator) {
  ++_loadAttempts;
  // An exception from the source becomes a failed attempt, so LoadField can try again instead of
  // the whole start breaking off.
  try {
    _field = generator.GenerateField();
  } catch (const std::exception& e) {
    DDebug::LogException(e);
    _field.reset();
  }
}

// No board from any source: a save now would write an empty board that the next start resumes,
// so the level gives back what it took and leaves for the menu without one.
void GameManager::NoBoardAtAll() {
  _errors += "level " + std::to_string(_levelInfo.Level) + ": no board\n";
  DDebug::LogError("[Game] level " + std::to_string(_levelInfo.Level) + " has no board from any source");
  ReleaseLevelHolds();
  // Without a controller GameSave returns at once, so nothing on the way to the menu can store a
  // board.
  _progressContoller.reset();
  _state = State::Idle;
  if (_flow) _flow->FromGameToMenu(false);
}

void GameManager::AutoSwitchPack() {
  if (!CellsRendererSwitcher::IsActive()) return;
  const int32_t from = RemoteConfigManager::GetInt(RemoteKey::autoswitch_lvl);
  // A negative level turns the automatic switch off. With 20 configured, a simple level from 20 on
  // switches the pack, and so does a level of any mode once 20 levels are completed.
  if (from < 0) return;
  const bool due = (Mode() == GameMode::Simple && _levelInfo.Level >= from) ||
                   ProgressManager::GetCompletedCount() >= from;
  if (due) _d.pack.SetRandomPack();
}

// Play begins: the level is the last opened one, the start is saved, and the tiles the saved
// board had in the hand go back into it.
void GameManager::GameStarted() {
  _progressContoller->GameStarted(_levelInfo);
  GameSave(_levelCompleted, false);
  SetActiveInteractions(false);
  // The loop runs over a copy because the renderer was given the address of _inHand; a change to
  // the list during a pick would otherwise invalidate the iteration.
  const std::vector<CellItem*> inHand = _inHand;
  for (CellItem* view : inHand) _rules->CellPick(*view, true, false);
  if (!_levelInfo.IsNewGame) {
    OnGameContinue(false, false);
  } else {
    // Before consent the start's analytics wait for the consent window's answer.
    const LifetimeHandle started = _levelLife->Handle();
    // A false from askConsent means that no answer is to be waited for, so the start is reported
    // at once. With true the report is left to the callback, which the handle drops if the level
    // has ended.
    if (!_d.askConsent || !_d.askConsent([this, started] {
          if (started) OnNewGame();
        }))
      OnNewGame();
  }
  // Subscribed for the whole level, though OnNewSession does nothing until _afterWin is set.
  // GoHome and ShowStep end it.
  if (_d.services.analytics) _newSession = _d.services.analytics->OnNewSession().Subscribe([this] { OnNewSession(); });
  _fieldAnimator->HideFast();
  const LifetimeHandle level = _levelLife->Handle();
  _fieldAnimator->Show().OnComplete([this, level] {
    if (level) BoardShown();
  });
  PlayerPrefs::Save();
}

void GameManager::BoardShown() {
  // Gives back the hold taken in StartRoutine. The booster bar is still switched off at the end of
  // this method and stays so until the tiles have finished appearing.
  EnableInteractions();
  const LifetimeHandle level = _levelLife->Handle();
  _renderer->ShowCells([this, level] {
    if (level) TilesShown();
  });
  ShowAllPanels();
  SetActiveInteractions(false);
}

void GameManager::TilesShown() {
  // The flag and the state are set first, because HintNextMove does nothing unless both say that
  // the level is being played.
  _activeGame = true;
  _state = State::Playing;
  SetActiveInteractions(true);
  HintNextMove();
  // Creates _touch, which the rules and the tutorial below are handed by reference, so it has to
  // come before both.
  InitTouches();
  _rules->ApplyTouchManager(*_touch);
  SetStatus("");
  // The lesson of this level, when the tutorial's step is here.
  if (_tutorialController && _d.services.tutorial && Mode() == GameMode::Simple &&
      _levelInfo.Level == _d.services.tutorial->TutorialLevel()) {
    _tutorialController->Initialize(*_hand, *_touch, *_rules);
    _tutorialController->StartTutorial();
  }
  if (_d.services.ads && _d.services.ads->IsPlacementInterActive(Placement::game_stop)) {
    DDebug::Log("[game_stop] start timer");
    StartGameStopWait(static_cast<float>(RemoteConfigManager::GetInt(RemoteKey::ads_game_stop)));
  }
}

void GameManager::InitTouches() {
  _touch = std::make_unique<BoardTouchManager>(*_renderer, _d.touches, _d.ui);
  // A new tracker has no pauses of its own yet. Two holds open at this moment mean two calls here,
  // so that their two later releases find a matching count.
  for (int i = 0; i < _pause; ++i) _touch->Pause();
  _levelSubscriptions += _touch->OnMouseDown.Subscribe([this](CellItem* view, Vector2) {
    if (!view) return;
    // A tap on a blocked tile only vibrates. It returns before the first-pick flag, so it neither
    // starts the clocks nor counts as a pick.
    if (view->Blocked) {
      VibrationManager::VibrateIfSupportAndEnabled(VibrationManager::VibrationType::VIBRATE);
      return;
    }
    if (!_wasFirstCellPick) {
      // Frame keeps the level's clocks still until this flag is up, so the time before the first
      // pick is not counted.
      _wasFirstCellPick = true;
      SendFirstActionInGame();
    }
    ++_picks;
    AudioManager::Play(SoundClip::TilePick, 1);
  });
}

void GameManager::StartGameStopWait(float seconds) {
  // Replaces a wait that is already running, so there is one game-stop timer at a time however
  // often it is restarted.
  _waitInterstitialGameStop.Kill();
  const LifetimeHandle life = _life.Handle();
  _waitInterstitialGameStop = _d.tweens.DelayedCall(seconds, [this, life] {
    if (life) TryShowGameStop();
  });
}

void GameManager::TryShowGameStop() {
  if (!_activeGame) {
    DDebug::Log("[game_stop] end timer, but game is over -> exit");
    return;
  }
  // An open window puts the attempt off by one second, and so does an ad that is not ready. This
  // repeats until both allow the ad or the level is no longer active.
  if (_d.windows->IsOpenedAny()) {
    DDebug::Log("[game_stop] end timer, but have opened windows -> retry after 1sec");
    StartGameStopWait(1);
    return;
  }
  if (_d.services.ads->IsPlacementInterReady(Placement::game_stop, false)) {
    const LifetimeHandle life = _life.Handle();
    _d.services.ads->ShowInterstitial(
        Placement::game_stop,
        [this, life] {
          // After an ad the next wait takes the placement's own delay, not the remote
          // ads_game_stop value that timed the first one.
          if (life)
            StartGameStopWait(static_cast<float>(_d.services.ads->GetPlacementDelay(Placement::game_stop)));
        },
        true);
    return;
  }
  DDebug::Log("[game_stop] end timer, but inter not ready -> retry after 1sec");
  StartGameStopWait(1);
}

// ---- play ----------------------------------------------------------------------------------------

void GameManager::Frame(float deltaTime) {
  if (!_touch) return;
  _touch->Update();
  // The tracker above is updated even during a pause, but the clocks stand still while anything
  // pauses the level or locks the screen, after a win or a loss, and before the first pick.
  if (_pause > 0 || !_d.screen->IsInteractable() || !_timerTickReady || !_wasFirstCellPick) return;
  _levelInfo.TimerAnalytics += deltaTime;
  if (_levelStars) _levelStars->Tick(deltaTime);
  if (_rules) _rules->Tick(deltaTime);
}

std::optional<double> GameManager::NextWakeIn() const {
  if (!_touch || _state != State::Playing) return std::nullopt;
  // These are the same stops as in Frame: while the clocks stand still no wake is due. A condition
  // added to one of the two methods has to be added to the other.
  if (_pause > 0 || !_d.screen->IsInteractable() || !_timerTickReady || !_wasFirstCellPick) return std::nullopt;
  std::optional<double> wake;
  auto sooner = [&wake](double in) {
    // Keeps the smallest positive time: offers of 1.0, 0.3 and -2 leave 0.3.
    if (in > 0 && (!wake || in < *wake)) wake = in;
  };
  if (_levelStars && _starsType == StarsType::MatchingWithTimer) {
    const double left = _levelStars->Hud().Timer().SecondsLeft();
    if (left > 0) {
      // Wakes at the next whole second. With 12.3 s left that is in 0.3 s, and on an exact 12.0 it
      // is a full second away. The small margin keeps a rounding remainder from asking for a wake
      // almost at once.
      const double fraction = left - std::floor(left);
      sooner(fraction > 1e-4 ? fraction : 1.0);
    }
  }
  if (_starsType == StarsType::SimpleTimer && _levelInfo.Seconds2 > 0 &&
      _levelInfo.Timer <= static_cast<float>(_levelInfo.Seconds2) && _timeline) {
    Vector2 c[4];
    _timeline->GetWorldCorners(c);
    // One wake for each pixel of the timeline's width: 120 s over 240 pixels gives a wake every
    // 0.5 s. A width below one pixel counts as 1, which rules out a division by zero.
    const double pixels = std::max(1.0, static_cast<double>(c[2].x - c[0].x));
    sooner(static_cast<double>(_levelInfo.Seconds2) / pixels);
  }
  // A strike with time left asks for a wake when that time is over, so Frame can then pass the
  // elapsed time to the rules.
  if (_rules && _rules->Strike().strikeTime > 0) sooner(_rules->Strike().strikeTime);
  return wake;
}

void GameManager::RequestFrames(FrameLoop& loop, double now) const {
  if (const std::optional<double> in = NextWakeIn()) loop.RequestWakeAt(now + *in);
  // The bar's idle jump is due on its own, picks or not.
  if (_boosterBar && _activeGame && _boosterBar->SecondsUntilJump() >= 0)
    loop.RequestWakeAt(now + _boosterBar->SecondsUntilJump());
}

void GameManager::OnStep() {
  GameSave(_levelCompleted, false);
  if (_hand->TileCount() == 0 && _state == State::Playing) SetStatus("");
  // The step has changed the board, so this drops the hint shown until now and searches again.
  HintNextMove();
  if (_boosterBar && _rules) _boosterBar->UpdateAllInteractions(_rules.get());
}

void GameManager::GameSave(bool completed, bool startProgress) {
  // There is nothing to save into before a start has chosen its mode's controller, or after
  // NoBoardAtAll has dropped it.
  if (!_progressContoller) return;
  if (Mode() == GameMode::TwoPlayers) {
    TwoPlayersGameSave(completed);
    return;
  }
  DDebug::Log("Game saving...");
  if (_gameOverNow) {
    // Step saves of the lost try may still wait in the queue; the record goes behind them.
    std::shared_ptr<IProgressContoller> controller = _progressContoller;
    // A lost try stores its record without a board. The queued call owns a shared pointer to the
    // controller and a copy of the level's data, so a start that replaces both meanwhile does not
    // change what is written.
    _asyncSaver->Append([controller, info = _levelInfo, completed,
                         startProgress] { controller->SaveInfo(info, completed, startProgress); },
                        true);
    return;
  }
  // The arguments go by position, with the three-star seconds before the two-star seconds.
  // Swapping two of these neighbouring numbers would compile and store the wrong limits.
  const LevelProgress board(_renderer->CellItems(), _levelInfo.TypeCount, _levelInfo.Seconds3,
                            _levelInfo.Seconds2, _levelInfo.CellCount, _levelInfo.Timer,
                            _levelInfo.StarsCount, _hand->EnabledAdditionalCell(), _levelInfo.TimerAnalytics);
  _progressContoller->SaveProgress(_levelInfo, board, completed, startProgress);
}

void GameManager::SendFirstActionInGame() {
  if (_d.services.analytics) _d.services.analytics->SendFirstActionInGame(AnalyticsInfo());
}

void GameManager::TestWin() {
  if (_activeGame && _twoPlayersGameplay) {
    _twoPlayersGameplay->TestWin();
    return;
  }
  if (!_activeGame || !_rules) return;
  SendFirstActionInGame();
  _wasFirstCellPick = true;
  _rules->TestWin();
}

void GameManager::TestWinWithRandStars() {
  if (_activeGame && _twoPlayersGameplay) {
    _twoPlayersGameplay->TestWin();
    return;
  }
  if (!_activeGame || !_rules) return;
  _rules->TestWinWithRandStars(_levelInfo);
}

void GameManager::Pause() {
  // A window's pause is counted twice, here and in the total, so that ReleaseLevelHolds can tell
  // the windows' share from the level's own.
  ++_windowPauses;
  ++_pause;
  if (_touch) _touch->Pause();
}

void GameManager::Unpause() {
  if (_windowPauses > 0) --_windowPauses;
  if (_pause > 0) --_pause;
  if (_touch) _touch->Unpause();  // even at 0, as the tracker counts for itself
}

void GameManager::DisableInteractions() {
  // The level's own hold goes into _pause only, and it also locks the screen, which a window's
  // Pause does not do.
  ++_pause;
  if (_touch) _touch->Pause();
  _d.screen->DisableInteractions();
}

void GameManager::EnableInteractions() {
  // Stops at the windows' share. With one window open and no hold of the level, both counters are
  // 1 and this call leaves them so, which keeps the window's pause in force.
  if (_pause > _windowPauses) --_pause;
  if (_touch) _touch->Unpause();
  _d.screen->EnableInteractions();
}

// Whatever the level still held is let go (not the holds of transitions and windows); only open
// windows keep pausing.
void GameManager::ReleaseLevelHolds() {
  _lossHold = false;  // given back below with the level's other holds
  // With _pause at 3 and one window open, two holds are given back to the screen and the touch
  // tracker, and _pause ends at 1.
  for (int i = _windowPauses; i < _pause; ++i) {
    _d.screen->EnableInteractions();
    if (_touch) _touch->Unpause();
  }
  _pause = _windowPauses;
}

void GameManager::OnKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_r:
      // Restarts only a level that is being played. The 0 leaves no gap between the old board's
      // teardown and the new start.
      if (_rules && _state == State::Playing) Respawn(0, Placement::game_restart, Placement::game);
      break;
#ifdef ZENDALO_DEV_BUILD
    case SDLK_n:
      DisposeGameFast();
      StartGame(_levelInfo.Level + 1, Placement::test, Placement::test, true, Mode(), false);
      break;
    case SDLK_w:
      TestWinWithRandStars();
      break;
#endif
    // The keys act as the bar's buttons, so only while the bar takes taps.
    case SDLK_u:
      if (BoostersFree() && _boosterBar) _boosterBar->OnClickUndo();
      break;
    case SDLK_h:
      if (BoostersFree() && _boosterBar) _boosterBar->OnClickHint();
      break;
    case SDLK_s:
      if (BoostersFree() && _boosterBar) _boosterBar->OnClickShuffle();
      break;
    case SDLK_t:
      if (BoostersFree() && _boosterBar) _boosterBar->OnClickMagnifier();
      break;
    case SDLK_RETURN:
    case SDLK_SPACE:
      if (Button* b = PanelButton()) b->Press();
      break;
    default:
      break;
  }
}

// ---- boosters ------------------------------------------------------------------------------------

namespace {

// The price list of a booster's packs.
RemoteKey PriceKey(CurrencyType type) {
  // A type other than undo, hint and shuffle gets the switch booster's list, so a further booster
  // needs its own case.
  switch (type) {
    case CurrencyType::Back:
      return RemoteKey::booster_undo_price;
    case CurrencyType::Hint:
      return RemoteKey::booster_hint_price;
    case CurrencyType::Shuffle:
      return RemoteKey::booster_shuffle_price;
    default:
      return RemoteKey::booster_switch_price;
  }
}

}  // namespace

void GameManager::BackTile() {
  if (!_rules) return;
  // The check answers true when the booster can not be used; UseBooster then returns without
  // spending the unit.
  UseBooster(
      CurrencyType::Back, [this] { return !_rules->CanBack(); },
      [this] {
        AudioManager::Play(SoundClip::BoosterUndo, 1);
        // Raised before the rules act, so that a hint search asked for during the undo is refused.
        // OnEndBackTile lowers it again.
        _isBackTile = true;
        ForgetMagnifier();
        _rules->BackTile();
      },
      true);
}

void GameManager::HintTile() {
  if (!_rules) return;
  UseBooster(
      CurrencyType::Hint, [this] { return !_rules->CanHint(); },
      [this] {
        AudioManager::Play(SoundClip::BoosterHint, 1);
        _isHintTile = true;
        ForgetMagnifier();
        _rules->HintTile();
        // A hint that could pick nothing raises no end; the rules gave the lock straight back.
        if (!_rules->HintRunning()) _isHintTile = false;
      },
      true);
}

void GameManager::ShuffleTiles() {
  if (!_rules) return;
  UseBooster(
      CurrencyType::Shuffle, [this] { return !_rules->CanShuffle(); },
      [this] {
        AudioManager::Play(SoundClip::BoosterShuffle, 1);
        _isShuffling = true;
        // The hint on screen and a search still under way belong to the board as it was before the
        // shuffle, so both are dropped first.
        ForgetMagnifier();
        _rules->ShuffleTiles();
      },
      true);
}

void GameManager::SwitchTiles() {
  if (!_rules) return;
  // The check answers false at all times, so a switch goes through whenever a unit can be spent.
  // Unlike the other three boosters it raises no flag and leaves a shown hint alone.
  UseBooster(
      CurrencyType::Switch, [] { return false; },
      [this] {
        AudioManager::Play(SoundClip::BoosterUndo, 1);
        _rules->SwitchTiles();
      },
      true);
}

void GameManager::UseBooster(CurrencyType currencyType, const std::function<bool()>& checkBoosterReady,
                             const std::function<void()>& useBooster, bool isSendFistAction) {
  // Sent before the wallet is looked at, so a tap that only leads to an offer counts as a first
  // action as well.
  if (isSendFistAction) SendFirstActionInGame();
  EventParameters data = AnalyticsTools::GetEventDataBooster(AnalyticsInfo());
  data.Set("booster_id", std::string(EnumExtensions::ToAnalyticsString(currencyType)));
  ShopContainer* wallet = _d.services.wallet;
  if (wallet && wallet->CanUseCurrencyCount(currencyType, 1)) {
    // Asked once a unit is known to be there and before it is spent. A player without units is
    // therefore offered one even if the board would not allow the booster, and a refused booster
    // costs nothing.
    if (checkBoosterReady && checkBoosterReady()) return;
    if (!wallet->UseCurrencyCount(currencyType, 1)) return;
    // Counts uses of one booster in a row. With entries for both types, hint, hint, undo gives
    // hint 1, then hint 2, then hint 0 and undo 1.
    for (auto& [type, count] : _boostersInRaw) count = type == currencyType ? count + 1 : 0;
    data.Set("continuous_count", static_cast<int32_t>(_boostersInRaw[currencyType]));
    LogBoosterEvent("app_game_booster_used", data);
    if (currencyType != CurrencyType::Switch) {
      const char* own = currencyType == CurrencyType::Back   ? "app_game_undo_used"
                        : currencyType == CurrencyType::Hint ? "app_game_hint_used"
                                                             : "app_game_shuffle_used";
      LogBoosterEvent(own, data);
      // A booster starts the level's clocks just as a first pick does.
      _wasFirstCellPick = true;
      if (useBooster) useBooster();
      return;
    }
    // The pack's index is read on both sides of the use, because the switch can change it, and the
    // event carries both values. That is why this event is logged after the use and those of the
    // other boosters before it.
    data.Set("icon_pack_original", static_cast<int32_t>(PackSettings::IconsIndex()));
    _wasFirstCellPick = true;
    if (useBooster) useBooster();
    data.Set("icon_pack_switched", static_cast<int32_t>(PackSettings::IconsIndex()));
    LogBoosterEvent("app_game_switch_used", data);
    return;
  }
  GetBooster(currencyType, std::move(data));
}

// No unit left: a video for one (when the remote configuration asks for it), else the packs for
// coins, whose window hands over to the get window when closed without a purchase.
void GameManager::GetBooster(CurrencyType type, EventParameters data) {
  if (RemoteConfigManager::GetInt(RemoteKey::booster_ads) == 1) {
    if (!_d.services.ads) return;
    ShopContainer* wallet = _d.services.wallet;
    WindowsManager* windows = _d.windows;
    const LifetimeHandle life = _life.Handle();
    // The unit is added only in the reward callback, and nothing here uses it afterwards. Both
    // callbacks check the handle first, since the video can outlast this controller.
    _d.services.ads->WatchVideo(
        [life, windows](AdsManager::RewardResult result) {
          if (!life) return;
          if (result == AdsManager::RewardResult::NoInternet || result == AdsManager::RewardResult::DisabledVideo)
            NoConnectionWindow::Open(*windows);
        },
        [life, wallet, type] {
          if (life && wallet) wallet->AddCurrencyCount(type, 1, false);
        },
        Placement::get_extra_hint, nullptr);
    return;
  }
  // Empty slots of the list are skipped; the first pack is the first that could be read.
  std::vector<BuyExtraHintsWindow::PackInfo> packs =
      BuyExtraHintsWindow::ReadablePacks(BuyExtraHintsWindow::ParsePacks(RemoteConfigManager::GetString(PriceKey(type))));
  const bool shownFirst = RemoteConfigManager::GetInt(RemoteKey::buy_extra_hints_shown) == 1;
  // Decides whether the packs may come first. With the remote flag at 1 and a first pack costing
  // 300, a player with 200 coins goes straight to the get window; with another flag value the
  // packs open whatever the player owns.
  const bool canPayFirst = !packs.empty() && _d.services.wallet &&
                           _d.services.wallet->CanUseCurrencyCount(CurrencyType::Coin, packs.front().Price);
  AGetBoosterWindow* getWindow = AGetBoosterWindow::Get(*_d.windows, type);
  LogBoosterEvent("app_game_booster_shown", data);
  // Prepared even when the packs open first: the pack window receives it as its next window, and
  // it needs the event data by the time it is shown.
  if (getWindow) getWindow->Initialize(data);
  if (packs.empty() || (shownFirst && !canPayFirst)) {
    if (getWindow) _d.windows->ShowWindow(getWindow, false);
    return;
  }
  auto* packWindow = _d.windows->OpenWindow<BuyExtraHintsWindow>();
  if (!packWindow) {
    DDebug::LogError("[Boosters] no pack window");
    return;
  }
  packWindow->Initialize(type, std::move(packs), getWindow);
}

void GameManager::LogBoosterEvent(std::string_view name, const EventParameters& data) const {
  if (_d.services.analytics) _d.services.analytics->LogEvent(name, data, Analytics::All);
}

int GameManager::BoostersInRaw(CurrencyType type) const {
  // A type that is not in the map counts as 0 and is not added to it.
  auto it = _boostersInRaw.find(type);
  return it == _boostersInRaw.end() ? 0 : it->second;
}

void GameManager::BackTileTwoPlayers() {
  // An undo in a two-player game costs no unit and leads to no offer; the rules alone decide
  // whether it happens.
  if (!_twoPlayersRules || !_twoPlayersRules->CanBack()) return;
  _wasFirstCellPick = true;
  AudioManager::Play(SoundClip::BoosterUndo, 1);
  _twoPlayersRules->BackTile();
}

void GameManager::TryShowSpecialOfferOrPackOfferAfterBonusUsed(CurrencyType currencyUsed) {
  ShopContainer* wallet = _d.services.wallet;
  WindowsManager* windows = _d.windows;
  // Once a level is won the after-win flow brings its own windows, so a booster that ends late
  // must not open an offer among them.
  if (!wallet || !windows || _afterWin) return;
  // Holds when the unit just used was the last of its type. The method then ends in any case, even
  // with no pack on sale, so the special offer further down is not tried as well.
  if (RemoteConfigManager::GetString(RemoteKey::offer_pack) != "0" &&
      RemoteConfigManager::GetBool(RemoteKey::offer_pack_lasthint) && !wallet->CanUseCurrencyCount(currencyUsed, 1) &&
      !windows->IsOpened<SpecialOfferWindow>() && !windows->IsOpened<Windows::Custom::CustomOfferWindow>()) {
    auto* pack = windows->GetWindow<BuyOfferPackWindow>();
    // With no pack on sale now nothing opens.
    if (pack && pack->UpdateProducts()) {
      windows->ShowWindow(pack, false);
      pack->Initialize("last_" + std::string(EnumExtensions::ToAnalyticsString(currencyUsed)), nullptr);
    }
    return;
  }
  if (!RemoteConfigManager::GetBool(RemoteKey::boosters_session_empty_on)) return;
  // The special offer is for a player who has none of the four boosters left; a single shuffle is
  // enough to stop it. A booster that is still locked stops it too.
  for (CurrencyType type : {CurrencyType::Hint, CurrencyType::Back, CurrencyType::Shuffle, CurrencyType::Switch})
    if (wallet->CanUseCurrencyCount(type, 1)) return;
  if (_boosterBar && (_boosterBar->IsBackLocked() || _boosterBar->IsHintLocked() || _boosterBar->IsShuffleLocked() ||
                      _boosterBar->IsMagnifierLocked()))
    return;
  if (windows->IsOpened<SpecialOfferWindow>() || windows->IsOpened<BuyOfferPackWindow>() ||
      windows->IsOpened<Windows::Custom::CustomOfferWindow>())
    return;
  if (auto* offer = windows->OpenWindow<SpecialOfferWindow>()) offer->Initialize(nullptr);
}

void GameManager::TryShowSpecialOfferWindow(const Progress::LevelInfo& levelInfo, int level,
                                            std::function<void()> callback) {
  const bool due = levelInfo.StarCount == 0 && (!levelInfo.InProgress || levelInfo.StartProgress) &&
                   RemoteConfigManager::GetBool(RemoteKey::boosters_session_on) &&
                   BoosterPacks::SessionCountsHold(RemoteConfigManager::GetString(RemoteKey::boosters_session_counts), level);
  SpecialOfferWindow* offer = due && _d.windows ? _d.windows->GetWindow<SpecialOfferWindow>() : nullptr;
  if (!offer) {
    // The callback carries the start of the rules, so it has to run here as well. Without it the
    // level would stay in State::Opening with its input locked.
    if (callback) callback();
    return;
  }
  // The start holds the lock until the board has shown; the offer needs taps meanwhile, so the
  // lock is given back while it is open and taken again when it closes, before the rules start.
  GlobalSettings::Screen* screen = _d.screen;
  const LifetimeHandle life = _life.Handle();
  offer->Initialize([screen, life, callback = std::move(callback)] {
    if (!life) return;
    screen->DisableInteractions();
    if (callback) callback();
  });
  _d.windows->ShowWindow(offer, false);
  screen->EnableInteractions();
}

void GameManager::SetActiveInteractions(bool active) {
  if (!_boosters) return;
  if (_boosterBar) _boosterBar->SetActiveInteractions(active);
  if (auto* g = _boosters->GetComponent<CanvasGroup>()) g->SetAlpha(active ? 1.0f : 0.6f);
}

void GameManager::HideTutorial() {
  if (_tutorialController) _tutorialController->Hide();
}

Button* GameManager::BoosterButton(const std::string& name) const {
  Node* n = _boosters ? _boosters->Find(name) : nullptr;
  return n ? n->GetComponent<Button>() : nullptr;
}

// ---- stars and the multiplier --------------------------------------------------------------------

void GameManager::AddStars(int count) {
  // With SimpleTimer the stars handed out during play leave StarsCount as it is.
  if (_starsType == StarsType::SimpleTimer) return;
  _levelInfo.StarsCount += count;
}

void GameManager::UpdateCount(int stars) {
  if (_levelStars) _levelStars->UpdateCount(stars);
}

int GameManager::MaxMultiplier() const {
  return _levelStars ? _levelStars->MaxMultiplier() : 1;
}

float GameManager::MultiplierDeltaTimeout() const {
  return _levelStars ? _levelStars->MultiplierDeltaTimeout() : 1;
}

void GameManager::UpdateMultiplier(int multiplier, bool force) {
  if (_levelStars) _levelStars->UpdateMultiplier(multiplier, force);
}

// ---- hint search ---------------------------------------------------------------------------------

float GameManager::MagnifierTimeout() {
  const float timeout = RemoteConfigManager::GetFloat(RemoteKey::booster_magnifier_timeout);
  // NaN, infinity and negative values become 2 s. A 0 is accepted and lets the hinted tile jump as
  // soon as it is found.
  return std::isfinite(timeout) && timeout >= 0 ? timeout : 2.0f;
}

// The automatic hint of the first levels: a search on copies of the board and the blocker map
// (made here, on the main thread), whose result comes back to the main thread; a result that is
// not the latest search's is dropped.
void GameManager::HintNextMove() {
  if (!RemoteConfigManager::GetBool(RemoteKey::booster_magnifier_active)) return;
  // Comes before the checks below, so a hint that no longer applies disappears even when no new
  // search follows.
  ForgetMagnifier();
  if (!_activeGame || _isBackTile || _isShuffling || _isHintTile) return;
  if (_state != State::Playing || !_field) return;
  // With a limit of 5, levels 0 to 4 get the automatic hint and level 5 does not.
  if (_levelInfo.Level >= RemoteConfigManager::GetInt(RemoteKey::booster_magnifier_lvl)) return;
  ++_hintRequests;
  const LifetimeHandle level = _levelLife->Handle();
  _hintSearch->Request(*_field, _blockers, 3, [this, level](std::unique_ptr<Cell> found) {
    if (!level || !found || _state != State::Playing) return;
    // Clears the old cell and its routine before the new ones are stored. Called after the
    // assignment it would erase the result just found.
    StopMagnifier();
    _magnifierCell = std::move(found);
    _magnifierRoutine = _d.services.routines.Start(MagnifierRoutine(MagnifierTimeout()));
  });
}

// The hinted tile jumps, rests and jumps again. The rests are waits of the routine host, not a
// tween standing still, so a level whose only movement is the hint draws no frames between jumps.
Routine GameManager::MagnifierRoutine(float delay) {
  co_await WaitSeconds(std::max(0.0f, delay));
  // The cell is read again on each pass. StopMagnifier stops this routine before it clears the
  // cell, so a wait does not end with the cell gone.
  while (_magnifierCell) {
    _renderer->AnimateMagnifier(*_magnifierCell, 0);
    co_await WaitSeconds(kMagnifierJumpSeconds);
    _renderer->ClearMagnifierAnimate();
    co_await WaitSeconds(kMagnifierRestSeconds);
  }
}

void GameManager::StopMagnifier() {
  _magnifierRoutine.Stop();
  _magnifierCell.reset();
  if (_renderer) _renderer->ClearMagnifierAnimate();
}

void GameManager::ForgetMagnifier() {
  // Stopping alone would let a search still under way bring a hint back, so its answer is given up
  // too.
  StopMagnifier();
  _hintSearch->Forget();
}

// ---- the end of a level --------------------------------------------------------------------------

// ---- the win ------------------------------------------------------------------------------------

void GameManager::GameCompleted() {
  // A second completion signal would count the win, its stars and its save twice.
  if (_state == State::Won) return;
  EndAfterWinFlow();
  _state = State::Won;
  _levelCompleted = true;
  _win = std::make_unique<AfterWinFlow>();
  AfterWinFlow& win = *_win;
  // Asked before this win is counted: the rating comes after the win that follows N completed levels.
  win.rateDue = _d.ratingDue && _d.ratingDue();
  if (_d.services.difficulty) _d.services.difficulty->GameWin(_levelInfo.Level);
  // The flow's first hold on the input. It lasts until ShowStep, except while it is lent to a
  // popup or the rating window.
  TakeWinLock();
  // Has to come before the two lines below: it reads the stored record to see whether this is the
  // first win, and it reports the try count that is then set to 0.
  OnGameWin();
  _levelInfo.TryForAnalytics = 0;
  GameSave(true, false);
  _timerTickReady = false;
  // From here on booster offers stay closed, and OnNewSession starts to react.
  _afterWin = true;
  win.stars = _levelInfo.GetStarCount(_starsType, false);
  _lastStars = win.stars;
  // A block this win completed shows its popup first, before a theme's.
  if (_d.blockReward && Mode() == GameMode::Simple)
    if (auto block = _d.blockReward(_levelInfo.Level, win.stars)) {
      win.rewards->push_back(std::move(block));
      win.blockGranted = true;
    }
  win.themeGranted = PrepareThemeRewardForChapter(*win.rewards);
  const LifetimeHandle life = _life.Handle();
  // Late callbacks compare this number with _winFlow, which EndAfterWinFlow raises. The handle
  // alone would not be enough, because the controller outlives each of its flows.
  const uint32_t flow = _winFlow;
  if (Mode() == GameMode::Weekly) {
    // The challenge's own win window, built now and shown at the end of the after-win flow; its
    // view comes once the win is saved. Without one the flow ends on the menu.
    IWeeklyWinWindow* weeklyWin = _d.weeklyWin;
    if (weeklyWin) win.window = weeklyWin->PrepareWeeklyWin(!win.rateDue);
    if (ChallengeController* challenge = _d.services.challenge) {
      const int stars = win.stars;
      // Queued behind the win's save, so that the next level and the day's completed count already
      // include this win.
      _asyncSaver->Append(
          [this, life, flow, challenge, weeklyWin, stars] {
            WeekController* week = challenge->GetWeekController();
            const int day = challenge->PlayDayIndex();
            const int32_t next = week ? week->NextLevel(day, challenge->PlayLevelIndex()) : -1;
            DDebug::Log([next] { return Format("NEXT LEVEL = {0}", next); });
            if (!life || flow != _winFlow || !weeklyWin || !week) return;
            weeklyWin->SetWeeklyWinView(stars, week->CompletedLevelsCount(day), next >= 0 ? week->CombineID(next) : -1);
          },
          true);
    }
  } else {
    // The chest counts the stars at once; its views hear of them when the window lands them.
    if (_d.services.chestStars && win.stars > 0) {
      Tools::PrefsInt& stars = _d.services.chestStars->Stars();
      stars.Set(stars.Value() + win.stars, false);
    }
    _winWindow = _d.windows->GetWindow<GameWinWindow>();
    win.window = _winWindow;
    if (_winWindow) {
      _winWindow->Initialize(_levelInfo.TryNumber, _levelInfo.Level, win.stars,
                             static_cast<int>(std::trunc(_levelInfo.Timer)), !win.rateDue, win.rewards, _starsType);
      _winWindow->AwaitNextLevel();
      // The play button starts the level its subtitle names: the store's next level once the
      // win's save has run.
      _asyncSaver->Append(
          [this, life, flow] {
            if (life && flow == _winFlow && _winWindow) _winWindow->UpdateView(NextLevel());
          },
          true);
    } else {
      _errors += std::string("no window ") + GameWinWindow::WindowName + "\n";
      DDebug::LogError(std::string("[Game] no window ") + GameWinWindow::WindowName);
    }
    // The chapter's new share of completed levels goes out once the win is saved.
    if (_d.reportAchievements && Mode() == GameMode::Simple) {
      _asyncSaver->Append(
          [this, life] {
            if (life && _d.reportAchievements) _d.reportAchievements();
          },
          true);
    }
  }
  // The score adds up stored stars, so it waits in the queue until the win has been saved.
  _asyncSaver->Append(
      [this, life] {
        if (life) ReportScore();
      },
      true);
  win.choice = RemoteConfigManager::GetInt(RemoteKey::ads_inter_show_placement);
  SetActiveInteractions(false);
  SetStatus("Board cleared!");
  _sequenceCompleteGame.Kill();
  _sequenceCompleteGame = _d.tweens.CreateSequence();
  _sequenceCompleteGame.AppendInterval(1.0f);
  // The cleared board stays for one second, then it hides, and half a second later AfterWinStep
  // runs. The hiding is built inside this callback because DisposeGame stops the timer and the
  // showing animation as soon as it is called.
  _sequenceCompleteGame.AppendCallback([this, life, flow] {
    if (!life || flow != _winFlow) return;
    // The board and the panels hide, then the level's objects go.
    Tween dispose = DisposeGame();
    Sequence rest = _d.tweens.CreateSequence();
    rest.Append(dispose);
    rest.AppendInterval(0.5f);
    rest.AppendCallback([this, life, flow] {
      if (life && flow == _winFlow) AfterWinStep();
    });
    rest.SetTarget(_root->Handle());
    // The second part takes the place of the first in this member, so EndAfterWinFlow stops
    // whichever of them is under way.
    _sequenceCompleteGame = rest;
  });
  _sequenceCompleteGame.SetTarget(_root->Handle());
}

void GameManager::OnGameWin() {
  // Read before GameFinish and the save, so winning a completed level again does not raise the
  // completed count.
  const bool firstWin = !_progressContoller->LoadInfo(_levelInfo.Level).Completed;
  if (firstWin) ProgressManager::AddLevelsCountCompleted();
  if (_d.services.analytics) {
    _d.services.analytics->SendGameEnded(AnalyticsInfo(), WalletInfo(), _levelInfo.GetStarCount(_starsType, true),
                                         true, 0);
    // Each milestone event goes once per installation.
    _d.services.analytics->SendGameEndedMilestones(AnalyticsInfo(), ProgressManager::GetLevelsCountCompleted());
  }
  _progressContoller->GameFinish(_levelInfo, true);
}

bool GameManager::PrepareThemeRewardForChapter(RewardList& rewards) {
  const int32_t level = _levelInfo.Level;
  // Only the last level of a chapter gives a theme. With L levels in a chapter, level 2L - 1
  // passes the test and gives the theme of chapter 2.
  if (level <= 0 || level % IChapterManager::LEVELS_IN_CHAPTER != IChapterManager::LEVELS_IN_CHAPTER - 1) return false;
  const int chapter = level / IChapterManager::LEVELS_IN_CHAPTER + 1;
  if (!_d.chapterHasTheme || !_d.chapterHasTheme(chapter)) return false;
  rewards.push_back(std::make_unique<RewardWindow::ThemeParams>(chapter));
  if (HUDController::IsAutoSwitch()) {
    HUDController::SetThemeLastSetIndex(chapter);
    // The next level's panels apply the stored theme as they show.
    PlayerPrefs::SetInt(HUDController::THEME_KEY, chapter);
  }
  return true;
}

void GameManager::ReportScore() {
  // The first term is widened before the addition, so the sum is worked out in 64 bits.
  const int64_t score = static_cast<int64_t>(ProgressManager::StarsCount()) + ChallengeController::StarsCount();
  Corvanta::SocialManager::ReportScore(score, "leaderboard", nullptr);
}

void GameManager::ShowRewardsForLevels(RewardList& rewards, std::function<void()> onComplete) {
  RewardWindow* popup = rewards.empty() ? nullptr : _d.windows->GetWindow<RewardWindow>();
  // With no rewards, or no popup to show them, the flow still has to go on. The list is emptied
  // and onComplete runs at once.
  if (!popup) {
    rewards.clear();
    if (onComplete) onComplete();
    return;
  }
  RewardList requests = std::move(rewards);
  // A moved-from list has no promised content, hence the explicit clear. ContinueStep may pass the
  // same list in again, and it has to be empty then, or a reward would be shown twice.
  rewards.clear();
  const LifetimeHandle life = _life.Handle();
  const uint32_t flow = _winFlow;
  WindowsManager* windows = _d.windows;
  popup->InitializeSequence(
      std::move(requests),
      [this, life, flow, windows, popup] {
        if (!life || flow != _winFlow) return;
        // The popup before this one has closed: its input goes back to the flow.
        ReclaimWinLocks();
        // Each popup is a queued part of its own. It gets the input half a second after its show
        // animation ends, and the next popup or the end of the series takes the input back.
        AppendShowPart([this, life, windows, popup] {
          Sequence s = _d.tweens.CreateSequence();
          s.Append(windows->ShowWindow(popup, false));
          s.AppendInterval(0.5f);
          s.AppendCallback([this, life] {
            if (life) LendWinLock();
          });
          return Tween(s);
        });
      },
      [this, life, flow, onComplete] {
        if (!life || flow != _winFlow) return;
        ReclaimWinLocks();
        if (onComplete) onComplete();
      });
}

void GameManager::AfterWinStep() {
  if (!_win) return;
  _showParts.clear();
  _sequenceShowWiWindow.Kill();
  const LifetimeHandle life = _life.Handle();
  const uint32_t flow = _winFlow;
  auto winScreen = [this, life, flow] {
    if (life && flow == _winFlow) WinScreenStep();
  };
  // Choice 1 goes straight on and leaves the rewards to ContinueStep. Choice 0, with ads present
  // and no rating due, shows an interstitial and then the rewards. The remaining cases show the
  // rewards at once.
  if (_win->choice == 1) {
    WinScreenStep();
  } else if (_win->rateDue || _win->choice != 0 || !_d.services.ads) {
    ShowRewardsForLevels(*_win->rewards, winScreen);
  } else {
    _d.services.ads->ShowInterstitial(
        Placement::game_end_1,
        [this, life, flow, winScreen] {
          if (life && flow == _winFlow && _win) ShowRewardsForLevels(*_win->rewards, winScreen);
        },
        false);
  }
}

void GameManager::WinScreenStep() {
  if (!_win) return;
  if (_win->rateDue && _d.openRating) {
    const LifetimeHandle life = _life.Handle();
    const uint32_t flow = _winFlow;
    // The rate-us window gets input while it is up; the flow takes the lock back as it closes.
    LendWinLock();
    const bool opened = _d.openRating([this, life, flow](bool rated) {
      if (!life || flow != _winFlow) return;
      ReclaimWinLocks();
      // A player who has rated is spared the interstitial and goes on directly.
      if (rated || !_d.services.ads) {
        ContinueStep();
        return;
      }
      _d.services.ads->ShowInterstitial(
          Placement::rate_us,
          [this, life, flow] {
            if (life && flow == _winFlow) ContinueStep();
          },
          false);
    });
    // No window opened means no answer will come, so the lock lent above is taken back here and
    // the flow goes on by itself.
    if (opened) return;
    ReclaimWinLocks();
  }
  ContinueStep();
}

void GameManager::ContinueStep() {
  if (!_win) return;
  // Rewards shown by AfterWinStep are already gone from the list, and ShowRewardsForLevels then
  // passes straight on. They are still waiting only when choice 1 skipped that step.
  if (!_win->themeGranted && !_win->blockGranted) {
    ShowStep();
    return;
  }
  const LifetimeHandle life = _life.Handle();
  const uint32_t flow = _winFlow;
  ShowRewardsForLevels(*_win->rewards, [this, life, flow] {
    if (life && flow == _winFlow) ShowStep();
  });
}

void GameManager::ShowStep() {
  if (!_win) return;
  // Released before the new-session check, so that leaving there keeps no hold on the input.
  // Otherwise the lock is taken again right below for the window's animation.
  ReleaseWinLock();
  _newSession.Unsubscribe();
  // A new session meanwhile sends the player home instead.
  if (_wasNewSession) return;
  TakeWinLock();
  AudioManager::Play(SoundClip::WinScreen, 1);
  const LifetimeHandle life = _life.Handle();
  BaseWindow* window = _win->window;
  const bool weekly = Mode() == GameMode::Weekly;
  AppendShowPart([this, life, window, weekly] {
    Sequence s = _d.tweens.CreateSequence();
    if (window) s.Append(_d.windows->ShowWindow(window, false));
    s.AppendInterval(0.5f);
    s.AppendCallback([this, life, weekly, window] {
      if (!life) return;
      ReleaseWinLock();
      // No weekly win window yet: the weekly win ends on the menu.
      if (weekly && !window) {
        if (_flow) {
          _flow->FromGameToMenu(false).OnComplete([this, life] {
            if (life) ResetAfterWin();
          });
        } else {
          ResetAfterWin();
        }
      }
    });
    return Tween(s);
  });
}

// The controller's own listener: a new session while the after-win flow waits (the win window
// not yet shown; it listens for itself once it is) sends the player home, as the window would.
void GameManager::OnNewSession() {
  if (!_afterWin || (_winWindow && _winWindow->ShowedAnimation())) return;
  // ShowStep reads this flag and then does not open the win window over the home screen.
  _wasNewSession = true;
  if (_d.services.startScreen) _d.services.startScreen->SetStartScreen(StartScreenManager::ScreenType::Home, 0);
}

void GameManager::AppendShowPart(std::function<Tween()> part) {
  _showParts.push_back(std::move(part));
  // A part added while another is running waits in the queue; the completion handler of the
  // running one picks it up.
  if (!_sequenceShowWiWindow.IsActive()) RunNextShowPart();
}

void GameManager::RunNextShowPart() {
  if (_showParts.empty()) return;
  std::function<Tween()> part = std::move(_showParts.front());
  _showParts.pop_front();
  Sequence s = _d.tweens.CreateSequence();
  s.Append(part());
  const LifetimeHandle life = _life.Handle();
  s.OnComplete([this, life] {
    if (!life) return;
    // Cleared before the next part is looked for. Once the queue has run dry, AppendShowPart then
    // finds nothing active and starts a new part itself.
    _sequenceShowWiWindow = Tween();
    RunNextShowPart();
  });
  s.SetTarget(_root->Handle());
  _sequenceShowWiWindow = s;
}

void GameManager::TakeWinLock() {
  _d.screen->DisableInteractions();
  ++_winLocks;
}

// A release with nothing of the flow held is dropped: it would open a lock someone else holds.
void GameManager::ReleaseWinLock() {
  if (_winLocks <= 0) return;
  --_winLocks;
  _d.screen->EnableInteractions();
}

void GameManager::LendWinLock() {
  // Only a hold that exists can be lent. That keeps _winLent equal to the releases really made, so
  // ReclaimWinLocks takes back no more than was given.
  if (_winLocks <= 0) return;
  ReleaseWinLock();
  ++_winLent;
}

void GameManager::ReclaimWinLocks() {
  while (_winLent > 0) {
    --_winLent;
    TakeWinLock();
  }
}

// The after-win flow ends where it stands: its sequences stop, its holds of the lock go back and
// its late callbacks are dropped.
void GameManager::EndAfterWinFlow() {
  // Raised first, so that a callback that compares the flow number is already out of date if one
  // of the kills below still fires it.
  ++_winFlow;
  _sequenceCompleteGame.Kill(true);
  _showParts.clear();
  _sequenceShowWiWindow.Kill(true);
  // Lent holds were given back to the screen when they were lent, so they are only forgotten here.
  // The ones still held are released next.
  _winLent = 0;
  while (_winLocks > 0) ReleaseWinLock();
  _win.reset();
}

void GameManager::GameFailed(bool isTimerEnd) {
  // The clock and the full hand can both report a loss, and a win may already stand. Only the
  // first result counts.
  if (_state == State::Lost || _state == State::Won) return;
  _state = State::Lost;
  if (_d.services.difficulty) _d.services.difficulty->GameLose(_levelInfo.Level);
  // The loss's own hold of the lock and the pause, given back once its window has shown.
  DisableInteractions();
  _lossHold = true;
  _timerTickReady = false;
  // From here until OnGameContinue lowers the flag, GameSave writes the try's record without a
  // board.
  _gameOverNow = true;
  {
    // Saves of earlier steps may still wait in the queue: the board goes behind them, and reads
    // as none from now on, so a start meanwhile never resumes the lost position. The weekly
    // board is written on this thread and goes at once.
    ProgressManager& progress = _d.services.progress;
    const int32_t index = _levelInfo.Level;
    progress.ForgetProgress(index);
    _asyncSaver->Append([&progress, index] { progress.RemoveProgress(index); }, false);
    if (_d.services.challenge) _d.services.challenge->RemoveProgress(index);
  }
  SetActiveInteractions(false);
  SetStatus(isTimerEnd ? "Time is up" : "The hand is full");
  const LifetimeHandle level = _levelLife->Handle();
  _rules->LooseAnimation().OnComplete([this, level, isTimerEnd] {
    if (!level) return;
    AudioManager::Play(SoundClip::LooseScreen, 1);
    AudioManager::StopAllBackgroundMusic();
    VibrationManager::VibrateIfSupportAndEnabled(VibrationManager::VibrationType::FAILURE);
    // The window is given SecondChanceShown as it stood before this loss. The count goes up
    // afterwards, and the save below stores the new value.
    OpenGameOver(isTimerEnd);
    ++_levelInfo.SecondChanceShown;
    // The one save of a lost try that counts it: the begin count goes back by one, once per
    // try (a continued try lost again was begun only once).
    if (!_tryGivenBack) _levelInfo.TryNumber = std::max(0, _levelInfo.TryNumber - 1);
    // Try 5 becomes 4 on its first loss and stays 4 if it is continued and lost again.
    // StartRoutine lowers the flag for the next try.
    _tryGivenBack = true;
    GameSave(false, false);
  });
}

void GameManager::OpenGameOver(bool isTimerEnd) {
  auto* window = _d.windows->OpenWindow<GameOverWindow>();
  if (!window) {
    _errors += std::string("no window ") + GameOverWindow::WindowName + "\n";
    DDebug::LogError(std::string("[Game] no window ") + GameOverWindow::WindowName);
    // Without its window the level still goes on: a new try.
    ReleaseLossHold();
    DisposeGameFast();
    StartGame(_levelInfo.Level, Placement::game_restart, Placement::game, true, Mode(), false);
    return;
  }
  const LifetimeHandle level = _levelLife->Handle();
  GameOverWindow::Callbacks callbacks;
  // The answers check a handle of this level, so a button pressed after the level has gone does
  // nothing.
  callbacks.onContinue = [this, level, isTimerEnd] {
    if (level) ContinueGame(isTimerEnd);
  };
  callbacks.onExit = [this, level] {
    if (level) OnGameLoose();
  };
  callbacks.onRestart = [this, level] {
    if (level) RestartGame();
  };
  callbacks.onShowed = [this, level] {
    if (level) ReleaseLossHold();
  };
  window->Initialize(_levelInfo.Level, _levelInfo.LevelID, _levelInfo.TryForAnalytics, _levelInfo.SecondChanceShown,
                     _levelInfo.SecondChanceContinue, isTimerEnd, std::move(callbacks));
}

void GameManager::ReleaseLossHold() {
  // Called once the window has shown, and also by continue and restart, which may come earlier.
  // The flag makes later calls do nothing, so the hold is given back once.
  if (!_lossHold) return;
  _lossHold = false;
  EnableInteractions();
}

void GameManager::ContinueGame(bool isTimerEnd) {
  // A second tap on continue finds the state at Playing and ends here, so SecondChanceContinue
  // rises once per loss.
  if (_state != State::Lost) return;
  ReleaseLossHold();
  _wasFirstCellPick = false;  // the timers wait for the next tap
  ++_levelInfo.SecondChanceContinue;
  _state = State::Playing;
  if (isTimerEnd) {
    if (_levelStars) _levelStars->ContinueAfterTimeOut();
    _d.windows->CloseLast();
  } else {
    if (_levelStars) _levelStars->ContinueAfterFullHand();
    if (_flow)
      _flow->ContinueGame();
    else
      _d.windows->CloseAll(true);
  }
  // Lets the clocks run again after the next pick and lowers _gameOverNow, so the saves of the
  // following steps contain the board again.
  OnGameContinue(true, isTimerEnd);
  SetActiveInteractions(BoostersFree());
  SetStatus("");
}

void GameManager::RestartGame() {
  ReleaseLossHold();
  if (_flow)
    _flow->RestartGame(Placement::game_restart, Placement::game, true);
  else
    Respawn(TweenController::RespawnSeconds, Placement::game_restart, Placement::game);
  OnGameRestart();
}

bool GameManager::CanOpenPauseWindow() const {
  const GameMode mode = Mode();
  // A completed level keeps the pause window shut during the after-win flow, and a two-player game
  // has none here.
  return _rules && !_levelCompleted && (mode == GameMode::Simple || mode == GameMode::Weekly) &&
         PauseWindow::CanOpen(*_d.windows);
}

void GameManager::OpenPauseWindow() { PauseWindow::Open(*_d.windows); }

Button* GameManager::PanelButton() const {
  // Return and space come here through OnKey. The win window answers only while it is in front, so
  // it can not be pressed behind another window.
  if (_winWindow && _d.windows->Front() == _winWindow) return _winWindow->ReadyPlayButton();
  // The second chance's restart.
  if (auto* over = dynamic_cast<GameOverWindow*>(_d.windows->Front())) return over->GetParts().restartButton;
  return nullptr;
}

// ---- analytics -----------------------------------------------------------------------------------

AnalyticsLevelInfo GameManager::AnalyticsInfo() const {
  AnalyticsLevelInfo info;
  info.GameMode = ToAnalytics(_levelInfo.GameMode);
  info.Level = _levelInfo.Level;
  info.LevelID = _levelInfo.LevelID;
  info.TryForAnalytics = _levelInfo.TryForAnalytics;
  info.Placement = _levelInfo.Placement;
  info.Day = _levelInfo.Day;
  info.IsNewGame = _levelInfo.IsNewGame;
  info.TimerAnalytics = _levelInfo.TimerAnalytics;
  return info;
}

AnalyticsWallet GameManager::WalletInfo() const {
  AnalyticsWallet w;
  // Without a wallet the counts are left untouched, while the icon pack is filled in either way.
  if (ShopContainer* wallet = _d.services.wallet) {
    w.Tickets = wallet->GetCurrencyCount(CurrencyType::Coin);
    w.Undo = wallet->GetCurrencyCount(CurrencyType::Back);
    w.Hint = wallet->GetCurrencyCount(CurrencyType::Hint);
    w.Shuffle = wallet->GetCurrencyCount(CurrencyType::Shuffle);
    w.Switch = wallet->GetCurrencyCount(CurrencyType::Switch);
  }
  if (_d.services.difficulty) w.Difficulty = _d.services.difficulty->EasyDifficult();
  w.IconPack = PackSettings::IconsIndex();
  return w;
}

void GameManager::OnNewGame() {
  if (!_d.services.analytics) return;
  _d.services.analytics->SendGameStarted(AnalyticsInfo(), WalletInfo());
  _d.services.analytics->SendGameStartedFirst(AnalyticsInfo());
}

void GameManager::OnGameContinue(bool fromLooseScreen, bool /*isTimerEnd*/) {
  _timerTickReady = true;
  _gameOverNow = false;
  if (_d.services.analytics) _d.services.analytics->SendGameContinue(AnalyticsInfo(), fromLooseScreen);
}

void GameManager::OnGameRestart() {
  if (!_d.services.analytics) return;
  int moves = 0;
  // Tiles whose space is Nowhere are counted as the moves made, so this has to run while the
  // board's views still exist.
  for (CellItem* v : _renderer->CellItems())
    if (v->Cell->space == Cell::Space::Nowhere) ++moves;
  _d.services.analytics->SendGameEnded(AnalyticsInfo(), WalletInfo(), _levelInfo.GetStarCount(_starsType, false),
                                       false, moves);
}

void GameManager::OnGameLoose() {
  // Leaving after a loss first reports the end of the game in the same form as a restart, and the
  // quit follows as an event of its own.
  OnGameRestart();
  if (_progressContoller) _progressContoller->GameFinish(_levelInfo, false);
  if (_d.services.analytics) _d.services.analytics->SendGameQuit(AnalyticsInfo());
}

// ---- leaving, restarting, teardown ---------------------------------------------------------------

Tween GameManager::GoHome(bool fast, std::optional<TabBar> selectTab) {
  _newSession.Unsubscribe();
  // The placement is set by a start, so an empty one means there is no level to report, save or
  // dispose.
  if (_levelInfo.Placement.empty()) {
    if (_flow) return _flow->FromGameToMenu(fast);
    return _d.tweens.CreateSequence();
  }
  SendFirstActionInGame();
  if (_d.services.analytics) {
    if (Mode() == GameMode::TwoPlayers)
      _d.services.analytics->SendTwoPlayersGameEnd(_levelInfo.LevelID, static_cast<int>(_levelInfo.TimerAnalytics),
                                                   "exit");
    else
      _d.services.analytics->SendGameQuit(AnalyticsInfo());
  }
  // Saved while the board is still there; the after-win flow ends and the way to the menu begins
  // only afterwards.
  GameSave(_levelCompleted, false);
  DisposeEndGameSequence();
  if (_flow) return _flow->FromGameToMenu(fast, selectTab);
  DisposeGameFast();
  return _d.tweens.CreateSequence();
}

void GameManager::RestartCurrentGame(Placement placement, Placement gamePlacement) {
  if (_d.services.analytics) {
    std::optional<int> before;
    // A win has set TryForAnalytics to 0 by now, so the count kept from the level's start is sent
    // along.
    if (gamePlacement == Placement::win || gamePlacement == Placement::two_players) before = _tryCountBeforeWin;
    _d.services.analytics->SendGameRestarted(AnalyticsInfo(), ToString(gamePlacement),
                                             PackSettings::IconsIndex(), before);
  }
  // A two-player restart counts as no loss.
  if (_d.services.difficulty && Mode() != GameMode::TwoPlayers) _d.services.difficulty->GameLose(_levelInfo.Level);
  StartGame(_levelInfo.Level, placement, gamePlacement, true, Mode(), true);
}

Sequence GameManager::Respawn(float delay, Placement placement, Placement gamePlacement) {
  Sequence s = _d.tweens.CreateSequence();
  s.Append(DisposeGame());
  s.AppendInterval(delay);
  const LifetimeHandle life = _life.Handle();
  // Runs once the board has been disposed and the delay is over. RestartCurrentGame takes the
  // level and the mode from _levelInfo, which DisposeAll leaves as it is.
  s.AppendCallback([this, life, placement, gamePlacement] {
    if (life) RestartCurrentGame(placement, gamePlacement);
  });
  s.SetTarget(_root->Handle());
  return s;
}

Tween GameManager::DisposeGame() {
  _waitInterstitialGameStop.Kill();
  _renderer->StopShowingAnimation();
  Sequence s = _d.tweens.CreateSequence();
  s.SetTarget(_root->Handle());
  const LifetimeHandle life = _life.Handle();
  // Taken inside the sequence, so a sequence killed before its first step holds no lock.
  s.AppendCallback([this, life] {
    if (life) DisableInteractions();
  });
  s.Append(_fieldAnimator->Hide());
  s.Join(HideAllPanels());
  s.AppendCallback([this, life] {
    if (!life) return;
    // Given back before DisposeAll, which returns the level's remaining holds itself. Released
    // afterwards, this one would be returned to the screen twice.
    EnableInteractions();
    DisposeAll();
  });
  return s;
}

void GameManager::DisposeGameFast() {
  _fieldAnimator->Hide();
  _waitInterstitialGameStop.Kill();
  DisposeAll();
}

void GameManager::DisposeAll() {
  _startRoutine.Stop();
  // A level torn down takes its second-chance window with it.
  if (dynamic_cast<GameOverWindow*>(_d.windows->Front())) _d.windows->CloseLastFast();
  // Replacing the Lifetime ends the handles made from the old one, so this level's callbacks that
  // are still on their way do nothing.
  _levelLife = std::make_unique<Lifetime>();
  ForgetMagnifier();
  // Cut before the views and the rules are disposed, so events raised by the teardown reach none
  // of the level's handlers.
  _levelSubscriptions.Clear();
  _waitInterstitialGameStop.Kill();
  // Without a tracker Frame and NextWakeIn return at once, so no clock runs on for the old level.
  _touch.reset();
  for (FieldRenderer* renderer : {_fieldRenderer1Player, _fieldRenderer2Players})
    if (renderer) renderer->DisposeField();
  if (_hand) _hand->ClearPanel();
  for (TileHandPanelTwoPlayers* hand : _tileHandPanels2Players)
    if (hand) hand->ClearPanel();
  if (_rules) _rules->Dispose();
  if (_twoPlayersGameplay) _twoPlayersGameplay->Dispose();
  _twoPlayersRules = nullptr;
  // A continue still on its way must not reach the rules that go now.
  if (_flow) _flow->InitializeValues(nullptr);
  _rules.reset();
  _twoPlayersGameplay.reset();
  _field.reset();
  _inHand.clear();
  _activeGame = false;
  _state = State::Idle;
  if (_boosterBar) _boosterBar->ResetJump();
  if (_tutorialController) _tutorialController->Clear();
  // Covers a start or a loss that was cut short and whose own EnableInteractions will no longer
  // come.
  ReleaseLevelHolds();
  if (_d.services.switcher) _d.services.switcher->InitializeFieldRenderer(nullptr);
}

void GameManager::DisposeEndGameSequence() {
  AudioManager::HideSoundSource();
  // Only the flow's own holds of the lock go back: a transition's or a window's stay.
  EndAfterWinFlow();
}

Tween GameManager::ShowAllPanels() {
  if (Mode() == GameMode::TwoPlayers) return ShowTwoPlayersPanels();
  _sequenceAllPanels.Kill();
  _sequenceAllPanels = _d.tweens.CreateSequence();
  _sequenceAllPanels.SetTarget(_root->Handle());
  HUDController::UpdateView();
  if (_panelsGroup) _sequenceAllPanels.Append(DOFade(_d.tweens, *_panelsGroup, 1, 0.3f));
  _sequenceAllPanels.Join(_hand->Show());
  const bool simple = Mode() == GameMode::Simple;
  // A simple level leaves its title up for 3 s, then shrinks it in 0.3 s while the timeline grows.
  // Other modes go on without the wait.
  _sequenceAllPanels.AppendInterval(simple ? 3.0f : 0.0f);
  if (simple && _levelTitle) _sequenceAllPanels.Append(DOScale(_d.tweens, *_levelTitle, 0.0f, 0.3f));
  if (_timeline) {
    if (simple)
      _sequenceAllPanels.Join(DOScale(_d.tweens, *_timeline, 1.0f, 0.3f));
    else
      _sequenceAllPanels.Append(DOScale(_d.tweens, *_timeline, 1.0f, 0.3f));
  }
  if (_levelStars) _sequenceAllPanels.Join(_levelStars->ShowAllPanels());
  // Inserted at time 0, so the bar comes in with the first fade and not after the title's 3 s.
  if (_boosterBar && Mode() != GameMode::TwoPlayers) _sequenceAllPanels.Insert(0, _boosterBar->Show());
  return _sequenceAllPanels;
}

Tween GameManager::HideAllPanels() {
  if (Mode() == GameMode::TwoPlayers) return HideTwoPlayersPanels();
  // A show that is still running is stopped first, as it would otherwise fade the panels in
  // against this.
  _sequenceAllPanels.Kill();
  _sequenceAllPanels = _d.tweens.CreateSequence();
  _sequenceAllPanels.SetTarget(_root->Handle());
  HUDController::UpdateView();
  if (_panelsGroup) _sequenceAllPanels.Join(DOFade(_d.tweens, *_panelsGroup, 0, 0.3f));
  if (_levelStars) _sequenceAllPanels.Join(_levelStars->HideAllPanels());
  if (_boosterBar) _sequenceAllPanels.Join(_boosterBar->Hide());
  return _sequenceAllPanels;
}

void GameManager::HideAllPanelsFast() {
  _sequenceAllPanels.Kill();
  if (_panelsGroup) _panelsGroup->SetAlpha(0);
  if (_levelStars) _levelStars->HideAllPanelsFast();
  if (_boosterBar) _boosterBar->HideFast();
  for (TileHandPanelTwoPlayers* hand : _tileHandPanels2Players)
    if (hand) hand->HideFast();
}

// ---- the title -----------------------------------------------------------------------------------

void GameManager::SetTitle() {
  _best->SetText(_bestStars > 0 ? "Best \u2605 " + std::to_string(_bestStars) : "");
  _best->GetNode().SetActive(_bestStars > 0);
  // With a best result the title starts at 0.36 of the height and leaves the space beneath for
  // that line. With none the line is hidden and the title gets the full height.
  _title->GetNode().SetAnchors({0, _bestStars > 0 ? 0.36f : 0.0f}, {1, 1});
}

int GameManager::NextLevel() const {
  // Answers from the store, so after a win the number is up to date only once the queued save has
  // run.
  return _d.services.progress.GetNewGameLevel();
}

const std::string& GameManager::Title() const {
  return _title->Text();
}
