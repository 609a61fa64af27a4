/*
 * Fills and animates the home page and starts the level it offers. Each show, sliding or fast,
 * goes through InitializeButtons, which reads the level to continue, refreshes the views and sets
 * the repeat action; each hide ends in Dispose, which stops the bounces and clears that action.
 * The play button and the repeat action both start the level stored by the last SetPlayView. Parts
 * and services are checked for null before use, so a page with some of them absent still works
 * with the rest.
 */
#include "shell/menu/HomePage.h"

#include <string>

#include "foundation/localization/LocalizedComponents.h"
#include "progression/chapters/IChapterManager.h"
#include "progression/progress/ProgressManager.h"
#include "shell/flow/GameFlowHosts.h"
#include "shell/launch/ScreenManager.h"
#include "shell/launch/StartScreenManager.h"
#include "shell/flow/TweenController.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

void HomePage::Inject(const Windows::DiContainer& container) {
  _progressManager = container.Resolve<ProgressManager>();
  _tweenController = container.Resolve<TweenController>();
  _windowsManager = container.Resolve<WindowsManager>();
  _startScreenManager = container.Resolve<StartScreenManager>();
}

void HomePage::Start() {
  // Runs first, so a launch that opens a game hides the page before anything else is set up.
  StartScreen();
  // Kept in the bag with the play button's subscription, for OnDestroy to drop. Dispose leaves
  // both alone, so they outlast a hide.
  _subscriptions += OnShown.Subscribe([this] {
    if (_parts.miniGamesButtonsView) _parts.miniGamesButtonsView->UpdateView();
  });
  if (_parts.playButton)
    _subscriptions += _parts.playButton->OnClick.Subscribe([this] { StartLevel(Placement::main); });
  if (_parts.mgStarter) _parts.mgStarter->Initialize(nullptr, GameType::Regular);
}

void HomePage::OnDestroy() {
  _subscriptions.Clear();
  // Takes back the label that SetPlayView registered with the localization, since the page is
  // going away.
  if (_parts.playButtonSybTitle) Localization::LocalizationText::Remove(_parts.playButtonSybTitle);
}

// Shared by the play button and the repeat click, which differ only in the placement they pass.
// The level is the one read at the last show, or 0 before the first.
void HomePage::StartLevel(Placement gamePlacement) {
  if (_tweenController)
    _tweenController->LoadLevelFromMenu(_continueLevel, Placement::game_start, gamePlacement, false,
                                        GameMode::Simple, true);
}

void HomePage::StartScreen() {
  // The launch goes straight into a level or a mini game (the first level before consent, or a
  // pending request that opens one): the page must not flash first.
  if (_startScreenManager && _startScreenManager->LaunchOpensGame()) HideFast();
}

void HomePage::SetPlayView() {
  // Without a progress manager the page falls back to level 0, which the subtitle shows as chapter
  // 1, level 1.
  _continueLevel = _progressManager ? _progressManager->GetNewGameLevel() : 0;
  // A level without a record has no board either (not the one read for another level before).
  _continueLevelProgress = LevelProgress{};
  if (_progressManager && _progressManager->GetLevelInfo(_continueLevel, true).Valid)
    _continueLevelProgress = _progressManager->LoadProgress(_continueLevel);
  // A valid record at 0 percent counts as no progress: the text and the bar are hidden and the
  // plain icon is shown. At 40 percent the text reads 40% and the bar fills to 0.4.
  const bool withProgress = _continueLevelProgress.Valid && _continueLevelProgress.Progress >= 1;
  if (_parts.progressLevelText) {
    _parts.progressLevelText->GetNode().SetActive(withProgress);
    if (withProgress)
      _parts.progressLevelText->SetText(std::to_string(_continueLevelProgress.Progress) + "%");
  }
  if (_parts.progressImage) {
    _parts.progressImage->GetNode().SetActive(withProgress);
    if (withProgress)
      _parts.progressImage->SetFillAmount(static_cast<float>(_continueLevelProgress.Progress) * 0.01f);
  }
  if (_parts.playIconWithoutProgress) _parts.playIconWithoutProgress->SetActive(!withProgress);
  if (_parts.playButtonSybTitle) {
    // Levels are counted from 0 but shown from 1. If a chapter had 10 levels, level 23 would be
    // chapter 3, level 4.
    const int chapter = _continueLevel / IChapterManager::LEVELS_IN_CHAPTER + 1;
    const int level = _continueLevel % IChapterManager::LEVELS_IN_CHAPTER + 1;
    Localization::LocalizationText::Add(_parts.playButtonSybTitle,
                                        Localization::Rule::Create(TitleKey, chapter, level));
  }
  if (_parts.playButton) _parts.playButton->GetNode().SetActive(true);
  if (_parts.playBouncingAnimation) _parts.playBouncingAnimation->StartAnimation(2, 1.03f, 0.3f, 0, true, 5);
}

void HomePage::InitializeButtons() {
  // Comes first because it sets the level that the repeat action below will start.
  SetPlayView();
  if (_parts.miniGamesButtonsView) _parts.miniGamesButtonsView->UpdateView();
  if (_parts.chestStarsView) _parts.chestStarsView->UpdateView();
  if (_parts.chestLevelView) _parts.chestLevelView->UpdateView();
  SetWeeklyButton();
  // Set, not added: shows come again without a hide between them (the way back from a level).
  InitializeOnRepeatAction([this] { OnClickRepeatHandle(); });
}

Tween HomePage::Show(Side side) {
  // The content is refreshed in the callback given to SlideIn, not when the sequence is built.
  Sequence s = SlideIn(side, [this] {
    InitializeButtons();
    ScreenManager::CurrentScreen = ScreenManager::ScreenType::Home;
  });
  s.AppendCallback([this] {
    if (_parts.shopBouncingAnimation)
      _parts.shopBouncingAnimation->StartAnimation(2, 1.5f, 0.3f, 2, false, 0);
  });
  // Appended last, so listeners hear of the show after the slide; the mini-game row is refreshed a
  // second time by the subscription made in Start.
  s.AppendCallback([this] { OnShown(); });
  return s;
}

Tween HomePage::Hide(Side side) {
  Sequence s = SlideOut(side);
  // Appended after the slide, so the bounces and the repeat action last until the page is out.
  s.AppendCallback([this] { Dispose(); });
  return s;
}

void HomePage::ShowFast() {
  ScreenManager::CurrentScreen = ScreenManager::ScreenType::Home;
  // Same work as Show without the slide: the page is placed, filled and then announced, so OnShown
  // listeners find it ready.
  PlaceShown();
  InitializeButtons();
  if (_parts.shopBouncingAnimation) _parts.shopBouncingAnimation->StartAnimation(2, 1.5f, 0.3f, 4, false, 0);
  OnShown();
}

void HomePage::HideFast() {
  // Start can call this before any show, through StartScreen.
  PlaceHidden();
  Dispose();
}

void HomePage::Dispose() {
  if (_parts.shopBouncingAnimation) _parts.shopBouncingAnimation->StopAnimation();
  if (_parts.playBouncingAnimation) _parts.playBouncingAnimation->StopAnimation();
  // An empty action removes the repeat click while the page is hidden; the next InitializeButtons
  // sets it again.
  InitializeOnRepeatAction(nullptr);
}
