#pragma once
// One drum of the slot machine: a circular strip of symbols drawn by five pooled views. The strip
// is laid out five times in a row inside the scrolled content (extended positions 0 to 5n - 1,
// position p at the height -145 p); a spin starts on the fifth copy and scrolls down to the stop
// position in the first, while the views are moved and re-skinned one position at a time. Nothing
// is created during a spin.
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Node.h"
#include "foundation/types/CurrencyType.h"
#include "minigames/slot/MGSlotElement.h"
#include "shell/tabs/DynamicList.h"

class MGSlotDrum : public engine::Component {
 public:
  static constexpr int POOL_SIZE = 5;
  static constexpr float ELEMENT_SIZE = 145.0f;
  // The content's height position that puts extended position 0 in the top row.
  static constexpr float TOP_OFFSET = 43.5f;

  using SpriteGetter = std::function<const engine::Sprite*(CurrencyType)>;
  // A uniform integer in [0, n); the game's shared generator unless a test hands in its own.
  using RandomBelow = std::function<int(int n)>;

  struct Parts {
    engine::Node* viewport = nullptr;
    engine::Node* content = nullptr;
    // The size of a symbol's icon inside its 145-unit cell.
    float iconSize = 120.0f;
  };

  explicit MGSlotDrum(engine::TweenManager& tweens, engine::SignalBus* signalBus = nullptr, RandomBelow random = {});
  ~MGSlotDrum() override;

  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void SetSignalBus(engine::SignalBus* signalBus) { _signalBus = signalBus; }
  void SetRandom(RandomBelow random) {
    if (random) _random = std::move(random);
  }

  void Init(int drumId, const std::vector<CurrencyType>& drumInfo, SpriteGetter getSpriteById);
  // Every view shows its position again.
  void UpdateView();
  // Starts a spin and returns its stop position: wantResult when it is a position of the strip,
  // else a random one. endCallback runs when the drum stops.
  int Spin(std::function<void()> endCallback, int wantResult);
  // The first pooled view that shows the extended position, or none.
  MGSlotElement* GetElement(int index) const;
  // Ends a running spin at once: the content jumps to the stop and the end callback runs.
  void Complete();
  bool IsSpinning() const { return _spinTween.IsActive(); }

  // The recycling step, run at every step of the spin tween.
  void OnScroll();

  int DrumId() const { return _drumId; }
  int SpinResultIndex() const { return _spinResultIndex; }
  const std::vector<CurrencyType>& DrumInfo() const { return _drumInfo; }
  const std::vector<MGSlotElement*>& Elements() const { return _elements; }
  // Views made so far (five after the first Init, and never more).
  int CreatedViews() const { return _createdViews; }
  // The content's height position at the stop s: s × 145 + 43.5.
  static float StopAnchored(int s) { return static_cast<float>(s) * ELEMENT_SIZE + TOP_OFFSET; }
  float StartAnchored() const { return _startAnchored; }

  void Start() override;
  void OnDestroy() override;

 private:
  void CreateViews();
  void PlaceView(MGSlotElement& view, int position);
  void ResetThresholds();
  float ViewportHeight() const;
  void OnPause();
  void OnUnpause();

  engine::TweenManager& _tweens;
  engine::SignalBus* _signalBus = nullptr;
  RandomBelow _random;
  Parts _parts;
  int _drumId = 0;
  std::vector<CurrencyType> _drumInfo;
  SpriteGetter _getSpriteById;
  std::vector<MGSlotElement*> _elements;
  std::vector<engine::Subscription> _viewSubscriptions;
  std::unique_ptr<DynamicList<MGSlotElement>> _dynamicList;
  engine::Tween _spinTween;
  std::function<void()> _endCallback;
  float _startAnchored = 0.0f;
  int _startIndex = 0;
  float _top = 0.0f;
  float _bot = 0.0f;
  int _spinResultIndex = 0;
  int _createdViews = 0;
  engine::Subscription _pause;
  engine::Subscription _unpause;
};
