#pragma once
// Snapping a scrolled content between two rest positions, and clips of a node's look sampled at a
// normalised time (a title that shrinks and a panel that fades as the list scrolls under it).
#include <algorithm>
#include <optional>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Node.h"

namespace engine {

// Where content at `position` comes to rest between 0 and `span`: the nearer end while the
// position is inside that range (0 for the first half, `span` from the middle on); none outside
// it (the list is scrolled past the header and stays where it is) or for an empty span.
inline std::optional<float> SnapTarget(float position, float span) {
  if (!(span > 0)) return std::nullopt;
  const float t = position / span;
  if (t < 0 || t > 1) return std::nullopt;
  return t < 0.5f ? 0.0f : span;
}

// The one snap in flight: a snap already heading for a target is not started again (the snap's
// own moves report scroll changes, which would otherwise restart it every frame).
class ScrollSnapper {
 public:
  // True when a snap to `target` has to start now.
  bool ShouldStart(float target) {
    if (_running && _target == target) return false;
    _running = true;
    _target = target;
    return true;
  }
  void Stopped() { _running = false; }
  bool Running() const { return _running; }
  float Target() const { return _target; }

 private:
  bool _running = false;
  float _target = 0;
};

// A node's scale and its fade group's alpha from one state (t = 0) to another (t = 1).
class StateClip {
 public:
  struct Track {
    Node* node = nullptr;
    float scaleFrom = 1, scaleTo = 1;
    float alphaFrom = 1, alphaTo = 1;  // applied when the node has a CanvasGroup
  };
  void Add(const Track& track) { _tracks.push_back(track); }
  // Shows the state at normalised time t, clamped to 0..1.
  void Sample(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    for (const Track& track : _tracks) {
      if (!track.node) continue;
      const float scale = track.scaleFrom + (track.scaleTo - track.scaleFrom) * t;
      track.node->SetLocalScale({scale, scale, 1});
      if (auto* group = track.node->GetComponent<CanvasGroup>())
        group->SetAlpha(track.alphaFrom + (track.alphaTo - track.alphaFrom) * t);
    }
  }

 private:
  std::vector<Track> _tracks;
};

}  // namespace engine
