#pragma once
// What the touch tracker asks the board: the tile view that owns a touched hit area.
namespace engine {
class Graphic;
}

template <class TItem>
class ITouchItemGetter {
 public:
  virtual ~ITouchItemGetter() = default;
  // Null for a null hit area or one that belongs to no item.
  virtual TItem* GetItemByCollider(const engine::Graphic* col) const = 0;
};
