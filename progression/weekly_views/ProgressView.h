#pragma once
// The week's star bar toward its three cups: two segments between three circles (first, second
// and third cup) and a marker with the star count riding along them. ProgressView holds the
// bar's parts; ProgressViewController drives one bar. GetPercent is the rule that turns a week's
// stars into the cup fraction (0: no cup, above 0 the first, 0.5 the second, 1 the third) wherever
// a cup is decided.
#include <string>

#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Node.h"

class ProgressView : public engine::Component {
 public:
  engine::Node* LeftLine = nullptr;
  engine::Node* LeftLineHigh = nullptr;
  engine::Graphic* LeftCircle = nullptr;
  engine::Graphic* LeftCircleHigh = nullptr;
  engine::Graphic* LeftIcon = nullptr;
  engine::Graphic* MiddleCircle = nullptr;
  engine::Graphic* MiddleCircleHigh = nullptr;
  engine::Graphic* MiddleIcon = nullptr;
  engine::Node* RightLine = nullptr;
  engine::Node* RightLineHigh = nullptr;
  engine::Graphic* RightCircle = nullptr;
  engine::Graphic* RightCircleHigh = nullptr;
  engine::Graphic* RightIcon = nullptr;
  engine::Node* Value = nullptr;
  engine::Label* ValueText = nullptr;
  engine::Node* LeftValuePosition = nullptr;
  engine::Node* RightValuePosition = nullptr;
  engine::CanvasGroup* ProgressCanvasGroup = nullptr;
  engine::Node* ProgressGroupRect = nullptr;
};

class ProgressViewController {
 public:
  enum class FillEase { Linear, OutCubic };

  // The fill routine runs on `routines`; tweens on `tweens`.
  ProgressViewController(ProgressView& view, float animationDuration, engine::TweenManager& tweens,
                         engine::RoutineHost& routines);
  ~ProgressViewController();
  ProgressViewController(const ProgressViewController&) = delete;
  ProgressViewController& operator=(const ProgressViewController&) = delete;

  // The cup fraction of a star count over the remote thresholds "a,b,c" (default "0,1000,1500").
  static float GetPercent(int count);
  // The same over given thresholds text (a part that is no number counts as 0).
  static float GetPercent(int count, const std::string& thresholds);

  void SetProgressValue(int starCount) { SetProgressValue(GetPercent(starCount)); }
  void SetProgressValue(float value);
  void SetProgressValueLine(float value);
  void SetLeftLinePercent(float p);
  void SetRightLinePercent(float p);
  void SetProgressValueCircles(float value);
  void SetActiveLeftCircle(bool active);
  void SetActiveMiddleCircle(bool active);
  void SetActiveRightCircle(bool active);
  engine::Tween SetActiveLeftCircleTween(bool active);
  engine::Tween SetActiveMiddleCircleTween(bool active);
  engine::Tween SetActiveRightCircleTween(bool active);
  void ResetValuePos(float value);
  void SetValueCount(int starCount);
  void SaveStarCount(int starCount) { _starCount = starCount; }
  int SavedStarCount() const { return _starCount; }

  void PrepareForAnimation();
  // The bar rises and fades in, then the fill runs with the marker shrinking into place.
  engine::Sequence SetProgressValueTween();
  engine::Sequence AnimationOfSet(int starCount);
  // Starts the frame-stepped fill; returns at once.
  void AnimationOfSetAsync(float duration, int starCount, FillEase ease);
  // Circle lights started by fills so far (left, middle, right).
  int LightCount(int circle) const { return _lights[circle]; }
  // Steps taken by fills so far.
  int FillSteps() const { return _fillSteps; }

 private:
  engine::Routine Fill(float duration, int starCount, FillEase ease, engine::LifetimeHandle life);
  engine::Tween CircleTween(engine::Graphic* plain, engine::Graphic* high, engine::Graphic* icon, bool active,
                            bool scaleHigh);

  ProgressView& _view;
  float _duration;
  engine::TweenManager& _tweens;
  engine::RoutineHost& _routines;
  int _starCount = 0;
  int _lights[3] = {0, 0, 0};
  int _fillSteps = 0;
  engine::Lifetime _life;
};
