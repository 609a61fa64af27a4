/*
 * Gives each switch its key string, with a fallback return for a value cast from outside the enum.
 */
#include "foundation/device/DeviceSwitches.h"

std::string_view DeviceSwitches::KeyName(DeviceSwitch which) {
  switch (which) {
    case DeviceSwitch::Sound:
      return "sound_default";
    case DeviceSwitch::Music:
      return "music_default";
    case DeviceSwitch::Vibration:
      return "vibro_default";
  }
  return "";
}
