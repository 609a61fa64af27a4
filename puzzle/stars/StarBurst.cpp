#include "puzzle/stars/StarBurst.h"

#include <cmath>

#include "engine/ui/NodeTweens.h"

using namespace engine;

float StarBurst::Next() {
  if (_random) return _random();
  _seed = _seed * 1664525u + 1013904223u;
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
  ++_bursts;
  _playing = 0;
  for (Image* img : _sparkles) {
    Node& n = img->GetNode();
    _tweens.KillTarget(n.Handle());
    const float angle = Next() * 6.2831853f;
    const float dist = 70 + Next() * 110;
    const float size = 0.5f + Next() * 0.8f;
    const float life = 0.55f + Next() * 0.35f;
    n.SetAnchoredPosition({0, 0});
    n.SetLocalScale({size, size, 1});
    n.SetRotation(Next() * 90);
    img->SetColor(Color(1, 0.8f + 0.2f * Next(), 0.25f + 0.5f * Next(), 1));
    ++_playing;
    Sequence s = _tweens.CreateSequence();
    s.Append(DOAnchorPos(_tweens, n, {std::cos(angle) * dist, std::sin(angle) * dist + 30}, life)
                 .SetEase(Ease::OutCubic));
    s.Join(DOScale(_tweens, n, size * 0.2f, life).SetEase(Ease::InQuad));
    s.Join(DOFade(_tweens, *img, 0, life).SetEase(Ease::InQuad));
    s.OnKill([this, alive = root.Handle()] {
      if (alive.IsAlive() && _playing > 0) --_playing;
    });
    s.SetTarget(n.Handle());
  }
}
