#pragma once
// One chapter card of the chapter map: the chapter's name, number and range of levels, the
// preview of its screen theme, its open/closed widgets and the chapter's reward. The recycled list
// gives it a chapter through OnSetView; its play control starts a level of its chapter, and a tap
// on the reward tells what finishing the chapter gives.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "foundation/types/CurrencyType.h"
#include "progression/levels_page/ChapterOnOff.h"
#include "shell/tabs/DynamicList.h"
#include "shell/windows/DiContainer.h"

class ChapterManager;
class ProgressManager;
class LevelsPage;
class ShopConfig;
class WindowsManager;

class ChapterView : public engine::Component, public IDinamicItem, public Windows::IInjectable {
 public:
  struct Parts {
    engine::Label* _chapterNameText = nullptr;
    engine::Label* _chapterNumText = nullptr;
    engine::Label* _chapterLevelsText = nullptr;
    engine::Image* _chapterPreview = nullptr;
    std::vector<ChapterOnOff*> _chapterOnOffs;
    engine::Button* _playButton = nullptr;
    engine::Node* _testFinish = nullptr;
    engine::Button* _rewardButton = nullptr;  // hidden for a chapter without a reward
    engine::Image* _rewardIcon = nullptr;
    engine::Label* _rewardCount = nullptr;
  };
  void SetParts(Parts parts);
  const Parts& GetParts() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;
  void SetServices(ChapterManager* chapters, ProgressManager* progress, LevelsPage* page) {
    _chapterManager = chapters;
    _progressManager = progress;
    _levelsPage = page;
  }
  void SetWindows(WindowsManager* windows, const ShopConfig* shopConfig) {
    _windows = windows;
    _shopConfig = shopConfig;
  }

  void Initialize(int32_t chapter);
  void OnSetView(int index) override;
  void StartLevel(int32_t level);
  // The reward information window with this chapter's first reward and its levels.
  void OpenRewardInfo();
  void Dispose() {}

  // The level the card's play control starts: the next level when it lies in this chapter, else
  // the chapter's first; none (-1) for a chapter not reached, unless every chapter is open.
  int32_t LevelToStart() const;
  int32_t ChapterNumber() const { return _chapterNumber; }
  bool IsReached() const { return _reached; }

  engine::Event<int> OnChangeView;

  void OnDestroy() override;

 private:
  void ShowReward();
  Parts _parts;
  ChapterManager* _chapterManager = nullptr;
  ProgressManager* _progressManager = nullptr;
  LevelsPage* _levelsPage = nullptr;
  WindowsManager* _windows = nullptr;
  const ShopConfig* _shopConfig = nullptr;
  std::optional<std::pair<CurrencyType, int32_t>> _reward;
  int32_t _chapterNumber = -1;
  bool _reached = false;
  uint64_t _previewRequest = 0;
  engine::Subscription _play;
  engine::Subscription _rewardTap;
  engine::Lifetime _lifetime;
};
