/*
 * Flies pooled stars along curved paths. One element is the shared template, held in static state:
 * CreateCopy appoints it when there is none and builds copies from it, and StarPool registers
 * itself on it. CreateMoveTo then takes a star from that pool, builds its move, growth and fade as
 * one sequence, and gives it back when the flight completes or is stopped. Without a living
 * template that has a pool, no flight is made.
 */
#include "puzzle/stars/StarElement.h"

#include "engine/ui/NodeTweens.h"

using namespace engine;

StarElement::~StarElement() {
  // Copies are destroyed too, and only the template's end may clear the shared state.
  if (_instance == this) {
    _instance = nullptr;
    _inited = false;
  }
}

StarElement* StarElement::Build(Node& parent, TweenManager& tweens, const Sprite* sprite, Vector2 size) {
  Node* n = parent.CreateChild("StarElement");
  n->SetSizeDelta(size);
  Image* img = n->AddComponent<Image>(sprite);
  img->SetPreserveAspect(true);
  img->SetRaycastTarget(false);
  return n->AddComponent<StarElement>(tweens, *img);
}

StarElement* StarElement::Instance() {
  // A template whose node has died is forgotten here, so the next CreateCopy can appoint another.
  if (_inited && !_instanceAlive.IsAlive()) {
    _instance = nullptr;
    _inited = false;
  }
  return _instance;
}

StarElement* StarElement::CreateCopy() {
  if (!Instance()) {
    _instance = this;
    _inited = true;
    _instanceAlive = GetNode().Handle();
  }
  const StarElement& t = *_instance;
  StarElement* copy = Build(InstantiateParent(), t._tweens, t._graphic->GetSprite(), t.GetNode().SizeDelta());
  copy->_graphic->SetColor(t._graphic->GetColor());
  copy->_alpha = t._graphic->GetColor().a;
  return copy;
}

StarElement::StarPool::StarPool(StarElement& prefab, size_t initialSize)
    : Pool(prefab, initialSize), _prefab(prefab), _prefabAlive(prefab.GetNode().Handle()) {
  prefab.SetPool(this);
}

StarElement::StarPool::~StarPool() {
  // The template may have died first or been given another pool since; only a link to this pool is
  // cleared.
  if (_prefabAlive.IsAlive() && _prefab._pool == this) _prefab._pool = nullptr;
}

Tween StarElement::DOMove(Node& obj, Vector3 b, float duration, Vector3 arc) {
  StarElement* t = Instance();
  TweenManager* m = t ? &t->_tweens : TweenManager::Instance();
  if (!m) return {};
  StarCurve curve = t ? t->_curve : StarCurve(DefaultStarCurve);
  const Vector3 a = obj.Position();
  return m
      ->Float(0, 1, duration,
              [&obj, a, b, arc, curve](float v) {
                // Progress along the straight line is clamped to 0..1, while the curve gets the
                // raw value.
                const float c = v < 0 ? 0 : (v > 1 ? 1 : v);
                obj.SetPosition(a + (b - a) * c + arc * (curve ? curve(v) : 0.0f));
              })
      .OnStart([&obj, a] { obj.SetPosition(a); })
      .SetTarget(obj.Handle());
}

Sequence StarElement::CreateMoveTo(Node& parent, Vector3 startPos, Vector3 endPos, float duration,
                                   std::function<void()> onStartMoving, std::function<void()> onEndMoving,
                                   StarFlightGroup* group) {
  StarElement* t = Instance();
  const float r = t && t->_random ? t->_random() : 0.0f;
  // The arc is at right angles to the path, and the sign of r picks the side. Over 600 units with
  // r = 0.5 it is 15 units long, scaled by the curve; without a random source the path is
  // straight.
  const Vector3 arc = RotateZ90(endPos - startPos) * (0.05f * r);
  return CreateMoveTo(parent, startPos, endPos, duration, arc, std::move(onStartMoving),
                      std::move(onEndMoving), group);
}

Sequence StarElement::CreateMoveTo(Node& parent, Vector3 startPos, Vector3 endPos, float duration,
                                   Vector3 arc, std::function<void()> onStartMoving,
                                   std::function<void()> onEndMoving, StarFlightGroup* group) {
  StarElement* t = Instance();
  if (!t || !t->_pool) return {};
  StarElement* star = t->_pool->SpawnAtParent(parent);
  if (!star) return {};
  Node& n = star->GetNode();
  // This must come before DOMove is called, which reads the node's position as the start of the
  // path.
  n.SetPosition(startPos);
  n.SetLocalScale({0, 0, 1});
  // Each star fades on its own copy and starts every flight at the template's opacity, so a star
  // taken from the pool again is never left transparent by its last flight.
  star->_graphic->SetColor(star->_graphic->GetColor().WithAlpha(star->_alpha));
  n.SetActive(true);

  TweenManager& m = star->_tweens;
  const LifetimeHandle alive = n.Handle();
  // Completion, a kill and the group can each ask for the return. The shared flag lets only the
  // first through, since the star may by then be on another flight.
  auto returned = std::make_shared<bool>(false);
  auto giveBack = [star, alive, returned] {
    if (*returned) return;
    *returned = true;
    StarElement* tpl = Instance();
    if (alive.IsAlive() && tpl && tpl->_pool) tpl->_pool->Despawn(star);
  };
  if (group) group->Add(giveBack);
  // A 0.6 s flight fades from 0.5 s to 0.6 s; one of 0.1 s or less fades over its whole length.
  const float fadeAt = duration > FadeTime ? duration - FadeTime : 0.0f;
  Sequence seq = m.CreateSequence();
  seq.AppendCallback([cb = std::move(onStartMoving)] {
    if (cb) cb();
  });
  seq.Append(DOMove(n, endPos, duration, arc).SetEase(Ease::InCubic));
  seq.Join(DOScale(m, n, Vector3{1, 1, 1}, duration).SetEase(Ease::OutQuart));
  seq.Insert(fadeAt,
             DOFade(m, *star->_graphic, 0, duration > FadeTime ? FadeTime : duration).SetEase(Ease::InQuart));
  seq.OnComplete([giveBack, cb = std::move(onEndMoving)] {
    // The star goes back before the callback runs, so a flight started there can already use it.
    giveBack();
    if (cb) cb();
  });
  // A flight stopped early (the level closed) still gives its star back.
  seq.OnKill(giveBack);
  seq.SetTarget(alive);
  return seq;
}
