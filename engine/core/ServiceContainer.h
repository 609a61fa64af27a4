#pragma once
// A small service container: services are constructed in binding order and owned here;
// Initialize() runs their Initialize steps in binding order, Tick() their per-frame steps in
// binding order, Dispose() their Dispose steps in reverse order and then destroys them, last bound
// first. A service takes part in a step by having the member (Initialize/Tick/Dispose); nothing to
// inherit. The game's composition root builds on this.
#include <cassert>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class ServiceContainer {
 public:
  ServiceContainer() = default;
  ServiceContainer(const ServiceContainer&) = delete;
  ServiceContainer& operator=(const ServiceContainer&) = delete;
  ~ServiceContainer() { Dispose(); }

  // Constructs T now; collaborators come in as constructor arguments (usually references to
  // services bound earlier).
  template <typename T, typename... Args>
  T& Bind(Args&&... args) {
    assert(!_disposed && "bind services before the container is disposed");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& service = *owned;
    Entry entry;
    entry.type = std::type_index(typeid(T));
    entry.object = owned.release();
    entry.destroy = [](void* p) { delete static_cast<T*>(p); };
    if constexpr (requires(T & t) { t.Initialize(); })
      entry.initialize = [](void* p) { static_cast<T*>(p)->Initialize(); };
    if constexpr (requires(T & t) { t.Tick(); }) entry.tick = [](void* p) { static_cast<T*>(p)->Tick(); };
    if constexpr (requires(T & t) { t.Dispose(); })
      entry.dispose = [](void* p) { static_cast<T*>(p)->Dispose(); };
    _entries.push_back(entry);
    if (_initialized && entry.initialize) entry.initialize(entry.object);  // bound late: start at once
    return service;
  }

  // The service bound as exactly T, or null.
  template <typename T>
  T* Find() const {
    for (const Entry& e : _entries) {
      if (e.type == std::type_index(typeid(T))) return static_cast<T*>(e.object);
    }
    return nullptr;
  }

  void Initialize() {
    if (_initialized || _disposed) return;
    _initialized = true;
    for (size_t i = 0; i < _entries.size(); ++i) {  // an Initialize may bind more services
      if (_entries[i].initialize) _entries[i].initialize(_entries[i].object);
    }
  }
  void Tick() {
    if (!_initialized || _disposed) return;
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
      if (_entries[i].tick) _entries[i].tick(_entries[i].object);
    }
  }
  void Dispose() {
    if (_disposed) return;
    _disposed = true;
    for (size_t i = _entries.size(); i-- > 0;) {
      if (_initialized && _entries[i].dispose) _entries[i].dispose(_entries[i].object);
    }
    for (size_t i = _entries.size(); i-- > 0;) _entries[i].destroy(_entries[i].object);
    _entries.clear();
  }

  size_t Count() const { return _entries.size(); }
  bool IsInitialized() const { return _initialized; }
  bool IsDisposed() const { return _disposed; }

 private:
  struct Entry {
    std::type_index type = std::type_index(typeid(void));
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
    void (*initialize)(void*) = nullptr;
    void (*tick)(void*) = nullptr;
    void (*dispose)(void*) = nullptr;
  };
  std::vector<Entry> _entries;
  bool _initialized = false;
  bool _disposed = false;
};

}  // namespace engine
