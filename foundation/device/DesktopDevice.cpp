/*
 * Sets up the desktop side of the device in a fixed order: the profile becomes current, the
 * activity is built from it, then the vibrator and the sound output are connected. Attach later
 * ties the activity to the main-thread queue, and LoadSounds fills a pack through the audio
 * system.
 */
#include "foundation/device/DesktopDevice.h"

#include "foundation/logging/DDebug.h"

namespace {
engine::DeviceProfile MadeCurrent(engine::DeviceProfile profile) {
  engine::DeviceProfile::SetCurrent(profile);
  return profile;
}
}  // namespace

// MadeCurrent runs inside the initializer, so the profile is already current when the activity's
// constructor starts.
DesktopDevice::DesktopDevice(engine::DeviceProfile profile, bool openAudio)
    : _activity(MadeCurrent(std::move(profile))) {
  _activity.SetVibrator(&_vibrator);
  if (openAudio && !_mixer.Open()) DDebug::LogWarning("[Audio] no sound output; the game runs silent");
}

void DesktopDevice::Attach(engine::MainThreadDispatcher& dispatcher, SDL_Window* window) {
  // The executor holds the dispatcher by reference, so the dispatcher must outlive every action
  // the activity sends.
  _activity.SetUiThreadExecutor(
      [&dispatcher](AndroidActivity::Action action) { dispatcher.Invoke(std::move(action)); });
  if (window) _activity.SetWindow(window);
}

AudioPack DesktopDevice::LoadSounds() {
  std::vector<std::string> missing;
  AudioPack pack = AudioPack::Load(_audio, AudioPack::DefaultFolder(), &missing);
  // Without an open output the missing names are dropped unlogged; the pack is returned either
  // way.
  if (HasSound()) {
    for (const std::string& name : missing) DDebug::LogWarning("[Audio] missing sound " + name);
  }
  return pack;
}
