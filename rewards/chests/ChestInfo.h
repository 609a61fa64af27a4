#pragma once
// One timed chest. The chest record (rewards, colour, opening time, secret-chest state) comes with
// the timed chests; until then a chest is only something the wallet can make and hand on.
class ChestInfo {
 public:
  virtual ~ChestInfo() = default;
};
