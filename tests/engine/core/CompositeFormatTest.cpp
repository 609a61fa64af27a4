/*
 * Runs format strings with their arguments through FormatComposite and compares the text,
 * including malformed holes, which come out unchanged.
 */
#include "engine/core/CompositeFormat.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
  const char* format;
  std::vector<engine::FormatArg> args;
  const char* expected;
};

TEST(CompositeFormat, FillsHolesAndKeepsWhatItCannotRead) {
  // For F0, 2.5 gives 2, so this tie is not rounded up. A positive width pads on the left, a
  // negative one on the right.
  const FormatCase cases[] = {
      {"{0} of {1}", {3, "ten"}, "3 of ten"},
      {"{1}{0}{1}", {"a", "b"}, "bab"},
      {"{0:F4}", {1.5}, "1.5000"},
      {"{0:F0}", {2.5}, "2"},
      {"{0:D3}", {7}, "007"},
      {"{0,4}|{1,-3}|", {"ab", "c"}, "  ab|c  |"},
      {"{{literal}} {0}", {1}, "{literal} 1"},
      {"{2} stays", {1}, "{2} stays"},          // unknown index
      {"{x} and {0", {1}, "{x} and {0"},          // not a number, unclosed hole
      {"stray } brace", {}, "stray } brace"},
      {"{0}", {true}, "True"},
      {"{0}", {0.1}, "0.1"},
      {"{-1}", {5}, "{-1}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::FormatComposite(c.format, c.args), c.expected) << "format: " << c.format;
  }
}

}  // namespace
