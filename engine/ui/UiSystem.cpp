/*
 * Owns the root nodes of the UI and drives them through a frame: starts and updates of components,
 * layout, drawing and, at the end, queued destruction. Components report when they go live or are
 * removed, which keeps the raw pointer lists for updates and layout in step with the trees.
 * Drawing and raycasts share one flat list of graphics, grouped in batches by canvas and rebuilt
 * on demand after _drawListDirty is set. Rendering walks that list forwards and hit tests walk it
 * backwards, so what is drawn last is hit first.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MainThread.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

UiSystem::UiSystem(UiResources resources) : _resources(resources) {
  _live.reserve(256);
  _items.reserve(256);
}

UiSystem::~UiSystem() {
  Clear();
}

// The queue goes first, as it points at nodes about to be destroyed. Each root leaves _roots
// before it is destroyed, so code run by its teardown does not find it there, and a root added
// meanwhile is taken by the same loop.
void UiSystem::Clear() {
  _destroyQueue.clear();
  while (!_roots.empty()) {
    std::unique_ptr<Node> root = std::move(_roots.back());
    _roots.pop_back();
    root.reset();
  }
  _live.clear();
  _pendingStart.clear();
  _layoutControllers.clear();
  _items.clear();
  _batches.clear();
  _drawListDirty = true;
}

void UiSystem::SetScreenSize(int width, int height) {
  // A size without area is ignored and the last good one stays in force.
  if (width <= 0 || height <= 0) return;
  _screenWidth = width;
  _screenHeight = height;
  for (auto& root : _roots)
    if (auto* canvas = root->GetComponent<Canvas>()) canvas->ApplyScreen(width, height);
  _layoutPending = true;
}

Node* UiSystem::CreateRoot(std::string name) {
  return AddRoot(std::make_unique<Node>(std::move(name)));
}

// Takes ownership and returns the raw pointer, or null for null. The node joins _roots before it
// learns its system and becomes active, so code run by those steps can already find it among the
// roots.
Node* UiSystem::AddRoot(std::unique_ptr<Node> node) {
  if (!node) return nullptr;
  Node* raw = node.get();
  _roots.push_back(std::move(node));
  raw->SetSystemRecursive(this);
  raw->UpdateActiveInHierarchy(true);
  raw->MarkDirty();
  if (auto* canvas = raw->GetComponent<Canvas>()) canvas->ApplyScreen(_screenWidth, _screenHeight);
  _drawListDirty = true;
  _layoutPending = true;
  return raw;
}

// Hands ownership to the caller. A node that is not a root gives null and changes nothing.
std::unique_ptr<Node> UiSystem::TakeRoot(Node* node) {
  auto it = std::find_if(_roots.begin(), _roots.end(),
                         [node](const std::unique_ptr<Node>& r) { return r.get() == node; });
  if (it == _roots.end()) return nullptr;
  std::unique_ptr<Node> out = std::move(*it);
  _roots.erase(it);
  _drawListDirty = true;
  return out;
}

int UiSystem::RootIndex(const Node* node) const {
  for (size_t i = 0; i < _roots.size(); ++i)
    if (_roots[i].get() == node) return static_cast<int>(i);
  return -1;
}

void UiSystem::SetRootIndex(Node* node, int index) {
  const int current = RootIndex(node);
  if (current < 0) return;
  // The target is a place in the list after the node has been taken out: moving A to 2 in A, B, C
  // gives B, C, A. Among canvases with equal sorting order, a later root is drawn on top.
  const int target = std::clamp(index, 0, static_cast<int>(_roots.size()) - 1);
  std::unique_ptr<Node> n = std::move(_roots[current]);
  _roots.erase(_roots.begin() + current);
  _roots.insert(_roots.begin() + target, std::move(n));
  _drawListDirty = true;
}

// ---- components ----

void UiSystem::OnComponentLive(Component& c, bool live) {
  if (live) {
    // The flag keeps a component from being listed twice without a search through _live.
    if (!c._inUpdateList) {
      c._inUpdateList = true;
      _live.push_back(&c);
    }
    // A component that goes off and on before its Start may be queued twice; Update skips the
    // second entry because _started is set by then.
    if (!c._started) _pendingStart.push_back(&c);
    if (auto* lc = dynamic_cast<LayoutController*>(&c)) {
      if (std::find(_layoutControllers.begin(), _layoutControllers.end(), lc) == _layoutControllers.end())
        _layoutControllers.push_back(lc);
    }
  } else if (c._inUpdateList) {
    c._inUpdateList = false;
    auto it = std::find(_live.begin(), _live.end(), &c);
    // The slot is emptied, not erased, because Update may be walking the list by index and a shift
    // would make it skip a component. Update sweeps the empty slots when its loop is done.
    if (it != _live.end()) *it = nullptr;
    _liveDirty = true;
  }
}

// Drops the pointers held in the component lists before the component goes away. Its place among
// the pending starts is emptied for the same reason as in _live: a Start may remove another
// component while that list is being walked.
void UiSystem::OnComponentRemoved(Component& c) {
  OnComponentLive(c, false);
  std::replace(_pendingStart.begin(), _pendingStart.end(), &c, static_cast<Component*>(nullptr));
  if (auto* lc = dynamic_cast<LayoutController*>(&c)) std::erase(_layoutControllers, lc);
  _drawListDirty = true;
}

void UiSystem::Update(float deltaTime) {
  ZENDALO_ASSERT_MAIN_THREAD();
  _updating = true;
  // Start runs before the first Update; starts may add components, which start next frame.
  if (!_pendingStart.empty()) {
    const size_t count = _pendingStart.size();
    // The second bound covers a list that gets shorter while starts run.
    for (size_t i = 0; i < count && i < _pendingStart.size(); ++i) {
      Component* c = _pendingStart[i];
      // An entry that is no longer live is passed over and leaves the list below; OnComponentLive
      // queues it again when it comes back.
      if (!c || c->_started || !c->_live) continue;
      c->_started = true;
      c->Start();
    }
    // Removes the entries just handled. If three were pending and one Start added a fourth, the
    // first three go and the fourth waits for the next frame.
    _pendingStart.erase(_pendingStart.begin(),
                        _pendingStart.begin() + static_cast<long>(std::min(count, _pendingStart.size())));
    std::erase(_pendingStart, nullptr);
  }
  // The count is fixed before the loop, so components that go live during an update are appended
  // behind it and wait a frame. Indexes are used because such an append may move the list's
  // storage.
  const size_t count = _live.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = _live[i];
    if (c && c->_live && c->_started) c->Update(deltaTime);
  }
  _updating = false;
  if (_liveDirty) {
    std::erase(_live, nullptr);
    _liveDirty = false;
  }
}

// Just notes the node; it stays in the tree, and its pointer stays usable, until EndFrame.
void UiSystem::QueueDestroy(Node* node) {
  _destroyQueue.push_back(node);
}

void UiSystem::FlushDestroyQueue() {
  // Works from the back and tests the queue afresh each time, so nodes queued while others are
  // being destroyed go in the same flush.
  while (!_destroyQueue.empty()) {
    Node* node = _destroyQueue.back();
    _destroyQueue.pop_back();
    // A node inside a subtree that already went is gone with it; look it up from the roots.
    bool alive = false;
    for (auto& root : _roots) {
      if (root.get() == node || node->IsChildOf(root.get())) {
        alive = true;
        break;
      }
    }
    if (!alive) continue;
    // Queued nodes inside this one go with it: drop them now, while they can still be asked.
    std::erase_if(_destroyQueue, [node](Node* queued) { return queued == node || queued->IsChildOf(node); });
    // A child is released by its parent and a root by this system. Either way the node is
    // destroyed at the reset.
    if (node->Parent()) {
      std::unique_ptr<Node> owned = node->Detach(true);
      owned.reset();
    } else {
      std::unique_ptr<Node> owned = TakeRoot(node);
      owned.reset();
    }
  }
}

void UiSystem::EndFrame() {
  FlushDestroyQueue();
}

// ---- layout ----

void UiSystem::CleanTree(Node& node, bool& changed) {
  // An inactive node ends the walk for its whole subtree, which keeps its dirty flags until it is
  // active again. Parents are cleaned before their children.
  if (!node._activeInHierarchy) return;
  if (node._dirty) node.Clean();
  const Vector2 size = node._rect.size();
  if (size != node._lastReportedSize) {
    // A negative width marks a size not reported so far. The first size is just recorded; later
    // changes are told to the node's live components and mark the parent's layout controllers
    // dirty, since a child's size can affect how its siblings are arranged.
    const bool first = node._lastReportedSize.x < 0;
    node._lastReportedSize = size;
    if (!first) {
      changed = true;
      for (auto& c : node._components)
        if (c->_live) c->OnRectTransformDimensionsChange();
      if (node._parent)
        for (auto& c : node._parent->_components)
          if (auto* lc = dynamic_cast<LayoutController*>(c.get()); lc && c->_live) lc->SetDirty();
    }
  }
  for (auto& child : node._children) CleanTree(*child, changed);
}

void UiSystem::Layout() {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!_layoutPending) {
    _lastLayoutIdle = true;
    return;
  }
  _lastLayoutIdle = false;
  // A pass may ask for layout again, for instance when a new size affects a parent. The limit of
  // four stops controllers that keep undoing each other from holding up the frame; a request still
  // open after that is dropped below.
  for (int pass = 0; pass < 4 && _layoutPending; ++pass) {
    _layoutPending = false;
    // Fitters first (deepest first), then groups from the top down.
    for (int phase = 0; phase < 2; ++phase) {
      for (LayoutController* lc : _layoutControllers) {
        if (lc->Phase() != phase || !lc->_dirty || !lc->IsActiveAndEnabled()) continue;
        // Cleared before the call, so a controller marked dirty during its own ApplyLayout keeps
        // the mark for a later pass.
        lc->_dirty = false;
        lc->ApplyLayout();
      }
    }
    bool changed = false;
    for (auto& root : _roots) CleanTree(*root, changed);
    (void)changed;
  }
  _layoutPending = false;
}

// ---- draw list ----

void UiSystem::VisitTagged(Node& node, size_t batch, CanvasGroup* group, RectMask* mask,
                           std::vector<size_t>& tags) {
  if (!node._activeInHierarchy || node._destroying) return;
  if (auto* canvas = node.GetComponent<Canvas>()) {
    if (!canvas->Enabled()) return;
    // A nested canvas without its own sorting adds its graphics to the batch around it.
    if (canvas->IsRootCanvas() || canvas->OverrideSorting()) {
      // The first and count fields stay 0 until RebuildDrawList has put the items in order.
      _batchBuild.push_back({_batchBuild.size(), Batch{canvas, canvas->SortingOrder(), 0, 0}});
      batch = _batchBuild.size() - 1;
    }
  }
  if (auto* g = node.GetComponent<CanvasGroup>(); g && g->Enabled()) group = g;
  // The largest size_t means no canvas lies above: such graphics are left out, but the children
  // are still visited, as one of them may hold a canvas.
  if (batch != static_cast<size_t>(-1)) {
    for (auto& c : node._components) {
      auto* graphic = dynamic_cast<Graphic*>(c.get());
      if (graphic && graphic->Enabled()) {
        _items.push_back(DrawItem{graphic, group, mask});
        tags.push_back(batch);
      }
    }
  }
  // A mask applies to the node's children and not to its own graphics. An inner mask or group
  // replaces the outer one in the items below it.
  RectMask* childMask = mask;
  if (auto* m = node.GetComponent<RectMask>(); m && m->Enabled()) childMask = m;
  for (auto& child : node._children) VisitTagged(*child, batch, group, childMask, tags);
}

void UiSystem::RebuildDrawList() {
  // Walk once, tagging items by batch, then order batches by sorting order (stable).
  _items.clear();
  _batchBuild.clear();
  // Runs parallel to _items: tags[i] is the batch of item i.
  std::vector<size_t>& tags = _tagScratch;
  tags.clear();
  for (auto& root : _roots) {
    VisitTagged(*root, static_cast<size_t>(-1), nullptr, nullptr, tags);
  }
  // Stable order of batches.
  std::vector<size_t>& order = _orderScratch;
  order.resize(_batchBuild.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stability keeps tree order among equals: sorting orders 0, 5, 0 give batches 0, 2, 1.
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return _batchBuild[a].second.order < _batchBuild[b].second.order;
  });
  _sortedItems.clear();
  _batches.clear();
  // Goes through the items once per batch, which keeps their tree order within it. The cost grows
  // with items times batches, but is paid just on a rebuild.
  for (size_t bi : order) {
    Batch b = _batchBuild[bi].second;
    b.first = _sortedItems.size();
    for (size_t i = 0; i < _items.size(); ++i)
      if (tags[i] == bi) _sortedItems.push_back(_items[i]);
    b.count = _sortedItems.size() - b.first;
    _batches.push_back(b);
  }
  _items.swap(_sortedItems);
  _drawListDirty = false;
}

size_t UiSystem::DrawItemCount() {
  if (_drawListDirty) RebuildDrawList();
  return _items.size();
}

void UiSystem::Render(Renderer& renderer) {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (_drawListDirty) RebuildDrawList();
  DrawContext ctx{renderer, _screenHeight};
  RectMask* currentMask = nullptr;
  SDL_Rect clip{};
  renderer.SetClip(nullptr);
  // What lies under the topmost picture that covers the whole screen opaquely is never seen (a
  // full-screen window over the level): drawing starts there. On a software renderer a
  // full-screen picture costs milliseconds.
  size_t firstBatch = 0, firstItem = _batches.empty() ? 0 : _batches[0].first;
  bool covered = false;
  // Searches from the top down. Items under a mask are passed over, since the clip may cut them
  // short of the screen's edges.
  for (size_t bi = _batches.size(); bi-- > 0 && !covered;) {
    const Batch& b = _batches[bi];
    for (size_t i = b.first + b.count; i-- > b.first;) {
      const DrawItem& item = _items[i];
      if (item.mask) continue;
      const float alpha = item.group ? item.group->EffectiveAlpha() : 1.0f;
      if (item.graphic->HidesScreen(static_cast<float>(_screenWidth), static_cast<float>(_screenHeight), alpha)) {
        firstBatch = bi;
        firstItem = i;
        covered = true;
        break;
      }
    }
  }
  for (size_t bi = firstBatch; bi < _batches.size(); ++bi) {
    const Batch& b = _batches[bi];
    // The covering picture itself is the first one drawn; later batches start at their own first
    // item.
    for (size_t i = bi == firstBatch ? firstItem : b.first; i < b.first + b.count; ++i) {
      const DrawItem& item = _items[i];
      // The clip is set again just when the mask differs from that of the item before. The context
      // points at clip, so that variable has to outlive the loop.
      if (item.mask != currentMask) {
        currentMask = item.mask;
        if (currentMask) {
          const Rect r = currentMask->WorldClip();
          // World y runs up and SDL's runs down, so the top edge is the screen height less yMax:
          // 1080 and 1000 give 80.
          clip = SDL_Rect{static_cast<int>(std::floor(r.xMin())),
                          static_cast<int>(std::floor(_screenHeight - r.yMax())),
                          static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
          renderer.SetClip(&clip);
          ctx.clip = &clip;
        } else {
          renderer.SetClip(nullptr);
          ctx.clip = nullptr;
        }
      }
      ctx.alpha = item.group ? item.group->EffectiveAlpha() : 1.0f;
      if (ctx.alpha <= 0) continue;
      item.graphic->Draw(ctx);
    }
  }
  // Leaves no clip behind for whatever draws next.
  renderer.SetClip(nullptr);
}

// ---- raycasts ----

Graphic* UiSystem::WalkHits(Vector2 world, const Canvas* only, std::vector<Graphic*>* all) {
  if (_drawListDirty) RebuildDrawList();
  // Batches and items are walked in reverse draw order, so the first hit is the topmost one.
  for (size_t bi = _batches.size(); bi-- > 0;) {
    const Batch& b = _batches[bi];
    if (only && b.canvas != only) continue;
    for (size_t i = b.first + b.count; i-- > b.first;) {
      const DrawItem& item = _items[i];
      Graphic* g = item.graphic;
      if (!g->RaycastTarget() || !g->IsActiveAndEnabled()) continue;
      // A group that lets rays through hides the target; its alpha does not matter.
      if (item.group && !item.group->EffectiveBlocksRaycasts()) continue;
      if (item.mask && !item.mask->Contains(world)) continue;
      if (!g->IsRaycastLocationValid(world)) continue;
      // Without a list to fill, the walk ends at the first hit; with one, it gathers every hit and
      // returns null.
      if (!all) return g;
      all->push_back(g);
    }
  }
  return nullptr;
}

// The hits come topmost first, and what out held before is discarded.
void UiSystem::RaycastAll(Vector2 world, std::vector<Graphic*>& out, const Canvas* only) {
  out.clear();
  WalkHits(world, only, &out);
}

Graphic* UiSystem::Raycast(Vector2 world, const Canvas* only) { return WalkHits(world, only, nullptr); }

}  // namespace engine
