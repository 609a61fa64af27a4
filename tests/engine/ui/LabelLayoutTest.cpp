// Label layout: wrapping, alignment, markup, upper-casing, emoji runs and the links' hit rectangles.
#include <gtest/gtest.h>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Every character is half the pixel size wide (bold: 0.6), lines are 1.2 times the size.
class FixedMeasurer : public TextMeasurer {
 public:
  // Counts code points, not bytes, so an accented letter of two bytes is one character wide. At
  // size 20, "aaa bbb" is 7 x 20 x 0.5 = 70. The loop moves on by the length DecodeUtf8 returns,
  // so it ends only if that is at least 1.
  float Width(std::string_view s, bool bold, int px) override {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
      char32_t cp;
      i += static_cast<size_t>(DecodeUtf8(s.data() + i, s.size() - i, cp));
      ++n;
    }
    return n * px * (bold ? 0.6f : 0.5f);
  }
  float LineHeight(int px) override { return px * 1.2f; }
  // A plain threshold is enough here: U+1F34E, the one emoji laid out with this measurer, lies
  // above it and the letters far below.
  bool IsEmoji(char32_t cp) override { return cp >= 0x1F300; }
  float EmojiWidth(int px) override { return static_cast<float>(px); }
};

// Rect with its top-left corner at (0, 0): x grows right, y grows up so lines go negative.
Rect Area(float w, float h) {
  return Rect(0, -h, w, h);
}

// The size is set after the style comes in, so a fontSize chosen by the caller is overwritten. The
// measurer is gone once this returns, and so is a text passed as a literal, so the result must not
// refer to either.
TextLayoutResult Lay(const std::string& text, float width, TextStyle style = {}, float height = 200) {
  FixedMeasurer m;
  style.fontSize = 20;  // characters 10 wide, lines 24 high
  TextLayoutResult out;
  LayoutText(text, style, Area(width, height), 1, m, out);
  return out;
}

// The whole text is 110 wide. "aaa bbb" takes 70 of the 75, and adding " ccc" would not fit. The
// space at the break counts in neither line, so the block is 70 wide and two lines of 24 high.
TEST(LabelLayout, WrapsAtSpacesAndDropsTheSpaceAtTheBreak) {
  const auto r = Lay("aaa bbb ccc", 75);
  ASSERT_EQ(r.lineCount, 2);
  ASSERT_EQ(r.runs.size(), 2u);
  EXPECT_EQ(r.runs[0].text, "aaa bbb");
  EXPECT_FLOAT_EQ(r.runs[0].rect.width, 70);
  EXPECT_EQ(r.runs[1].text, "ccc");
  EXPECT_FLOAT_EQ(r.runs[1].rect.x, 0);
  EXPECT_FLOAT_EQ(r.runs[1].rect.yMax(), -24) << "the second line starts one line height down";
  EXPECT_EQ(r.size, Vector2(70, 48));
}

TEST(LabelLayout, WithoutWrappingEverythingStaysOnOneLine) {
  TextStyle s;
  s.wrap = false;
  const auto r = Lay("aaa bbb ccc", 75, s);
  EXPECT_EQ(r.lineCount, 1);
  EXPECT_FLOAT_EQ(r.size.x, 110);
}

// Four characters take 40 of the 45 and a fifth would need 50, so the word is cut after every
// fourth one.
TEST(LabelLayout, CutsAWordThatIsWiderThanTheLine) {
  const auto r = Lay("abcdefghij", 45);
  ASSERT_EQ(r.lineCount, 3);
  EXPECT_EQ(r.runs[0].text, "abcd");
  EXPECT_EQ(r.runs[1].text, "efgh");
  EXPECT_EQ(r.runs[2].text, "ij");
}

struct AlignCase {
  // The x values are the left edges of the two lines, and topY is the upper edge of the first,
  // zero or negative because y grows upwards from the box's top.
  TextAnchor anchor;
  float line0x, line1x, topY;
};

TEST(LabelLayout, AlignsEveryLineInTheRectangle) {
  // Two lines of 70 and 30 in a 100 x 100 box; the block is 48 high.
  const AlignCase cases[] = {
      {TextAnchor::UpperLeft, 0, 0, 0},      {TextAnchor::UpperCenter, 15, 35, 0},
      {TextAnchor::UpperRight, 30, 70, 0},   {TextAnchor::MiddleCenter, 15, 35, -26},
      {TextAnchor::LowerRight, 30, 70, -52},
  };
  // Each line is aligned by its own width: centred, they start at (100 - 70) / 2 = 15 and (100 -
  // 30) / 2 = 35. Vertically the block moves as one: (100 - 48) / 2 = 26 down for the middle, 100
  // - 48 = 52 for the bottom.
  for (const AlignCase& c : cases) {
    TextStyle s;
    s.alignment = c.anchor;
    FixedMeasurer m;
    s.fontSize = 20;
    TextLayoutResult out;
    LayoutText("aaa bbb\nccc", s, Area(100, 100), 1, m, out);
    ASSERT_EQ(out.runs.size(), 2u);
    EXPECT_FLOAT_EQ(out.runs[0].rect.x, c.line0x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(out.runs[1].rect.x, c.line1x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(out.runs[0].rect.yMax(), c.topY) << static_cast<int>(c.anchor);
  }
}

// The lone space between the two tagged words gives no run of its own, so the bold word is already
// the second run. Its width is 4 x 20 x 0.6 = 48, where the regular font would give 40.
TEST(LabelLayout, MarkupSetsColourAndBoldAndUnknownTagsStayText) {
  const auto r = Lay("<color=#FF0000>red</color> <b>bold</b> <colour=x>", 1000);
  ASSERT_GE(r.runs.size(), 3u);
  EXPECT_EQ(r.runs[0].text, "red");
  EXPECT_TRUE(r.runs[0].hasColor);
  EXPECT_EQ(r.runs[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(r.runs[1].text, "bold");
  EXPECT_TRUE(r.runs[1].bold);
  EXPECT_FLOAT_EQ(r.runs[1].rect.width, 48) << "bold is measured with the bold font";
  EXPECT_EQ(r.runs.back().text, " <colour=x>") << "an unknown tag is shown as written";
  EXPECT_EQ(StripMarkup("<b>A</b><color=#fff>B</color><link=x>C</link>"), "ABC");
}

// Size and line-height tags: each run's glyph size, width and line box, in a 20-unit label
// (characters half the size wide, lines 1.2 times the size high).
struct SizeCase {
  const char* markup;
  // This list and the ones below run in parallel, one entry per run; bottoms are measured from the
  // top of the label, so they are negative.
  std::vector<std::string> texts;  // the runs
  std::vector<int> pixelSizes;
  std::vector<float> xs, bottoms, heights;
  float blockHeight;
};

TEST(LabelLayout, SizeAndLineHeightTagsSetEachRunsGlyphsAndLines) {
  // In the first case "ab" is 2 x 20 = 40 wide in a line of 48, and the smaller "cd" starts at 40
  // with its 24-high box on the same bottom edge. In the line-height case the first line shrinks
  // to 12 and the second is a full 24 again, ending at -36. The two-size case stacks 45 x 1.2 x
  // 0.8 = 43.2 and 33 x 1.2 x 0.8 = 31.68, together 74.88. Closing tags that nothing opened are
  // dropped, unlike the malformed opening ones.
  const SizeCase cases[] = {
      {"<size=40>ab</size>cd", {"ab", "cd"}, {40, 20}, {0, 40}, {-48, -48}, {48, 24}, 48},
      {"<size=150%>ab</size>", {"ab"}, {30}, {0}, {-36}, {36}, 36},
      {"<size=45px>a</size>", {"a"}, {45}, {0}, {-54}, {54}, 54},
      {"<line-height=50%>ab<br></line-height>cd", {"ab", "cd"}, {20, 20}, {0, 0}, {-12, -36}, {12, 24}, 36},
      // the bubble's title over its description
      {"<size=45><line-height=80%>Ti</line-height></size><br><size=33><line-height=80%>de</line-height></size>",
       {"Ti", "de"}, {45, 33}, {0, 0}, {-43.2f, -74.88f}, {43.2f, 31.68f}, 74.88f},
      // malformed or unbounded tags stay text at the label's size
      {"<size=abc>x", {"<size=abc>x"}, {20}, {0}, {-24}, {24}, 24},
      {"<size=5000>x", {"<size=5000>x"}, {20}, {0}, {-24}, {24}, 24},
      {"<size=0>x", {"<size=0>x"}, {20}, {0}, {-24}, {24}, 24},
      {"<line-height=80>x", {"<line-height=80>x"}, {20}, {0}, {-24}, {24}, 24},
      {"</size>a</line-height>", {"a"}, {20}, {0}, {-24}, {24}, 24},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.markup);
    const auto r = Lay(c.markup, 1000);
    // This has to stop the test on a mismatch, as the loop uses the run index on the expected
    // lists too.
    ASSERT_EQ(r.runs.size(), c.texts.size());
    for (size_t i = 0; i < r.runs.size(); ++i) {
      EXPECT_EQ(r.runs[i].text, c.texts[i]);
      EXPECT_EQ(r.runs[i].pixelSize, c.pixelSizes[i]);
      EXPECT_FLOAT_EQ(r.runs[i].rect.x, c.xs[i]);
      EXPECT_NEAR(r.runs[i].rect.yMin(), c.bottoms[i], 1e-3);
      EXPECT_NEAR(r.runs[i].rect.height, c.heights[i], 1e-3);
    }
    EXPECT_NEAR(r.size.y, c.blockHeight, 1e-3);
  }
  EXPECT_EQ(StripMarkup("<size=45>A</size><line-height=80%>B</line-height>"), "AB");
}

// The result can be longer than the input, as the sharp s shows, so the conversion cannot work
// letter for letter. A culture name that is not known gives the same result as naming none.
TEST(LabelLayout, UpperCasingCoversAccentedAndCyrillicLetters) {
  EXPECT_EQ(ToUpperText("play now"), "PLAY NOW");
  EXPECT_EQ(ToUpperText("café ёж"), "CAFÉ ЁЖ");
  EXPECT_EQ(ToUpperText("straße 12"), "STRASSE 12") << "sharp s becomes two letters";
  EXPECT_EQ(ToUpperText("istanbul"), "ISTANBUL");
  EXPECT_EQ(ToUpperText("istanbul", "tr"), "İSTANBUL") << "a culture's own rules";
  EXPECT_EQ(ToUpperText("istanbul", "no such culture!"), "ISTANBUL");
  TextStyle s;
  s.upperCase = true;
  const auto r = Lay("<color=#00ff00>go</color>", 500, s);
  EXPECT_EQ(r.runs[0].text, "GO") << "tags are not upper-cased into text";
}

// "Hi " is three characters, so the emoji starts at 30. It is as wide as the font size, 20, which
// puts the exclamation mark at 50.
TEST(LabelLayout, EmojiGetTheirOwnRuns) {
  const auto r = Lay("Hi \U0001F34E!", 1000);
  ASSERT_EQ(r.runs.size(), 3u);
  EXPECT_EQ(r.runs[0].text, "Hi ");
  EXPECT_TRUE(r.runs[1].emoji);
  EXPECT_FLOAT_EQ(r.runs[1].rect.x, 30);
  EXPECT_FLOAT_EQ(r.runs[1].rect.width, 20);
  EXPECT_FALSE(r.runs[2].emoji);
  EXPECT_FLOAT_EQ(r.runs[2].rect.x, 50);
}

TEST(LabelLayout, LinksGetOneHitRectanglePerLine) {
  // "Read " takes 50 and the nine characters of the link 90.
  const auto one = Lay("Read <link=terms>the terms</link> now", 1000);
  ASSERT_EQ(one.links.size(), 1u);
  EXPECT_EQ(one.links[0].id, "terms");
  ASSERT_EQ(one.links[0].boxes.size(), 1u);
  EXPECT_FLOAT_EQ(one.links[0].boxes[0].x, 50);
  EXPECT_FLOAT_EQ(one.links[0].boxes[0].width, 90);

  // "Read the" fills the 80 exactly and still fits, so the link breaks at its own space: "the"
  // gives a box of 30 on the first line and "terms" one of 50 on the second. The space at the
  // break belongs to neither box.
  const auto two = Lay("Read <link=\"terms\">the terms</link> now", 80);
  ASSERT_EQ(two.links.size(), 1u);
  EXPECT_EQ(two.links[0].id, "terms") << "quotes around the id are dropped";
  ASSERT_EQ(two.links[0].boxes.size(), 2u);
  EXPECT_FLOAT_EQ(two.links[0].boxes[0].x, 50);
  EXPECT_FLOAT_EQ(two.links[0].boxes[0].width, 30);
  EXPECT_FLOAT_EQ(two.links[0].boxes[1].x, 0);
  EXPECT_FLOAT_EQ(two.links[0].boxes[1].width, 50);
  EXPECT_FLOAT_EQ(two.links[0].boxes[1].yMax(), -24);
}

TEST(LabelComponent, LinkAtFindsTheLinkUnderALocalPoint) {
  UiSystem ui;
  FixedMeasurer m;
  Node* n = ui.CreateRoot("label");
  // With the pivot in the top-left corner, local points have the same origin as the text. The link
  // then covers x from 50 to 140 and y from 0 down to -24, which the points below probe inside, to
  // the left and underneath.
  n->SetPivot({0, 1});
  n->SetSizeDelta({1000, 100});
  auto* label = n->AddComponent<Label>("Read <link=terms>the terms</link> now", 20);
  label->SetMeasurer(&m);
  EXPECT_TRUE(label->RaycastTarget()) << "a label with links catches taps";
  EXPECT_EQ(label->LinkAt({60, -10}), "terms");
  EXPECT_EQ(label->LinkAt({20, -10}), "");
  EXPECT_EQ(label->LinkAt({60, -30}), "") << "below the line";
  std::string clicked;
  auto sub = label->OnLinkClicked.Subscribe([&](const std::string& id) { clicked = id; });
  PointerEventData data;
  // The event carries a position outside the label's own space, so the local point inside the link
  // is transformed first.
  data.position = n->TransformPoint({100, -12});
  label->OnPointerClick(data);
  EXPECT_EQ(clicked, "terms");
}

// Layout happens when it is asked for, not when something is set: each change here is followed by
// GetLayout before the counter is read. Only a different text or width may raise it; setting an
// equal text may not.
TEST(LabelComponent, TextIsLaidOutAgainOnlyWhenItChanges) {
  UiSystem ui;
  FixedMeasurer m;
  Node* n = ui.CreateRoot("label");
  n->SetSizeDelta({300, 100});
  auto* label = n->AddComponent<Label>("hello", 20);
  label->SetMeasurer(&m);
  label->GetLayout();
  label->GetLayout();
  EXPECT_EQ(label->LayoutCount(), 1);
  label->SetText("hello");
  n->SetAnchoredPosition({40, 40});
  label->GetLayout();
  EXPECT_EQ(label->LayoutCount(), 1) << "same text, moved: no new layout";
  label->SetText("hello there");
  label->GetLayout();
  EXPECT_EQ(label->LayoutCount(), 2);
  n->SetSizeDelta({200, 100});
  label->GetLayout();
  EXPECT_EQ(label->LayoutCount(), 3) << "a new width lays out again";
}

// The real fonts: text is measured and wider text is wider.
TEST(LabelComponent, MeasuresWithTheDebianFonts) {
  FontLibrary fonts;
  if (!fonts.HasText()) GTEST_SKIP() << "no text font installed";
  TtfTextMeasurer m(fonts);
  EXPECT_GT(m.Width("Hello", false, 32), 40);
  // Two words and a space should measure a little over twice one word; the factor 1.8 leaves room
  // for rounding and kerning.
  EXPECT_GT(m.Width("Hello Hello", false, 32), m.Width("Hello", false, 32) * 1.8f);
  EXPECT_GT(m.Width("Hello", true, 32), m.Width("Hello", false, 32));
  EXPECT_NEAR(m.LineHeight(32), 37, 3);
  if (fonts.HasEmoji()) {
    EXPECT_TRUE(m.IsEmoji(0x1F34E));
    EXPECT_FALSE(m.IsEmoji('A'));
  }
}

// A label draws with its face: another font measures the text anew, and a face whose file cannot
// be opened falls back to the default text font.
TEST(LabelComponent, ItsFaceMeasuresAndDrawsTheText) {
  // Declared before the UI, which holds a pointer to it, so that it is destroyed after it.
  FontLibrary fonts;
  if (!fonts.HasText()) GTEST_SKIP() << "no text font installed";
  auto screen = Renderer::CreateSoftware(400, 80);
  ASSERT_TRUE(screen);
  UiSystem ui({&fonts, nullptr});
  ui.SetScreenSize(400, 80);
  Node* root = ui.CreateRoot("Root");
  root->AddComponent<Canvas>()->ApplyScreen(400, 80);
  Node* text = root->CreateChild("Text");
  text->Stretch();
  Label* label = text->AddComponent<Label>("Hello there", 32);
  label->SetWrap(false);
  // Size and lit pixels of the label as drawn now.
  auto look = [&] {
    // Draws on black and counts the pixels whose red is above 128, so the number depends on the
    // shapes of the glyphs and not just on the measured width.
    ui.Layout();
    screen->Clear({0, 0, 0, 255});
    ui.Render(*screen);
    std::vector<Color32> pixels;
    EXPECT_TRUE(screen->ReadPixels(pixels));
    int lit = 0;
    for (const Color32& p : pixels) lit += p.r > 128 ? 1 : 0;
    return std::make_pair(label->PreferredSize().x, lit);
  };
  const auto plain = look();
  // Without this, a label that draws nothing could still pass the later checks that compare one
  // look with another.
  ASSERT_GT(plain.second, 100);
  const std::string other = FontLibrary::FindFont({"/usr/share/fonts/truetype/lato/Lato-Heavy.ttf"},
                                                  "Lato:style=Heavy", "Lato-Heavy");
  // A missing default font skips the test, but a missing Lato Heavy fails it.
  ASSERT_FALSE(other.empty()) << "fonts-lato";
  const int layouts = label->LayoutCount();
  label->SetFace({"Heavy", other, "", 0});
  const auto heavy = look();
  // One look lays out, renders and asks for the preferred size, yet all of that may cost just one
  // text layout.
  EXPECT_EQ(label->LayoutCount(), layouts + 1) << "a new face lays the text out again";
  EXPECT_NE(heavy.first, plain.first) << "measured with the face";
  EXPECT_NE(heavy.second, plain.second) << "drawn with the face";
  label->SetFace({"Missing", "/no/such/font.ttf", "", 0});
  // The comparison is exact, both in width and in lit pixels, so the fallback has to draw just
  // like the default face.
  EXPECT_EQ(look(), plain) << "a face that cannot be opened is the default font";
  label->SetFace({});
  EXPECT_TRUE(label->Face().IsDefault());
  EXPECT_EQ(look(), plain);
}

}  // namespace
