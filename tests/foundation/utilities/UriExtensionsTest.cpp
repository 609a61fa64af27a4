#include "foundation/utilities/UriExtensions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(UriExtensions, SplitsSchemeHostPathQueryAndFragment) {
  const UriParts parts =
      UriExtensions::Split("https://user@zendalo.page.link:8080/card/share?id=5&x=%20#top");
  EXPECT_EQ(parts.Scheme, "https");
  EXPECT_EQ(parts.Host, "user@zendalo.page.link:8080");
  EXPECT_EQ(parts.Path, "/card/share");
  EXPECT_EQ(parts.Query, "id=5&x=%20");
  EXPECT_EQ(parts.Fragment, "top");

  const UriParts bare = UriExtensions::Split("/invite?code=7");
  EXPECT_EQ(bare.Scheme, "");
  EXPECT_EQ(bare.Host, "");
  EXPECT_EQ(bare.Path, "/invite");
  EXPECT_EQ(bare.Query, "code=7");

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
  const Case cases[] = {
      {"/invite", {"invite"}},
      {"/", {""}},
      {"https://zendalo.page.link/invite?code=1#x", {"invite"}},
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

}  // namespace
