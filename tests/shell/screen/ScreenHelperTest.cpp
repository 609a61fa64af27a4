// The phone/tablet decision and the two scaling components.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/UiSystem.h"
#include "sdk/android/AndroidActivity.h"
#include "shell/screen/RectScalerByParent.h"
#include "shell/screen/ScreenHelper.h"
#include "shell/screen/ScreenWidthControlScale.h"
#include "tests/puzzle/support/LogCapture.h"

namespace {

using Tools::ScreenHelper;

// The decision divides the shorter side by the density and compares with 600, so 1200 at density
// 2.0 is just a tablet.
TEST(ScreenHelper, ATabletHasAShorterSideOf600DpOrMore) {
  const struct {
    int width, height;
    float density;
    bool tablet;
  } cases[] = {
      {1080, 1920, 3.0f, false},   // 360 dp
      {1600, 2560, 2.0f, true},    // 800 dp
      {2560, 1600, 2.0f, true},    // landscape: the shorter side counts
      {1200, 1920, 2.0f, true},    // exactly 600 dp
      {5999, 8000, 10.0f, false},  // 599.9 dp
      {1600, 2560, 0.0f, false},   // no density: a phone, not an endless screen
  };
  for (const auto& c : cases) {
    engine::DeviceProfile profile;
    profile.WidthPixels = c.width;
    profile.HeightPixels = c.height;
    profile.Density = c.density;
    // Kind is the opposite of the expected answer in each row, so a decision based on it would
    // fail them all.
    profile.Kind = c.tablet ? engine::DeviceKind::Phone : engine::DeviceKind::Tablet;  // never read
    AndroidActivity activity(profile);
    // Without this, the first row's kept answer (phone) would be returned for the tablet rows too.
    ScreenHelper::Reset();
    EXPECT_EQ(ScreenHelper::IsTablet(), c.tablet) << c.width << " x " << c.height << " @ " << c.density;
  }
  ScreenHelper::Reset();
}

TEST(ScreenHelper, TheAnswerIsKeptAndNoActivityMeansAPhone) {
  LogCapture log;
  ScreenHelper::Reset();
  // No activity exists yet, so there is no density to read; this false is also the answer that
  // gets kept.
  EXPECT_FALSE(ScreenHelper::IsTablet());
  EXPECT_TRUE(log.AnyAt(DDebug::LogLevel::Warning)) << "the missing density is reported";
  engine::DeviceProfile tablet = engine::DeviceProfile::Tablet();
  AndroidActivity activity(tablet);
  EXPECT_FALSE(ScreenHelper::IsTablet()) << "read once per process";
  ScreenHelper::Reset();
  EXPECT_TRUE(ScreenHelper::IsTablet());
  ScreenHelper::Reset();
}

// The nodes are created by ui in their initialisers, so ui has to stay the first member.
struct Rects {
  engine::UiSystem ui;
  engine::Node* own = ui.CreateRoot("own");
  engine::Node* other = ui.CreateRoot("other");
};

TEST(RectScalerByParent, ScalesTheTargetByTheRatioOfHeights) {
  Rects r;
  r.own->SetSizeDelta({50, 200});
  r.other->SetSizeDelta({80, 100});
  auto* scaler = r.own->AddComponent<RectScalerByParent>();
  scaler->SetTarget(r.other);
  // 200 / 100 = 2, applied to all three axes.
  r.ui.Update(0);
  r.ui.Layout();
  EXPECT_EQ(r.other->LocalScale(), engine::Vector3(2, 2, 2));
  // Its own rectangle changes: the target follows, with the factor.
  scaler->SetMultiplier(1.5f);
  // 300 / 100 * 1.5 = 4.5. Only a layout pass follows, so the new scale comes from the rectangle
  // change and not from an update.
  r.own->SetSizeDelta({50, 300});
  r.ui.Layout();
  EXPECT_EQ(r.other->LocalScale(), engine::Vector3(4.5f, 4.5f, 4.5f));
  // A target without height, or with a negative one, leaves the scale as it is.
  for (float height : {0.0f, -50.0f}) {
    r.other->SetSizeDelta({80, height});
    // The scaler's own height changes as well (300 to 100, then to 50), so each pass gives it a
    // reason to recompute. Unguarded, the second would give 50 / -50 * 1.5 = -1.5.
    r.own->SetSizeDelta({50, 100 + height});
    r.ui.Layout();
    r.ui.Update(0);
    EXPECT_EQ(r.other->LocalScale(), engine::Vector3(4.5f, 4.5f, 4.5f)) << height;
  }
}

TEST(ScreenWidthControlScale, CopiesTheOtherWidthOnceAndSkipsAnEmptyRectangle) {
  Rects r;
  r.own->SetSizeDelta({150, 40});
  r.other->SetSizeDelta({300, 10});
  r.own->AddComponent<ScreenWidthControlScale>()->SetLookAt(r.other);
  // 300 / 150 = 2 for x and y, while z keeps its 1.
  r.ui.Update(0);
  EXPECT_EQ(r.own->LocalScale(), engine::Vector3(2, 2, 1));
  r.other->SetSizeDelta({600, 10});
  // A second computation would give 600 / 150 = 4.
  r.ui.Update(0);
  EXPECT_EQ(r.own->LocalScale(), engine::Vector3(2, 2, 1)) << "only when it first runs";

  Rects empty;
  // A width of 0 would be the divisor here, so the scale has to keep its initial 1.
  empty.own->SetSizeDelta({0, 40});
  empty.own->AddComponent<ScreenWidthControlScale>()->SetLookAt(empty.other);
  empty.ui.Update(0);
  EXPECT_EQ(empty.own->LocalScale(), engine::Vector3(1, 1, 1));
}

}  // namespace
