#include "engine/tween/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// Values through the Hermite segments against hand-worked points.
TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
  // From (0, 0) leaving with slope 2 to (1, 1) arriving flat: at s = 0.5,
  // h00 0.5 * 0 + h10 0.125 * 2 + h01 0.5 * 1 + h11 (-0.125) * 0 = 0.75.
  const AnimationCurve spin({{0, 0, 0, 2}, {1, 1, 0, 0}});
  struct Case {
    float t, expected;
  } cases[] = {{-1, 0}, {0, 0}, {0.5f, 0.75f}, {0.25f, 0.4375f}, {1, 1}, {2, 1}};
  for (const Case& c : cases) EXPECT_NEAR(spin.Evaluate(c.t), c.expected, 1e-5f) << c.t;

  // Three keys: the middle key is hit exactly and each side uses its own segment.
  const AnimationCurve hill({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}});
  EXPECT_NEAR(hill.Evaluate(0.5f), 2, 1e-6f);
  EXPECT_NEAR(hill.Evaluate(0.25f), 1, 1e-6f);   // flat ends: halfway between 0 and 2
  EXPECT_NEAR(hill.Evaluate(0.75f), 1.5f, 1e-6f);  // halfway between 2 and 1
}

TEST(AnimationCurveTest, OrdersKeysDropsBadOnesAndKeepsSimpleForms) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  const AnimationCurve curve({{1, 1, 0, 0}, {0.5f, nan, 0, 0}, {0, 0, 0, 0}, {1, 7, 0, 0}});
  ASSERT_EQ(curve.Keys().size(), 2u);
  EXPECT_EQ(curve.Keys()[0].time, 0);
  EXPECT_EQ(curve.Keys()[1].value, 1);  // the first key given at time 1 stays
  EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-6f);

  EXPECT_NEAR(AnimationCurve().Evaluate(0.3f), 0.3f, 1e-6f);             // no keys: a straight line
  EXPECT_EQ(AnimationCurve({{0.2f, 4, 1, 1}}).Evaluate(0.9f), 4);        // one key: a constant
  EXPECT_NEAR(AnimationCurve::EaseInOut(0, 0, 1, 1).Evaluate(0.25f), 0.15625f, 1e-6f);
  EXPECT_EQ(AnimationCurve({{0, 0, nan, 0}}).Keys().size(), 0u);

  std::vector<Keyframe> many(AnimationCurve::MaxKeys + 10);
  for (size_t i = 0; i < many.size(); ++i) many[i].time = static_cast<float>(i);
  EXPECT_EQ(AnimationCurve(many).Keys().size(), AnimationCurve::MaxKeys);
}

// A tween eased by a curve follows the curve's values, and its copy outlives the curve.
TEST(AnimationCurveTest, DrivesATweenAsItsEase) {
  TweenManager tweens;
  float value = 0;
  {
    const AnimationCurve spin({{0, 0, 0, 2}, {1, 1, 0, 0}});
    tweens.Float(0, 100, 1, [&](float v) { value = v; }).SetEase(spin.AsEase());
  }
  tweens.Update(0, 0);  // the tween starts in the frame after it was made
  tweens.Update(0.5, 0.5);
  EXPECT_NEAR(value, 75, 1e-3f);
  tweens.Update(0.5, 0.5);
  EXPECT_EQ(value, 100);
}

}  // namespace
}  // namespace engine
