/*
 * Takes addresses apart and tests, escapes or decodes their pieces. Split cuts out scheme, host,
 * path, query and fragment, and the query and path readers build on it. GetParsedPath decodes
 * percent escapes, while both query readers hand keys and values back as written. GetParsedQuery
 * is lenient and skips or shortens odd parts; TryGetParsedQuery refuses the whole query at the
 * first one. IsSecureBaseAddress does its own, stricter cutting and relies on IsHostName.
 */
#include "foundation/utilities/UriExtensions.h"

#include <cstdint>
#include <optional>

namespace {

bool IsSchemeChar(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Walks one sequence at a time: the lead byte gives the length and the first bits, and each
// following byte adds six more. E2 82 AC gives 0x20AC. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length;
    uint32_t code;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c >> 5) == 0x6) {
      length = 2;
      code = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      length = 3;
      code = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length: the least code that needs that many bytes. C0 80 would spell 0 in two
    // bytes, below 0x80, and fails.
    static constexpr uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The pieces are views into text, so callers keep the string in a local while they use them. Empty
// text gives one empty piece.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

UriParts UriExtensions::Split(std::string_view uri) {
  UriParts parts;
  // The fragment goes first, because a "?" after "#" belongs to it. The query goes next, so that a
  // ":" or "/" inside it is not taken for a scheme or path.
  if (const size_t hash = uri.find('#'); hash != std::string_view::npos) {
    parts.Fragment = uri.substr(hash + 1);
    uri = uri.substr(0, hash);
  }
  if (const size_t question = uri.find('?'); question != std::string_view::npos) {
    parts.Query = uri.substr(question + 1);
    uri = uri.substr(0, question);
  }
  // A scheme is letters, digits, "+", "-" or "." before the first ":", starting with a letter.
  if (const size_t colon = uri.find(':'); colon != std::string_view::npos && colon > 0) {
    // A failed test leaves the text whole, so "/a:b" stays a path, while "host:80" reads as scheme
    // "host" and path "80".
    bool scheme = true;
    for (size_t i = 0; i < colon && scheme; ++i) scheme = IsSchemeChar(uri[i], i == 0);
    if (scheme) {
      parts.Scheme = uri.substr(0, colon);
      uri = uri.substr(colon + 1);
    }
  }
  if (uri.substr(0, 2) == "//") {
    uri.remove_prefix(2);
    const size_t slash = uri.find('/');
    // Host keeps a port or user info if there is one. Without a slash, substr takes all the rest
    // and the path is empty.
    parts.Host = uri.substr(0, slash);
    uri = slash == std::string_view::npos ? std::string_view() : uri.substr(slash);
  }
  parts.Path = uri;
  return parts;
}

std::map<std::string, std::string> UriExtensions::GetParsedQuery(std::string_view uri) {
  // Every "?" goes, the one that starts the query and any inside it.
  std::string query;
  for (char c : Split(uri).Query) {
    if (c != '?') query += c;
  }
  std::map<std::string, std::string> result;
  if (query.empty()) return result;
  for (std::string_view part : SplitAt(query, '&')) {
    const std::vector<std::string_view> pieces = SplitAt(part, '=');
    // A part without "=" is skipped, and "a=b=c" keeps only "b" as the value.
    if (pieces.size() < 2) continue;
    // emplace does not overwrite, so the first value of a repeated key wins.
    result.emplace(std::string(pieces[0]), std::string(pieces[1]));
  }
  return result;
}

std::vector<std::string> UriExtensions::GetParsedPath(std::string_view uri) {
  const UriParts parts = Split(uri);
  // Split first, then decode, so an encoded "/" stays inside its segment.
  const std::vector<std::string_view> pieces = SplitAt(parts.Path, '/');
  std::vector<std::string> segments;
  // The piece before the first "/" is not a segment: "/a/b" gives "a" and "b", a path without "/"
  // gives none, and "/" alone gives one empty segment.
  if (pieces.size() <= 1) return segments;
  for (size_t i = 1; i < pieces.size(); ++i) segments.push_back(PercentDecode(pieces[i]));
  return segments;
}

std::optional<std::map<std::string, std::string>> UriExtensions::TryGetParsedQuery(std::string_view uri) {
  const std::string query = Split(uri).Query;
  std::map<std::string, std::string> result;
  if (query.empty()) return result;
  for (std::string_view part : SplitAt(query, '&')) {
    const std::vector<std::string_view> pieces = SplitAt(part, '=');
    // The value may be empty but the key may not: "a=" passes, while "=a", "a" and "a=b=c" fail.
    if (pieces.size() != 2 || pieces[0].empty()) return std::nullopt;
    if (!result.emplace(std::string(pieces[0]), std::string(pieces[1])).second) return std::nullopt;
  }
  return result;
}

std::string UriExtensions::PercentEncode(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 7F: C3 becomes "%C3".
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += Hex[c >> 4];
      out += Hex[c & 15];
    }
  }
  return out;
}

bool UriExtensions::IsSecureBaseAddress(std::string_view url) {
  std::string_view rest;
  bool https = false;
  if (url.rfind("https://", 0) == 0) {
    rest = url.substr(8);
    https = true;
  } else if (url.rfind("http://", 0) == 0) {
    rest = url.substr(7);
  } else {
    return false;
  }
  if (rest.empty()) return false;
  std::string_view host = rest;
  std::string_view port;
  if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
  }
  // A plain host name: no user info, path, query, fragment or second colon.
  if (!IsHostName(host)) return false;
  return https || host == "127.0.0.1";
}

bool UriExtensions::IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.') return false;
  if (host.find("..") != std::string_view::npos) return false;
  for (char c : host) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string UriExtensions::PercentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An incomplete or non-hex escape is copied as it stands, so "%4" and "%zz" stay unchanged.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  // Decoding is all or nothing: "%41%FF" is not UTF-8 once decoded, so it comes back as "%41%FF"
  // and not as "A%FF".
  return IsValidUtf8(decoded) ? decoded : std::string(text);
}
