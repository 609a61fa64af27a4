/*
 * Builds theme records from JSON files in the resources folder, together with the pictures they
 * name. ReadRecord finds and reads the text, and FromRecord parses it and loads each picture
 * through ReadPicture, which checks the path before touching the disk. Failures come back as null,
 * with a reason in `why` where one is given. A preview request takes the same path but skips the
 * other pictures.
 */
#include "level/themes/ScriptableHUD.h"

#include <nlohmann/json.hpp>

#include "engine/core/CompositeFormat.h"
#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"
#include "engine/render/PictureDecoder.h"
#include "engine/ui/TextLayout.h"

namespace {

std::string RecordPath(const std::string& folder, int index) {
  return folder + "/Configs/Themes/" + std::to_string(index) + ".json";
}

// A picture path from a record: relative, plain components only, so a record cannot reach
// outside the resources folder.
bool IsPlainRelativePath(const std::string& path) {
  // The length cap and the ban on a leading slash come first; the loop then checks each part
  // between slashes.
  if (path.empty() || path.size() > 200 || path.front() == '/') return false;
  size_t start = 0;
  while (start <= path.size()) {
    // For the last part find gives npos, which min turns into the end of the string. With "a/" the
    // loop runs once more at start 2, finds an empty part and refuses the path.
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    // The cast matters where char is signed: bytes of non-ASCII letters would be negative, fall
    // below 0x20 and be refused.
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':') return false;
    start = end + 1;
  }
  return true;
}

Server::TexturePtr ReadPicture(const std::string& folder, const std::string& relative, std::string& why) {
  if (!IsPlainRelativePath(relative)) {
    // The path comes from the record and may be very long, so the message quotes 80 characters at
    // most.
    why = "picture path \"" + relative.substr(0, 80) + "\" is refused";
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  if (!engine::FileIO::ReadAllBytes(folder + "/" + relative, bytes, ScriptableHUD::MaxFileBytes)) {
    why = "picture \"" + relative + "\" cannot be read";
    return nullptr;
  }
  auto image = engine::DecodePicture(
      bytes, engine::PictureLimits{ScriptableHUD::MaxSide, ScriptableHUD::MaxSide, ScriptableHUD::MaxFileBytes});
  if (!image) {
    why = "picture \"" + relative + "\" does not decode";
    return nullptr;
  }
  return std::make_shared<Server::LoadedTexture>(std::move(*image));
}

}  // namespace

bool ScriptableHUD::HasResource(int index) {
  // Tests only that the record file exists; loading it can still fail on its contents.
  return index >= 0 && engine::FileIO::IsFile(RecordPath(engine::DataPaths::StreamingAssetsPath(), index));
}

namespace {

std::shared_ptr<ScriptableHUD> ReadRecord(int index, std::string* why, bool previewOnly) {
  if (index < 0) return nullptr;
  const std::string folder = engine::DataPaths::StreamingAssetsPath();
  const std::string path = RecordPath(folder, index);
  // A missing record is null with `why` untouched, unlike a record that exists but cannot be read.
  if (!engine::FileIO::IsFile(path)) return nullptr;
  std::string text;
  if (!engine::FileIO::ReadAllText(path, text, ScriptableHUD::MaxRecordBytes)) {
    if (why) *why = "record cannot be read";
    return nullptr;
  }
  return ScriptableHUD::FromRecord(text, engine::Format("Theme {0}", index), folder, why, previewOnly);
}

}  // namespace

std::shared_ptr<ScriptableHUD> ScriptableHUD::LoadResource(int index, std::string* why) {
  return ReadRecord(index, why, false);
}

Server::TexturePtr ScriptableHUD::LoadResourcePreview(int index) {
  // The record is dropped on return, while the shared pointer keeps its preview alive.
  auto hud = ReadRecord(index, nullptr, true);
  return hud ? hud->Preview : nullptr;
}

std::shared_ptr<ScriptableHUD> ScriptableHUD::FromRecord(const std::string& text, const std::string& name,
                                                         const std::string& resourcesFolder, std::string* why,
                                                         bool previewOnly) {
  std::string error;
  auto fail = [&](std::string message) -> std::shared_ptr<ScriptableHUD> {
    if (why) *why = std::move(message);
    return nullptr;
  };
  // Repeated here because text can be passed in directly, without ReadRecord's cap.
  if (text.size() > MaxRecordBytes) return fail("record is too long");
  // With exceptions turned off, a syntax error yields a discarded value, which the object test
  // below rejects too.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return fail("record is no JSON object");
  auto hud = std::make_shared<ScriptableHUD>();
  hud->name = doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : name;
  // True means loaded or allowed to be absent. An optional picture that is named but unusable is
  // still false, so a bad "top" fails the whole theme.
  auto picture = [&](const char* key, bool required, Server::TexturePtr& out) {
    if (!doc.contains(key) || doc[key].is_null()) {
      if (required) error = std::string("\"") + key + "\" is missing";
      return !required;
    }
    if (!doc[key].is_string()) {
      error = std::string("\"") + key + "\" must name a picture";
      return false;
    }
    out = ReadPicture(resourcesFolder, doc[key].get<std::string>(), error);
    return out != nullptr;
  };
  // Stops at the first failure, so `error` describes that picture and later ones are not decoded.
  if (!previewOnly && (!picture("background", true, hud->Background) || !picture("top", false, hud->Top) ||
                      !picture("bot", false, hud->Bot)))
    return fail(error);
  // A bad preview does not fail the theme; LoadPreview then turns to its other source.
  if (!picture("preview", false, hud->Preview)) hud->Preview = nullptr;
  if (doc.contains("hiddenTileColor")) {
    const auto& c = doc["hiddenTileColor"];
    // Parsed straight into the record. Without the key the colour keeps the record's initial
    // value; a malformed one fails the record, even for a preview.
    if (!c.is_string() || !engine::ParseMarkupColor(c.get<std::string>(), hud->HiddenTileColor))
      return fail("\"hiddenTileColor\" is not a colour (#RRGGBB or #RRGGBBAA)");
  }
  return hud;
}
