#pragma once
// The lessons of the first levels, played on the level screen: texts above the board on the
// first two levels, then a highlighted booster with its help bubble on each booster's unlock
// level. A lesson ends when its level is won or, for a booster lesson, when that booster is spent;
// the step then moves on (never back) and is stored.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "foundation/types/CurrencyType.h"
#include "level/tutorial/ITutorialBoosters.h"
#include "puzzle/rules/AGameplay.h"

class ShopContainer;
class TileHandPanel;
class TutorialManager;

class TutorialController {
 public:
  struct Deps {
    TutorialManager& tutorialManager;
    engine::TweenManager& tweens;
    ShopContainer* shopContainer = nullptr;
    ITutorialBoosters* boosterViewController = nullptr;
    engine::Label* tutorialText = nullptr;
    float duration = 0.3f;  // one fade of the label
  };
  explicit TutorialController(const Deps& deps);
  ~TutorialController();
  TutorialController(const TutorialController&) = delete;
  TutorialController& operator=(const TutorialController&) = delete;

  // The level being played: its hand, touch tracker and rules. Clears the label.
  void Initialize(TileHandPanel& hand, BoardTouchManager& touchManager, AGameplay& gameplay);
  // Plays the lesson of the current step (a level whose index is the step has appeared).
  void StartTutorial();
  // The text fades out, the highlights and the bubble go.
  void Hide();
  // The level goes (lost, left, torn down): its lesson stops at once without ending, so a booster
  // spent in a later level does not end it.
  void Clear();
  // Fades the label to a new text (the same text restarts nothing).
  void ShowText(const std::string& text);
  void ShopContainerOnBoosterUsed(CurrencyType currency, int countLeft);

  // Where a lesson that ends moves the step: `next`, or when that is not above the current step
  // (levels set out of order remotely), the next lesson's level above it, else the end.
  static int NextStepAbove(int current, int next);
  bool HasBoosterStep() const { return static_cast<bool>(_boosterClick); }

 private:
  void BoosterStep(CurrencyType booster, int nextStep, const char* bubbleKey, bool atOnce);
  void SetStep(int next);

  Deps _d;
  TileHandPanel* _tileHandPanel = nullptr;
  BoardTouchManager* _touchManager = nullptr;
  AGameplay* _gameplay = nullptr;
  std::function<void(CurrencyType)> _boosterClick;
  engine::Sequence _textSequence;
  engine::SubscriptionBag _levelHooks;
  engine::Subscription _used;
  std::unique_ptr<engine::Lifetime> _level = std::make_unique<engine::Lifetime>();
};
