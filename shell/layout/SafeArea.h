#pragma once
// Keeping parts of the screen clear of the status bar, the notch and the gesture bar. A safe-area
// component converts the offsets that Screen measured at start-up (pixels) into the units of its
// canvas and moves, grows or insets its rectangle by them, one frame after it first runs. The
// canvas root's CanvasListener gives every registered area (and every banner area) one more
// application when the canvas changes size.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/ui/Component.h"
#include "engine/ui/Node.h"

class CanvasListener;

// What safe areas and banner areas share: one frame after the component first runs it finds the
// canvas root (the nearest canvas scaler above, unless set) and the nearest listener above,
// registers with it and applies itself; it unregisters when destroyed.
class ACanvasArea : public engine::Component {
 public:
  // The canvas root whose height defines the canvas units; found when not set.
  engine::Node* rootTransform = nullptr;

  void Start() override;
  void Update(float deltaTime) override;
  void OnDestroy() override;
  CanvasListener* Listener() const { return _canvasListener; }

 protected:
  ACanvasArea() = default;
  // Screen pixels per canvas unit; none without a root or with a root or screen that has no height.
  std::optional<float> PixelsPerUnit() const;
  virtual void AddTo(CanvasListener& listener) = 0;
  virtual void RemoveFrom(CanvasListener& listener) = 0;
  virtual void ApplyArea() = 0;

  CanvasListener* _canvasListener = nullptr;

 private:
  engine::LifetimeHandle _listenerAlive;
  int _waitFrames = -1;  // frames until the first application; -1 when done or not started
};

class ASafeArea : public ACanvasArea {
 public:
  // The offsets in canvas units; nothing without a root.
  void UpdateSafeArea();
  virtual void ApplySafeArea(float bottom, float top) = 0;

 protected:
  ASafeArea() = default;
  void AddTo(CanvasListener& listener) override;
  void RemoveFrom(CanvasListener& listener) override;
  void ApplyArea() override { UpdateSafeArea(); }
};

// Grows the height of its size delta by the top (isTop) or the bottom offset.
class SafeAreaHeight : public ASafeArea {
 public:
  explicit SafeAreaHeight(bool top = true) : isTop(top) {}
  bool isTop;
  // The height it had at its first application plus the offset, however often it is applied.
  void ApplySafeArea(float bottom, float top) override;

 private:
  std::optional<float> _baseHeight;
};

// Lowers its anchored position by the top offset (isTop) or raises it by the bottom one.
class SafeAreaOffset : public ASafeArea {
 public:
  explicit SafeAreaOffset(bool top = false) : isTop(top) {}
  bool isTop;
  // The position it had at its first application moved by the offset, however often it is applied.
  void ApplySafeArea(float bottom, float top) override;

 private:
  std::optional<float> _baseY;
};

// Insets its rectangle: (0, bottom) below and (0, top) above, or both by the larger with useMax.
class SafeAreaResizer : public ASafeArea {
 public:
  explicit SafeAreaResizer(bool max = false) : useMax(max) {}
  bool useMax;
  void ApplySafeArea(float bottom, float top) override;
};

// The banner areas of the ad policy derive from this: the banner's height, in canvas units, is
// applied to the area (0 while there is no banner).
class ABannerArea : public ACanvasArea {
 public:
  void UpdateBannerArea();
  virtual void ApplyBannerArea(float bottom) = 0;
  // Where the banner's height in screen pixels comes from; none: no banner, 0.
  static void SetBannerHeightSource(std::function<float()> pixels) {
    BannerHeightSource() = std::move(pixels);
  }

 protected:
  ABannerArea() = default;
  void AddTo(CanvasListener& listener) override;
  void RemoveFrom(CanvasListener& listener) override;
  void ApplyArea() override { UpdateBannerArea(); }

 private:
  static std::function<float()>& BannerHeightSource();
};

// On a canvas root: when the root changes size, every registered banner area and then every
// registered safe area is applied once more, and the registrations are dropped.
class CanvasListener : public engine::Component {
 public:
  void Add(ABannerArea* item) { _aBannerAreas.push_back(item); }
  void Add(ASafeArea* item) { _aSafeAreas.push_back(item); }
  void Remove(ABannerArea* item);
  void Remove(ASafeArea* item);
  size_t BannerAreaCount() const { return _aBannerAreas.size(); }
  size_t SafeAreaCount() const { return _aSafeAreas.size(); }

  void OnRectTransformDimensionsChange() override;

 private:
  std::vector<ABannerArea*> _aBannerAreas;
  std::vector<ASafeArea*> _aSafeAreas;
};
