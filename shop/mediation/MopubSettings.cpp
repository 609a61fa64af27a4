/*
 * Turns a JSON settings file into a MopubSettings object, or into null with a reason. Load checks
 * and reads the file, then Parse walks the document through small readers that share one
 * convention: an absent member keeps its default, a member of the wrong type stops the parse with
 * an error text. ResolvedNetworks is used afterwards, when the network list is needed with its
 * placeholders filled in from the loaded config.
 */
#include "shop/mediation/MopubSettings.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace MopubWrapperPackage {
namespace {

using nlohmann::json;

// Treats an explicit null like a missing member, so writing null in the file keeps the default.
// The pointer refers into the parsed document and is valid only while that document lives.
const json* Member(const json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// True means "carry on", not "found": an absent member returns true and leaves out as it was. Only
// a wrong type gives false, with error set.
bool ReadText(const json& object, const char* name, std::string& out, std::string& error) {
  const json* v = Member(object, name);
  if (!v) return true;
  if (!v->is_string()) {
    error = std::string("\"") + name + "\" must be a text";
    return false;
  }
  out = v->get<std::string>();
  return true;
}

bool ReadFlag(const json& object, const char* name, bool& out, std::string& error) {
  const json* v = Member(object, name);
  if (!v) return true;
  if (!v->is_boolean()) {
    error = std::string("\"") + name + "\" must be true or false";
    return false;
  }
  out = v->get<bool>();
  return true;
}

// Fills config in place, so a failure can leave it half filled; Parse then discards the whole
// settings object. A missing "_mopub" or "_phone" skips just the ad unit ids, and the members
// after them are still read.
bool ReadConfig(const json& object, const char* name, MopubSettings::Config& config, std::string& error) {
  const json* c = Member(object, name);
  if (!c) return true;
  if (!c->is_object()) {
    error = std::string("\"") + name + "\" must be an object";
    return false;
  }
  if (const json* mopub = Member(*c, "_mopub")) {
    if (!mopub->is_object()) {
      error = "\"_mopub\" must be an object";
      return false;
    }
    if (const json* phone = Member(*mopub, "_phone")) {
      if (!phone->is_object()) {
        error = "\"_phone\" must be an object";
        return false;
      }
      auto& keys = config._mopub._phone;
      if (!ReadText(*phone, "Banner", keys.Banner, error) || !ReadText(*phone, "Inter", keys.Inter, error) ||
          !ReadText(*phone, "Rewarded", keys.Rewarded, error))
        return false;
    }
  }
  if (!ReadText(*c, "ApplovinSDK", config.ApplovinSDK, error) ||
      !ReadText(*c, "GADAppId", config.GADAppId, error) ||
      !ReadText(*c, "InneractiveId", config.InneractiveId, error) ||
      !ReadText(*c, "SmaatoPublisherId", config.SmaatoPublisherId, error))
    return false;
  if (const json* ids = Member(*c, "FacebookPlacementIds")) {
    if (!ids->is_array()) {
      error = "\"FacebookPlacementIds\" must be a list of texts";
      return false;
    }
    for (const json& id : *ids) {
      // Null counts as absent only for a named member; inside this list it is not a text and fails
      // the parse.
      if (!id.is_string()) {
        error = "\"FacebookPlacementIds\" must be a list of texts";
        return false;
      }
      config.FacebookPlacementIds.push_back(id.get<std::string>());
    }
  }
  return true;
}

bool ReadNetworks(const json& object, std::vector<sdk::MediatedNetwork>& out, std::string& error) {
  const json* list = Member(object, "Networks");
  if (!list) return true;
  if (!list->is_array()) {
    error = "\"Networks\" must be a list";
    return false;
  }
  for (const json& entry : *list) {
    if (!entry.is_object()) {
      error = "every network must be an object";
      return false;
    }
    // Built apart and appended only once all its members are read, so the list never holds a
    // partly read network. A missing name is accepted here.
    sdk::MediatedNetwork network;
    if (!ReadText(entry, "name", network.name, error) ||
        !ReadText(entry, "adapterConfiguration", network.adapterConfiguration, error))
      return false;
    if (const json* settings = Member(entry, "settings")) {
      if (!settings->is_object()) {
        error = "a network's \"settings\" must be an object of texts";
        return false;
      }
      for (auto it = settings->begin(); it != settings->end(); ++it) {
        if (!it->is_string()) {
          error = "a network's \"settings\" must be an object of texts";
          return false;
        }
        network.settings[it.key()] = it->get<std::string>();
      }
    }
    out.push_back(std::move(network));
  }
  return true;
}

}  // namespace

std::string MopubSettings::Config::FacebookPlacementIdsString() const {
  // No ids gives an empty text rather than "[]". Otherwise the ids are joined without quotes or
  // blanks: a and b become [a,b].
  if (FacebookPlacementIds.empty()) return std::string();
  std::string text = "[";
  for (size_t i = 0; i < FacebookPlacementIds.size(); ++i) {
    if (i > 0) text += ",";
    text += FacebookPlacementIds[i];
  }
  return text + "]";
}

// A null result with error untouched means the file is missing; the other failures set error, when
// given, to the path followed by the reason.
std::unique_ptr<MopubSettings> MopubSettings::Load(const std::string& resourcesFolder, std::string_view name,
                                                   std::string* error) {
  const std::string path = resourcesFolder + "/Configs/" + std::string(name) + ".json";
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return nullptr;  // missing: the caller reports it
  // Checked before opening, so a folder or an oversized file is never read into memory. A file of
  // exactly MaxFileBytes still passes.
  if (!S_ISREG(info.st_mode) || static_cast<size_t>(info.st_size) > MaxFileBytes) {
    if (error) *error = path + ": not a settings file of at most 256 KiB";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open, for example for lack of permission, leaves the stream failed without end of
  // file and is caught here.
  if (!in.good() && !in.eof()) {
    if (error) *error = path + ": cannot be read";
    return nullptr;
  }
  std::string parseError;
  auto settings = Parse(text.str(), &parseError);
  if (!settings && error) *error = path + ": " + parseError;
  return settings;
}

std::unique_ptr<MopubSettings> MopubSettings::Parse(std::string_view text, std::string* error) {
  std::string message;
  auto fail = [&](std::string why) -> std::unique_ptr<MopubSettings> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // Repeated here because Parse can be called with text that did not come through Load.
  if (text.size() > MaxFileBytes) return fail("larger than 256 KiB");
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // line rejects along with a valid document that is not an object, such as a bare list.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  auto settings = std::make_unique<MopubSettings>();
  // The chain stops at the first reader that fails, so message holds the reason for that one
  // alone.
  if (!ReadFlag(doc, "WaitConsentBeforeRequestAds", settings->WaitConsentBeforeRequestAds, message) ||
      !ReadFlag(doc, "HiddenBannerByDefault", settings->HiddenBannerByDefault, message) ||
      !ReadConfig(doc, "_androidConfig", settings->_androidConfig, message) ||
      !ReadConfig(doc, "_iosConfig", settings->_iosConfig, message) ||
      !ReadNetworks(doc, settings->Networks, message))
    return fail(message);
  if (const json* level = Member(doc, "LogsLevel")) {
    // A level that is not a whole number becomes -1 and fails the check below: "20" as a text and
    // 20.0 are both refused. Without the member the default level stays.
    const int value = level->is_number_integer() ? level->get<int>() : -1;
    if (value != 20 && value != 30 && value != 70) return fail("\"LogsLevel\" must be 20, 30 or 70");
    settings->LogsLevel = static_cast<sdk::AdLogLevel>(value);
  }
  // Comes after the configs are read, since the key has to be in place by then. The banner and
  // interstitial ids get no such check and may be empty.
  if (settings->RewardedKey().empty())
    return fail("no rewarded ad unit (_androidConfig._mopub._phone.Rewarded)");
  return settings;
}

std::vector<sdk::MediatedNetwork> MopubSettings::ResolvedNetworks(bool release) const {
  // Works on a copy, so the stored Networks keep their placeholders and a later call can resolve
  // them again with another release value.
  std::vector<sdk::MediatedNetwork> networks = Networks;
  for (sdk::MediatedNetwork& network : networks) {
    for (auto& [key, value] : network.settings) {
      // Only a value that is exactly the placeholder is replaced: with release false "$mode"
      // becomes "test", while "x$mode" or an unknown "$" name passes through unchanged.
      if (value == "$InneractiveId") {
        value = _config().InneractiveId;
      } else if (value == "$FacebookPlacementIds") {
        value = _config().FacebookPlacementIdsString();
      } else if (value == "$mode") {
        value = release ? "release" : "test";
      }
    }
  }
  return networks;
}

}  // namespace MopubWrapperPackage
