#pragma once
// The game screen's star pieces, built from their templates ("StarsCounter", "StarsTimerPanel",
// "TimeLine") and bound by name: the star counter, the timer mode's panel, the time line, and the
// pool of 64 flying stars they share (the scene's, or one of its own). Only the panel of the level's star mode is shown.
#include <memory>
#include <string>

#include "engine/render/SpriteLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "puzzle/stars/StarElement.h"
#include "puzzle/stars/StarsView.h"
#include "puzzle/stars/StarsWithTimerController.h"
#include "puzzle/stars/TimeLineController.h"

class StarsHud {
 public:
  enum class Panel { None, Counter, TimeLine, Timer };

  struct Places {
    engine::Node* counter = nullptr;   // parent of the star counter
    engine::Node* timeLine = nullptr;  // parent of the time line (it hides by moving up out of it)
    engine::Node* timer = nullptr;     // parent of the timer mode's panel
    engine::Node* pool = nullptr;      // where the flying stars wait, inactive
    // The scene's pool of flying stars (filled at start-up); none: the HUD makes its own under `pool`.
    StarElement::StarPool* stars = nullptr;
  };

  // The flying star's template as the HUD makes it: the gold star at its flight size, inactive,
  // with a random arc per flight.
  static StarElement* BuildStarTemplate(engine::Node& parent, engine::TweenManager& tweens,
                                        engine::SpriteLibrary& sprites);

  // Null with a message naming the template and the child on failure; nothing is left behind.
  static std::unique_ptr<StarsHud> Build(const Places& places, engine::TweenManager& tweens,
                                         engine::TemplateLibrary& templates, engine::SpriteLibrary& sprites,
                                         bool tablet, std::string* error);
  ~StarsHud();
  StarsHud(const StarsHud&) = delete;
  StarsHud& operator=(const StarsHud&) = delete;

  // Shows the one panel (the others inactive).
  void Activate(Panel panel);
  Panel Active() const { return _active; }
  // Draws the panels above the other screen layers (the win window) while their stars fly, or
  // back in the screen's own order.
  void SetOnTop(bool onTop, int sortingOrder = 40);

  StarsView& Counter() const { return *_counter; }
  StarsWithTimerController& Timer() const { return *_timer; }
  TimeLineController& TimeLine() const { return *_timeLine; }
  StarElement::StarPool& Pool() const { return *_stars; }

 private:
  StarsHud() = default;
  engine::TweenManager* _tweens = nullptr;
  engine::Node* _counterRoot = nullptr;
  engine::Node* _timerRoot = nullptr;
  engine::Node* _timeLineRoot = nullptr;
  StarsView* _counter = nullptr;
  StarsWithTimerController* _timer = nullptr;
  TimeLineController* _timeLine = nullptr;
  std::unique_ptr<StarElement::StarPool> _pool;  // its own, without the scene's
  StarElement::StarPool* _stars = nullptr;       // the pool in use
  Panel _active = Panel::None;
  engine::LifetimeHandle _alive[3];
};
