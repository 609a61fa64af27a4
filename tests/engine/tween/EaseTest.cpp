/*
 * Checks the easing functions by sampling them over [0, 1] and by comparing chosen points with
 * values worked out by hand. Sweeps over the whole enum catch a curve with wrong ends, wild values
 * or a name that does not parse back, while single cases pin the optional parameters: overshoot,
 * amplitude, period and flash count. The elastic curve is checked against a separate
 * double-precision formula written here. Name lookups report through a global warning sink, which
 * has to be cleared again after use.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/ElasticEase.h"
#include "engine/tween/TweenLog.h"

namespace engine {
namespace {

// Curves listed here may range from -0.5 to 1.5 in the sweep below; a new one that overshoots must
// be added or it is held to [0, 1].
bool Overshoots(Ease e) {
  switch (e) {
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack:
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
      return true;
    default:
      return false;
  }
}

// Every curve: ends exact, values bounded, and (apart from the overshooting and blinking ones)
// inside [0, 1].
TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndStaysBounded) {
  // Casting the index relies on the enum values running from 0 to kEaseCount - 1 without gaps.
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_NEAR(EvaluateEase(e, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(EvaluateEase(e, 1.0f), 1.0f, 1e-5f);
    float lo = 0, hi = 1;
    for (int k = 0; k <= 1000; ++k) {
      const float v = EvaluateEase(e, k / 1000.0f);
      ASSERT_TRUE(std::isfinite(v)) << k;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    if (Overshoots(e)) {
      EXPECT_GE(lo, -0.5f);
      EXPECT_LE(hi, 1.5f);
    } else {
      EXPECT_GE(lo, -1e-5f);
      EXPECT_LE(hi, 1.0f + 1e-5f);
    }
  }
}

// The sweep only sets outer limits, so a back curve that never overshot would pass it; this test
// demands a real excursion.
TEST(EaseTest, OvershootingCurvesDoLeaveTheRange) {
  struct Case {
    Ease ease;
    bool below;  // dips under 0 (else rises above 1)
  };
  const std::vector<Case> cases = {{Ease::InBack, true},
                                   {Ease::OutBack, false},
                                   {Ease::InOutBack, true},
                                   {Ease::InElastic, true},
                                   {Ease::OutElastic, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)));
    // Starts at the far side, so only a sampled value can bring it past the threshold.
    float extreme = c.below ? 1.0f : 0.0f;
    for (int k = 0; k <= 1000; ++k) {
      const float v = EvaluateEase(c.ease, k / 1000.0f);
      extreme = c.below ? std::min(extreme, v) : std::max(extreme, v);
    }
    if (c.below) {
      EXPECT_LT(extreme, -0.01f);
    } else {
      EXPECT_GT(extreme, 1.01f);
    }
  }
}

TEST(EaseTest, KnownMidpoints) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // By hand: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, InExpo at 0.5 is 2^-5 = 0.03125, and
  // OutBounce at 1/2.75 is 7.5625 * t^2 = 1, where its first arc lands.
  const std::vector<Case> cases = {
      {Ease::Linear, 0.25f, 0.25f},   {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InCubic, 0.5f, 0.125f},  {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InOutSine, 0.5f, 0.5f},  {Ease::InExpo, 0.5f, 0.03125f}, {Ease::OutBounce, 1 / 2.75f, 1.0f},
      {Ease::InOutQuint, 0.5f, 0.5f}, {Ease::Flash, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
  }
}

TEST(EaseTest, BackOvershootParameterChangesTheDip) {
  // With u = t - 1 = -0.2, 1 + (s + 1)u^3 + s*u^2 gives 1.008 for s = 0.5 and 1.088 for s = 3.
  const float mild = EvaluateEase(Ease::OutBack, 0.8f, 0.5f);
  const float strong = EvaluateEase(Ease::OutBack, 0.8f, 3.0f);
  EXPECT_GT(strong, mild);
  EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.8f), EvaluateEase(Ease::OutBack, 0.8f, 1.70158f), 1e-6f);
}

// The out-elastic curve written out: a·2^(−10t)·sin((t − s)·2π/p) + 1 with s = p/2π·asin(1/a).
double OutElasticByHand(double t, double a, double p) {
  const double pi = 3.14159265358979323846;
  // The shift makes the sine -1/a at t = 0, so the curve starts at a * (-1/a) + 1 = 0; asin needs
  // a >= 1.
  const double s = p / (2 * pi) * std::asin(1 / a);
  return a * std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * pi / p) + 1;
}

TEST(EaseTest, ElasticPeriodFollowsTheFormula) {
  struct Case {
    float amplitude, period;  // period −1: the curve's default, 0.3
    double byHandPeriod;
  };
  // Both -1 and 0 as period must fall back to 0.3.
  const std::vector<Case> cases = {{1.5f, 0.4f, 0.4}, {1.0f, -1.0f, 0.3}, {1.5f, 0.0f, 0.3}, {2.0f, 0.15f, 0.15}};
  for (const Case& c : cases) {
    for (double t : {0.05, 0.1, 0.2, 0.35, 0.6, 0.9}) {
      EXPECT_NEAR(EvaluateElastic(Ease::OutElastic, static_cast<float>(t), c.amplitude, c.period),
                  OutElasticByHand(t, c.amplitude, c.byHandPeriod), 1e-5)
          << "a " << c.amplitude << " p " << c.period << " at " << t;
    }
  }
  // The plain curve is the one with the default period; the ends stay exact.
  for (float t : {0.1f, 0.45f}) {
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutElastic, t, 1.5f), EvaluateElastic(Ease::OutElastic, t, 1.5f, 0.3f));
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InOutElastic, t, 1.5f), EvaluateElastic(Ease::InOutElastic, t, 1.5f, -1));
  }
  EXPECT_NE(EvaluateElastic(Ease::InOutElastic, 0.3f, 1.5f, 0.3f), EvaluateEase(Ease::InOutElastic, 0.3f, 1.5f))
      << "in and out swings with 0.45";
  // Exact equality needs the end handled apart from the formula, which at t = 1 would leave 2^-10
  // too much here, about 1.00098.
  EXPECT_EQ(EvaluateElastic(Ease::OutElastic, 1.0f, 1.5f, 0.4f), 1.0f);
  EXPECT_EQ(EvaluateElastic(Ease::InElastic, 0.0f, 1.5f, 0.4f), 0.0f);
  EXPECT_TRUE(std::isfinite(EvaluateElastic(Ease::OutElastic, 0.2f, 1.5f, std::nanf(""))));
}

TEST(EaseTest, FlashCountDecidesWhereItEnds) {
  // A count of 3 climbs to 1 at t = 1/3, drops to 0 at 2/3 and is back at 1 at the end.
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f, 3.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f / 3.0f, 3.0f), 1.0f, 1e-5f);
  EXPECT_NEAR(EvaluateEase(Ease::Flash, 2.0f / 3.0f, 3.0f), 0.0f, 1e-5f);
}

TEST(EaseTest, OutsideTheUnitRangeIsClamped) {
  EXPECT_EQ(EvaluateEase(Ease::InOutCubic, -2.0f), 0.0f);
  EXPECT_EQ(EvaluateEase(Ease::InOutCubic, 7.0f), 1.0f);
}

TEST(EaseTest, NamesRoundTrip) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(TryParseEase(EaseName(e), parsed)) << EaseName(e);
    EXPECT_EQ(parsed, e);
    EXPECT_EQ(EaseFromName(EaseName(e)), e);
  }
}

TEST(EaseTest, UnknownNameGivesLinearAndAWarning) {
  std::vector<std::string> warnings;
  // The sink holds a reference to the local vector, so it must be cleared before the test returns.
  SetTweenWarningSink([&](std::string_view m) { warnings.emplace_back(m); });
  Ease untouched = Ease::OutBack;
  // Parsing is case-sensitive; a failure leaves the output as it was and does not warn, unlike
  // EaseFromName.
  EXPECT_FALSE(TryParseEase("outcubic", untouched));
  EXPECT_EQ(untouched, Ease::OutBack);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(EaseFromName("Wobble"), Ease::Linear);
  EXPECT_EQ(EaseFromName(""), Ease::Linear);
  SetTweenWarningSink(nullptr);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("Wobble"), std::string::npos);
}

}  // namespace
}  // namespace engine
