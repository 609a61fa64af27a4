#pragma once
// The challenge button of the home page: a bar of today's three levels with the count ("2/3"),
// today's date and the levels left today; once the week is closed or won whole, its completed
// state with the time until the next week begins. A tap opens today's challenge level (the
// launch logic's ShowWeeklyGame), else the Challenge tab.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "shell/menu/HomeRowViews.h"
#include "shell/windows/DiContainer.h"

class ChallengeController;

class WeeklyHomeButton : public engine::Component, public IRefreshableView, public Windows::IInjectable {
 public:
  struct Parts {
    engine::Graphic* check = nullptr;
    engine::Image* progress = nullptr;
    engine::Label* levels = nullptr;
    engine::Node* icon = nullptr;
    engine::Node* transactionIcon = nullptr;
    engine::Label* date = nullptr;
    engine::Label* left = nullptr;
    engine::Image* leftIcon = nullptr;
    const engine::Sprite* leftSprite = nullptr;
    const engine::Sprite* leftSpriteDone = nullptr;
    engine::Color simple{0.69f, 0.71f, 0.77f, 1};
    engine::Color high{1.0f, 0.66f, 0.0f, 1};
    engine::Button* button = nullptr;
  };
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void SetChallengeController(ChallengeController* challengeController) { _challengeController = challengeController; }

  // Today's completed levels, 0 to 3.
  void SetLevels(int levels);
  // The week is closed or won whole: the time until the next week begins.
  void SetCompleted();
  // The refresh the home page runs at every show: completed while the week is closed or won
  // whole, else today's count.
  void Refresh();
  void UpdateView() override { Refresh(); }
  // What a tap runs (the launch logic's weekly shortcut).
  void SetOnClick(std::function<void()> onClick) { _onClick = std::move(onClick); }
  void Inject(const Windows::DiContainer& container) override;
  void Start() override;
  // Where the completed state counts down to: this week's start, or once it has begun the next's.
  static engine::DateTime CompletedTarget(engine::DateTime weekStart, engine::DateTime now);
  // Spans under a day: hours, else minutes, else "less than a minute" (the plural key by the
  // count); a day or more: the remaining-time text that counts days first. With a prefix key the
  // text fills its {0}.
  struct TimeText {
    std::string key;  // empty: a day or more, the remaining-time text
    int count = 0;    // what the key's {0} takes
    bool operator==(const TimeText&) const = default;
  };
  static TimeText TimeTextOf(engine::TimeSpan timeSpan);
  static std::string ConvertTimeSpanToText(const std::optional<std::string>& prefix, engine::TimeSpan timeSpan);

  void OnDestroy() override;

 private:
  static void SetLeftIcon(engine::Image* image, const engine::Sprite* sprite);
  Parts _parts;
  ChallengeController* _challengeController = nullptr;
  std::function<void()> _onClick;
  engine::Subscription _click;
};
