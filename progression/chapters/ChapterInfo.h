#pragma once
// One chapter of twenty levels as the chapter database delivers it: rewards for the whole chapter
// and for each of its five blocks of four levels, the level id and time of each level, the
// addresses of its theme pictures and its name by language. Each chapter is also a server record
// of its own ("chapters/chapters/{index}"), through which a chapter missing from the database is
// asked for and the chapters around the player are refreshed.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <cereal/types/map.hpp>
#include <cereal/types/string.hpp>

#include "foundation/data/files/Serializer.h"
#include "foundation/types/CurrencyType.h"
#include "remote/server/AInfoFromServer.h"

class ChapterManager;

class ChapterInfo final : public Server::AInfoFromServer {
 public:
  struct Reward {
    int32_t _currencyId = 0;  // JSON "id", a CurrencyType value
    int32_t Count = 0;        // JSON "count"
    Reward() = default;
    Reward(CurrencyType type, int32_t count) : _currencyId(static_cast<int32_t>(type)), Count(count) {}
    CurrencyType GetCurrencyType() const { return static_cast<CurrencyType>(_currencyId); }
    bool operator==(const Reward&) const = default;
    template <class A>
    void serialize(A& ar) {
      ar(_currencyId, Count);
    }
  };
  struct LevelInfo {
    int32_t Id = -1;    // JSON "id"; negative: the progress store hands out the id
    int32_t Time = -1;  // JSON "t", the level record's LevelTime; negative keeps the record's
    bool operator==(const LevelInfo&) const = default;
    template <class A>
    void serialize(A& ar) {
      ar(Id, Time);
    }
  };
  struct Block {
    ChapterInfo::Reward Reward;                 // JSON "reward"
    std::map<int32_t, LevelInfo> Levels;        // JSON "levels", by position in the block 0..3
    template <class A>
    void serialize(A& ar) {
      ar(Reward, Levels);
    }
  };
  struct LocalizedChapter {
    std::string Name;  // JSON "name"
    template <class A>
    void serialize(A& ar) {
      ar(Name);
    }
  };
  using Handler = std::function<void(ChapterInfo&)>;

  std::map<int32_t, Reward> Rewards;  // JSON "rewards": the keys only order them
  std::map<int32_t, Block> Blocks;    // JSON "blocks", by block index 0..4
  std::string BgUrl;                  // JSON "bg"
  std::string PreviewUrl;             // JSON "icon"
  int32_t ChapterIndex = -1;          // not stored: set by Init

  // Index, record name "chapters/chapters/{id}", manager link and the update handler.
  void Init(int32_t id, ChapterManager* chapterManager, Handler onUpdated);
  std::string DbUrl() const override { return _dbUrl; }
  // Takes over the newer copy's rewards, blocks, names and addresses (whole maps).
  void MergeInternal(Server::AInfoFromServer* newData) override;
  // The base event, then the update handler, then the one-time handlers (which are then dropped).
  void InvokeOnUpdated() override;
  void AddOnChapterUpdatedOnce(Handler handler) { _onChapterUpdatedOnce.push_back(std::move(handler)); }

  // The entry of a position in the chapter 0..19; none outside it or when the data lack it.
  std::optional<LevelInfo> GetLevelInfo(int32_t levelInChapter) const;
  // The name in the current language, else in English, else the "levels_chapter" text (or
  // "Chapter {n}") with the chapter's number.
  std::string GetName() const;
  bool IsHaveTranslations() const { return !_translations.empty(); }
  bool IsHavePreview() const { return !PreviewUrl.empty(); }
  bool IsHaveBg() const { return !BgUrl.empty(); }
  const std::map<std::string, LocalizedChapter>& Translations() const { return _translations; }
  void SetTranslations(std::map<std::string, LocalizedChapter> translations) { _translations = std::move(translations); }

  // The server's or the resource's form of one chapter (with or without "meta"). Map names must be
  // decimal numbers (else the whole document is refused); numbers must be whole and in range; an
  // address that is no text is taken as none.
  void ReadJson(const nlohmann::json& doc);

  template <class A>
  void serialize(A& ar) {
    SerializeBase(ar);
    ar(Rewards, Blocks, BgUrl, PreviewUrl, _translations);
  }

 private:
  std::string _dbUrl;
  ChapterManager* _chapterManager = nullptr;
  Handler _onUpdated;
  std::vector<Handler> _onChapterUpdatedOnce;
  std::map<std::string, LocalizedChapter> _translations;  // JSON "localization", by language code
};

template <>
struct DataFiles::RecordType<ChapterInfo> {
  static constexpr uint32_t Tag = DataFiles::FourCC("CHPT");
  static constexpr uint16_t Schema = 1;
};
