/*
 * Checks the support mail link in two ways: one fixed set of facts against the exact text, and 300
 * rounds of random facts encoded, parsed and decoded again. Sample supplies the facts for both,
 * and Lines cuts the decoded body so that single rows can be compared.
 */
#include <gtest/gtest.h>

#include <random>

#include "foundation/utilities/UriExtensions.h"
#include "shell/consent/Support.h"

namespace {

// The values are picked to need work: "&", "#" and "?" must be escaped, and the single-digit date
// and time parts must be padded, giving 03/07/2026 09:05:04.
Support::Facts Sample() {
  Support::Facts f;
  f.productName = "Zendalo";
  f.utcNow = engine::DateTime(2026, 3, 7, 9, 5, 4, 0, engine::DateTimeKind::Utc);
  f.os = "Linux 6.1.0 #1 SMP";
  f.deviceModel = "Desk & Co";
  f.deviceId = "u1";
  f.appVersion = "0.1.0";
  f.buildNumber = "1";
  f.sessionId = "s?1";
  return f;
}

// The end of the text counts as a line end, so "a\n" gives "a" and an empty line, and an empty
// text gives one empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

TEST(SupportMail, TheLinkCarriesTheEncodedSubjectAndBody) {
  const std::string link = Support::MailLink("help@example.org", Sample());
  EXPECT_EQ(link,
            "mailto:help@example.org?subject=Zendalo&body=%0A%0A%0A%0A%0A------DO%20NOT%20DELETE------%0A"
            "UTC%20Time%3A%2003%2F07%2F2026%2009%3A05%3A04%0AOS%3A%20Linux%206.1.0%20%231%20SMP%0A"
            "Device%20Type%3A%20Handheld%0ADevice%20Model%3A%20Desk%20%26%20Co%0ADevice%20ID%3A%20u1%0A"
            "App%20Version%3A%200.1.0%281%29%0ASession%20id%3A%20s%3F1%0A-------------------------");
}

TEST(SupportMail, RandomTextsComeBackWholeFromTheParsedLink) {
  // Characters with a meaning in a link, plus whole multi-byte UTF-8 characters. There is no line
  // break among them, which keeps the line count below fixed.
  const std::vector<std::string> alphabet = {"a", "Z", "7", " ", "&", "#", "?", "=", "%", "+", "/", ";",
                                             "\xC3\xA9", "\xE6\xBC\xA2", "\xF0\x9F\x98\x80", "-", "."};
  // A fixed seed makes a failing round come back on the next run.
  std::mt19937 rng(21);
  auto text = [&] {
    std::string s;
    const int n = std::uniform_int_distribution<int>(0, 12)(rng);
    for (int i = 0; i < n; ++i) s += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    Support::Facts f = Sample();
    f.productName = text();
    f.deviceModel = text();
    f.os = text();
    const std::string link = Support::MailLink("help@example.org", f);
    const auto query = UriExtensions::TryGetParsedQuery(link);
    ASSERT_TRUE(query.has_value()) << link;
    // An unescaped "&" in a random text would show up here as an extra parameter.
    ASSERT_EQ(query->size(), 2u) << link;
    EXPECT_EQ(UriExtensions::PercentDecode(query->at("subject")), f.productName);
    const std::vector<std::string> lines = Lines(UriExtensions::PercentDecode(query->at("body")));
    // Five blank lines, the heading, seven facts and the closing rule make 14.
    ASSERT_EQ(lines.size(), 14u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i], "");  // room for the player's words
    EXPECT_EQ(lines[5], "------DO NOT DELETE------");
    EXPECT_EQ(lines[7], "OS: " + f.os);
    EXPECT_EQ(lines[9], "Device Model: " + f.deviceModel);
    EXPECT_EQ(lines[13], "-------------------------");
  }
}

TEST(SupportMail, TheBuildNumberIsTheVersionCode) {
  EXPECT_EQ(Support::GetBuildNumber(), std::to_string(ZENDALO_VERSION_CODE));
  EXPECT_FALSE(Support::GetVersionName().empty());
}

}  // namespace
