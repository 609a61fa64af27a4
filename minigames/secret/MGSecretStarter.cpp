/*
 * Answers the chest window's questions about starting a secret game. CanOffer is a light check of
 * the own game's state, while Start relies on the manager's full rules and folds its refusals into
 * two results.
 */
#include "minigames/secret/MGSecretStarter.h"

#include "minigames/hub/MiniGameType.h"
#include "minigames/secret/MGSecretManager.h"
#include "rewards/chests/ChestInfo.h"
#include "shell/flow/TweenController.h"

bool MGSecretStarter::CanOffer(const std::shared_ptr<ChestInfo>& chest) const {
  if (!chest) return false;
  const std::shared_ptr<ChestInfo> mine = _secret.GetMyChest();
  return !mine || !mine->MgSecretInfo || !mine->MgSecretInfo->IsActive();
}

ISecretChestStarter::Result MGSecretStarter::Start(const std::shared_ptr<ChestInfo>& chest) {
  using Refusal = MGSecretManager::StartRefusal;
  const Refusal why = _secret.WhyCannotStartNewGame(chest);
  // NoChest, ChestOpened and ChestTooShort fall through to ChestTime on the next line.
  if (why == Refusal::TooSoon || why == Refusal::GameRunning) return Result::TooSoon;
  if (why != Refusal::None) return Result::ChestTime;
  return _secret.StartNewGame(chest) ? Result::Started : Result::ChestTime;
}

// Without a flow controller this does nothing.
void MGSecretStarter::OpenGame() {
  if (_flow) _flow->LoadMiniGameFromMenu(MiniGameType::Secret, true, false);
}
