#pragma once
// One small flying star, taken from a pool of ready copies, flown along a curved path while it
// grows, faded out just before it lands, and given back to the pool. The first element on which
// CreateCopy runs is the template for the rest of the run: every flight uses its pool, its curve
// and its random source, so one pool serves the star counter and the timer mode alike.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"
#include "puzzle/stars/StarFlights.h"
#include "puzzle/view/MonoPoolableItem.h"

// The stars handed out for the flights of one bigger sequence. Flights nested in a sequence that
// is stopped early never hear of it, so the sequence's owner gives their stars back through this.
class StarFlightGroup {
 public:
  void Add(std::function<void()> giveBack) { _giveBacks.push_back(std::move(giveBack)); }
  // Gives back every star still out; stars already back are skipped.
  void ReturnAll() {
    auto list = std::move(_giveBacks);
    _giveBacks.clear();
    for (auto& g : list) g();
  }

 private:
  std::vector<std::function<void()>> _giveBacks;
};

class StarElement : public MonoPoolableItem<StarElement> {
 public:
  using Pool = MonoPoolableItem<StarElement>::Pool;
  static constexpr size_t PoolSize = 64;
  static constexpr float FadeTime = 0.1f;

  StarElement(engine::TweenManager& tweens, engine::Image& graphic) : _tweens(tweens), _graphic(&graphic) {}
  ~StarElement() override;

  // A star object under `parent` (a template when none exists yet), size in parent units.
  static StarElement* Build(engine::Node& parent, engine::TweenManager& tweens, const engine::Sprite* sprite,
                            engine::Vector2 size = {72, 72});

  StarElement* CreateCopy() override;

  // The template's settings, read by every flight.
  void SetPool(Pool* pool) { _pool = pool; }
  void SetCurve(StarCurve curve) { _curve = std::move(curve); }
  // Uniform in [-1, 1]; one draw per flight with a random arc.
  void SetRandom(std::function<float()> random) { _random = std::move(random); }

  // A flight from startPos to endPos (world points) under `parent`; null handles when no
  // template or pool exists. The caller delays, joins and plays it.
  static engine::Sequence CreateMoveTo(engine::Node& parent, engine::Vector3 startPos, engine::Vector3 endPos,
                                       float duration, std::function<void()> onStartMoving,
                                       std::function<void()> onEndMoving, StarFlightGroup* group = nullptr);
  static engine::Sequence CreateMoveTo(engine::Node& parent, engine::Vector3 startPos, engine::Vector3 endPos,
                                       float duration, engine::Vector3 arc,
                                       std::function<void()> onStartMoving, std::function<void()> onEndMoving,
                                       StarFlightGroup* group = nullptr);
  // The curved move: a + (b - a) * t + arc * curve(t), a read when the move is built.
  static engine::Tween DOMove(engine::Node& obj, engine::Vector3 b, float duration, engine::Vector3 arc);

  static StarElement* Instance();
  Pool* GetPool() const { return _pool; }
  // The pool of the game screen: made at once with PoolSize copies and set on the template.
  class StarPool;
  engine::Image& Graphic() const { return *_graphic; }

 private:
  engine::TweenManager& _tweens;
  engine::Image* _graphic;
  Pool* _pool = nullptr;
  StarCurve _curve = DefaultStarCurve;
  std::function<float()> _random;
  float _alpha = 1;  // the opacity a star starts its flight with

  static inline StarElement* _instance = nullptr;
  static inline bool _inited = false;
  static inline engine::LifetimeHandle _instanceAlive;  // a template that died is replaced
};

class StarElement::StarPool : public StarElement::Pool {
 public:
  explicit StarPool(StarElement& prefab, size_t initialSize = PoolSize);
  ~StarPool() override;

 private:
  StarElement& _prefab;
  engine::LifetimeHandle _prefabAlive;
};
