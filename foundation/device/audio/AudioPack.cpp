/*
 * Turns sound names into clip ids and looks them up by enum value. One table pairs each effect
 * name with the pack member that holds its clip, and its order serves both loading and the two
 * lookups. Load fills the effects from that table, then collects numbered music files into two
 * lists.
 */
#include "foundation/device/audio/AudioPack.h"

#include <array>

namespace {
using Member = engine::AudioClipId AudioPack::*;

// A pointer to member lets one loop fill every field and lets a lookup read a field by index.
struct Entry {
  std::string_view name;
  Member member;
};

// SoundClip values first, then SoundClipMiniGames, each in value order.
constexpr std::array<Entry, 19> kEffects = {{
    {"WinScreen", &AudioPack::WinScreen},
    {"TilePick", &AudioPack::TilePick},
    {"TileStrikeDestroy", &AudioPack::TileStrikeDestroy},
    {"LooseScreen", &AudioPack::LooseScreen},
    {"BoosterShuffle", &AudioPack::BoosterShuffle},
    {"BoosterUndo", &AudioPack::BoosterUndo},
    {"BoosterHint", &AudioPack::BoosterHint},
    {"MgStart", &AudioPack::MgStart},
    {"MgWin", &AudioPack::MgWin},
    {"MgFortuneTick", &AudioPack::MgFortuneTick},
    {"MgLotoOpen1", &AudioPack::MgLotoOpen1},
    {"MgLotoOpen2", &AudioPack::MgLotoOpen2},
    {"MgLotoOpen3", &AudioPack::MgLotoOpen3},
    {"MgLotoShuffle", &AudioPack::MgLotoShuffle},
    {"MgMemoBadMatching", &AudioPack::MgMemoBadMatching},
    {"MgMemoMatching", &AudioPack::MgMemoMatching},
    {"MgMemoOpen", &AudioPack::MgMemoOpen},
    {"MgSlotsLoose", &AudioPack::MgSlotsLoose},
    {"MgSlotsUsing", &AudioPack::MgSlotsUsing},
}};
// The two counts must add up to the table size, 7 + 12 = 19. A new effect needs its entry at the
// right position, its group's count and the array size changed together.
constexpr int kSoundClipCount = 7;
constexpr int kMiniGameCount = 12;
constexpr int kMaxMusicClips = 32;
}  // namespace

AudioPack::Clip AudioPack::Of(SoundClip clip) const {
  const int index = static_cast<int>(clip);
  // A value outside the enum gives 0, the same id that Load treats as a missing clip.
  if (index < 0 || index >= kSoundClipCount) return 0;
  return this->*kEffects[static_cast<size_t>(index)].member;
}

AudioPack::Clip AudioPack::Of(SoundClipMiniGames clip) const {
  const int index = static_cast<int>(clip);
  if (index < 0 || index >= kMiniGameCount) return 0;
  // Mini-game entries follow the first seven: value 0 reads entry 7, MgStart, and value 11 reads
  // entry 18, MgSlotsUsing.
  return this->*kEffects[static_cast<size_t>(kSoundClipCount + index)].member;
}

AudioPack AudioPack::Load(engine::AudioSystem& audio, const std::string& folder,
                          std::vector<std::string>* missing) {
  AudioPack pack;
  auto load = [&](std::string_view name) {
    const engine::AudioClipId clip = audio.Clip(folder + "/" + std::string(name) + ".ogg");
    // The bare name is reported, without folder or extension; the member then holds 0.
    if (clip == 0 && missing) missing->emplace_back(name);
    return clip;
  };
  for (const Entry& entry : kEffects) pack.*entry.member = load(entry.name);
  auto loadList = [&](const char* stem, std::vector<Clip>& list) {
    // Numbering starts at 1 and stops at the first gap: with files 1, 2 and 4 present, only 1 and
    // 2 are loaded.
    for (int i = 1; i <= kMaxMusicClips; ++i) {
      const engine::AudioClipId clip = audio.Clip(folder + "/" + stem + std::to_string(i) + ".ogg");
      if (clip == 0) break;
      list.push_back(clip);
    }
    // Running out of numbers is the normal end of a list, so only an empty one is reported, under
    // its first name, such as MenuMusic1.
    if (list.empty() && missing) missing->emplace_back(std::string(stem) + "1");
  };
  loadList("MenuMusic", pack.MenuMusic);
  loadList("GameMusic", pack.GameMusic);
  return pack;
}

std::string AudioPack::DefaultFolder() {
  return std::string(ZENDALO_RESOURCES_DIR) + "/Sounds";
}

const std::vector<std::string_view>& AudioPack::EffectNames() {
  // Built once, on the first call; the views point at string literals and stay valid for the whole
  // run.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all;
    for (const Entry& entry : kEffects) all.push_back(entry.name);
    return all;
  }();
  return names;
}
