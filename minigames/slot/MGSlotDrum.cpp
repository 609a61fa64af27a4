/*
 * Turns a strip of symbols by tweening the content's height while a few views are reused for the
 * positions that come into sight. Init lays out the strip and resets the recycling list, and Spin
 * returns to the same start, picks the stop and starts the tween. OnScroll then compares the
 * height with two thresholds and moves views from one end to the other; each moved view signals
 * its new position, and PlaceView gives it the symbol and place. The pause signals hold and resume
 * the tween.
 */
#include "minigames/slot/MGSlotDrum.h"

#include <ranges>
#include <string>

#include "engine/ui/NodeTweens.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/utilities/IEnumerableExtensions.h"

using namespace engine;

MGSlotDrum::MGSlotDrum(TweenManager& tweens, SignalBus* signalBus, RandomBelow random)
    : _tweens(tweens), _signalBus(signalBus), _random(std::move(random)) {
  if (!_random) _random = [](int n) { return IEnumerableExtensions::GetRandom(std::views::iota(0, n)); };
}

MGSlotDrum::~MGSlotDrum() { _spinTween.Kill(false); }

void MGSlotDrum::Start() {
  // The subscriptions are made once with the bus known now; without one, a spin ignores pauses.
  if (!_signalBus) return;
  _pause = _signalBus->Subscribe<ApplicationPause>([this] { OnPause(); });
  _unpause = _signalBus->Subscribe<ApplicationUnpause>([this] { OnUnpause(); });
}

void MGSlotDrum::OnDestroy() {
  _pause = {};
  _unpause = {};
  _spinTween.Kill(false);
}

void MGSlotDrum::OnPause() { _spinTween.Pause(); }
void MGSlotDrum::OnUnpause() { _spinTween.Play(); }

float MGSlotDrum::ViewportHeight() const {
  return _parts.viewport ? _parts.viewport->RectSize().y : 3 * ELEMENT_SIZE;
}

void MGSlotDrum::CreateViews() {
  if (!_parts.content) return;
  const float width = _parts.viewport ? _parts.viewport->RectSize().x : ELEMENT_SIZE;
  for (int i = 0; i < POOL_SIZE; ++i) {
    Node* node = _parts.content->CreateChild("Element" + std::to_string(i));
    node->SetAnchors({0, 1}, {0, 1});
    node->SetPivot({0, 1});
    node->SetSizeDelta({width, ELEMENT_SIZE});
    Node* iconNode = node->CreateChild("Icon");
    iconNode->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    iconNode->SetSizeDelta({_parts.iconSize, _parts.iconSize});
    auto* icon = iconNode->AddComponent<Image>(nullptr);
    icon->SetPreserveAspect(true);
    icon->SetRaycastTarget(false);
    MGSlotElement* view = node->AddComponent<MGSlotElement>(icon);
    _elements.push_back(view);
    // The handler is tied to its own view, so a change of position redraws that view alone.
    _viewSubscriptions.push_back(view->OnChangeView.Subscribe([this, view](int position) { PlaceView(*view, position); }));
    ++_createdViews;
  }
}

void MGSlotDrum::PlaceView(MGSlotElement& view, int position) {
  const int n = static_cast<int>(_drumInfo.size());
  if (n <= 0) return;
  // Extended positions fold back onto the strip: with 20 symbols, position 83 shows symbol 3 and
  // lies at -12035.
  const CurrencyType item = _drumInfo[static_cast<size_t>(((position % n) + n) % n)];
  view.Init(_getSpriteById ? _getSpriteById(item) : nullptr, item);
  Node& node = view.RectTransform();
  node.SetAnchoredPosition({node.AnchoredPosition().x, -ELEMENT_SIZE * static_cast<float>(position)});
}

// The thresholds are the heights at which a view has to change ends. With the fallback viewport of
// 435, both begin at the start height plus 145, since 5 × 145 - 435 - 145 = 145.
void MGSlotDrum::ResetThresholds() {
  _bot = _startAnchored + ELEMENT_SIZE;
  _top = _startAnchored + (POOL_SIZE * ELEMENT_SIZE - ViewportHeight() - ELEMENT_SIZE);
}

void MGSlotDrum::Init(int drumId, const std::vector<CurrencyType>& drumInfo, SpriteGetter getSpriteById) {
  _spinTween.Kill(false);
  _drumInfo = drumInfo;
  _drumId = drumId;
  _getSpriteById = std::move(getSpriteById);
  // Later calls reuse the views, so a new strip adds no nodes or subscriptions.
  if (_elements.empty()) CreateViews();
  const int n = static_cast<int>(_drumInfo.size());
  _startIndex = 4 * n;
  // With 20 symbols the start index is 80 and the height 43.5 + 80 × 145 = 11643.5.
  _startAnchored = TOP_OFFSET + static_cast<float>(4 * n) * ELEMENT_SIZE;
  if (_parts.content) {
    _parts.content->SetSizeDelta({_parts.content->SizeDelta().x, POOL_SIZE * ELEMENT_SIZE * static_cast<float>(n)});
    _parts.content->SetAnchoredPosition({_parts.content->AnchoredPosition().x, _startAnchored});
  }
  _dynamicList = std::make_unique<DynamicList<MGSlotElement>>(_elements, POOL_SIZE * n);
  _dynamicList->Initialize(_startIndex, 0);
  ResetThresholds();
}

void MGSlotDrum::UpdateView() {
  if (_dynamicList) _dynamicList->UpdateViews();
}

int MGSlotDrum::Spin(std::function<void()> endCallback, int wantResult) {
  _spinTween.Kill(false);
  const int n = static_cast<int>(_drumInfo.size());
  // A drum that cannot turn still reports its end, from inside this call, so a caller counting the
  // ends must be ready before calling.
  if (n <= 0 || !_parts.content || !_dynamicList) {
    _spinResultIndex = 0;
    if (endCallback) endCallback();
    return 0;
  }
  _parts.content->SetAnchoredPosition({_parts.content->AnchoredPosition().x, _startAnchored});
  _dynamicList->Initialize(_startIndex, 0);
  ResetThresholds();
  int s = wantResult >= 0 && wantResult < n ? wantResult : _random(n);
  // Brings a generator's out-of-range answer back onto the strip: with 20 symbols, -3 becomes 17.
  if (s < 0 || s >= n) s = ((s % n) + n) % n;
  _spinResultIndex = s;
  _endCallback = std::move(endCallback);
  // The time depends on the drum's id alone, 2, 3 and 4 s for drums 0, 1 and 2, so they stop in
  // turn. With 20 symbols and stop 5, the height runs from 11643.5 down to 768.5.
  _spinTween = DOAnchorPosY(_tweens, *_parts.content, StopAnchored(s), static_cast<float>(_drumId + 2))
                   .SetEase(Ease::OutFlash)
                   .OnUpdate([this] { OnScroll(); })
                   .OnComplete([this] {
                     // The views are brought to the final height before the callback, which may
                     // look up the symbols at the stop.
                     OnScroll();
                     if (_endCallback) _endCallback();
                   });
  return s;
}

MGSlotElement* MGSlotDrum::GetElement(int index) const {
  for (MGSlotElement* view : _elements) {
    if (view->CurrentIndex() == index) return view;
  }
  return nullptr;
}

void MGSlotDrum::Complete() {
  if (_spinTween.IsActive()) _spinTween.Complete(true);
}

void MGSlotDrum::OnScroll() {
  if (!_parts.content || !_dynamicList) return;
  const float y = _parts.content->AnchoredPosition().y;
  // Loops are needed because one step can cross many cells, above all when Complete jumps to the
  // stop. Both thresholds move by one cell per view to keep their distance, and a loop also ends
  // when the list refuses to move further.
  while (y > _top && _dynamicList->FromStartToEnd()) {
    _top += ELEMENT_SIZE;
    _bot += ELEMENT_SIZE;
  }
  while (y < _bot && _dynamicList->FromEndToStart()) {
    _top -= ELEMENT_SIZE;
    _bot -= ELEMENT_SIZE;
  }
}
