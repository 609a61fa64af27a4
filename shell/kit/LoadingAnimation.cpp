/*
 * Runs the spinner as an endless tween loop whose callback moves the light one leaf on, and swaps
 * the spinner with a reward button's icons.
 */
#include "shell/kit/LoadingAnimation.h"

using namespace engine;

void LoadingAnimation::Play() {
  GetNode().SetActive(true);
  _currentLeafIndex = 0;
  for (Node* leaf : _leafs)
    if (leaf) leaf->SetActive(false);
  // Ends a loop left from an earlier Play, so that two never advance the same index.
  _sequence.Kill(false);
  _sequence = _tweens.CreateSequence();
  _sequence.SetTarget(GetNode().Handle());
  _sequence.AppendCallback([this] { Step(); });
  _sequence.AppendInterval(_waitTime);
  _sequence.SetLoops(-1);
}

void LoadingAnimation::Step() {
  // With no leaves the modulo below would divide by zero.
  if (_leafs.empty()) return;
  if (Node* lit = _leafs[static_cast<size_t>(_currentLeafIndex)]) lit->SetActive(false);
  // Wraps at the end: with 8 leaves, index 7 gives (7 + 1) % 8 = 0.
  _currentLeafIndex = (_currentLeafIndex + 1) % static_cast<int>(_leafs.size());
  if (Node* next = _leafs[static_cast<size_t>(_currentLeafIndex)]) next->SetActive(true);
}

void LoadingAnimation::Stop() {
  _sequence.Kill(false);
  GetNode().SetActive(false);
}

void ShowRewardWait(LoadingAnimation& spinner, engine::Node* videoIcon, engine::Node* ticketIcon, bool waiting,
                    bool videoOffered) {
  if (videoIcon) videoIcon->SetActive(!waiting && videoOffered);
  if (ticketIcon) ticketIcon->SetActive(!waiting && !videoOffered);
  if (waiting) {
    spinner.GetNode().SetActive(true);
    spinner.Play();
  } else {
    spinner.Stop();
  }
}
