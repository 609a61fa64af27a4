#pragma once
// When the offer pack is due at an interstitial request point: after offer_pack_delay counted
// points, then every offer_pack_interval-th one (0 or less: never, and nothing is counted). The
// counters are stored settings and survive restarts; the first only grows, the second returns to 0
// each time the offer is due.
namespace Shop {

class OfferPackRule {
 public:
  static constexpr const char* InterDelayedKey = "in_app_fullscreen_shown_inter_delayed";
  static constexpr const char* InterIntervalKey = "in_app_fullscreen_shown_inter_interval";
  static constexpr const char* ShownCountKey = "in_app_fullscreen_shown_count";

  // With changeCounters this request point is counted.
  static bool IsTimeForOfferPack(bool changeCounters);
};

}  // namespace Shop
