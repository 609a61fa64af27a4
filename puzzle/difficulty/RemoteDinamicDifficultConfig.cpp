/*
 * Answers each difficulty setting by asking the remote configuration at the moment of the call,
 * and keeps no copy, so a changed value reaches DinamicDifficult the next time it reads that
 * setting.
 */
#include "puzzle/difficulty/RemoteDinamicDifficultConfig.h"

#include "remote/config/RemoteConfigManager.h"

namespace GlobalSettings {

int32_t RemoteDinamicDifficultConfig::DifficultInit() const {
  return RemoteConfigManager::GetInt(RemoteKey::difficult_init);
}

int32_t RemoteDinamicDifficultConfig::DifficultDynamicStart() const {
  return RemoteConfigManager::GetInt(RemoteKey::difficult_dynamic_start);
}

float RemoteDinamicDifficultConfig::DifficultDeltaUp() const {
  return RemoteConfigManager::GetFloat(RemoteKey::difficult_delta_up);
}

float RemoteDinamicDifficultConfig::DifficultDeltaDown() const {
  return RemoteConfigManager::GetFloat(RemoteKey::difficult_delta_down);
}

}  // namespace GlobalSettings
