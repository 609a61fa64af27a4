#pragma once
// The game's sounds: one clip per effect and two lists of music clips.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSystem.h"

enum class SoundClip : int {
  WinScreen = 0,
  TilePick = 1,
  TileStrikeDestroy = 2,
  LooseScreen = 3,
  BoosterShuffle = 4,
  BoosterUndo = 5,
  BoosterHint = 6,
};

enum class SoundClipMiniGames : int {
  Start = 0,
  Win = 1,
  Fortune_Tick = 2,
  Loto_Open_1 = 3,
  Loto_Open_2 = 4,
  Loto_Open_3 = 5,
  Loto_Shuffle = 6,
  Memo_Bad_Matching = 7,
  Memo_Matching = 8,
  Memo_Open = 9,
  Slots_Loose = 10,
  Slots_Using = 11,
};

struct AudioPack {
  using Clip = engine::AudioClipId;
  Clip WinScreen = 0;
  Clip TilePick = 0;
  Clip TileStrikeDestroy = 0;
  Clip LooseScreen = 0;
  Clip BoosterShuffle = 0;
  Clip BoosterUndo = 0;
  Clip BoosterHint = 0;
  Clip MgStart = 0;
  Clip MgWin = 0;
  Clip MgFortuneTick = 0;
  Clip MgLotoOpen1 = 0;
  Clip MgLotoOpen2 = 0;
  Clip MgLotoOpen3 = 0;
  Clip MgLotoShuffle = 0;
  Clip MgMemoBadMatching = 0;
  Clip MgMemoMatching = 0;
  Clip MgMemoOpen = 0;
  Clip MgSlotsLoose = 0;
  Clip MgSlotsUsing = 0;
  std::vector<Clip> MenuMusic;
  std::vector<Clip> GameMusic;

  // The clip of a value; 0 for a value outside the table.
  Clip Of(SoundClip clip) const;
  Clip Of(SoundClipMiniGames clip) const;

  // "<folder>/<ClipName>.ogg" for every effect, and MenuMusic1.ogg, MenuMusic2.ogg, ... (likewise
  // GameMusic) up to the first missing number. A missing effect stays 0 (plays nothing); the
  // names of what could not be read go to `missing`.
  static AudioPack Load(engine::AudioSystem& audio, const std::string& folder,
                        std::vector<std::string>* missing = nullptr);
  // The built-in sounds: resources/Sounds.
  static std::string DefaultFolder();

  // Every effect clip by its file name, in table order (SoundClip, then SoundClipMiniGames).
  static const std::vector<std::string_view>& EffectNames();
};
