#pragma once
// Reading the parts of incoming links (invites, card share and ask, the secret chest):
// scheme://host/path?query#fragment. A link without a scheme is read as a path with its query.
#include <map>
#include <optional>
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

  // The query's pairs as links from outside must give them: every piece "key=value" with a key,
  // one "=" and no key twice. None when any piece breaks that; an empty query gives an empty map.
  // Values keep their encoding.
  static std::optional<std::map<std::string, std::string>> TryGetParsedQuery(std::string_view uri);

  // Every byte except the unreserved A-Z a-z 0-9 - _ . ~ written as %XX: the text then stays one
  // path segment or one query value, whatever it holds.
  static std::string PercentEncode(std::string_view text);

  // A base address we may send credentials to: "https://host[:port]" or, for local servers,
  // "http://127.0.0.1[:port]"; no user info, path, query or fragment.
  static bool IsSecureBaseAddress(std::string_view url);
  // Letters, digits, "-" and "." with no empty label at either end or inside; at most 253 long.
  static bool IsHostName(std::string_view host);

  // %XX sequences decoded. A malformed sequence stays as written; a text whose decoded bytes are
  // not UTF-8 is returned as received.
  static std::string PercentDecode(std::string_view text);
};
