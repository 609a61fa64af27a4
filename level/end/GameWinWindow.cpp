/*
 * Runs the end of a won level as a chain of tween sequences, where one step starts the next.
 * Initialize stores the win's numbers and must come before Show, whose sequence reveals the stars
 * and then calls AddRewards, directly or after an interstitial and the reward popups. AddRewards
 * plays ShowOther, which brings in the mini-game row, flies the stars to the chest and ends in
 * FinalStep, where the buttons start to take taps. Callbacks that may run late check a handle from
 * _life before they touch the window. _showedAnimation marks a win whose animation has begun and
 * decides whether Show and Hide animate or act at once.
 */
#include "level/end/GameWinWindow.h"

#include <cmath>

#include "engine/ui/NodeTweens.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizedComponents.h"
#include "level/end/WinFireworks.h"
#include "level/game/GameAds.h"
#include "level/game/GameManager.h"
#include "minigames/hub/MiniGamesRow.h"
#include "progression/chapters/IChapterManager.h"
#include "progression/progress/ProgressManager.h"
#include "puzzle/stars/LevelStars.h"
#include "puzzle/stars/StarsHud.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/chests/ChestStars.h"
#include "rewards/chests/ChestViews.h"
#include "shell/flow/TweenController.h"
#include "shell/launch/ScreenManager.h"
#include "shell/launch/StartScreenManager.h"
#include "shell/screen/Screen.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

namespace {

// The 1-based level number a remote key names, as a 0-based index (-1 for none).
int LevelOfKey(RemoteKey key) {
  // A remote value of 5 gives index 4. A value of 0 gives -1, which IsCompleted answers with
  // false, so such a key unlocks nothing.
  return RemoteConfigManager::GetLocalInt(key) - 1;
}

// At -90 degrees the cosine is 0, so a star starts edge-on with no width.
constexpr float kHiddenTurn = -90.0f;

}  // namespace

GameWinWindow::~GameWinWindow() = default;

void GameWinWindow::Inject(const Windows::DiContainer& container) {
  BaseWindow::Inject(container);
  _flow = container.Resolve<TweenController>();
  _progress = container.Resolve<ProgressManager>();
  _game = container.Resolve<GameManager>();
  _analytics = container.Resolve<AnalyticsController>();
  _screen = container.Resolve<GlobalSettings::Screen>();
  _startScreen = container.Resolve<StartScreenManager>();
  _ads = container.Resolve<IGameAds>();
  _chestStars = container.Resolve<Chests::ChestStars>();
}

void GameWinWindow::Start() {
  // Initialize may have subscribed already. Dropping that subscription first keeps a single
  // handler, so one tap doesn't run OnNewGame twice.
  _playClick.Unsubscribe();
  if (_parts.playButton) _playClick = _parts.playButton->OnClick.Subscribe([this] { OnNewGame(); });
}

void GameWinWindow::OnDestroy() {
  // UpdateView(int) registers this label with the localization system, so it has to be taken out
  // before the label goes away.
  if (_parts.playButtonSybTitle) Localization::LocalizationText::Remove(_parts.playButtonSybTitle);
  UnsubscribeToNewSession();
  _playClick.Unsubscribe();
}

// ---- Initialize ----

void GameWinWindow::Initialize(int completeCount, int levelNumber, int starCount, int timerSeconds, bool isNeedInter,
                               std::shared_ptr<RewardList> rewardViewParams, StarsType starType) {
  if (!_rowInjected) {
    // The row, its starter, the chest view and the settings button get their services once.
    if (_diContainer) _diContainer->InjectHierarchy(GetNode());
    _rowInjected = true;
  }
  // Covers a window that is initialised before Start has run, or whose click subscription is no
  // longer active.
  if (!_playClick.IsActive() && _parts.playButton)
    _playClick = _parts.playButton->OnClick.Subscribe([this] { OnNewGame(); });
  // CheckForcedGame sets this field but never clears it, so a game forced by an earlier win has to
  // be dropped here.
  _forceMiniGame = MiniGameType::Empty;
  SetButtonsInteractable(false);

  _completeCount = completeCount;
  _levelNumber = levelNumber;
  _starCount = starCount;
  _timerSeconds = timerSeconds;
  _isNeedInter = isNeedInter;
  _rewardViewParams = std::move(rewardViewParams);
  _starType = starType;
  // The controller has already raised the chest by this level's stars.
  _starCountStart = _chestStars ? _chestStars->Stars().Value() - starCount : 0;
  SetChestCount(_starCountStart);

  if (_parts.mgStarter) {
    const LifetimeHandle life = _life.Handle();
    _parts.mgStarter->Initialize(
        [this, life] {
          if (life) ResetForcedGame();
        },
        GameType::Regular);
  }
  UpdateView();
}

void GameWinWindow::UpdateView() {
  UpdateView(_progress ? _progress->GetNewGameLevel() : _levelNumber + 1);
}

// Holds back the play button alone; home and settings still follow _buttonsOn. The old subtitle
// stays until UpdateView(int) replaces it.
void GameWinWindow::AwaitNextLevel() {
  _nextLevelKnown = false;
  RefreshPlayButton();
}

// Stores the level before anything is drawn, because OnNewGame starts _nextLevel and works even
// when the template has no subtitle label. Both subtitle numbers are 1-based: if a chapter held 10
// levels, index 23 would read as chapter 23 / 10 + 1 = 3, level 23 % 10 + 1 = 4.
void GameWinWindow::UpdateView(int nextLevel) {
  _nextLevel = nextLevel;
  _nextLevelKnown = true;
  RefreshPlayButton();
  if (!_parts.playButtonSybTitle) return;
  // Registered, so a change of language redraws it.
  Localization::LocalizationText::Add(_parts.playButtonSybTitle,
                                      Localization::Rule::Create("game_title",
                                                                 nextLevel / IChapterManager::LEVELS_IN_CHAPTER + 1,
                                                                 nextLevel % IChapterManager::LEVELS_IN_CHAPTER + 1));
}

bool GameWinWindow::IsCompleted(int level) const {
  // The check for a negative index comes before the lookup, since LevelOfKey yields -1 for a key
  // set to 0.
  return _progress && level >= 0 && _progress->GetLevelInfo(level, true).Completed;
}

bool GameWinWindow::MiniGamesUnlocked(const std::function<bool(int)>& completed) {
  return completed(LevelOfKey(RemoteKey::mgame_icons));
}

MiniGameType GameWinWindow::ForcedGameFor(int levelNumber, const std::function<bool(int)>& completed) {
  MiniGameType forced = MiniGameType::Empty;
  // Two gates come first: forced_mg must be at least 1 and the mini games must be unlocked.
  // Otherwise no level forces a game.
  if (RemoteConfigManager::GetInt(RemoteKey::forced_mg) < 1 || !MiniGamesUnlocked(completed)) return forced;
  const std::pair<RemoteKey, MiniGameType> keys[] = {{RemoteKey::mgame_loto_show, MiniGameType::Lottery},
                                                     {RemoteKey::mgame_memo_show, MiniGameType::Memo},
                                                     {RemoteKey::mgame_slot_show, MiniGameType::Slot},
                                                     {RemoteKey::mgame_wheel_show, MiniGameType::Fortune}};
  // A later key overrides an earlier one.
  for (const auto& [key, game] : keys) {
    // With mgame_memo_show at 15, winning index 14 forces Memo, provided that level counts as
    // completed. If mgame_slot_show were also 15, Slot would win as the later entry.
    const int level = LevelOfKey(key);
    if (level == levelNumber && completed(level)) forced = game;
  }
  return forced;
}

void GameWinWindow::CheckForcedGame() {
  const MiniGameType forced = ForcedGameFor(_levelNumber, [this](int level) { return IsCompleted(level); });
  if (forced != MiniGameType::Empty) _forceMiniGame = forced;
}

// ---- Show ----

Image* GameWinWindow::StarImage(int i) const {
  return i == 0 ? _parts.star1 : i == 1 ? _parts.star2 : _parts.star3;
}

// The stars turn about their upright axis: the node's width follows the cosine of the angle.
void GameWinWindow::SetStarTurn(Image& star, float degrees) {
  // The x scale is replaced, not multiplied: -90 degrees gives 0, -60 gives 0.5 and 0 gives the
  // full width of 1. A star whose own x scale isn't 1 would lose it here.
  Node& n = star.GetNode();
  const Vector3 s = n.LocalScale();
  n.SetLocalScale({std::cos(degrees * 3.14159265f / 180.0f), s.y, s.z});
}

// Builds the opening sequence, but the work inside its callbacks waits until they are reached. A
// repeated call for the same win takes the short way through ShowFast and returns an empty
// sequence, so stars, ads and flights don't run twice.
Tween GameWinWindow::Show() {
  // In the animated show the window lets no taps in until FinalStep turns raycasts on again.
  if (_parts.canvasGroup) _parts.canvasGroup->SetBlocksRaycasts(false);
  ScreenManager::CurrentScreen = ScreenManager::ScreenType::WinWindow;
  // The IsActive check keeps a second Show from adding another listener, which would run
  // OnNewSession twice for one event.
  if (_analytics && !_newSession.IsActive()) {
    const LifetimeHandle life = _life.Handle();
    _newSession = _analytics->OnNewSession().Subscribe([this, life] {
      if (life) OnNewSession();
    });
  }
  if (_showedAnimation) {
    ShowFast();
    return NewSequence();
  }
  _showedAnimation = true;
  Sequence s = NewSequence();
  const int shown = ShownStars(_starCount);
  // The hidden starting state is set when the sequence starts, not when it is built. The canvas is
  // enabled after the groups and stars are made transparent, so the finished picture doesn't flash
  // up first.
  s.OnStart([this, shown] {
    for (CanvasGroup* g : {_parts.canvasGroup, _parts.buttonsGroup, _parts.topPanelGroup, _parts.logoCanvasGroup,
                           _parts.starsGroup, _parts.mgGroup})
      if (g) g->SetAlpha(0);
    if (_parts.mgGroup) _parts.mgGroup->SetInteractable(false);
    if (_parts.miniGamesHelpTweener) _parts.miniGamesHelpTweener->CloseFast();
    for (int i = 0; i < 3; ++i)
      if (Image* star = StarImage(i)) {
        // Stars the player didn't earn are switched off altogether; a win with 2 stars leaves the
        // third node inactive and out of the turns below.
        star->GetNode().SetActive(i < shown);
        if (i >= shown) continue;
        SetStarTurn(*star, kHiddenTurn);
        Color c = star->GetColor();
        c.a = 0;
        star->SetColor(c);
      }
    SetCanvasEnabled(true);
    // Has to run before ShowOther is built, because that method reads _forceMiniGame to decide
    // whether the row plays its own animation.
    CheckForcedGame();
  });
  if (_parts.canvasGroup) s.Append(DOFade(_tweens, *_parts.canvasGroup, 1, 0.5f));
  if (_parts.starsGroup) s.Append(DOFade(_tweens, *_parts.starsGroup, 1, 0.2f));
  s.AppendCallback([this] {
    if (_parts.fireworks) _parts.fireworks->Play();
  });
  // The turns are appended, so the stars appear one after another, 0.2 seconds each: three stars
  // take 0.6 seconds. The shorter fade is joined and runs within its star's turn.
  for (int i = 0; i < shown; ++i)
    if (Image* star = StarImage(i)) {
      // The angle lives in a shared value because the node keeps just its cosine, from which the
      // sign of the angle can't be read back. Getter and setter hold it together for as long as
      // the tween needs it. OutBack overshoots 0, so the width dips slightly below 1 before it
      // settles.
      auto angle = std::make_shared<float>(kHiddenTurn);
      s.Append(_tweens
                   .To<float>([angle] { return *angle; },
                              [this, star, angle](float v) {
                                *angle = v;
                                SetStarTurn(*star, v);
                              },
                              0.0f, 0.2f)
                   .SetEase(Ease::OutBack)
                   .SetTarget(star->GetNode().Handle()));
      s.Join(DOFade(_tweens, *star, 1, 0.15f));
    }
  const int choice = RemoteConfigManager::GetInt(RemoteKey::ads_inter_show_placement);
  const LifetimeHandle life = _life.Handle();
  // Without a wanted interstitial, with another placement choice or with no ad service, the flow
  // goes straight on to AddRewards. Otherwise the ad comes first, then the reward popups, then
  // AddRewards.
  s.AppendCallback([this, life, choice] {
    if (!life) return;
    if (!_isNeedInter || choice != 1 || !_ads) {
      AddRewards();
      return;
    }
    _ads->ShowInterstitial(
        Placement::game_end_2,
        [this, life] {
          if (!life) return;
          ShowRewardsForLevels([this, life] {
            if (life) AddRewards();
          });
        },
        false);
  });
  return s;
}

// Calls `onComplete` at once when there is nothing to show or no popup window to be had; otherwise
// the popup receives it. The window's flow hangs on that callback, so neither path may drop it.
void GameWinWindow::ShowRewardsForLevels(std::function<void()> onComplete) {
  RewardWindow* popup =
      _rewardViewParams && !_rewardViewParams->empty() && _windowsManager ? _windowsManager->GetWindow<RewardWindow>()
                                                                          : nullptr;
  if (!popup) {
    if (_rewardViewParams) _rewardViewParams->clear();
    onComplete();
    return;
  }
  WindowsManager* windows = _windowsManager;
  const LifetimeHandle life = _life.Handle();
  RewardList requests = std::move(*_rewardViewParams);
  // The list is shared with the caller of Initialize, so it is left empty once its entries have
  // been handed on.
  _rewardViewParams->clear();
  // The lock is the level controller's: by now its flow holds none, so the window releases none.
  popup->InitializeSequence(
      std::move(requests),
      [life, windows, popup] {
        if (life) windows->ShowWindow(popup, false);
      },
      std::move(onComplete));
}

// Stops a running sequence before a new one is built, so two sets of star flights can't count up
// the chest at the same time.
Sequence GameWinWindow::AddRewards() {
  _otherSequence.Kill();
  _otherSequence = ShowOther();
  return _otherSequence;
}

void GameWinWindow::PlayMiniGamesAnimation(Sequence& s) {
  if (_parts.miniGamesButtonsView) s.Append(_parts.miniGamesButtonsView->PlayAnimation());
}

// The conditions here are read while the sequence is built, not while it plays, so CheckForcedGame
// must have run by then. A player without unlocked mini games goes from the first pause to the
// star flights.
Sequence GameWinWindow::ShowOther() {
  Sequence s = NewSequence();
  s.AppendInterval(0.2f);
  auto completed = [this](int level) { return IsCompleted(level); };
  if (MiniGamesUnlocked(completed)) {
    s.AppendCallback([this] { UpdateViewCounters(); });
    s.AppendInterval(0.2f);
    if (_parts.mgGroup) s.Append(DOFade(_tweens, *_parts.mgGroup, 1, 0.2f));
    s.AppendCallback([this] {
      if (_parts.mgGroup) _parts.mgGroup->SetInteractable(true);
    });
    bool showLevel = false;
    for (RemoteKey key : {RemoteKey::mgame_loto_show, RemoteKey::mgame_memo_show, RemoteKey::mgame_slot_show,
                          RemoteKey::mgame_wheel_show})
      if (LevelOfKey(key) == _levelNumber) showLevel = true;
    // The help bubble belongs to the first win of a level that one of the four keys names. With
    // mgame_wheel_show at 20, it shows when index 19 is completed for the first time, and a replay
    // with a _completeCount of 2 skips it.
    if (showLevel && IsCompleted(_levelNumber) && _completeCount == 1 && _parts.miniGamesHelpTweener)
      s.Append(_parts.miniGamesHelpTweener->Show());
    // With a forced game the row stays still here; OnNewGame plays its animation for that game
    // when the player taps play.
    if (_forceMiniGame == MiniGameType::Empty) PlayMiniGamesAnimation(s);
  }
  s.AppendInterval(0.2f);
  AppendStarFlights(s);
  s.AppendInterval(0.2f);
  const LifetimeHandle life = _life.Handle();
  // The buttons wait for this second interstitial: FinalStep runs from its callback, or directly
  // when there is no ad service.
  s.AppendCallback([this, life] {
    if (!life) return;
    if (!_ads) {
      FinalStep();
      return;
    }
    _ads->ShowInterstitial(
        Placement::game_end_3,
        [this, life] {
          if (life) FinalStep();
        },
        false);
  });
  return s;
}

StarsHud* GameWinWindow::Hud() const {
  LevelStars* stars = _game ? _game->Stars() : nullptr;
  return stars ? &stars->Hud() : nullptr;
}

void GameWinWindow::SetChestCount(int count) {
  if (_parts.chestStarsView) _parts.chestStarsView->UpdateView(count);
}

void GameWinWindow::RefreshChestFromStore() {
  if (_parts.chestStarsView) _parts.chestStarsView->UpdateView();
}

// Adds the flight that fits the level's star type and leaves the sequence as it is when there is
// no star panel or the type is None. In all three flights the chest view starts at
// _starCountStart, is refreshed after the stars have landed, and then the panel they came from is
// hidden.
void GameWinWindow::AppendStarFlights(Sequence& s) {
  StarsHud* hud = Hud();
  if (!hud || _starType == StarsType::None) return;
  const Vector3 chest = _parts.chestStarAnimationPos ? _parts.chestStarAnimationPos->Position() : Vector3{};
  const int start = _starCountStart;
  const int count = _starCount;
  // The star panels draw above this window while their stars fly.
  hud->SetOnTop(true, SortingOrder() + 1);
  // The time line left the screen with the level's panels; its stars fly from its marks, whose
  // places the flights take as they are made.
  if (_starType == StarsType::SimpleTimer) hud->TimeLine().ShowFast();
  auto landed = [this](int total) { SetChestCount(total); };
  switch (_starType) {
    case StarsType::MatchingWithTimer: {
      StarsWithTimerController& timer = hud->Timer();
      // _starCount already includes the timer's stars. With 30 stars and 12 seconds left, the
      // counter starts from 18 and climbs as the seconds move over. The callback after it sets the
      // full 30, whatever number the last move reported.
      const int base = _starCount - _timerSeconds;
      const int seconds = _timerSeconds;
      s.Append(timer.MoveTime([&timer, base](int moved) { timer.UpdateStarsCount(moved + base); }));
      s.AppendCallback([&timer, base, seconds] { timer.UpdateStarsCount(base + seconds); });
      s.AppendInterval(1.5f);
      if (StarsView* counter = timer.GetStarsView()) s.Append(counter->MoveStarsTo(landed, chest, start, start + count));
      s.AppendCallback([this] { RefreshChestFromStore(); });
      s.AppendInterval(0.2f);
      s.Append(timer.HideStars());
      s.Join(timer.HideTimer());
      break;
    }
    case StarsType::SimpleTimer: {
      // This flight's callback brings no total, so the lambda keeps its own: from a start of 24,
      // the first call shows 25. The shared pointer keeps the number alive after this method
      // returns.
      auto c = std::make_shared<int>(start);
      s.Append(hud->TimeLine().MoveStars(chest, [this, c] { SetChestCount(++*c); }));
      s.AppendCallback([this] { RefreshChestFromStore(); });
      s.AppendInterval(0.2f);
      s.Append(hud->TimeLine().Hide());
      break;
    }
    case StarsType::MatchingWithoutTimer:
      s.Append(hud->Counter().MoveStarsTo(landed, chest, start, start + count));
      s.AppendCallback([this] { RefreshChestFromStore(); });
      s.AppendInterval(0.2f);
      s.Append(hud->Counter().DOFadeTween(0, 0.2f));
      break;
    case StarsType::None:
      break;
  }
}

// Buttons and raycasts come on as the sequence starts, so the player needn't wait for the fades.
// The logo's 2 seconds run beside the others and hold nothing up.
void GameWinWindow::FinalStep() {
  _finalSequence.Kill();
  _finalSequence = NewSequence();
  if (_parts.buttonsGroup) _finalSequence.Append(DOFade(_tweens, *_parts.buttonsGroup, 1, 0.2f));
  _finalSequence.OnStart([this] {
    SetButtonsInteractable(true);
    if (_parts.canvasGroup) _parts.canvasGroup->SetBlocksRaycasts(true);
  });
  if (_parts.topPanelGroup) _finalSequence.Join(DOFade(_tweens, *_parts.topPanelGroup, 1, 0.2f));
  if (_parts.logoCanvasGroup) _finalSequence.Join(DOFade(_tweens, *_parts.logoCanvasGroup, 1, 2.0f));
}

void GameWinWindow::SetButtonsInteractable(bool value) {
  _buttonsOn = value;
  for (Button* b : {_parts.homeButton, _parts.settingsButton})
    if (b) b->SetInteractable(value);
  RefreshPlayButton();
}

// Both conditions must hold, and they can come true in either order. If the fades end while the
// next level is still awaited, home and settings work but play stays off until UpdateView(int)
// arrives.
void GameWinWindow::RefreshPlayButton() {
  if (_parts.playButton) _parts.playButton->SetInteractable(_buttonsOn && _nextLevelKnown);
}

// Returns null while the canvas is off, the button is disabled or the window's group lets no taps
// through. A window without that group skips the last test.
Button* GameWinWindow::ReadyPlayButton() const {
  if (!_parts.playButton || !IsCanvasEnabled() || !_parts.playButton->Interactable()) return nullptr;
  if (_parts.canvasGroup && !_parts.canvasGroup->BlocksRaycasts()) return nullptr;
  return _parts.playButton;
}

void GameWinWindow::UpdateViewCounters() {
  if (_parts.miniGamesButtonsView) _parts.miniGamesButtonsView->UpdateView();
}

// ---- fast show and hide ----

void GameWinWindow::ShowFast() {
  SetCanvasEnabled(true);
  if (_parts.canvasGroup) _parts.canvasGroup->SetAlpha(1);
  UpdateViewCounters();
}

void GameWinWindow::HideFast() {
  BaseWindow::HideFast();
  AudioManager::HideSoundSource();
}

// While _showedAnimation is set the window goes at once. The fade runs after the flag has been
// cleared, as OnBack and OnClose do.
Tween GameWinWindow::Hide() {
  if (_showedAnimation) {
    HideFast();
    return NewSequence();
  }
  Sequence s = NewSequence();
  s.AppendCallback([] { AudioManager::HideSoundSource(); });
  if (_parts.canvasGroup) s.Append(DOFade(_tweens, *_parts.canvasGroup, 0, 0.2f));
  s.AppendInterval(0.2f);
  s.OnComplete([this] {
    // The canvas goes off before its alpha returns to 1, so the faded window doesn't show again
    // for a moment.
    SetCanvasEnabled(false);
    if (_parts.canvasGroup) _parts.canvasGroup->SetAlpha(1);
    if (_parts.miniGamesHelpTweener) _parts.miniGamesHelpTweener->CloseFast();
    ScreenManager::CurrentScreen = ScreenManager::ScreenType::None;
    if (StarsHud* hud = Hud()) hud->Counter().ResetView();
  });
  return s;
}

// Makes the cached window ready for another win: with the flag cleared the next Show animates
// again, and the star panels give up the place on top that AppendStarFlights gave them.
void GameWinWindow::OnHided() {
  UnsubscribeToNewSession();
  _showedAnimation = false;
  if (StarsHud* hud = Hud()) {
    hud->Counter().ResetView();
    hud->SetOnTop(false);
  }
  BaseWindow::OnHided();
}

// ---- the ways on ----

void GameWinWindow::OnNewGame() {
  // A forced game takes the place of the next level for one tap. The choice is cleared after the
  // game has been asked for, so the next tap goes on to the level.
  if (RemoteConfigManager::GetInt(RemoteKey::forced_mg) > 0 && _forceMiniGame != MiniGameType::Empty) {
    const MiniGameType game = _forceMiniGame;
    Sequence s = NewSequence();
    if (_parts.miniGamesButtonsView) s.Append(_parts.miniGamesButtonsView->PlayAnimation(game));
    const LifetimeHandle life = _life.Handle();
    s.AppendCallback([this, life, game] {
      if (!life) return;
      if (_flow) _flow->LoadMiniGameFromWinScreen(game, GameType::Force, false);
      _forceMiniGame = MiniGameType::Empty;
    });
    return;
  }
  // The level the subtitle names: the store's level for a new game once the win was saved.
  const int level = _nextLevel;
  if (_flow) {
    _flow->StartNewGame(level, Placement::game_start, Placement::win, false, GameMode::Simple, true);
  } else if (_game) {
    // Without the screen flow (a level on its own) the window closes and the level starts here.
    if (_windowsManager && _windowsManager->Front() == this) _windowsManager->CloseLastFast();
    _game->StartGame(level, Placement::game_start, Placement::win, false, GameMode::Simple, true);
  }
  AudioManager::PlayGameMusic();
}

// The end-game sequence is disposed of before the way to the menu starts. With the screen flow,
// ResetAfterWin waits for the transition to complete; without it, the window closes, the game goes
// home and the reset follows at once.
void GameWinWindow::OnBack() {
  if (_parts.fireworks) _parts.fireworks->Stop();
  UnsubscribeToNewSession();
  _showedAnimation = false;
  GameManager* game = _game;
  if (game) game->DisposeEndGameSequence();
  if (_flow) {
    const LifetimeHandle life = _life.Handle();
    _flow->FromGameToMenu(false).OnComplete([this, life] {
      if (life && _game) _game->ResetAfterWin();
    });
    return;
  }
  if (_windowsManager && _windowsManager->Front() == this) _windowsManager->CloseLastFast();
  if (game) {
    game->GoHome(false);
    game->ResetAfterWin();
  }
}

void GameWinWindow::OnReplay() {
  if (_flow) _flow->RestartGame(Placement::game_restart, Placement::win, false);
}

void GameWinWindow::OnClose() {
  UnsubscribeToNewSession();
  _showedAnimation = false;
}

// A new analytics session began while the win was on screen: the game is told, the fireworks stop
// and the start screen is set to Home. The window itself stays open.
void GameWinWindow::OnNewSession() {
  if (_game) _game->SetWasNewSession(true);
  if (_parts.fireworks) _parts.fireworks->Stop();
  if (_startScreen) _startScreen->SetStartScreen(StartScreenManager::ScreenType::Home, 0);
}

void GameWinWindow::UnsubscribeToNewSession() {
  _newSession.Unsubscribe();
}
