#pragma once
// Scenes by build index. A scene is what its builder makes: root nodes in the UI and objects it
// owns (controllers, services of the scene). A load is queued and carried out in the next
// Update: a single load first unloads every loaded scene, then the builder runs, SceneLoaded is
// raised with the build index, and the caller's completion callback runs. An unload destroys the
// scene's objects (last added first) and then its roots. Roots handed to DontDestroyOnLoad, and
// objects added to the kept scene, stay until the manager goes. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/ui/Node.h"

namespace engine {

class UiSystem;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  int BuildIndex() const { return _buildIndex; }
  const std::string& Name() const { return _name; }
  // A root node of the scene in the manager's UI, destroyed when the scene unloads.
  Node* CreateRoot(std::string name);
  // An object the scene owns while it is loaded; objects go last-added first, before the roots.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto owned = std::make_shared<T>(std::forward<Args>(args)...);
    T& object = *owned;
    _objects.push_back({std::type_index(typeid(T)), std::move(owned)});
    return object;
  }
  // The first object of exactly T the scene owns, or null.
  template <class T>
  T* Find() const {
    for (const auto& [type, object] : _objects)
      if (type == std::type_index(typeid(T))) return static_cast<T*>(object.get());
    return nullptr;
  }
  // The scene's roots that are still alive.
  std::vector<Node*> Roots() const;

 private:
  friend class SceneManager;
  Scene(UiSystem& ui, int buildIndex, std::string name)
      : _ui(ui), _buildIndex(buildIndex), _name(std::move(name)) {}
  void Clear();

  UiSystem& _ui;
  int _buildIndex;
  std::string _name;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> _objects;
  std::vector<std::pair<Node*, LifetimeHandle>> _roots;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  // The build index of the kept scene (never loaded or unloaded by index).
  static constexpr int KeptBuildIndex = -1;

  explicit SceneManager(UiSystem& ui);
  // Unloads every loaded scene, then the kept one.
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void Register(int buildIndex, std::string name, Builder builder);
  // Queues a load; false for an index nobody registered, or an additive load of a scene that is
  // loaded (or queued) already.
  bool LoadSceneAsync(int buildIndex, LoadSceneMode mode, std::function<void(Scene&)> onLoaded = {});
  // Queues an unload; false when the scene is neither loaded nor queued.
  bool UnloadSceneAsync(int buildIndex, std::function<void()> onUnloaded = {});
  // Moves a root node of a loaded scene to the kept scene; false for a node that is not a root
  // of one.
  bool DontDestroyOnLoad(Node& root);
  Scene& KeptScene() { return *_kept; }

  Scene* GetSceneByBuildIndex(int buildIndex) const;
  size_t LoadedCount() const { return _loaded.size(); }
  bool HasPending() const { return !_pending.empty(); }

  // Carries out the queued operations in request order (those queued meanwhile wait for the next
  // Update).
  void Update();
  // Update in the frame loop's Update phase, before the components' updates; keeps frames coming
  // while operations wait.
  [[nodiscard]] Subscription AttachToFrameLoop(FrameLoop& loop);

  Event<int> SceneLoaded;
  Event<int> SceneUnloaded;

 private:
  struct Pending {
    bool load = true;
    int buildIndex = 0;
    LoadSceneMode mode = LoadSceneMode::Additive;
    std::function<void(Scene&)> onLoaded;
    std::function<void()> onUnloaded;
  };
  struct Entry {
    std::string name;
    Builder builder;
  };
  bool Queued(int buildIndex, bool load) const;
  void Unload(size_t index);

  UiSystem& _ui;
  std::map<int, Entry> _builders;
  std::vector<std::unique_ptr<Scene>> _loaded;
  std::unique_ptr<Scene> _kept;
  std::vector<Pending> _pending;
  std::vector<Pending> _running;
};

}  // namespace engine
