#pragma once
// Records shaped like the saved boards (a level's board with one entry per tile) and a small
// object record, used to exercise the data-file reader and writer in tests, benchmarks and fuzzing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/data/files/Serializer.h"

namespace SampleRecords {

struct Place {
  float x = 0;
  float y = 0;
  template <class A>
  void serialize(A& ar) {
    ar(x, y);
  }
  bool operator==(const Place&) const = default;
};

struct CellInfo {
  int32_t Floor = 0;
  int32_t ID = 0;
  SampleRecords::Place Place;
  int32_t Space = 0;
  int32_t Side = 0;
  template <class A>
  void serialize(A& ar) {
    ar(Floor, ID, Place, Space, Side);
  }
  bool operator==(const CellInfo&) const = default;
};

struct LevelProgress {
  bool Valid = false;
  std::vector<CellInfo> CellsHistory;
  int32_t Progress = 0;
  int32_t TypeCount = 0;
  int32_t Seconds3 = 0;
  int32_t Seconds2 = 0;
  float Timer = 0;
  int32_t StarsCount = 0;
  bool EnabledAdditionalCell = false;
  float TimerAnalytics = 0;
  template <class A>
  void serialize(A& ar) {
    ar(Valid, CellsHistory, Progress, TypeCount, Seconds3, Seconds2, Timer, StarsCount, EnabledAdditionalCell,
       TimerAnalytics);
  }
  bool operator==(const LevelProgress&) const = default;
};

// An object record: read and written as std::unique_ptr.
struct Chest {
  std::string Name;
  int64_t OpensAt = 0;
  template <class A>
  void serialize(A& ar) {
    ar(Name, OpensAt);
  }
  bool operator==(const Chest&) const = default;
};

struct ChestList {
  std::vector<Chest> Chests;
  std::vector<std::string> Symbols;
  template <class A>
  void serialize(A& ar) {
    ar(Chests, Symbols);
  }
  bool operator==(const ChestList&) const = default;
};

// A board of n tiles whose fields all follow from `seed`, so a reader can tell a whole record from a mix.
inline LevelProgress MakeBoard(int tiles, int32_t seed) {
  LevelProgress p;
  p.Valid = true;
  p.Progress = seed;
  p.TypeCount = 12;
  p.Seconds3 = 60;
  p.Seconds2 = 120;
  p.Timer = static_cast<float>(seed) * 0.5f;
  p.StarsCount = seed % 97;
  p.EnabledAdditionalCell = seed % 2 == 0;
  p.TimerAnalytics = 1.25f;
  for (int i = 0; i < tiles; ++i) {
    CellInfo c;
    c.Floor = i % 5;
    c.ID = (seed + i) % 40;
    c.Place = {static_cast<float>(i % 9) * 1.5f, static_cast<float>(i / 9) * 2.0f};
    c.Space = (seed + i) % 4;
    c.Side = 0;
    p.CellsHistory.push_back(c);
  }
  return p;
}

}  // namespace SampleRecords

template <>
struct DataFiles::RecordType<SampleRecords::LevelProgress> {
  static constexpr uint32_t Tag = DataFiles::FourCC("LPRG");
  static constexpr uint16_t Schema = 1;
};
template <>
struct DataFiles::RecordType<SampleRecords::ChestList> {
  static constexpr uint32_t Tag = DataFiles::FourCC("CHST");
  static constexpr uint16_t Schema = 1;
};
