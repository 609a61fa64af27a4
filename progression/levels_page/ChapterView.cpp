/*
 * Shows one chapter on a card that is reused for others as the map scrolls. OnSetView announces
 * the new index through OnChangeView, and the subscriber is expected to call Initialize, which
 * rewrites the texts, the open state, the reward and the preview. The preview arrives through a
 * callback, so a request number and a lifetime handle decide whether it still belongs here. Taps
 * use what Initialize stored: _chapterNumber, _reached and _reward.
 */
#include "progression/levels_page/ChapterView.h"

#include "engine/core/CompositeFormat.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "level/themes/HUDController.h"
#include "progression/chapters/ChapterManager.h"
#include "progression/levels_page/ChapterRewardInfoWindow.h"
#include "progression/levels_page/LevelsPage.h"
#include "progression/progress/ProgressManager.h"
#include "shell/settings/DevManager.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"

namespace {
constexpr int32_t LevelsInChapter = 20;
}

void ChapterView::SetParts(Parts parts) {
  _parts = std::move(parts);
  if (_parts._testFinish) _parts._testFinish->SetActive(false);
  // The old subscription is dropped even when the new parts have no button, so a replaced button
  // no longer starts levels through this card.
  _play.Unsubscribe();
  if (_parts._playButton)
    _play = _parts._playButton->OnClick.Subscribe([this] {
      // Worked out at the tap, not when the card was filled, so progress made in between counts.
      const int32_t level = LevelToStart();
      if (level >= 0) StartLevel(level);
    });
  _rewardTap.Unsubscribe();
  if (_parts._rewardButton) _rewardTap = _parts._rewardButton->OnClick.Subscribe([this] { OpenRewardInfo(); });
}

void ChapterView::Inject(const Windows::DiContainer& container) {
  _chapterManager = container.Resolve<ChapterManager>();
  _progressManager = container.Resolve<ProgressManager>();
  // A page already given through SetServices is kept, while the other services are overwritten by
  // what the container returns.
  if (!_levelsPage) _levelsPage = container.Resolve<LevelsPage>();
  _windows = container.Resolve<WindowsManager>();
  _shopConfig = container.Resolve<ShopConfig>();
}

void ChapterView::OnDestroy() {
  _play.Unsubscribe();
  _rewardTap.Unsubscribe();
  // A preview callback that comes later sees the ended lifetime and returns before it touches the
  // card.
  _lifetime.End();
}

void ChapterView::OnSetView(int index) {
  // _chapterNumber still holds the previous chapter here, so its load is cancelled before the
  // subscriber assigns the new one. Being given the same chapter again cancels nothing.
  if (_chapterNumber >= 0 && _chapterNumber != index) HUDController::CancelLoad(_chapterNumber);
  OnChangeView.Invoke(index);
}

void ChapterView::Initialize(int32_t chapter) {
  _chapterNumber = chapter;
  const ChapterInfo* info = _chapterManager ? _chapterManager->GetChapterInfo(chapter) : nullptr;
  const std::string name = info ? info->GetName() : engine::Format("Chapter {0}", chapter + 1);
  if (_parts._chapterNameText) _parts._chapterNameText->SetText(name);
  const std::string range = engine::Format("{0}-{1}", chapter * LevelsInChapter + 1, chapter * LevelsInChapter + LevelsInChapter);
  if (_parts._chapterLevelsText)
    _parts._chapterLevelsText->SetText(
        engine::Format(Localization::LocalizationManager::TranslateKey("chapter_levels"), range));
  if (_parts._chapterNumText)
    _parts._chapterNumText->SetText(
        engine::Format(Localization::LocalizationManager::TranslateKey("chapter_number"), chapter + 1));
  // The first unfinished chapter counts as reached: with two completed, chapters 0, 1 and 2 are
  // open and 3 is closed.
  _reached = _chapterManager && chapter <= _chapterManager->ChaptersCompletedCount();
  for (ChapterOnOff* widget : _parts._chapterOnOffs)
    if (widget) widget->SetActive(_reached);

  // Looks the reward up by _chapterNumber, so it has to follow the assignment above.
  ShowReward();

  // Hidden before the request, so the previous chapter's picture does not show during the load,
  // and a callback that runs at once is not undone.
  if (_parts._chapterPreview) _parts._chapterPreview->GetNode().SetActive(false);
  // The number tells two loads of one chapter apart: after going from chapter 3 to 4 and back to
  // 3, the first answer for 3 matches the chapter but not the request. In the callback the
  // lifetime is tested first because the other tests read members of the card.
  const uint64_t request = ++_previewRequest;
  HUDController::LoadPreview(chapter, [this, life = _lifetime.Handle(), request, chapter](const engine::Sprite* sprite) {
    // A card given another chapter meanwhile (or gone) shows nothing of this one.
    if (!life.IsAlive() || request != _previewRequest || chapter != _chapterNumber) return;
    DDebug::Log([&] { return engine::Format("Loaded Preview: {0}", chapter); });
    // Without a sprite the preview stays hidden.
    if (!sprite || !_parts._chapterPreview) return;
    _parts._chapterPreview->SetSprite(sprite);
    _parts._chapterPreview->GetNode().SetActive(true);
  });
}

// For chapter 2 the range is 40 to 59: a next level of 47 starts 47, while 65 starts 40, so a
// finished chapter begins again at its first level.
int32_t ChapterView::LevelToStart() const {
  if (_chapterNumber < 0 || (!_reached && !DevManager::IsChapterUnlocked())) return -1;
  const int32_t first = _chapterNumber * LevelsInChapter;
  const int32_t next = _progressManager ? _progressManager->GetNewGameLevel() : first;
  return next >= first && next < first + LevelsInChapter ? next : first;
}

void ChapterView::ShowReward() {
  // Cleared first, so a reused card cannot open the reward of its former chapter.
  _reward.reset();
  if (_chapterManager) {
    const ChapterManager::RewardList rewards = _chapterManager->GetChapterRewards(_chapterNumber);
    // Only the first reward of the list is shown and later passed to the information window.
    if (!rewards.empty()) _reward = rewards.front();
  }
  if (_parts._rewardButton) _parts._rewardButton->GetNode().SetActive(_reward.has_value());
  if (!_reward) return;
  if (_parts._rewardIcon && _shopConfig)
    _parts._rewardIcon->SetSprite(_shopConfig->GetSprite(_reward->first, ShopConfig::SpriteType::DARK));
  if (_parts._rewardCount) _parts._rewardCount->SetText(engine::Format("x{0}", _reward->second));
}

void ChapterView::OpenRewardInfo() {
  if (!_reward || !_windows || _chapterNumber < 0) return;
  auto* window = _windows->GetWindow<ChapterRewardInfoWindow>();
  if (!window) return;
  // The window is filled before it is shown. Passing the chapter makes its text name the level
  // range instead of staying unfilled.
  window->InitializeChapter(_reward->first, _reward->second, _chapterNumber);
  _windows->ShowWindow(window, false);
}

void ChapterView::StartLevel(int32_t level) {
  if (_levelsPage) _levelsPage->StartLevel(level);
}
