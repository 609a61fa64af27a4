#pragma once
// The secret-chest service. So far it offers what a timed chest's own secret game needs of it:
// the item interface that every home-screen secret-chest card reads, and the picture of the
// player's own chest. Until the secret chest lands there is no mini-games configuration, so the
// player's chest has no picture.
#include "engine/core/DateTime.h"

namespace engine {
struct Sprite;
}

class MGSecretManager {
 public:
  // What a home-screen secret-chest card shows: the player's own game or a friend's.
  class IItemInfo {
   public:
    virtual ~IItemInfo() = default;
    virtual int Id() const = 0;
    virtual bool IsMine() const = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsMaximized() const = 0;
    virtual void SetIsMaximized(bool value) = 0;
    // Negative once the game is over.
    virtual engine::TimeSpan DeltaLeft() const = 0;
    virtual engine::TimeSpan DeltaTotal() const = 0;
    // Null when there is no picture.
    virtual const engine::Sprite* GetIcon() const = 0;
  };

  // The chest icon of the mini-games configuration; none yet.
  static const engine::Sprite* GetMyChestIcon() { return nullptr; }
};
