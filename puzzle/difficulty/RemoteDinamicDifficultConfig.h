#pragma once
// DinamicDifficult's keys as the remote configuration gives them (fetched value, local pin or
// built-in default).
#include "puzzle/difficulty/DinamicDifficult.h"

namespace GlobalSettings {

class RemoteDinamicDifficultConfig final : public IDinamicDifficultConfig {
 public:
  int32_t DifficultInit() const override;
  int32_t DifficultDynamicStart() const override;
  float DifficultDeltaUp() const override;
  float DifficultDeltaDown() const override;
};

}  // namespace GlobalSettings
