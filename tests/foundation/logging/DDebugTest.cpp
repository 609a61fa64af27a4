/*
 * Checks which log calls write, to which channel and in what form, and how long messages are cut
 * into parts. The fixture installs a sink that keeps each written line, and a test raises the
 * threshold, makes its calls and compares the kept lines. Sink and threshold are shared by the
 * whole process, so the fixture puts both back after each test. The split tests need neither: they
 * call the splitter directly or pass a sender that collects the parts in a local list.
 */
#include "foundation/logging/DDebug.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Line {
  DDebug::LogLevel level;
  std::string channel;
  std::string text;
};

class DDebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DDebug::SetSink([this](DDebug::LogLevel level, std::string_view channel, std::string_view text) {
      // The sink receives views, so the text is copied; the views need not be valid after the
      // call.
      lines.push_back({level, std::string(channel), std::string(text)});
    });
  }
  void TearDown() override {
    // The sink refers to this fixture, so it must be gone before the fixture is destroyed.
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
  }
  std::vector<std::string> Channels() const {
    std::vector<std::string> channels;
    for (const Line& line : lines) channels.push_back(line.channel);
    return channels;
  }
  std::vector<Line> lines;
};

TEST_F(DDebugTest, ThresholdStartsAtNone) {
  EXPECT_EQ(DDebug::LogLevelType(), DDebug::LogLevel::None);
}

// Which calls write at each threshold: a message of level L is written when the threshold <= L.
TEST_F(DDebugTest, EachCallWritesOnlyWhenItsLevelIsOn) {
  struct Case {
    DDebug::LogLevel threshold;
    std::vector<std::string> written;
  };
  // Each call logs its own name, which lets the test tell from the text which call wrote a line.
  const std::vector<std::string> all = {"Log",      "LogFormat",    "LogWarning",
                                        "LogError", "LogException", "LogErrorFormat"};
  const Case cases[] = {
      {DDebug::LogLevel::Debug, all},
      {DDebug::LogLevel::Warning, {"LogWarning", "LogError", "LogException", "LogErrorFormat"}},
      {DDebug::LogLevel::Error, {"LogError", "LogException", "LogErrorFormat"}},
      {DDebug::LogLevel::None, {}},
  };
  for (const Case& c : cases) {
    DDebug::SetLogLevelType(c.threshold);
    lines.clear();
    DDebug::Log("Log");
    DDebug::LogFormat("{0}", "LogFormat");
    DDebug::LogWarning("LogWarning");
    DDebug::LogError("LogError");
    DDebug::LogException(std::runtime_error("LogException"));
    DDebug::LogErrorFormat("{0}", "LogErrorFormat");
    std::vector<std::string> written;
    for (const Line& line : lines) {
      for (const std::string& name : all) {
        // The name is compared with the end of the line because some calls put something in front:
        // the exception's type, or the tag of LogErrorFormat. No name in the list is the end of
        // another, so a line matches one name at most.
        if (line.text.size() >= name.size() &&
            line.text.compare(line.text.size() - name.size(), name.size(), name) == 0) {
          written.push_back(name);
          break;
        }
      }
    }
    EXPECT_EQ(written, c.written) << "threshold " << static_cast<int>(c.threshold);
    // Catches a line that matched no name, which the comparison above would pass over.
    EXPECT_EQ(lines.size(), c.written.size()) << "threshold " << static_cast<int>(c.threshold);
  }
}

TEST_F(DDebugTest, CallsGoToTheirChannelsAndOnlyLogErrorFormatAddsTheTag) {
  DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
  DDebug::Log("a");
  DDebug::LogWarning("b");
  DDebug::LogError("c");
  DDebug::LogFormat("{0}-{1}", 1, "x");
  DDebug::LogErrorFormat("{0}", 5);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(Channels(), (std::vector<std::string>{"info", "warning", "error", "info", "error"}));
  EXPECT_EQ(lines[0].text, "a");
  EXPECT_EQ(lines[1].text, "b");
  EXPECT_EQ(lines[2].text, "c");
  EXPECT_EQ(lines[3].text, "1-x");
  EXPECT_EQ(lines[4].text, "[Zendalo] 5");
  EXPECT_EQ(lines[4].level, DDebug::LogLevel::Error);
}

TEST_F(DDebugTest, MessageBuilderRunsOnlyWhenTheLevelIsOn) {
  int built = 0;
  // The calls accept a function in place of a text. It counts its runs, which shows that a costly
  // message is not even built while its level is off.
  auto message = [&] {
    ++built;
    return std::string("expensive");
  };
  DDebug::SetLogLevelType(DDebug::LogLevel::None);
  DDebug::Log(message);
  DDebug::LogWarning(message);
  DDebug::LogError(message);
  EXPECT_EQ(built, 0);
  EXPECT_TRUE(lines.empty());

  DDebug::SetLogLevelType(DDebug::LogLevel::Warning);
  DDebug::Log(message);  // still off
  DDebug::LogWarning(message);
  // Log is below the Warning threshold and must not run the builder, and LogWarning must run it
  // once, so the total is 1.
  EXPECT_EQ(built, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "expensive");
}

TEST_F(DDebugTest, NonTextAndNullMessagesAreWrittenInTheirTextForm) {
  DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
  // A null text pointer and a plain nullptr are separate argument types, so both are tried; each
  // writes "Null". The bool further down must be written as a word and not as 1.
  const char* missing = nullptr;
  DDebug::Log(missing);
  DDebug::Log(nullptr);
  DDebug::Log(42);
  DDebug::Log(true);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "Null");
  EXPECT_EQ(lines[1].text, "Null");
  EXPECT_EQ(lines[2].text, "42");
  EXPECT_EQ(lines[3].text, "True");
}

TEST_F(DDebugTest, PointersToTextAreLoggedAsTheTextTheyPointTo) {
  DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
  // A pointer to a string, or to changeable characters, must be logged as its text and not as an
  // address.
  std::string text = "[Event] shown";
  std::string* pointer = &text;
  std::string* none = nullptr;
  char buffer[] = "mutable";
  char* chars = buffer;
  DDebug::Log(pointer);
  DDebug::Log(none);
  DDebug::LogWarning(chars);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "[Event] shown");
  EXPECT_EQ(lines[1].text, "Null");
  EXPECT_EQ(lines[2].text, "mutable");

  std::vector<std::string> sent;
  // The sender gets the text straight away with the tag in front, without going through the sink.
  DDebug::SendLogWithSplitLongMessage([&](const std::string& part) { sent.push_back(part); }, pointer);
  EXPECT_EQ(sent, (std::vector<std::string>{"[Zendalo] [Event] shown"}));
}

TEST_F(DDebugTest, LogExceptionNamesTheTypeReadablyAndKeepsTheMessage) {
  DDebug::SetLogLevelType(DDebug::LogLevel::Error);
  DDebug::LogException(std::invalid_argument("bad id"));
  DDebug::LogException(std::make_exception_ptr(std::out_of_range("index 7")));
  // A thrown int carries no message, so it is reported as an unknown exception.
  DDebug::LogException(std::make_exception_ptr(17));
  DDebug::LogException(std::exception_ptr());  // nothing to report
  // Four calls but three lines: the empty exception pointer writes nothing.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].channel, "exception");
  EXPECT_EQ(lines[0].text, "std::invalid_argument: bad id");
  EXPECT_EQ(lines[1].text, "std::out_of_range: index 7");
  EXPECT_EQ(lines[2].text, "unknown exception");
}

// Lengths of the parts in 16-bit units; the concatenation must give the message back.
std::vector<size_t> Units(const std::vector<std::string>& parts) {
  std::vector<size_t> units;
  for (const std::string& part : parts) {
    size_t n = 0;
    for (size_t i = 0; i < part.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(part[i]);
      // Bytes of the form 10xxxxxx continue a UTF-8 character that was already counted at its
      // first byte.
      if ((c & 0xC0) == 0x80) continue;
      // A first byte of the form 11110xxx starts a four-byte character, which takes two 16-bit
      // units; others take one. For the emoji, 0xF0 >> 3 is 0x1E, so it adds 2, while the accent's
      // 0xC3 adds 1.
      n += (c >> 3) == 0x1E ? 2 : 1;
    }
    units.push_back(n);
  }
  return units;
}

TEST(DDebugSplit, PartsHoldAtMostLogSizeUnitsAndNeverCutACharacter) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two 16-bit units
  const std::string accent = "\xC3\xA9";         // one unit, two bytes
  struct Case {
    const char* name;
    std::string message;
    std::vector<size_t> units;
  };
  // The limit is 50000 units, not bytes. After 49999 letters an emoji would reach 50001, so it
  // moves whole to the next part, giving 49999 and 2. An accent there needs one unit and still
  // fits, though the part is then 50001 bytes long. A lone lead byte counts as one unit and must
  // not swallow the letters after it.
  const Case cases[] = {
      {"empty", "", {0}},
      {"exactly LOG_SIZE", std::string(50000, 'a'), {50000}},
      {"one over", std::string(50001, 'a'), {50000, 1}},
      {"three parts", std::string(120000, 'a'), {50000, 50000, 20000}},
      {"pair across the edge", std::string(49999, 'a') + emoji, {49999, 2}},
      {"pair ending on the edge", std::string(49998, 'a') + emoji + "b", {50000, 1}},
      {"two-byte unit on the edge", std::string(49999, 'a') + accent + "b", {50000, 1}},
      {"broken lead byte counts alone", "\xE0" + std::string(50000, 'a'), {50000, 1}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> parts = DDebug::GetSplitLongLog(c.message);
    EXPECT_EQ(Units(parts), c.units) << c.name;
    std::string joined;
    // Joining the parts must give back the same bytes, so nothing may be lost, doubled or repaired
    // at a cut.
    for (const std::string& part : parts) joined += part;
    EXPECT_EQ(joined, c.message) << c.name;
  }
}

TEST(DDebugSplit, MessageThatIsNotTextIsOnePart) {
  EXPECT_EQ(DDebug::GetSplitLongLog(12345), (std::vector<std::string>{"12345"}));
  EXPECT_EQ(DDebug::GetSplitLongLog(2.5), (std::vector<std::string>{"2.5"}));
}

TEST(DDebugSplit, SendWritesTagAndTextOrNumberedParts) {
  std::vector<std::string> sent;
  auto sender = [&](const std::string& text) { sent.push_back(text); };

  // Exactly at the limit the message stays whole: the tag in front does not count towards the
  // 50000 units.
  const std::string fits(50000, 'a');
  DDebug::SendLogWithSplitLongMessage(sender, &fits);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "[Zendalo] " + fits);

  sent.clear();
  const std::string over = std::string(50000, 'a') + "z";
  DDebug::SendLogWithSplitLongMessage(sender, &over);
  ASSERT_EQ(sent.size(), 2u);
  // Numbered parts have two spaces between the tag and the number, and the numbering starts at 1.
  EXPECT_EQ(sent[0], "[Zendalo]  1/2 " + std::string(50000, 'a'));
  EXPECT_EQ(sent[1], "[Zendalo]  2/2 z");

  sent.clear();
  // Passed as a string and not as a pointer, it is split just the same: 120000 letters give parts
  // of 50000, 50000 and 20000.
  DDebug::SendLogWithSplitLongMessage(sender, std::string(120000, 'b'));
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].substr(0, 15), "[Zendalo]  2/3 ");
}

TEST(DDebugSplit, NullMessageSendsTheTagAloneAndNonTextIsNeverSplit) {
  std::vector<std::string> sent;
  auto sender = [&](const std::string& text) { sent.push_back(text); };
  // A null message still sends one line, the tag with its trailing space.
  DDebug::SendLogWithSplitLongMessage(sender, static_cast<const std::string*>(nullptr));
  DDebug::SendLogWithSplitLongMessage(sender, 42);
  EXPECT_EQ(sent, (std::vector<std::string>{"[Zendalo] ", "[Zendalo] 42"}));

  const std::string text = "x";
  DDebug::SendLogWithSplitLongMessage(nullptr, &text);  // no sender: nothing happens
  EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
