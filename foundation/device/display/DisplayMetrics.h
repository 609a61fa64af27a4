#pragma once
// The screen's density and size, read once at start-up (a container start step) and kept in static
// properties; 0 until read. On the desktop "Android" is the current activity's device profile, so
// the banner area sized from the density is not 0 there.
class DisplayMetrics {
 public:
  virtual ~DisplayMetrics() = default;

  // Base form: Density 1, DensityDPI the screen's dpi as the platform reports it (0 when unknown).
  virtual void Initialize();

  static float Density() { return _density; }
  static int DensityDPI() { return _densityDpi; }
  static int HeightPixels() { return _heightPixels; }
  static int WidthPixels() { return _widthPixels; }
  static float ScaledDensity() { return _scaledDensity; }
  static float XDPI() { return _xdpi; }
  static float YDPI() { return _ydpi; }

  // Everything back to 0 (tests).
  static void Reset();

 protected:
  static inline float _density = 0;
  static inline int _densityDpi = 0;
  static inline int _heightPixels = 0;
  static inline int _widthPixels = 0;
  static inline float _scaledDensity = 0;
  static inline float _xdpi = 0;
  static inline float _ydpi = 0;
};

// Copies the seven values from the current activity (nothing without one) and logs each.
class DisplayMetricsAndroid final : public DisplayMetrics {
 public:
  void Initialize() override;
};

// Only on iPhone; elsewhere it does nothing.
class DisplayMetricsIOS final : public DisplayMetrics {
 public:
  void Initialize() override;
};
