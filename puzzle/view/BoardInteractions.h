#pragma once
// What the board renderer asks of the level around it while a shuffle runs: the booster bar's
// controls and the level's input lock. The level controller and the booster bar implement them.
class IBoostersInteractions {
 public:
  virtual ~IBoostersInteractions() = default;
  virtual void SetActiveInteractions(bool active) = 0;
};

class IGameInteractions {
 public:
  virtual ~IGameInteractions() = default;
  // Nested: every Disable is matched by one Enable.
  virtual void DisableInteractions() = 0;
  virtual void EnableInteractions() = 0;
};
