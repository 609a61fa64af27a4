#pragma once
// Reading the parts of incoming links (invites, card share and ask, the secret chest):
// scheme://host/path?query#fragment. A link without a scheme is read as a path with its query.
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct UriParts {
  std::string Scheme;
  std::string Host;   // everything between "//" and the path (user and port included)
  std::string Path;   // as received, percent-encoding kept
  std::string Query;  // after "?", without it, percent-encoding kept
  std::string Fragment;
};

class UriExtensions {
 public:
  static UriParts Split(std::string_view uri);

  // The query's "key=value" pairs, percent-encoding kept; every "?" is dropped first. A part
  // without "=" is skipped; of a key given twice the first value is kept.
  static std::map<std::string, std::string> GetParsedQuery(std::string_view uri);
  // The path's segments after the leading "/", each percent-decoded: "/invite" gives [invite],
  // "/" gives [""], a path ending in "/" ends with an empty segment; no path gives [].
  static std::vector<std::string> GetParsedPath(std::string_view uri);

  // %XX sequences decoded. A malformed sequence stays as written; a text whose decoded bytes are
  // not UTF-8 is returned as received.
  static std::string PercentDecode(std::string_view text);
};
