#pragma once
// A small window that tells what a block of four levels or a whole chapter gives: the reward's
// icon, its count and a line saying which levels earn it. A chapter card's reward opens it.
#include <cstdint>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "foundation/types/CurrencyType.h"
#include "shell/windows/AnimatedWindows.h"

class AnalyticsController;
class ChapterManager;
class ShopConfig;

class ChapterRewardInfoWindow final : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "ChapterRewardInfoWindow";
  static constexpr const char* PartDescriptionKey = "reward_info_description";
  static constexpr const char* ChapterDescriptionKey = "reward_info_chapter_description";
  static constexpr const char* Placement = "levels";

  struct Parts {
    engine::Label* _counterText = nullptr;
    engine::Image* _rewardIcon = nullptr;
    engine::Label* _descriptionText = nullptr;
  };
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;

  // A block's reward: `startLevel` is the block's first level index (0-based); the text names the
  // block's first and last level as players count them.
  void InitializePart(CurrencyType currencyType, int32_t rewardCount, int32_t startLevel);
  // A chapter's reward; given the chapter, the line names its first and last level.
  void InitializeChapter(CurrencyType currencyType, int32_t rewardCount, int32_t chapter = -1);
  void OnStartShow() override;
  // The chapter whose reward is shown (-1: a block's, or none given).
  int32_t Chapter() const { return _chapter; }

  // The block's line: `text` filled with the block's first and last level number.
  static std::string PartDescription(const std::string& text, int32_t startLevel);
  // The chapter's line: `text` filled with the chapter's first and last level number.
  static std::string ChapterDescription(const std::string& text, int32_t chapter);

  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  void SetReward(CurrencyType currencyType, int32_t rewardCount);

  Parts _parts;
  ChapterManager* _chapterManager = nullptr;
  ShopConfig* _shopConfig = nullptr;
  AnalyticsController* _analytics = nullptr;
  int32_t _chapter = -1;
};
