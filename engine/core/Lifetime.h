#pragma once
// Lifetime tokens: an owner (a node, a view, a service) holds a Lifetime; anything that may outlive
// the owner (a tween, a queued callback, a routine) holds a LifetimeHandle and checks it first.
#include <memory>

namespace engine {

class LifetimeHandle {
 public:
  LifetimeHandle() = default;
  bool IsAlive() const { return !_alive.expired(); }
  explicit operator bool() const { return IsAlive(); }
  bool IsEmpty() const { return !_alive.owner_before(std::weak_ptr<char>{}) && !std::weak_ptr<char>{}.owner_before(_alive); }
  // True when both handles watch the same owner.
  bool SameOwner(const LifetimeHandle& other) const {
    return !_alive.owner_before(other._alive) && !other._alive.owner_before(_alive);
  }

 private:
  friend class Lifetime;
  explicit LifetimeHandle(std::weak_ptr<char> alive) : _alive(std::move(alive)) {}
  std::weak_ptr<char> _alive;
};

class Lifetime {
 public:
  Lifetime() : _alive(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  ~Lifetime() = default;

  LifetimeHandle Handle() const { return LifetimeHandle(_alive); }
  // Ends the lifetime early (the object is being destroyed, its memory goes later).
  void End() { _alive.reset(); }
  bool IsAlive() const { return static_cast<bool>(_alive); }

 private:
  std::shared_ptr<char> _alive;
};

}  // namespace engine
