/*
 * Pins down how UriExtensions takes links apart, percent-encodes text and judges base addresses,
 * mostly through tables that print the input of a failing row. Path segments are decoded, while
 * query values keep their escapes. The two query readers differ on odd input: the lenient one
 * skips or cuts the odd piece and returns the rest, the strict one gives up the whole query with
 * an empty optional.
 */
#include "foundation/utilities/UriExtensions.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(UriExtensions, SplitsSchemeHostPathQueryAndFragment) {
  const UriParts parts =
      UriExtensions::Split("https://user@links.zendalo.example:8080/card/share?id=5&x=%20#top");
  EXPECT_EQ(parts.Scheme, "https");
  // Host is all the text between "://" and the path, so the user and the port stay in it.
  EXPECT_EQ(parts.Host, "user@links.zendalo.example:8080");
  EXPECT_EQ(parts.Path, "/card/share");
  EXPECT_EQ(parts.Query, "id=5&x=%20");
  EXPECT_EQ(parts.Fragment, "top");

  const UriParts bare = UriExtensions::Split("/invite?code=7");
  EXPECT_EQ(bare.Scheme, "");
  EXPECT_EQ(bare.Host, "");
  EXPECT_EQ(bare.Path, "/invite");
  EXPECT_EQ(bare.Query, "code=7");

  // With no slash after "://open", the word counts as the host and the path stays empty.
  const UriParts noPath = UriExtensions::Split("zendalo://open");
  EXPECT_EQ(noPath.Scheme, "zendalo");
  EXPECT_EQ(noPath.Host, "open");
  EXPECT_EQ(noPath.Path, "");
}

TEST(UriExtensions, PathSegmentsAfterTheLeadingSlashDecoded) {
  struct Case {
    const char* uri;
    std::vector<std::string> segments;
  };
  // One leading slash is dropped and the rest is split, so "/" gives one empty segment and a
  // trailing slash adds one, while a link without a path gives none. Decoding follows the split.
  const Case cases[] = {
      {"/invite", {"invite"}},
      {"/", {""}},
      {"https://links.zendalo.example/invite?code=1#x", {"invite"}},
      {"https://h/a/b/", {"a", "b", ""}},
      {"https://h", {}},
      {"", {}},
      {"zendalo://host/card%20share/caf%C3%A9", {"card share", "caf\xC3\xA9"}},
      {"/a%2Fb/c", {"a/b", "c"}},  // an encoded slash stays inside its segment
      {"/%zz/%4", {"%zz", "%4"}},  // malformed escapes stay as written
      {"/%FF%FE", {"%FF%FE"}},     // bytes that are not UTF-8 stay encoded
      {"/p#frag/x", {"p"}},
  };
  for (const Case& c : cases) EXPECT_EQ(UriExtensions::GetParsedPath(c.uri), c.segments) << c.uri;
}

TEST(UriExtensions, QueryPairsKeepTheirEncoding) {
  using Map = std::map<std::string, std::string>;
  struct Case {
    const char* uri;
    Map expected;
  };
  // In "a=1?b=2" the text left to split is "a=1b=2"; cut at "=" it gives "a", "1b" and "2", and
  // the third part is dropped. "a=b=c" loses its "c" in the same way.
  const Case cases[] = {
      {"https://h/p?a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"https://h/p", {}},
      {"https://h/p?", {}},
      {"https://h/p?x=%20y", {{"x", "%20y"}}},
      {"https://h/p?a=1?b=2", {{"a", "1b"}}},  // every "?" removed before the split
      {"https://h/p?flag&a=1", {{"a", "1"}}},  // no "=": skipped
      {"https://h/p?a=1&a=2", {{"a", "1"}}},   // first value kept
      {"https://h/p?a=b=c", {{"a", "b"}}},
      {"https://h/p?a=1#b=2", {{"a", "1"}}},
      {"https://h/p?a=&=v", {{"a", ""}, {"", "v"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(UriExtensions::GetParsedQuery(c.uri), c.expected) << c.uri;
}

TEST(UriExtensions, StrictQueryRefusesWhatLinksMustNotCarry) {
  using Map = std::map<std::string, std::string>;
  struct Case {
    const char* uri;
    std::optional<Map> expected;
  };
  // A link without a query is a success with an empty map, not an empty optional. An empty value
  // is accepted, an empty key is not.
  const Case cases[] = {
      {"https://h/p?a=1&b=%20", Map{{"a", "1"}, {"b", "%20"}}},
      {"https://h/p", Map{}},
      {"https://h/p?a=", Map{{"a", ""}}},
      {"https://h/p?a=1&a=1", std::nullopt},  // a key given twice
      {"https://h/p?a=1&a=2", std::nullopt},
      {"https://h/p?flag&a=1", std::nullopt},  // a piece without "="
      {"https://h/p?=v", std::nullopt},        // no key
      {"https://h/p?a=b=c", std::nullopt},
      {"https://h/p?a=1&", std::nullopt},  // an empty piece
      {"https://h/p?a=1?b=2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(UriExtensions::TryGetParsedQuery(c.uri), c.expected) << c.uri;
}

TEST(UriExtensions, PercentEncodingKeepsOnlyUnreservedBytes) {
  struct Case {
    // A std::string, because one row holds a zero byte, at which a C string would end; that row
    // passes its length of 3 explicitly.
    std::string text;
    std::string encoded;
  };
  const Case cases[] = {
      {"", ""},
      {"AZaz09-_.~", "AZaz09-_.~"},
      {"a/b", "a%2Fb"},
      {"..", ".."},  // stays two dots: callers refuse dot segments themselves
      {"a b+c&d=e?f#g%h", "a%20b%2Bc%26d%3De%3Ff%23g%25h"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
  };
  // The encoded form is printed on failure, since the raw text may hold unprintable bytes.
  for (const Case& c : cases) EXPECT_EQ(UriExtensions::PercentEncode(c.text), c.encoded) << c.encoded;
  // Text that is UTF-8 comes back unchanged through the decoder.
  EXPECT_EQ(UriExtensions::PercentDecode(UriExtensions::PercentEncode("a/b c?\xC3\xA9")), "a/b c?\xC3\xA9");
}

TEST(UriExtensions, SecureBaseAddressIsHttpsOrTheLoopbackHost) {
  struct Case {
    const char* url;
    bool secure;
  };
  const Case cases[] = {
      {"https://cloud.zendalo.example", true},
      {"https://cloud.zendalo.example:8443", true},
      {"http://127.0.0.1:8480", true},
      {"http://127.0.0.1", true},
      {"http://cloud.zendalo.example", false},  // plain http off the machine
      {"http://localhost:8480", false},
      {"http://127.0.0.1.evil.example", false},
      {"https://user@cloud.zendalo.example", false},
      {"https://cloud.zendalo.example/", false},
      {"https://cloud.zendalo.example/api", false},
      {"https://cloud.zendalo.example?x=1", false},
      {"https://cloud.zendalo.example#x", false},
      {"https://cloud.zendalo.example:0", false},
      {"https://cloud.zendalo.example:65536", false},
      {"https://cloud.zendalo.example:", false},
      {"https://", false},
      {"https://a..b", false},
      {"ftp://cloud.zendalo.example", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(UriExtensions::IsSecureBaseAddress(c.url), c.secure) << c.url;
}

}  // namespace
