// The ratio rule and what each kind of ratio-dependent element sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/device/DeviceProfile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "shell/layout/ScreenRatioElements.h"
#include "shell/layout/ScreenRatioTable.h"
#include "tests/puzzle/support/LogCapture.h"

namespace {

using engine::Node;
using engine::Vector2;
using engine::Vector3;

// Each point is a ratio (x) and its value (y). The ratios are 4:3, 16:9 and 20:9, rounded to four
// decimals.
const std::vector<Vector2> kTable{{1.3333f, 40}, {1.7778f, 50}, {2.2222f, 60}};

// Screens by their pixels, portrait.
float RatioOf(int width, int height) {
  // Height over width, so a portrait screen gives more than 1 and a taller one gives more still.
  return static_cast<float>(height) / static_cast<float>(width);
}

TEST(ScreenRatioTable, InterpolatesBetweenNeighboursAndHoldsTheEnds) {
  const struct {
    const char* screen;
    int width, height;
    // 2:1 lies halfway between 1.7778 and 2.2222 and gives 55. 3:2 lies 0.375 of the way from
    // 1.3333 to 1.7778 and gives 40 + 3.75. Ratios outside the table take the value of the nearer
    // end.
    float value;
  } cases[] = {
      {"4:3", 1536, 2048, 40},    {"16:9", 1080, 1920, 50},    {"20:9", 1080, 2400, 60},
      {"2:1", 1080, 2160, 55},    {"3:2", 1080, 1620, 43.75f}, {"taller", 1080, 2640, 60},
      {"square", 1080, 1080, 40},
  };
  // The same points with the last one first, so a lookup that trusted the list order would fail.
  std::vector<Vector2> unsorted{kTable[2], kTable[0], kTable[1]};
  for (const auto& c : cases) {
    const float ratio = RatioOf(c.width, c.height);
    // The tolerance covers the table's rounded ratios, which the exact screen ratios miss by a
    // little.
    EXPECT_NEAR(*ScreenRatioTable::InterpolateFloat(kTable, ratio), c.value, 0.02f) << c.screen;
    EXPECT_NEAR(*ScreenRatioTable::InterpolateFloat(unsorted, ratio), c.value, 0.02f) << c.screen << ", unsorted";
  }
  EXPECT_FLOAT_EQ(*ScreenRatioTable::InterpolateFloat({{1.7778f, 7}}, 1.2f), 7) << "one point, below";
  EXPECT_FLOAT_EQ(*ScreenRatioTable::InterpolateFloat({{1.7778f, 7}}, 3.0f), 7) << "one point, above";
  // An empty table gives no value rather than 0, so a caller can tell the two apart.
  EXPECT_FALSE(ScreenRatioTable::InterpolateFloat(std::vector<Vector2>{}, 1.5f).has_value());
  // Equal ratios keep their list order: the first of them is the lower neighbour's end.
  EXPECT_FLOAT_EQ(*ScreenRatioTable::InterpolateFloat({{2, 10}, {2, 20}}, 1.0f), 10);
  // Above both points the last of the equal ones counts, so the order within equal ratios has a
  // visible effect at each end.
  EXPECT_FLOAT_EQ(*ScreenRatioTable::InterpolateFloat({{2, 10}, {2, 20}}, 3.0f), 20);
  // Here x is the ratio and y and z are the two values. At 1.5 the weight is 0.5: 0 to 10 gives 5,
  // and 100 to 200 gives 150.
  const Vector2 pair =
      *ScreenRatioTable::InterpolateVector2(std::vector<Vector3>{{1, 0, 100}, {2, 10, 200}}, 1.5f);
  EXPECT_EQ(pair, Vector2(5, 150)) << "both values with one weight";
}

TEST(ScreenRatioTable, StaysWithinTheTableAndIgnoresItsOrder) {
  // A fixed seed, so a failing round comes back on the next run.
  std::mt19937 random(7);
  // The table's ratios and the one asked for come from the same range, so the rounds reach both
  // ends as well as the gaps between points.
  std::uniform_real_distribution<float> ratios(0.8f, 3.0f), values(-100, 100);
  std::uniform_int_distribution<int> sizes(1, 6);
  for (int round = 0; round < 500; ++round) {
    // At least one point, because the result is dereferenced below without a check.
    std::vector<Vector2> table(static_cast<size_t>(sizes(random)));
    for (Vector2& p : table) p = {ratios(random), values(random)};
    const float a = ratios(random);
    const float got = *ScreenRatioTable::InterpolateFloat(table, a);
    float low = table[0].y, high = table[0].y;
    for (const Vector2& p : table) {
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
    // A blend of two neighbours cannot leave the range of the table's values. The margin is for
    // float rounding only.
    EXPECT_GE(got, low - 1e-3f);
    EXPECT_LE(got, high + 1e-3f);
    // Distinct ratios: any order gives the same value.
    std::sort(table.begin(), table.end(), [](Vector2 x, Vector2 y) { return x.x < y.x; });
    // Equal ratios are resolved by their list order, so shuffling them could rightly change the
    // value. Sorting first puts such pairs side by side, where adjacent_find sees them.
    if (std::adjacent_find(table.begin(), table.end(), [](Vector2 x, Vector2 y) { return x.x == y.x; }) !=
        table.end())
      continue;
    std::shuffle(table.begin(), table.end(), random);
    EXPECT_FLOAT_EQ(*ScreenRatioTable::InterpolateFloat(table, a), got);
  }
}

// A scene on a device of the given size; the ratio is measured anew for it.
struct OnDevice {
  engine::UiSystem ui;
  Node* node = ui.CreateRoot("n");
  // The profile must be in place before the caches are dropped and the first element reads the
  // ratio. Elements and helper each keep a ratio of their own, so both are reset.
  OnDevice(int width, int height) {
    engine::DeviceProfile device;
    device.WidthPixels = width;
    device.HeightPixels = height;
    engine::DeviceProfile::SetCurrent(device);
    AspectDependentElement::ResetAspect();
    AspectDependentHelper::ResetAspect();
  }
  // The profile and both cached ratios are static. Without this, later tests would run with this
  // screen's ratio.
  ~OnDevice() {
    engine::DeviceProfile::SetCurrent(engine::DeviceProfile::Phone());
    AspectDependentElement::ResetAspect();
    AspectDependentHelper::ResetAspect();
  }
};

TEST(AspectDependentElements, EveryKindSetsItsProperty) {
  // A 2:1 screen, halfway between the points of each table.
  OnDevice d(1080, 2160);
  // (2 - 1.5) / (2.5 - 1.5) = 0.5, so each value lies midway between its two points.
  const std::vector<Vector2> f{{1.5f, 10}, {2.5f, 20}};            // gives 15
  const std::vector<Vector3> v{{1.5f, 10, 100}, {2.5f, 20, 200}};  // gives (15, 150)
  Node* n = d.node;
  auto* scaler = n->AddComponent<engine::CanvasScaler>();
  // The driven element replaces only the width; the height of 1920 has to survive.
  scaler->SetReferenceResolution({1080, 1920});
  auto* fitter = n->AddComponent<engine::AspectRatioFitter>();
  auto* label = n->AddComponent<engine::Label>();
  auto* image = n->AddComponent<engine::Image>();
  Node* row = n->CreateChild("Row");
  auto* linear = row->AddComponent<engine::HorizontalLayoutGroup>();
  Node* grid = n->CreateChild("Grid");
  auto* cells = grid->AddComponent<engine::GridLayoutGroup>();
  n->SetLocalPosition({0, 0, 7});
  n->AddComponent<AspectDependentCanvasScaler>()->SetValues(f);
  n->AddComponent<AspectDependentFitter>()->SetValues(f);
  // Font sizes get their own table with a whole result, 15, so rounding plays no part here.
  n->AddComponent<AspectDependentFontSize>()->SetValues(std::vector<Vector2>{{1.5f, 14}, {2.5f, 16}});
  n->AddComponent<AspectDependentFontSpacingLine>()->SetValues(f);
  n->AddComponent<AspectDependentPixelsPerUnit>()->SetValues(f);
  n->AddComponent<AspectDependentScale>()->SetValues(std::vector<Vector2>{{1.5f, 1}, {2.5f, 2}});
  row->AddComponent<AspectDependentSpacing>()->SetValues(f);
  // A table of one point gives its values at any ratio, which brings the fractions to the padding
  // unchanged.
  row->AddComponent<AspectDependentPaddingsHorizontal>()->SetValues(std::vector<Vector3>{{2, 10.9f, -2.7f}});
  grid->AddComponent<AspectDependentGridSpacing>()->SetValues(v);
  // -0.5 becomes 0 and 99.99 becomes 99. Rounding down would give -1 for the first, rounding to
  // nearest 100 for the second.
  grid->AddComponent<AspectDependentPaddingsVertical>()->SetValues(std::vector<Vector3>{{2, -0.5f, 99.99f}});
  Node* a = n->CreateChild("A");
  a->AddComponent<AspectDependentAnchoredMax>()->SetValues(std::vector<Vector3>{{2, 0.9f, 0.8f}});
  a->AddComponent<AspectDependentAnchoredMin>()->SetValues(std::vector<Vector3>{{2, 0.1f, 0.2f}});
  a->AddComponent<AspectDependentAnchoredPosition>()->SetValues(v);
  a->AddComponent<AspectDependentSizeDelta>()->SetValues(v);
  Node* b = n->CreateChild("B");
  // A non-zero z, so that a position written with z = 0 would be noticed.
  b->SetLocalPosition({0, 0, 3});
  b->AddComponent<AspectDependentLocalPosition>()->SetValues(v);
  // The tables are set before this first update, in which the elements start and apply them.
  d.ui.Update(0);

  // The width of 1080 gives way to 15 while the height stays as set.
  EXPECT_EQ(scaler->ReferenceResolution(), Vector2(15, 1920));
  EXPECT_FLOAT_EQ(fitter->AspectRatio(), 15);
  EXPECT_FLOAT_EQ(label->FontSize(), 15);
  EXPECT_FLOAT_EQ(label->LineSpacing(), 15);
  EXPECT_FLOAT_EQ(image->PixelsPerUnitMultiplier(), 15);
  // The one value goes to x and y, and z is set to 1.
  EXPECT_EQ(n->LocalScale(), Vector3(1.5f, 1.5f, 1));
  EXPECT_FLOAT_EQ(linear->spacing, 15);
  EXPECT_EQ(linear->padding.left, 10) << "cut toward zero";
  EXPECT_EQ(linear->padding.right, -2);
  EXPECT_EQ(cells->spacing, Vector2(15, 150));
  EXPECT_EQ(cells->padding.top, 0);
  EXPECT_EQ(cells->padding.bottom, 99);
  EXPECT_EQ(a->AnchorMax(), Vector2(0.9f, 0.8f));
  EXPECT_EQ(a->AnchorMin(), Vector2(0.1f, 0.2f));
  EXPECT_EQ(a->AnchoredPosition(), Vector2(15, 150));
  EXPECT_EQ(a->SizeDelta(), Vector2(15, 150));
  EXPECT_EQ(b->LocalPosition(), Vector3(15, 150, 3)) << "z stays";
}

// 12.5 goes down to 12 and 13.5 up to 14. Rounding halves up would give 13 for the first, and
// cutting would give 13 for the second.
TEST(AspectDependentElements, FontSizesRoundHalvesToEven) {
  const struct { float value, size; } cases[] = {{12.5f, 12}, {13.5f, 14}, {12.4f, 12}, {12.6f, 13}};
  for (const auto& c : cases) {
    OnDevice d(1080, 1920);
    auto* label = d.node->AddComponent<engine::Label>();
    // A single point hands its value over without interpolation, so the halves reach the rounding
    // exactly.
    d.node->AddComponent<AspectDependentFontSize>()->SetValues({{1.7778f, c.value}});
    d.ui.Update(0);
    EXPECT_FLOAT_EQ(label->FontSize(), c.size) << c.value;
  }
}

TEST(AspectDependentElements, TheDefaultTableGivesOneAndANewTableAppliesAtOnce) {
  OnDevice d(1080, 2640);
  auto* scale = d.node->AddComponent<AspectDependentScale>();
  // A scale other than 1, so that the default table's effect can be seen.
  d.node->SetLocalScale({3, 3, 3});
  d.ui.Update(0);
  EXPECT_EQ(d.node->LocalScale(), Vector3(1, 1, 1));
  // No update follows: SetNewValues applies by itself. The ratio 2640 / 1080 is about 2.44, beyond
  // the last point, so the value is 4.
  scale->SetNewValues({{1.3333f, 2}, {2.2222f, 4}});
  EXPECT_EQ(d.node->LocalScale(), Vector3(4, 4, 1));
}

TEST(AspectDependentElements, TheAspectIsMeasuredOnce) {
  OnDevice d(1080, 1920);
  auto* scale = d.node->AddComponent<AspectDependentScale>();
  scale->SetValues({{1.7778f, 1}, {2.2222f, 2}});
  // This update makes the element read the ratio, 1.7778, and that reading is kept from then on.
  d.ui.Update(0);
  engine::DeviceProfile taller;
  taller.WidthPixels = 1080;
  taller.HeightPixels = 2400;
  engine::DeviceProfile::SetCurrent(taller);
  // The kept ratio gives 3; the taller screen's 2.2222 would give 6.
  scale->SetNewValues({{1.7778f, 3}, {2.2222f, 6}});
  EXPECT_EQ(d.node->LocalScale(), Vector3(3, 3, 1)) << "still the first screen's ratio";
  // This is the helper's first reading since its reset, so it sees the 2400 pixel screen and takes
  // the last point, 60.
  EXPECT_NEAR(AspectDependentHelper::AspectRatioFloat(kTable), 60, 0.01f) << "the helper measures on its own";
}

TEST(AspectDependentElements, AnEmptyTableChangesNothingAndIsReported) {
  OnDevice d(1080, 1920);
  LogCapture log;
  d.node->SetLocalScale({3, 3, 3});
  d.node->AddComponent<AspectDependentScale>()->SetValues({});
  // The table type for pairs is checked too, though only the scale is compared below.
  d.node->AddComponent<AspectDependentSizeDelta>()->SetValues(std::vector<Vector3>{});
  d.ui.Update(0);
  EXPECT_EQ(d.node->LocalScale(), Vector3(3, 3, 3));
  EXPECT_TRUE(log.Has(DDebug::LogLevel::Error, "[ScreenRatio] n: the values table has no points"));
  // The helper returns plain values, so an empty table comes out as zero instead of as no value.
  EXPECT_FLOAT_EQ(AspectDependentHelper::AspectRatioFloat({}), 0);
  EXPECT_EQ(AspectDependentHelper::AspectRatioVector2({}), Vector2(0, 0));
}

TEST(AspectDependentLayoutElement, OnlyTheFlaggedSizesAreDriven) {
  using Settings = AspectDependentLayoutElement::Settings;
  // One point at 16:9, so a flagged size takes its number directly: x of the pair for a width and
  // y for a height.
  const std::vector<Vector3> preferred{{1.7778f, 300, 400}}, minimum{{1.7778f, 30, 40}};
  const struct {
    Settings settings;
    // -1 is what the layout element holds for a size nobody drives. In the settings the second
    // flag drives the minimum height and the fourth the preferred height.
    float pw, ph, mw, mh;
  } cases[] = {
      {Settings{false, false, false, true, {}, preferred}, -1, 400, -1, -1},  // the minimum table is not read
      {Settings{true, false, true, false, minimum, preferred}, 300, -1, 30, -1},
      {Settings{true, true, true, true, minimum, preferred}, 300, 400, 30, 40},
      {Settings{false, true, false, false, minimum, {}}, -1, -1, -1, 40},  // nor the preferred table here
      {Settings{false, false, false, false, {}, {}}, -1, -1, -1, -1},
  };
  for (const auto& c : cases) {
    OnDevice d(1080, 1920);
    // Capturing starts before the element does, so an error logged at its start would be caught.
    LogCapture log;
    auto* element = d.node->AddComponent<engine::LayoutElement>();
    d.node->AddComponent<AspectDependentLayoutElement>(c.settings);
    d.ui.Update(0);
    EXPECT_FLOAT_EQ(element->preferredWidth, c.pw);
    EXPECT_FLOAT_EQ(element->preferredHeight, c.ph);
    EXPECT_FLOAT_EQ(element->minWidth, c.mw);
    EXPECT_FLOAT_EQ(element->minHeight, c.mh);
    EXPECT_FALSE(log.AnyAt(DDebug::LogLevel::Error)) << "an unflagged table is not read, empty or not";
  }
}

}  // namespace
