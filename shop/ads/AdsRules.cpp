/*
 * Reads the ad placement rules from JSON and answers whether a placement may show an ad now and
 * how long its delay is. Parsing only fills the maps; Initialize or UpdateTimersFromOld must
 * follow, since they start the timers, and the latter also carries over the ends kept by the
 * previous rules. Queries go from a placement's rule to its timer and fall back to the main timer.
 * ResetTimer takes the same path, so it restarts the timer that the queries look at.
 */
#include "shop/ads/AdsRules.h"

#include <limits>
#include <stdexcept>

#include "remote/config/RemoteConfigManager.h"

namespace Ads {
namespace {

using nlohmann::json;

// An explicit null counts as absent, so in both cases the readers below leave the field's default
// in place.
const json* Member(const json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void Bad(const std::string& what) {
  throw std::invalid_argument("ads_inter_placements: " + what);
}

int64_t MainDelay() {
  return RemoteConfigManager::GetInt(RemoteKey::ad_inter_delay);
}

}  // namespace

void from_json(const json& j, AdsTimer& timer) {
  if (!j.is_object()) Bad("a timer must be an object");
  if (const json* delay = Member(j, "delay")) {
    if (!delay->is_number_integer()) Bad("\"delay\" must be a whole number");
    const int64_t v = delay->get<int64_t>();
    // The value stays in 64 bits until this check, so 3000000000 throws here instead of wrapping
    // in the cast. A negative delay passes and gives a timer that is finished as soon as it is
    // reset.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      Bad("\"delay\" is out of range");
    timer.DelaySeconds = static_cast<int>(v);
  }
  if (const json* start = Member(j, "start_type")) {
    if (!start->is_number_integer()) Bad("\"start_type\" must be a whole number");
    const int64_t v = start->get<int64_t>();
    // This is the range of the uint8_t behind StartType. A number without an enumerator, such as
    // 7, is accepted, and Initialize then treats it like Min.
    if (v < 0 || v > 255) Bad("\"start_type\" is out of range");
    timer.HowToStart = static_cast<AdsTimer::StartType>(v);
  }
}

void from_json(const json& j, AdsPlacement& placement) {
  if (!j.is_object()) Bad("a placement rule must be an object");
  if (const json* disable = Member(j, "disable")) {
    if (!disable->is_boolean()) Bad("\"disable\" must be true or false");
    placement.IsDisabled = disable->get<bool>();
  }
  if (const json* timer = Member(j, "timer")) {
    if (!timer->is_string()) Bad("\"timer\" must be a text");
    placement.TimerId = timer->get<std::string>();
  }
}

void from_json(const json& j, AdsRules& rules) {
  if (!j.is_object()) Bad("the rules must be an object");
  if (const json* timers = Member(j, "timers")) {
    if (!timers->is_object()) Bad("\"timers\" must be an object");
    // An entry that fails throws out of the loop, so the target may be left half filled and should
    // be dropped by whoever catches the exception.
    auto& map = rules._adsTimers.emplace();
    for (auto it = timers->begin(); it != timers->end(); ++it) map[it.key()] = it->get<AdsTimer>();
  }
  if (const json* placements = Member(j, "placements")) {
    if (!placements->is_object()) Bad("\"placements\" must be an object");
    auto& map = rules._adsPlacements.emplace();
    for (auto it = placements->begin(); it != placements->end(); ++it)
      map[it.key()] = it->get<AdsPlacement>();
  }
}

// ---- AdsTimer ----

void AdsTimer::Initialize() {
  if (HowToStart == StartType::Now) {
    Reset();
  } else {
    _endWaiting.reset();
  }
}

void AdsTimer::Reset() {
  _endWaiting = engine::DateTime::Now().AddSeconds(DelaySeconds);
}

bool AdsTimer::IsFinished() const {
  return !_endWaiting || engine::DateTime::Now() >= *_endWaiting;
}

// ---- AdsRules ----

void AdsRules::Initialize() {
  // Cleared first, so that a repeated call does not list the same id twice.
  _timersKeys.clear();
  if (!_adsTimers) return;
  for (auto& [id, timer] : *_adsTimers) {
    _timersKeys.push_back(id);
    timer.Initialize();
  }
}

const AdsPlacement* AdsRules::Rule(std::string_view placement) const {
  if (!_adsPlacements) return nullptr;
  auto it = _adsPlacements->find(placement);
  return it == _adsPlacements->end() ? nullptr : &it->second;
}

const AdsTimer* AdsRules::TimerOf(const AdsPlacement& rule) const {
  // Null for an empty or unknown id tells the callers to use the main timer instead.
  if (rule.TimerId.empty() || !_adsTimers) return nullptr;
  auto it = _adsTimers->find(rule.TimerId);
  return it == _adsTimers->end() ? nullptr : &it->second;
}

AdsTimer* AdsRules::FindTimer(std::string_view id) {
  if (!_adsTimers) return nullptr;
  auto it = _adsTimers->find(id);
  return it == _adsTimers->end() ? nullptr : &it->second;
}

bool AdsRules::IsRuleForPlacements(std::string_view placement) const {
  return Rule(placement) != nullptr;
}

bool AdsRules::IsMainTimerTimeout() const {
  if (!_mainTimerEnd) return true;
  // Despite its name, _mainTimerEnd holds the moment of the last restart. With a delay of 35, 20
  // seconds after it gives false and 40 seconds gives true. The delay is read at each call, so a
  // changed remote value also applies to a wait already running.
  return (engine::DateTime::Now() - *_mainTimerEnd).TotalSeconds() >= static_cast<double>(MainDelay());
}

bool AdsRules::IsPlacementReady(std::string_view placement) const {
  const AdsPlacement* rule = Rule(placement);
  if (!rule) return IsMainTimerTimeout();
  if (rule->IsDisabled) return false;
  if (const AdsTimer* timer = TimerOf(*rule)) return timer->IsFinished();
  return IsMainTimerTimeout();
}

bool AdsRules::IsPlacementActive(std::string_view placement) const {
  const AdsPlacement* rule = Rule(placement);
  return !rule || !rule->IsDisabled;
}

int64_t AdsRules::GetPlacementDelay(std::string_view placement) const {
  const AdsPlacement* rule = Rule(placement);
  if (!rule) return MainDelay();
  if (rule->IsDisabled) return DisabledDelay;
  if (const AdsTimer* timer = TimerOf(*rule)) return timer->DelaySeconds;
  return MainDelay();
}

void AdsRules::ResetTimer(std::string_view placement) {
  const AdsPlacement* rule = Rule(placement);
  if (rule) {
    // An empty id is refused here just as in TimerOf, so both choose the same timer.
    if (AdsTimer* timer = FindTimer(rule->TimerId); timer && !rule->TimerId.empty()) {
      timer->Reset();
      return;
    }
  }
  _mainTimerEnd = engine::DateTime::Now();
}

void AdsRules::UpdateTimersFromOld(const AdsRules& oldRules) {
  _mainTimerEnd = oldRules._mainTimerEnd;
  // Must run before the loop, because it would overwrite the ends copied there. A timer known to
  // both sets keeps its old end even if its delay has changed; the new delay counts from the next
  // Reset.
  Initialize();
  if (!_adsTimers || !oldRules._adsTimers) return;
  for (auto& [id, timer] : *_adsTimers) {
    auto old = oldRules._adsTimers->find(id);
    if (old != oldRules._adsTimers->end()) timer.UpdateTimerFromOld(old->second);
  }
}

}  // namespace Ads
