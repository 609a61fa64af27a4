#pragma once
// The states the wrapper reports; the name is the text sent to analytics.
namespace MopubWrapperPackage {

enum class AdState : int {
  unknown = 0,  // nothing loaded yet, or the ad kind is switched off
  success = 1,  // a video is loaded and can be shown
  no_fill = 2,  // no video is loaded
  expired = 3,  // the loaded video expired
  waiting_start_delay = 4,
  waiting_interval = 5,
  no_internet = 6,  // a video is loaded but the device is offline
  delay = 7,
};

inline const char* ToString(AdState state) {
  switch (state) {
    case AdState::unknown:
      return "unknown";
    case AdState::success:
      return "success";
    case AdState::no_fill:
      return "no_fill";
    case AdState::expired:
      return "expired";
    case AdState::waiting_start_delay:
      return "waiting_start_delay";
    case AdState::waiting_interval:
      return "waiting_interval";
    case AdState::no_internet:
      return "no_internet";
    case AdState::delay:
      return "delay";
  }
  return "unknown";
}

}  // namespace MopubWrapperPackage
