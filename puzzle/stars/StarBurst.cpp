/*
 * Plays a burst of sparkles from one tween. Play creates the missing images, draws a random
 * direction, size and life for each, and starts a tween whose value is the elapsed time; Advance
 * works out every sparkle's state from that value alone. Stop ends the tween and makes the images
 * transparent, keeping them for the next Play.
 */
#include "puzzle/stars/StarBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/NodeTweens.h"

using namespace engine;

float StarBurst::Next() {
  if (_random) return _random();
  _seed = _seed * 1664525u + 1013904223u;
  // Dropping 8 bits leaves 24, which a float holds exactly, so the result stays below 1.
  return static_cast<float>(_seed >> 8) / static_cast<float>(1u << 24);
}

void StarBurst::Play() {
  Node& root = GetNode();
  while (static_cast<int>(_sparkles.size()) < _count) {
    Node* n = root.CreateChild("Sparkle");
    n->SetSizeDelta({58, 58});
    Image* img = n->AddComponent<Image>(_sprite, Color(1, 0.85f, 0.3f, 0));
    img->SetRaycastTarget(false);
    _sparkles.push_back(img);
  }
  _sparks.resize(_sparkles.size());
  ++_bursts;
  // The previous run must end first, or two tweens would move the same images.
  _run.Kill();
  float longest = 0;
  for (size_t i = 0; i < _sparkles.size(); ++i) {
    Image* img = _sparkles[i];
    Node& n = img->GetNode();
    const float angle = Next() * 6.2831853f;
    const float dist = 70 + Next() * 110;
    Spark& spark = _sparks[i];
    spark.size = 0.5f + Next() * 0.8f;
    spark.life = 0.55f + Next() * 0.35f;
    spark.end = {std::cos(angle) * dist, std::sin(angle) * dist + 30};
    longest = std::max(longest, spark.life);
    n.SetAnchoredPosition({0, 0});
    n.SetLocalScale({spark.size, spark.size, 1});
    n.SetRotation(Next() * 90);
    img->SetColor(Color(1, 0.8f + 0.2f * Next(), 0.25f + 0.5f * Next(), 1));
  }
  // Tied to the burst's node: it dies with it, and the callback never outlives this component.
  _run = _tweens.Float(0, longest, longest, [this](float seconds) { Advance(seconds); });
  // The ease has to be linear because Advance reads the value as seconds.
  _run.SetEase(Ease::Linear).SetTarget(root.Handle());
}

// Each sparkle flies out (OutCubic), shrinks to a fifth and fades (InQuad) over its own life.
void StarBurst::Advance(float seconds) {
  for (size_t i = 0; i < _sparkles.size() && i < _sparks.size(); ++i) {
    const Spark& spark = _sparks[i];
    const float t = std::clamp(seconds / spark.life, 0.0f, 1.0f);
    const float out = EvaluateEase(Ease::OutCubic, t);
    const float in = EvaluateEase(Ease::InQuad, t);
    Image* img = _sparkles[i];
    Node& n = img->GetNode();
    n.SetAnchoredPosition({spark.end.x * out, spark.end.y * out});
    // Halfway through its life a sparkle of size 1 has covered 0.875 of its way, with scale 0.8
    // and opacity 0.75; at the end these are 1, 0.2 and 0.
    const float scale = spark.size + (spark.size * 0.2f - spark.size) * in;
    n.SetLocalScale({scale, scale, 1});
    Color c = img->GetColor();
    c.a = 1 - in;
    img->SetColor(c);
  }
}

void StarBurst::Stop() {
  _run.Kill();
  for (Image* img : _sparkles) {
    Color c = img->GetColor();
    c.a = 0;
    img->SetColor(c);
  }
}
