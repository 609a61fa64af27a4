/*
 * Sends a table of URLs through Url::Open while a recording opener is installed, comparing the
 * returned verdict with whether the opener was reached.
 */
#include "engine/app/UrlOpener.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlOpener, OnlyTheGamesSchemesWithoutSpacesOrControlCharactersReachTheSystem) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/terms", true},
      {"HTTP://example.org", true},
      {"mailto:help@example.org?subject=a%20b", true},
      {"market://details?id=com.example", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n", false},
      {"https://ex\xC3\xA4mple.org", false},
      {"https:", false},
      {"example.org", false},
      {"", false},
  };
  engine::RecordingUrlOpener recorder;
  engine::IUrlOpener* previous = engine::Url::SetOpener(&recorder);
  for (const auto& [url, allowed] : cases) {
    recorder.opened.clear();
    EXPECT_EQ(engine::Url::Open(url), allowed) << url;
    EXPECT_EQ(recorder.opened.size(), allowed ? 1u : 0u) << url;
  }
  // Open passes the opener's refusal on, so false can also come back for a URL the filter accepts.
  recorder.answer = false;  // nothing on the system takes it
  EXPECT_FALSE(engine::Url::Open("https://example.org"));
  // The opener is global and the recorder a local, so the earlier opener must return before the
  // recorder dies.
  engine::Url::SetOpener(previous);
}

}  // namespace
