/*
 * Supplies the achievement page's settings: the constructor draws the level 0 picture in code, and
 * LoadFromResources passes the resource text to Read, which lays its values over the current
 * fields. Only a text that is no JSON object is rejected as a whole; single unusable entries are
 * skipped.
 */
#include "rewards/achievements/AchieveConfig.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/logging/DDebug.h"
#include "foundation/utilities/StringExtensions.h"
#include "remote/server/ResourceText.h"

namespace {

// A grey medal with a darker rim: what an achievement shows before its first level.
engine::RgbaImage UndefinedMedal() {
  constexpr int Side = 128;
  engine::RgbaImage image;
  image.width = Side;
  image.height = Side;
  image.pixels.assign(static_cast<size_t>(Side) * Side, engine::Color32(0, 0, 0, 0));
  // The centre lies between pixels 63 and 64, at 63.5, which keeps the disc symmetric on an even
  // side.
  const float c = (Side - 1) / 2.0f;
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x) {
      const float d = std::hypot(x - c, y - c);
      if (d > 60) continue;
      const uint8_t v = d > 50 ? 150 : d > 46 ? 200 : 180;
      // The last unit of the radius fades out to smooth the edge: d = 59.5 gives alpha 127, and d
      // of 59 or less is opaque.
      image.pixels[static_cast<size_t>(y) * Side + x] =
          engine::Color32(v, v, v, static_cast<uint8_t>(std::clamp((60 - d) * 255.0f, 0.0f, 255.0f)));
    }
  }
  return image;
}

// An absent, empty or non-string entry leaves the field untouched, so a second Read keeps values
// set by the first.
void ReadKey(const nlohmann::json& doc, const char* name, std::string& field) {
  auto it = doc.find(name);
  if (it != doc.end() && it->is_string() && !it->get<std::string>().empty()) field = it->get<std::string>();
}

void ReadColor(const nlohmann::json& doc, const char* name, engine::Color32& field) {
  auto it = doc.find(name);
  if (it != doc.end() && it->is_string() && !it->get<std::string>().empty())
    field = StringExtensions::ToColor32(it->get<std::string>());
}

}  // namespace

AchieveConfig::AchieveConfig() : IconUndefined(std::make_shared<Server::LoadedTexture>(UndefinedMedal())) {}

void AchieveConfig::LoadFromResources() {
  std::string text;
  if (!Server::ResourceText::Load(ResourceName, text)) {
    DDebug::LogWarning(std::string("[Achievements] no ") + ResourceName + ", the defaults stay");
    return;
  }
  if (!Read(text)) DDebug::LogError(std::string("[Achievements] ") + ResourceName + " does not read, the defaults stay");
}

bool AchieveConfig::Read(const std::string& text) {
  // With exceptions off, a syntax error yields a discarded value, which is not an object, so the
  // next test covers both cases before a field is written.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return false;
  ReadKey(doc, "Subtitle", Subtitle);
  ReadKey(doc, "SubtitleFinished", SubtitleFinished);
  ReadKey(doc, "IapSubtitle", IapSubtitle);
  ReadKey(doc, "IapSubtitleFinished", IapSubtitleFinished);
  ReadColor(doc, "UndefinedColorLight", UndefinedColorLight);
  ReadColor(doc, "UndefinedColorMedium", UndefinedColorMedium);
  ReadColor(doc, "UndefinedColorHeavy", UndefinedColorHeavy);
  ReadColor(doc, "DefaultColorTitle", DefaultColorTitle);
  ReadColor(doc, "UndefinedColorTitle", UndefinedColorTitle);
  return true;
}
