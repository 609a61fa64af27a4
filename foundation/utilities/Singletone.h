#pragma once
// Lazily created single instance, one per derived type: class ThemeLoader : public Singletone<ThemeLoader>.
// The object lives until the process ends. T needs a parameterless constructor reachable from
// Singletone<T> (public, or private with `friend class Singletone<T>;`).
template <typename T>
class Singletone {
 public:
  static T& Instance() {
    // Never destroyed: users may still reach it from other static destructors at exit.
    static T* const _instance = new T();
    return *_instance;
  }

 protected:
  Singletone() = default;
  ~Singletone() = default;
};
