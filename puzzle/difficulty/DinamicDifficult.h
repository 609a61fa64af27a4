#pragma once
// How easy freshly dealt levels are: EasyDifficult is the zone count of the id dealer (more
// zones keep a triple's tiles closer together). Wins above a level threshold make dealing
// harder, repeated losses easier. Memory only; reset at every new analytics session.
#include <cstdint>

#include "engine/core/Event.h"

namespace GlobalSettings {

// The remote keys it reads, at every call so fetched values act at once. Wired to the remote
// configuration by the composition root; the defaults are the keys' built-in defaults.
class IDinamicDifficultConfig {
 public:
  virtual ~IDinamicDifficultConfig() = default;
  virtual int32_t DifficultInit() const { return 4; }          // difficult_init
  virtual int32_t DifficultDynamicStart() const { return 8; }  // difficult_dynamic_start
  virtual float DifficultDeltaUp() const { return 0.5f; }      // difficult_delta_up
  virtual float DifficultDeltaDown() const { return 0.75f; }   // difficult_delta_down
};

class DinamicDifficult {
 public:
  explicit DinamicDifficult(const IDinamicDifficultConfig& config);

  // Start-up step: Reset, then Reset again at every new session of the given event.
  void Initialize(engine::Event<>* onNewSession);
  void Reset();
  void GameWin(int32_t level);
  void GameLose(int32_t level);

  float EasyDifficult() const { return _easyDifficult; }
  // Kept at 1 or more; a value that is not finite is ignored.
  void SetEasyDifficult(float value);
  int32_t LoseStreak() const { return _loseStreak; }
  void SetLoseStreak(int32_t value) { _loseStreak = value < 0 ? 0 : value; }

 private:
  float DeltaUp() const;
  float DeltaDown() const;

  const IDinamicDifficultConfig& _config;
  float _easyDifficult = 1.0f;
  int32_t _loseStreak = 0;
  engine::Subscription _sessionSubscription;
};

}  // namespace GlobalSettings
