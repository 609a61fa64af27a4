/*
 * Parses with a callback that ends the parse by an exception once nesting passes MaxDepth.
 */
#include "remote/config/RemoteJson.h"

nlohmann::json RemoteJson::Parse(std::string_view text) {
  return nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > MaxDepth) {
      throw nlohmann::json::out_of_range::create(406, "remote JSON nested too deeply", nullptr);
    }
    return true;
  });
}
