/*
 * Presents a won cup and claims its reward when the player goes back. Show resets the parts to
 * their hidden state, then fades in the canvas and brings in the cup through MoveCup while
 * FrameShow lights the frame alongside it. Initialize has to supply the reward and week key before
 * OnBack, which passes both to the challenge controller.
 */
#include "progression/weekly_views/WeeklyChallengeCongratulations.h"

#include "engine/tween/ElasticEase.h"
#include "engine/ui/NodeTweens.h"
#include "progression/weekly/ChallengeController.h"
#include "puzzle/stars/StarBurst.h"
#include "shell/windows/DiContainer.h"

using namespace engine;

void WeeklyChallengeCongratulations::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedAlpha::Inject(container);
  _challengeController = container.Resolve<ChallengeController>();
}

void WeeklyChallengeCongratulations::Initialize(const std::string& reward, std::optional<int32_t> weekKey) {
  _reward = reward;
  _weekKey = weekKey;
}

Tween WeeklyChallengeCongratulations::MoveCup(float to) {
  // Without a cup picture an empty sequence comes back, so Show can join the result
  // unconditionally.
  if (!_parts.cupImage) return _tweens.CreateSequence();
  Tween t = DOAnchorPosX(_tweens, _parts.cupImage->GetNode(), to, 0.5f).SetEase(ElasticEase(Ease::OutElastic, 1.5f, 0.4f));
  // The particles may be gone before the slide ends, so the callback tests a handle to their node
  // first.
  StarBurst* particles = _parts.particles;
  if (particles)
    t.OnComplete([particles, alive = particles->GetNode().Handle()] {
      if (alive) particles->Play();
    });
  return t;
}

Tween WeeklyChallengeCongratulations::FrameShow() {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  const size_t n = std::min(_parts.leftFrameParts.size(), _parts.rightFrameParts.size());
  // Pairs light from the last index down to 0, one every 0.05 s, so four pairs take 0.2 s. The
  // test before the decrement keeps the unsigned index from wrapping when there are no pairs.
  for (size_t k = n; k-- > 0;) {
    Graphic* left = _parts.leftFrameParts[k];
    Graphic* right = _parts.rightFrameParts[k];
    s.AppendCallback([left, right] {
      if (left) left->SetEnabled(true);
      if (right) right->SetEnabled(true);
    });
    s.AppendInterval(0.05f);
  }
  return s;
}

Tween WeeklyChallengeCongratulations::Show() {
  Sequence s = NewSequence();
  // The hidden state is set when the sequence plays, not when it is built, so the window stays
  // untouched until then.
  s.AppendCallback([this] {
    if (_parts.cupImage) {
      _parts.cupImage->SetColor(_parts.cupImage->GetColor().WithAlpha(0));
      Node& cup = _parts.cupImage->GetNode();
      cup.SetAnchoredPosition({200, cup.AnchoredPosition().y});
    }
    for (auto* list : {&_parts.leftFrameParts, &_parts.rightFrameParts})
      for (Graphic* g : *list)
        if (g) g->SetEnabled(false);
    SetCanvasEnabled(true);
    SetAlpha(0);
  });
  if (_canvasGroup) s.Append(DOFade(_tweens, *_canvasGroup, 1, 0.2f));
  s.AppendInterval(0.1f);
  if (_parts.cupImage) s.Append(DOFade(_tweens, *_parts.cupImage, 1, 0.1f));
  s.Join(MoveCup(0));
  Sequence frame = _tweens.CreateSequence();
  frame.AppendInterval(0.1f);
  frame.Append(FrameShow());
  s.Join(frame);
  return s;
}

Tween WeeklyChallengeCongratulations::Hide() {
  Sequence s = NewSequence();
  if (_canvasGroup) s.Append(DOFade(_tweens, *_canvasGroup, 0, 0.2f));
  s.AppendCallback([this] { SetCanvasEnabled(false); });
  return s;
}

void WeeklyChallengeCongratulations::OnBack() {
  BaseWindowAnimatedAlpha::OnBack();
  if (_challengeController) _challengeController->TakeRewardWeek(_reward, _weekKey);
}
