#pragma once
// The desktop's stand-ins for the phone, made once by the app before the services start: the
// current activity (from the device profile), its vibrator, and the sound output with its clips.
// The game's own device services (AudioManager, StatusBarAndroid, DisplayMetricsAndroid,
// ScreenCaptureManager, AnrCatcher) are built on top by the composition root.
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/device/DeviceProfile.h"
#include "foundation/device/audio/AudioPack.h"
#include "sdk/android/AndroidActivity.h"
#include "sdk/android/AndroidVibrator.h"

class DesktopDevice {
 public:
  // Makes the profile current and the activity the current one; opens the sound output when asked
  // (a machine without one runs silent).
  explicit DesktopDevice(engine::DeviceProfile profile, bool openAudio = true);
  DesktopDevice(const DesktopDevice&) = delete;
  DesktopDevice& operator=(const DesktopDevice&) = delete;

  // The UI thread of the activity is the game's main thread: actions go through its queue.
  void Attach(engine::MainThreadDispatcher& dispatcher, SDL_Window* window = nullptr);

  AndroidActivity& Activity() { return _activity; }
  engine::AudioSystem& Audio() { return _audio; }
  bool HasSound() const { return _mixer.IsOpen(); }
  // The built-in sounds (missing files are logged and play nothing).
  AudioPack LoadSounds();

 private:
  DesktopVibrator _vibrator;
  AndroidActivity _activity;
  engine::SdlMixerAudioDevice _mixer;
  engine::AudioSystem _audio{_mixer};
};
