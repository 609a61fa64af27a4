#pragma once
// The interstitial placement rules, read from the remote JSON "ads_inter_placements":
//   { "timers": { "<id>": { "delay": 35, "start_type": 0 } },
//     "placements": { "<placement name>": { "disable": true, "timer": "<id>" } } }
// A placement without a rule follows the main timer (ad_inter_delay seconds since it was last
// restarted, expired at start); a disabled one is never ready; one whose timer names a timer of
// the map follows that timer. Times are local; "never restarted" and "finished from the start"
// are kept as no time at all, so no date sum can overflow.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"

namespace Ads {

class AdsTimer {
 public:
  enum class StartType : uint8_t { Min = 0, Now = 1 };

  int DelaySeconds = 0;
  StartType HowToStart = StartType::Min;

  // Now: running from this moment; Min (and any other start type): finished at once.
  void Initialize();
  void Reset();
  bool IsFinished() const;
  // Takes over the other timer's end.
  void UpdateTimerFromOld(const AdsTimer& adsTimer) { _endWaiting = adsTimer._endWaiting; }
  // None while finished since the start.
  const std::optional<engine::DateTime>& EndWaiting() const { return _endWaiting; }

 private:
  std::optional<engine::DateTime> _endWaiting;
};

struct AdsPlacement {
  bool IsDisabled = false;
  std::string TimerId;  // may be empty
};

class AdsRules {
 public:
  static constexpr int64_t DisabledDelay = 2147483647;

  void Initialize();
  bool IsPlacementReady(std::string_view placement) const;
  bool IsPlacementActive(std::string_view placement) const;
  // Seconds: the placement's timer delay, ad_inter_delay, or DisabledDelay for a disabled one.
  int64_t GetPlacementDelay(std::string_view placement) const;
  void ResetTimer(std::string_view placement);
  // On the new rules: keeps the old main timer and the end of every timer both have.
  void UpdateTimersFromOld(const AdsRules& oldRules);
  bool IsRuleForPlacements(std::string_view placement) const;
  bool IsMainTimerTimeout() const;

  const std::optional<std::map<std::string, AdsTimer, std::less<>>>& Timers() const { return _adsTimers; }
  const std::optional<std::map<std::string, AdsPlacement, std::less<>>>& Placements() const {
    return _adsPlacements;
  }
  const std::vector<std::string>& TimersKeys() const { return _timersKeys; }
  const std::optional<engine::DateTime>& MainTimerEnd() const { return _mainTimerEnd; }
  AdsTimer* FindTimer(std::string_view id);

 private:
  friend void from_json(const nlohmann::json& json, AdsRules& rules);
  const AdsPlacement* Rule(std::string_view placement) const;
  const AdsTimer* TimerOf(const AdsPlacement& rule) const;

  std::optional<std::map<std::string, AdsTimer, std::less<>>> _adsTimers;
  std::optional<std::map<std::string, AdsPlacement, std::less<>>> _adsPlacements;
  std::vector<std::string> _timersKeys;
  std::optional<engine::DateTime> _mainTimerEnd;  // none: never restarted (expired)
};

// The JSON reader. Wrong types throw (the remote read then falls back to the built-in rules).
void from_json(const nlohmann::json& json, AdsTimer& timer);
void from_json(const nlohmann::json& json, AdsPlacement& placement);
void from_json(const nlohmann::json& json, AdsRules& rules);

}  // namespace Ads
