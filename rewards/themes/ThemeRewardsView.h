#pragma once
// The popup's view of a newly unlocked screen theme: its preview and name, and either one accept
// button (with the automatic theme switch on: the theme already changed) or a choice between
// applying the new theme and keeping the current one. One tap per opening.
#include <functional>
#include <string>

#include "engine/core/Lifetime.h"
#include "rewards/popup/RewardViews.h"

class ChapterInfo;

class ThemeRewardsView : public AThemeRewardsView {
 public:
  struct Parts {
    engine::Image* iconImage = nullptr;
    engine::Label* themeNameText = nullptr;
    engine::Node* rewardWrapper = nullptr;
    engine::CanvasGroup* buttonsGroup = nullptr;
    engine::Button* successBtn = nullptr;
    engine::Button* continueBtn = nullptr;
    engine::Button* acceptBtn = nullptr;
  };
  ThemeRewardsView(engine::TweenManager& tweens, const BaseParts& base, const Parts& parts);
  ~ThemeRewardsView() override;

  void Initialize(int themeId, Action onGetReward) override;
  engine::Sequence Show() override;
  void Dispose() override;
  void ChangeTheme(int id);
  void OnAccept();
  void Skip();
  // The chapter's localised name when chapter `id` has translations; empty otherwise (also for an
  // index that is no chapter).
  static std::string GetThemeName(int id);
  // Where theme names come from: the chapter record of an index, or null (the composition root
  // hands over the chapters; none: every name is empty).
  using ChapterLookup = std::function<const ChapterInfo*(int index)>;
  static void SetChapters(ChapterLookup chapters);
  const Parts& GetParts() const { return _parts; }
  int ThemeId() const { return _themeId; }

 private:
  void ButtonDispose();
  // The first tap of an opening takes the buttons: later taps do nothing.
  bool TakeTap();
  Parts _parts;
  Action _onGetReward;
  int _themeId = 0;
  int _opening = 0;
  bool _tapTaken = false;
  engine::SubscriptionBag _clicks;
  engine::Lifetime _lifetime;
};
