#pragma once
#include <cstdint>

// How the stars of a level are earned; compared as an unsigned byte everywhere.
enum class StarsType : uint8_t {
  MatchingWithoutTimer = 0,
  SimpleTimer = 1,
  MatchingWithTimer = 2,
  None = 128,
};

// MatchingWithoutTimer or SimpleTimer: the modes whose combo a pick without a triple breaks.
inline bool IsPlainComboMode(StarsType type) { return static_cast<uint8_t>(type) <= 1; }

// The star mode from a remote integer: an unknown value is None (no stars, combo never fed).
inline StarsType StarsTypeFromInt(int32_t value) {
  switch (value) {
    case 0: return StarsType::MatchingWithoutTimer;
    case 1: return StarsType::SimpleTimer;
    case 2: return StarsType::MatchingWithTimer;
    default: return StarsType::None;
  }
}
