/*
 * Builds a device description from a preset, a JSON text or file, or the command line and
 * environment, and holds the one in use for this run. FromArguments picks a choice, FromChoice
 * turns it into a preset or a file path, and FromFile passes the contents to FromJson. JSON values
 * are laid over a preset, so a file needs to list only what differs. Failures travel back as an
 * empty optional plus a message, until FromArguments replaces them with the phone preset.
 */
#include "engine/device/DeviceProfile.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

// Returns false so that a reader can report and fail in one statement; the message is dropped when
// the caller passed no error string.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// A missing key succeeds and leaves `out` untouched, which is how preset values survive. On
// failure `out` is unchanged too.
bool ReadInt(const Json& json, const char* key, int low, int high, int& out, std::string* error) {
  auto it = json.find(key);
  if (it == json.end()) return true;
  if (!it->is_number_integer()) return Fail(error, std::string("\"") + key + "\" must be a whole number");
  // Read as 64 bits and range-checked before narrowing, so a value such as 4294967296 is rejected
  // instead of wrapping to 0.
  const int64_t value = it->get<int64_t>();
  if (value < low || value > high) {
    return Fail(error, std::string("\"") + key + "\" must be between " + std::to_string(low) + " and " +
                           std::to_string(high));
  }
  out = static_cast<int>(value);
  return true;
}

bool ReadFloat(const Json& json, const char* key, float low, float high, float& out, std::string* error) {
  auto it = json.find(key);
  if (it == json.end()) return true;
  if (!it->is_number()) return Fail(error, std::string("\"") + key + "\" must be a number");
  const double value = it->get<double>();
  // Written as a negated "inside" test because a NaN fails both comparisons and is thereby
  // rejected.
  if (!(value >= low && value <= high)) {
    return Fail(error, std::string("\"") + key + "\" must be between " + std::to_string(low) + " and " +
                           std::to_string(high));
  }
  out = static_cast<float>(value);
  return true;
}

bool ReadText(const Json& json, const char* key, size_t maxLength, std::string& out, std::string* error) {
  auto it = json.find(key);
  if (it == json.end()) return true;
  if (!it->is_string()) return Fail(error, std::string("\"") + key + "\" must be a text");
  const std::string& value = it->get_ref<const std::string&>();
  // The limit counts bytes, not characters, so text outside ASCII reaches it sooner.
  if (value.size() > maxLength) return Fail(error, std::string("\"") + key + "\" is too long");
  out = value;
  return true;
}

// A function-local static is built on first use, so the profile is ready even if another static
// initializer asks for it.
DeviceProfile& CurrentStorage() {
  static DeviceProfile current = DeviceProfile::Phone();
  return current;
}

}  // namespace

DeviceProfile DeviceProfile::Phone() {
  return DeviceProfile{};
}

DeviceProfile DeviceProfile::Tablet() {
  DeviceProfile p;
  p.Kind = DeviceKind::Tablet;
  p.WidthPixels = 1600;
  p.HeightPixels = 2560;
  p.Density = 2.0f;
  p.DensityDPI = 320;
  p.ScaledDensity = 2.0f;
  p.XDPI = 276.0f;
  p.YDPI = 276.0f;
  p.StatusBarHeight = 48;
  p.SafeArea = SafeAreaInsets{0, 48, 0, 0};
  p.Model = "Zendalo Desktop Tablet";
  return p;
}

double DeviceProfile::DiagonalInches() const {
  if (XDPI <= 0 || YDPI <= 0) return 0;
  // Each axis uses its own pixels per inch. For the phone preset, 1080 / 409.4 is about 2.64 and
  // 2340 / 409.4 about 5.72, giving a diagonal of about 6.3 inches.
  const double w = WidthPixels / static_cast<double>(XDPI);
  const double h = HeightPixels / static_cast<double>(YDPI);
  return std::sqrt(w * w + h * h);
}

std::optional<DeviceProfile> DeviceProfile::FromJson(std::string_view text, std::string* error) {
  if (text.size() > MaxFileBytes) {
    Fail(error, "device profile is larger than " + std::to_string(MaxFileBytes) + " bytes");
    return std::nullopt;
  }
  // With exceptions turned off, malformed text yields a discarded value, which the next test
  // catches.
  const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Fail(error, "device profile is not a JSON object");
    return std::nullopt;
  }
  DeviceProfile p;
  // The kind must be handled before the other keys, because choosing the tablet replaces the whole
  // profile and would wipe out values already read.
  if (auto kind = json.find("kind"); kind != json.end()) {
    if (*kind == "tablet") {
      p = Tablet();
    } else if (*kind != "phone") {
      Fail(error, "\"kind\" must be \"phone\" or \"tablet\"");
      return std::nullopt;
    }
  }
  constexpr int kMaxPixels = 16384;
  // The && chain stops at the first bad key, so the error names that one and later keys cannot
  // overwrite it.
  bool ok = ReadInt(json, "width", 64, kMaxPixels, p.WidthPixels, error) &&
            ReadInt(json, "height", 64, kMaxPixels, p.HeightPixels, error) &&
            ReadFloat(json, "density", 0.5f, 8.0f, p.Density, error) &&
            ReadInt(json, "densityDpi", 60, 1280, p.DensityDPI, error) &&
            ReadFloat(json, "scaledDensity", 0.5f, 16.0f, p.ScaledDensity, error) &&
            ReadFloat(json, "xdpi", 30.0f, 2000.0f, p.XDPI, error) &&
            ReadFloat(json, "ydpi", 30.0f, 2000.0f, p.YDPI, error) &&
            ReadInt(json, "statusBarHeight", 0, kMaxPixels, p.StatusBarHeight, error) &&
            ReadInt(json, "sdkLevel", 1, 1000, p.SdkLevel, error) &&
            ReadText(json, "model", 200, p.Model, error) && ReadText(json, "language", 16, p.Language, error);
  if (ok) {
    if (auto area = json.find("safeArea"); area != json.end()) {
      // Insets are optional one by one: an object with only "bottom" keeps the preset's top inset.
      ok = area->is_object() ? (ReadInt(*area, "left", 0, kMaxPixels, p.SafeArea.Left, error) &&
                                ReadInt(*area, "top", 0, kMaxPixels, p.SafeArea.Top, error) &&
                                ReadInt(*area, "right", 0, kMaxPixels, p.SafeArea.Right, error) &&
                                ReadInt(*area, "bottom", 0, kMaxPixels, p.SafeArea.Bottom, error))
                             : Fail(error, "\"safeArea\" must be an object");
    }
  }
  // Checked last, since it needs the final size and insets, whether they came from the text or the
  // preset. At least one pixel must remain: height 200 with top 150 and bottom 50 is refused, with
  // bottom 49 accepted.
  if (ok && (p.SafeArea.Left + p.SafeArea.Right >= p.WidthPixels ||
             p.SafeArea.Top + p.SafeArea.Bottom >= p.HeightPixels)) {
    ok = Fail(error, "\"safeArea\" leaves no room on the screen");
  }
  if (!ok) return std::nullopt;
  return p;
}

std::optional<DeviceProfile> DeviceProfile::FromFile(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    Fail(error, "cannot read device profile " + path);
    return std::nullopt;
  }
  // One byte more than the limit is requested, so an oversized file arrives as 65537 bytes and
  // fails FromJson's size check without being read whole.
  std::string text(MaxFileBytes + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(file.gcount()));
  // Collected locally so that the path can be put in front of the reason.
  std::string reason;
  auto profile = FromJson(text, &reason);
  if (!profile) Fail(error, path + ": " + reason);
  return profile;
}

// Writes the same keys that FromJson reads; a key added to one must be added to the other to
// survive a round trip.
std::string DeviceProfile::ToJson() const {
  Json json = {{"kind", IsTablet() ? "tablet" : "phone"},
               {"width", WidthPixels},
               {"height", HeightPixels},
               {"density", Density},
               {"densityDpi", DensityDPI},
               {"scaledDensity", ScaledDensity},
               {"xdpi", XDPI},
               {"ydpi", YDPI},
               {"safeArea",
                {{"left", SafeArea.Left},
                 {"top", SafeArea.Top},
                 {"right", SafeArea.Right},
                 {"bottom", SafeArea.Bottom}}},
               {"statusBarHeight", StatusBarHeight},
               {"sdkLevel", SdkLevel},
               {"model", Model},
               {"language", Language}};
  return json.dump(2);
}

std::optional<DeviceProfile> DeviceProfile::FromChoice(std::string_view choice, std::string* error) {
  if (choice == "phone") return Phone();
  if (choice == "tablet") return Tablet();
  if (choice.empty()) {
    Fail(error, "empty device choice");
    return std::nullopt;
  }
  return FromFile(std::string(choice), error);
}

DeviceProfile DeviceProfile::FromArguments(int argc, const char* const* argv, std::string* error) {
  constexpr std::string_view kFlag = "--device=";
  std::optional<std::string> choice;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    // Later flags overwrite earlier ones. A bare "--device=" still counts as a choice, an empty
    // one, so it ends in an error and a phone; an empty environment variable is ignored instead.
    if (arg.substr(0, kFlag.size()) == kFlag) choice = std::string(arg.substr(kFlag.size()));
  }
  if (!choice) {
    if (const char* env = std::getenv("ZENDALO_DEVICE"); env && *env) choice = env;
  }
  if (!choice) return Phone();
  auto profile = FromChoice(*choice, error);
  return profile ? *profile : Phone();
}

const DeviceProfile& DeviceProfile::Current() {
  return CurrentStorage();
}

void DeviceProfile::SetCurrent(DeviceProfile profile) {
  // Assigns into the same object that Current returns by reference, so references obtained earlier
  // see the new values.
  CurrentStorage() = std::move(profile);
}

}  // namespace engine
