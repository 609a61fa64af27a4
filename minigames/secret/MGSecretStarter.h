#pragma once
// Where a secret game starts: the fast-open window of a held chest offers it while no own game
// runs; a start opens the game in the mini-games window once the chest window has gone.
#include <memory>

#include "rewards/chests/ChestWindows.h"

class MGSecretManager;
class TweenController;

class MGSecretStarter final : public ISecretChestStarter {
 public:
  MGSecretStarter(MGSecretManager& secret, TweenController* flow) : _secret(secret), _flow(flow) {}
  bool CanOffer(const std::shared_ptr<ChestInfo>& chest) const override;
  Result Start(const std::shared_ptr<ChestInfo>& chest) override;
  void OpenGame() override;

 private:
  MGSecretManager& _secret;
  TweenController* _flow;
};
