#pragma once
// Music and sound effects of the whole game, reached through static operations. Three sources:
// overlapping one-shot effects, a single-sound source that plays one longer sound at a time and
// can be faded out (the win jingle, every mini-game sound), and looped background music faded in
// and out. The sound and music switches are the player's settings (DeviceSwitches).
//
// The static operations act on the first AudioManager made; before it exists (and after it ends)
// they do nothing, and Play answers an empty sequence. Main thread only.
#include <functional>
#include <list>
#include <memory>
#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Lifetime.h"
#include "engine/tween/TweenManager.h"
#include "foundation/device/audio/AudioPack.h"

class AudioManager {
 public:
  static constexpr float MusicVolume = 0.7f;
  static constexpr float MusicFadeSeconds = 0.2f;
  static constexpr float OneSoundVolume = 0.7f;
  static constexpr float HideSoundSeconds = 1.0f;

  // `random(n)` picks a music clip in [0, n); a seeded engine by default. The audio system and the
  // tween manager must outlive the manager.
  AudioManager(engine::AudioSystem& audio, engine::TweenManager& tweens, AudioPack pack,
               std::function<size_t(size_t)> random = {});
  ~AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  static AudioManager* Instance() { return _instance; }

  // --- static operations ---
  // The switches from the stored settings; called at start-up before the music starts.
  static void Initialize();
  static bool SoundsEnabled();
  static void SoundsEnabled(bool value);
  static bool MusicEnabled() { return _musicEnabled; }
  static void MusicEnabled(bool value);
  // Sets the switch and always stores it.
  static void SetSoundsEnabled(bool value);
  // Sets and stores the switch only when it changes.
  static void SetMusicEnabled(bool active);
  // Once per run; later calls do nothing.
  static void StartPlayBackgroundMusic();
  static void PlayMenuMusic();
  static void PlayGameMusic();
  static void PlayLastGameMusic();
  static void StopAllBackgroundMusic();
  // The returned sequence lasts as long as the sound; callers join it to wait for the sound.
  // A value outside the tables throws std::out_of_range naming "clip".
  static engine::Sequence Play(SoundClip clip, float pitch = 1.0f);
  static engine::Sequence Play(SoundClipMiniGames clip);
  static engine::Tween HideSoundSource();
  static void UpdateMusic();

  // --- instance operations ---
  engine::Sequence PlaySound(SoundClip clip, float pitch);
  engine::Sequence PlaySound(SoundClipMiniGames clip);
  engine::Sequence PlayOneShotNative(engine::AudioClipId clip, float pitch);
  engine::Sequence PlaySoundNativeSource(engine::AudioClipId clip);
  engine::Tween HideAndStopSource(float duration);
  void PlayBackgroundMusic();
  void StopBackgroundMusic();
  void SetMusicNative(bool value);

  // The platform's pause notification: pause the music and silence it; on return, fade it in
  // again when music is on and had been started.
  void OnApplicationPause(bool paused);
  [[nodiscard]] engine::Subscription ListenTo(engine::AppLifecycle& lifecycle);

  // --- for tests and tools ---
  engine::AudioSource& SoundsSource() { return *_sourceSounds; }
  engine::AudioSource& OneSoundSource() { return *_sourceOneSound; }
  engine::AudioSource& MusicSource() { return *_sourceBackgroundMusic; }
  // The three sources plus the temporary ones made for pitched one-shots.
  size_t SourceCount() const { return 3 + _temporarySources.size(); }
  engine::AudioClipId CurrentGameBgClip() const { return _currentGameBgClip; }
  const AudioPack& Pack() const { return _audioPack; }
  static bool MusicPlaying() { return _musicPlaying; }
  // Back to the state of a fresh process (tests).
  static void ResetStatics();

 private:
  void PickMusic(const std::vector<engine::AudioClipId>& list, bool avoidCurrentGameClip);
  void RemoveTemporarySource(const engine::AudioSource* source);

  engine::AudioSystem& _audio;
  engine::TweenManager& _tweens;
  AudioPack _audioPack;
  std::function<size_t(size_t)> _random;
  std::unique_ptr<engine::AudioSource> _sourceSounds;
  std::unique_ptr<engine::AudioSource> _sourceOneSound;
  std::unique_ptr<engine::AudioSource> _sourceBackgroundMusic;
  std::list<std::unique_ptr<engine::AudioSource>> _temporarySources;
  engine::AudioClipId _currentGameBgClip = 0;
  engine::Tween _hideAndStopTween;
  engine::Tween _fadingMusicTween;
  engine::Lifetime _lifetime;  // tweens and sequences die with the manager

  static inline AudioManager* _instance = nullptr;
  static inline bool _musicEnabled = false;
  static inline bool _musicPlaying = false;
};
