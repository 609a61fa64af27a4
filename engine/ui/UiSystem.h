#pragma once
// The UI world of one screen: owns the root nodes, runs the components' hooks, lays the tree out,
// keeps the draw order (canvases by sorting order, then nodes in sibling order), draws it through
// the renderer, and answers raycasts for the event system.
//
// Frame order: EventSystem (input) -> Update (Start, Update) -> Layout -> Render -> EndFrame
// (destroyed nodes go). Layout and draw order are only recomputed when something changed.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/Node.h"

namespace engine {

class Renderer;
class FontLibrary;
class SpriteLibrary;
class Graphic;
class Canvas;
class CanvasGroup;
class RectMask;
class LayoutController;

struct UiResources {
  FontLibrary* fonts = nullptr;
  SpriteLibrary* sprites = nullptr;
};

class UiSystem {
 public:
  explicit UiSystem(UiResources resources = {});
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  const UiResources& Resources() const { return _resources; }
  void SetResources(UiResources resources) { _resources = resources; }

  // Screen size in pixels; root canvases follow it.
  void SetScreenSize(int width, int height);
  int ScreenWidth() const { return _screenWidth; }
  int ScreenHeight() const { return _screenHeight; }

  // ---- roots ----
  Node* CreateRoot(std::string name);
  Node* AddRoot(std::unique_ptr<Node> node);
  std::unique_ptr<Node> TakeRoot(Node* node);
  size_t RootCount() const { return _roots.size(); }
  Node* Root(size_t i) const { return i < _roots.size() ? _roots[i].get() : nullptr; }
  int RootIndex(const Node* node) const;
  void SetRootIndex(Node* node, int index);
  // Destroys everything at once (scene unload).
  void Clear();

  // ---- frame steps ----
  void Update(float deltaTime);
  void Layout();
  void Render(Renderer& renderer);
  // Deletes the nodes destroyed during the frame.
  void EndFrame();

  // ---- queries ----
  // Every raycast target under a world point (pixels, y up), topmost first. When `canvas` is
  // given only that canvas (and canvases nested in it without their own order) is asked.
  void RaycastAll(Vector2 worldPoint, std::vector<Graphic*>& out, const Canvas* canvas = nullptr);
  Graphic* Raycast(Vector2 worldPoint, const Canvas* canvas = nullptr);
  static Vector2 ScreenToWorld(Vector2 screen, int screenHeight) {
    return {screen.x, screenHeight - screen.y};
  }
  Vector2 ScreenToWorld(Vector2 screen) const { return ScreenToWorld(screen, _screenHeight); }

  // Graphics in draw order (for tests and benchmarks).
  size_t DrawItemCount();
  // True when the last Layout call had nothing to do.
  bool LastLayoutWasIdle() const { return _lastLayoutIdle; }

  // ---- used by nodes and components ----
  void OnComponentLive(Component& component, bool live);
  void OnComponentRemoved(Component& component);
  void QueueDestroy(Node* node);
  void MarkDrawListDirty() { _drawListDirty = true; }
  void MarkLayoutPending() { _layoutPending = true; }

 private:
  struct DrawItem {
    Graphic* graphic;
    CanvasGroup* group;  // nearest fade group above (or on) the node
    RectMask* mask;      // nearest clipping rectangle above the node
  };
  struct Batch {
    Canvas* canvas;
    int order;
    size_t first;  // range in _items
    size_t count;
  };
  void RebuildDrawList();
  // Raycast targets under the point, topmost first: all of them into *all, or (all null) the first.
  Graphic* WalkHits(Vector2 world, const Canvas* only, std::vector<Graphic*>* all);
  void VisitTagged(Node& node, size_t batch, CanvasGroup* group, RectMask* mask, std::vector<size_t>& tags);
  void CleanTree(Node& node, bool& changed);
  void FlushDestroyQueue();

  UiResources _resources;
  int _screenWidth = 1080;
  int _screenHeight = 1920;
  std::vector<std::unique_ptr<Node>> _roots;
  std::vector<Component*> _live;
  std::vector<Component*> _pendingStart;
  std::vector<LayoutController*> _layoutControllers;
  std::vector<Node*> _destroyQueue;
  bool _updating = false;
  bool _liveDirty = false;

  std::vector<Batch> _batches;
  std::vector<DrawItem> _items;
  std::vector<std::pair<size_t, Batch>> _batchBuild;
  std::vector<size_t> _tagScratch;
  std::vector<size_t> _orderScratch;
  std::vector<DrawItem> _sortedItems;
  bool _drawListDirty = true;
  bool _layoutPending = true;
  bool _lastLayoutIdle = false;
};

}  // namespace engine
