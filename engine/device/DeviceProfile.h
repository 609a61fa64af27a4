#pragma once
// The device the desktop build pretends to be: phone or tablet, screen size and density, safe area,
// status-bar height, Android SDK level, model and language. It stands in for what Android reports
// (display metrics, system calls); chosen by --device=phone|tablet|<file.json> or the ZENDALO_DEVICE
// environment variable, a phone by default.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DeviceKind { Phone, Tablet };

// Insets from the screen's edges, in pixels, where nothing important should be drawn.
struct SafeAreaInsets {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const SafeAreaInsets&, const SafeAreaInsets&) = default;
};

struct DeviceProfile {
  DeviceKind Kind = DeviceKind::Phone;
  int WidthPixels = 1080;  // portrait
  int HeightPixels = 2340;
  float Density = 2.625f;  // pixels per density-independent pixel
  int DensityDPI = 420;
  float ScaledDensity = 2.625f;  // density times the font scale
  float XDPI = 409.4f;
  float YDPI = 409.4f;
  SafeAreaInsets SafeArea{0, 63, 0, 0};
  int StatusBarHeight = 63;  // 24 dp
  int SdkLevel = 33;
  std::string Model = "Zendalo Desktop Phone";
  std::string Language = "en";

  friend bool operator==(const DeviceProfile&, const DeviceProfile&) = default;

  static DeviceProfile Phone();
  static DeviceProfile Tablet();

  bool IsTablet() const { return Kind == DeviceKind::Tablet; }
  double DiagonalInches() const;

  // Keys: "kind" ("phone"/"tablet", the preset the other keys start from), "width", "height",
  // "density", "densityDpi", "scaledDensity", "xdpi", "ydpi", "safeArea" {"left","top","right",
  // "bottom"}, "statusBarHeight", "sdkLevel", "model", "language". Unknown keys are ignored;
  // a value of the wrong type or out of range is an error that names the key.
  static std::optional<DeviceProfile> FromJson(std::string_view text, std::string* error = nullptr);
  static std::optional<DeviceProfile> FromFile(const std::string& path, std::string* error = nullptr);
  std::string ToJson() const;

  // "phone", "tablet" or the path of a JSON file.
  static std::optional<DeviceProfile> FromChoice(std::string_view choice, std::string* error = nullptr);
  // The last --device=... argument, else ZENDALO_DEVICE, else a phone. A bad choice gives a phone
  // and the reason in `error`.
  static DeviceProfile FromArguments(int argc, const char* const* argv, std::string* error = nullptr);

  // The profile of this run, read by the device services; a phone until set. Main thread, at start-up.
  static const DeviceProfile& Current();
  static void SetCurrent(DeviceProfile profile);

  static constexpr size_t MaxFileBytes = 64 * 1024;
};

}  // namespace engine
