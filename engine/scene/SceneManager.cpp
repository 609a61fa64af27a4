/*
 * Turns queued requests into built or destroyed scenes. The load and unload calls only check a
 * request and append it to _pending; Update later swaps that list into _running and works through
 * it in order. Every removal from _loaded goes through Unload, while the kept scene sits outside
 * that list and is cleared last.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace engine {

Scene::~Scene() {
  Clear();
}

Node* Scene::CreateRoot(std::string name) {
  Node* root = _ui.CreateRoot(std::move(name));
  _roots.emplace_back(root, root->Handle());
  return root;
}

std::vector<Node*> Scene::Roots() const {
  std::vector<Node*> alive;
  // Test the handle first: the raw pointer may be dereferenced only while its node still exists.
  for (const auto& [node, handle] : _roots)
    if (handle && !node->IsDestroying()) alive.push_back(node);
  return alive;
}

void Scene::Clear() {
  // Objects first (they may still hold their nodes), newest first.
  while (!_objects.empty()) _objects.pop_back();
  for (Node* root : Roots()) root->Destroy();
  _roots.clear();
}

SceneManager::SceneManager(UiSystem& ui)
    : _ui(ui), _kept(new Scene(ui, KeptBuildIndex, "DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
  while (!_loaded.empty()) Unload(_loaded.size() - 1);
  _kept->Clear();
}

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  _builders[buildIndex] = Entry{std::move(name), std::move(builder)};
}

bool SceneManager::Queued(int buildIndex, bool load) const {
  for (const Pending& p : _pending)
    if (p.buildIndex == buildIndex && p.load == load) return true;
  return false;
}

bool SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode, std::function<void(Scene&)> onLoaded) {
  if (buildIndex == KeptBuildIndex || !_builders.count(buildIndex)) return false;
  // Only additive loads are refused as duplicates. A single load of a loaded scene is a reload,
  // because Update unloads the old one before building.
  if (mode == LoadSceneMode::Additive && (GetSceneByBuildIndex(buildIndex) || Queued(buildIndex, true)))
    return false;
  Pending p;
  p.buildIndex = buildIndex;
  p.mode = mode;
  p.onLoaded = std::move(onLoaded);
  _pending.push_back(std::move(p));
  return true;
}

bool SceneManager::UnloadSceneAsync(int buildIndex, std::function<void()> onUnloaded) {
  // A queued load is enough, since requests run in order and the load will come before this
  // unload.
  if (!GetSceneByBuildIndex(buildIndex) && !Queued(buildIndex, true)) return false;
  Pending p;
  p.load = false;
  p.buildIndex = buildIndex;
  p.onUnloaded = std::move(onUnloaded);
  _pending.push_back(std::move(p));
  return true;
}

bool SceneManager::DontDestroyOnLoad(Node& root) {
  for (auto& scene : _loaded) {
    auto& roots = scene->_roots;
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.first == &root; });
    if (it == roots.end()) continue;
    // The node itself is untouched; moving its pointer and handle only changes which scene
    // destroys it.
    _kept->_roots.push_back(*it);
    roots.erase(it);
    return true;
  }
  return false;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
  if (buildIndex == KeptBuildIndex) return _kept.get();
  for (const auto& scene : _loaded)
    if (scene->BuildIndex() == buildIndex) return scene.get();
  return nullptr;
}

void SceneManager::Unload(size_t index) {
  // Take the scene out of the list before destroying it, so that code run by its destructors no
  // longer finds it by index.
  std::unique_ptr<Scene> scene = std::move(_loaded[index]);
  _loaded.erase(_loaded.begin() + static_cast<std::ptrdiff_t>(index));
  const int buildIndex = scene->BuildIndex();
  scene.reset();
  SceneUnloaded(buildIndex);
}

void SceneManager::Update() {
  if (_pending.empty()) return;
  // Callbacks below may queue requests; these land in _pending and cannot invalidate this loop
  // over _running.
  _running.swap(_pending);
  for (Pending& p : _running) {
    if (!p.load) {
      for (size_t i = 0; i < _loaded.size(); ++i) {
        if (_loaded[i]->BuildIndex() != p.buildIndex) continue;
        Unload(i);
        break;
      }
      // Runs even if an earlier single load in the queue already removed the scene.
      if (p.onUnloaded) p.onUnloaded();
      continue;
    }
    if (p.mode == LoadSceneMode::Single) {
      while (!_loaded.empty()) Unload(_loaded.size() - 1);
    } else if (GetSceneByBuildIndex(p.buildIndex)) {
      continue;  // loaded meanwhile by a single load
    }
    const Entry& entry = _builders.at(p.buildIndex);
    // The scene is listed before its builder runs, so the builder can already look it up.
    _loaded.push_back(std::unique_ptr<Scene>(new Scene(_ui, p.buildIndex, entry.name)));
    Scene& scene = *_loaded.back();
    entry.builder(scene);
    SceneLoaded(p.buildIndex);
    if (p.onLoaded) p.onLoaded(scene);
  }
  _running.clear();
}

Subscription SceneManager::AttachToFrameLoop(FrameLoop& loop) {
  return loop.AddPhaseHandler(
      FramePhase::Update,
      [this, &loop](const FrameClock&) {
        Update();
        // Requests made by callbacks during Update are still waiting here and need another frame.
        if (HasPending()) loop.RequestNextFrame();
      },
      -500);
}

}  // namespace engine
