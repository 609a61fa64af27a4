#pragma once
// Every chapter the game knows, by chapter index: the chapter database ("chapters"), cached as
// "Chapters.dat". A newer server copy is merged chapter by chapter; OnChanged lists the chapters
// that changed.
#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Event.h"
#include "progression/chapters/ChapterInfo.h"

class ChaptersContainer final : public Server::AInfoFromServer {
 public:
  using Map = std::map<int32_t, std::unique_ptr<ChapterInfo>>;
  using Changed = std::map<int32_t, ChapterInfo*>;
  // A cache file listing more chapters than this is damaged.
  static constexpr uint32_t MaxChapters = 10000;

  std::string DbUrl() const override { return "chapters"; }
  void MergeInternal(Server::AInfoFromServer* newData) override;

  // Inits every chapter with its index, the manager and the container's change handler.
  void Init(ChapterManager* chapterManager);
  ChapterInfo* Get(int32_t index) const;
  const Map& Chapters() const { return _chapters; }
  // An absent index is added and initialised (true); a present chapter as new or newer stays
  // (false); otherwise the present one takes the new data (true).
  bool MergeChapterInfo(int32_t id, std::unique_ptr<ChapterInfo> chapterInfo);
  // The same for a copy's content, leaving the copy to its owner: a present one takes it over.
  bool MergeChapterInfo(int32_t id, ChapterInfo& chapterInfo);
  std::unique_ptr<ChapterInfo> Remove(int32_t id);

  void ReadJson(const nlohmann::json& doc);

  template <class A>
  void save(A& ar) const {
    SaveBase(ar);
    ar(static_cast<uint32_t>(_chapters.size()));
    for (const auto& [index, chapter] : _chapters) {
      ar(index);
      ar(*chapter);
    }
  }
  template <class A>
  void load(A& ar) {
    LoadBase(ar);
    uint32_t count = 0;
    ar(count);
    if (count > MaxChapters) throw cereal::Exception("too many chapters");
    Map chapters;
    for (uint32_t i = 0; i < count; ++i) {
      int32_t index = 0;
      ar(index);
      if (index < 0) throw cereal::Exception("negative chapter index");
      auto chapter = std::make_unique<ChapterInfo>();
      ar(*chapter);
      chapters[index] = std::move(chapter);
    }
    _chapters = std::move(chapters);
  }

  // The chapters that the last server merge changed; raised only when one did.
  engine::Event<const Changed&> OnChanged;

 private:
  void OnChapterChanged(ChapterInfo& chapterInfo);
  template <class A>
  void SaveBase(A& ar) const {
    const_cast<ChaptersContainer*>(this)->SerializeBase(ar);
  }
  template <class A>
  void LoadBase(A& ar) {
    SerializeBase(ar);
  }

  Map _chapters;
  ChapterManager* _chapterManager = nullptr;
};

template <>
struct DataFiles::RecordType<ChaptersContainer> {
  static constexpr uint32_t Tag = DataFiles::FourCC("CHPS");
  static constexpr uint16_t Schema = 1;
};
