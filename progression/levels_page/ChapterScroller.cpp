/*
 * Keeps a small pool of chapter cards around the visible part of a long map. Start builds the pool
 * and listens to the scroll; UpdateView places the content on the player's next level and restarts
 * the list from there. OnScroll then compares the content's position with _top and _bot and moves
 * one card when a limit is crossed. The content's y grows more negative as the map moves to later
 * chapters, so positions and limits are kept positive and negated on use. Parts and the card
 * factory must be set before the first Initialize, which builds the pool just once.
 */
#include "progression/levels_page/ChapterScroller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/tween/Tween.h"
#include "engine/ui/NodeTweens.h"
#include "progression/chapters/ChapterManager.h"
#include "progression/progress/ProgressManager.h"
#include "shell/settings/DevManager.h"

namespace UI::Levels {

void ChapterScroller::Inject(const Windows::DiContainer& container) {
  _chapterManager = container.Resolve<ChapterManager>();
  _progressManager = container.Resolve<ProgressManager>();
}

void ChapterScroller::Start() {
  _subscriptions.push_back(DevManager::OnChapterUnlockedChanged.Subscribe([this](bool) { UpdateView(); }));
  Initialize();
  // UpdatePositions multiplies its distances by this scale, so an UpdateView made before this line
  // works with the value held until then, 1 at first.
  if (_parts._content) _scaleFactor = _parts._content->LocalScale().x;
  if (_parts._scroll)
    _subscriptions.push_back(_parts._scroll->OnValueChanged.Subscribe([this](engine::Vector2 v) { OnScroll(v); }));
}

// The subscriptions and the return tween hold callbacks that capture this, so both are ended here.
void ChapterScroller::OnDestroy() {
  _subscriptions.clear();
  if (_return.IsActive()) _return.Kill();
}

void ChapterScroller::Initialize() {
  // A second pass would add the cards and their subscriptions again.
  if (_dynamicList) return;
  if (_parts._chapterViewFirst) _cards.push_back(_parts._chapterViewFirst);
  engine::Node* parent = _parts._chapterViewFirst ? _parts._chapterViewFirst->GetNode().Parent() : _parts._content;
  // The first card counts towards the pool, so the factory makes three more beside it, or four
  // without it; a null card ends the filling early.
  while (_factory && parent && static_cast<int>(_cards.size()) < POOL_SIZE) {
    ChapterView* card = _factory(*parent);
    if (!card) break;
    _cards.push_back(card);
  }
  for (ChapterView* card : _cards) {
    // The list only announces an index; this handler fills the card and places it. Index 3 goes to
    // y 2955 (3 * 985).
    _subscriptions.push_back(card->OnChangeView.Subscribe([this, card](int index) {
      _lastChapterIndexScrolled = index;
      card->Initialize(index);
      const engine::Vector2 p = card->GetNode().AnchoredPosition();
      card->GetNode().SetAnchoredPosition({p.x, static_cast<float>(index) * CHAPTER_SIZE});
    }));
  }
  _dynamicList = std::make_unique<DynamicList<ChapterView>>(_cards, 20);
}

void ChapterScroller::UpdateView() {
  Initialize();
  // Read before UpdatePositions, which sizes the content by it.
  _fullSizeChapters = _chapterManager ? _chapterManager->GetChapterCount() : 0;
  UpdatePositions();
  if (_parts._scroll) _parts._scroll->StopMovement();
  if (_dynamicList && !_cards.empty()) _dynamicList->Initialize(std::max(0, _chapterStart - 1), _fullSizeChapters);
}

// Worked example with scale 1 and a viewport 1000 high: level 47 lies in chapter 2, block 1, so
// the start is 343 + 1970 - 500 + 171.5 = 1984.5. The last term is half a block, which brings the
// block's middle to the middle of the viewport.
void ChapterScroller::UpdatePositions() {
  const float s = _scaleFactor;
  const int32_t level = _progressManager ? _progressManager->GetNewGameLevel() : 0;
  _chapterStart = level / 20;
  const int block = std::max(0, (level % 20) / 4);
  const float viewport = _parts._viewport ? _parts._viewport->RectSize().y : 0;
  _startPos = s * static_cast<float>(block) * BLOCK_SIZE + s * static_cast<float>(_chapterStart) * CHAPTER_SIZE -
              viewport / 2 + s * 171.5f;
  // Near the first levels the sum can fall below zero (level 0 in that example gives -328.5),
  // which would pull the content past its beginning.
  _startPos = std::max(0.0f, _startPos);
  if (_parts._content) {
    const engine::Vector2 size = _parts._content->SizeDelta();
    _parts._content->SetSizeDelta({size.x, static_cast<float>(_fullSizeChapters) * CHAPTER_SIZE + 30});
    const engine::Vector2 p = _parts._content->AnchoredPosition();
    _parts._content->SetAnchoredPosition({p.x, -_startPos});
  }
  // The limits span two chapters, starting one before the current: chapter 2 at scale 1 gives 985
  // and 2955.
  _bot = s * static_cast<float>(std::max(0, _chapterStart - 1)) * CHAPTER_SIZE;
  _top = _bot + s * 2 * CHAPTER_SIZE;
  _chapterDelta = s * CHAPTER_SIZE;
}

void ChapterScroller::OnScroll(engine::Vector2) {
  if (!_parts._content || !_dynamicList) return;
  // The limits move only when the list reports a shift; otherwise they would drift away from the
  // cards at either end of the map. From limits 985 and 2955, a y of -3000 shifts once and gives
  // 1970 and 3940.
  if (_parts._content->AnchoredPosition().y < -_top && _dynamicList->FromStartToEnd()) {
    _top += _chapterDelta;
    _bot += _chapterDelta;
  }
  if (_parts._content->AnchoredPosition().y > -_bot && _dynamicList->FromEndToStart()) {
    _top -= _chapterDelta;
    _bot -= _chapterDelta;
  }
}

void ChapterScroller::ReturnToStartPos() {
  if (_scrolling || !_parts._content) return;
  // Blocks a second return while one runs; the scroll stays disabled meanwhile so that a drag does
  // not work against the tween.
  _scrolling = true;
  if (_parts._scroll) {
    _parts._scroll->SetEnabled(false);
    _parts._scroll->StopMovement();
  }
  // One OnScroll call moves at most one card each way, and a short tween may have fewer updates
  // than chapters to cross. The distance is replayed on completion: from chapter 7 back to 2 makes
  // five more calls, which change nothing once the position is within the limits.
  const int d = std::abs(_lastChapterIndexScrolled - _chapterStart);
  engine::Node& content = *_parts._content;
  _return = engine::DOAnchorPosY(_tweens, content, -std::max(0.0f, _startPos), ReturnSeconds)
                .SetEase(engine::Ease::InOutCubic)
                .SetTarget(GetNode().Handle())
                .OnUpdate([this] { OnScroll({}); })
                .OnComplete([this, d] {
                  _scrolling = false;
                  if (_parts._scroll) _parts._scroll->SetEnabled(true);
                  for (int i = 0; i < d; ++i) OnScroll({});
                });
}

void ChapterScroller::Dispose() {
  // The cards, the list and the subscriptions are kept, so UpdateView can be called again
  // afterwards.
  for (ChapterView* card : _cards) card->Dispose();
}

}  // namespace UI::Levels
