#pragma once
// The chapter map's scrolling: four recycled chapter cards over a content as tall as every
// chapter, positioned on the block of the next level, shifting one card at a time as the map
// scrolls, and a return to that start position.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Node.h"
#include "engine/ui/ScrollView.h"
#include "progression/levels_page/ChapterView.h"
#include "shell/tabs/DynamicList.h"
#include "shell/windows/DiContainer.h"

class ChapterManager;
class ProgressManager;

namespace UI::Levels {

class ChapterScroller : public engine::Component, public Windows::IInjectable {
 public:
  static constexpr int MAX_CHAPTERS_IN_VIEW = 3;
  static constexpr int POOL_SIZE = 4;
  static constexpr float CHAPTER_SIZE = 985;
  static constexpr float BLOCK_SIZE = 343;
  static constexpr float ReturnSeconds = 0.3f;

  // Makes one more card like the first (the scene gives it copies of the card's template).
  using CardFactory = std::function<ChapterView*(engine::Node& parent)>;

  struct Parts {
    ChapterView* _chapterViewFirst = nullptr;
    engine::Node* _viewport = nullptr;
    engine::Node* _content = nullptr;
    engine::ScrollRect* _scroll = nullptr;
  };
  explicit ChapterScroller(engine::TweenManager& tweens) : _tweens(tweens) {}
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void SetCardFactory(CardFactory factory) { _factory = std::move(factory); }
  void Inject(const Windows::DiContainer& container) override;
  void SetServices(ChapterManager* chapters, ProgressManager* progress) {
    _chapterManager = chapters;
    _progressManager = progress;
  }

  void Initialize();
  void UpdateView();
  void UpdatePositions();
  void OnScroll(engine::Vector2 value);
  void ReturnToStartPos();
  void Dispose();

  void Start() override;
  void OnDestroy() override;

  // Shared by every scroller, as the cards' layout is.
  static inline float _scaleFactor = 1;
  static inline float _chapterDelta = 2900;

  // For tests and the developer view.
  float StartPos() const { return _startPos; }
  float Top() const { return _top; }
  float Bot() const { return _bot; }
  int ChapterStart() const { return _chapterStart; }
  int LastChapterIndexScrolled() const { return _lastChapterIndexScrolled; }
  bool Scrolling() const { return _scrolling; }
  const std::vector<ChapterView*>& Cards() const { return _cards; }
  DynamicList<ChapterView>* List() const { return _dynamicList.get(); }

 private:
  engine::TweenManager& _tweens;
  Parts _parts;
  CardFactory _factory;
  ChapterManager* _chapterManager = nullptr;
  ProgressManager* _progressManager = nullptr;
  std::vector<ChapterView*> _cards;
  std::unique_ptr<DynamicList<ChapterView>> _dynamicList;
  std::vector<engine::Subscription> _subscriptions;
  int _fullSizeChapters = 0;
  int _chapterStart = 0;
  int _lastChapterIndexScrolled = 0;
  float _startPos = 0;
  float _top = 0;
  float _bot = 0;
  bool _scrolling = false;
  engine::Tween _return;
};

}  // namespace UI::Levels
