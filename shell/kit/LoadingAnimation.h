#pragma once
// A spinner of leaves lit one at a time: every `_waitTime` seconds the lit leaf goes dark and the
// next one lights. The loop advances before its first wait, so the first leaf lit is the second.
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"
#include "engine/ui/Node.h"

class LoadingAnimation : public engine::Component {
 public:
  explicit LoadingAnimation(engine::TweenManager& tweens) : _tweens(tweens) {}
  void SetLeafs(std::vector<engine::Node*> leafs) { _leafs = std::move(leafs); }
  const std::vector<engine::Node*>& Leafs() const { return _leafs; }
  void SetWaitTime(float seconds) { _waitTime = seconds; }

  // Shows the spinner and starts the loop again from the first leaf.
  void Play();
  // Ends the loop and hides the spinner.
  void Stop();
  bool IsPlaying() const { return _sequence.IsActive(); }
  int CurrentLeafIndex() const { return _currentLeafIndex; }

 private:
  void Step();
  engine::TweenManager& _tweens;
  std::vector<engine::Node*> _leafs;
  float _waitTime = 0.3f;
  engine::Sequence _sequence;
  int _currentLeafIndex = 0;
};

// A reward button's wait: the spinner plays in place of the button's video and ticket icons; when it
// stops, the video icon shows while a video is offered, the ticket otherwise.
void ShowRewardWait(LoadingAnimation& spinner, engine::Node* videoIcon, engine::Node* ticketIcon, bool waiting,
                    bool videoOffered);
