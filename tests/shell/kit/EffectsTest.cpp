// The view effects on a manual tween clock of 1/64 s frames (exact in binary), and the helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "shell/kit/BouncingAnimation.h"
#include "shell/kit/DisableComponents.h"
#include "shell/kit/FadeBlinkingAnimation.h"
#include "shell/kit/PlatformImageChanger.h"
#include "shell/kit/ShineView.h"
#include "shell/kit/TestScript.h"
#include "shell/kit/TweenInfiniteRotate.h"

namespace {

using engine::Node;

// Key times fall on whole frames, 0.25 s after 16 and 1.25 s after 80, so a value is read at the
// turning point itself and not up to a frame past it.
constexpr double kFrame = 1.0 / 64;

// The tests run one frame to let a new tween start and then set time to 0, so that RunTo() counts
// from the tween's own beginning. The initializer of root uses ui, so ui must stay declared before
// it.
struct Scene {
  engine::UiSystem ui;
  engine::TweenManager tweens;
  Node* root = ui.CreateRoot("root");
  double time = 0;  // seconds advanced by the tweens so far
  // One frame: components, then tweens.
  void Frame() {
    ui.Update(static_cast<float>(kFrame));
    tweens.Update(kFrame, kFrame);
    time += kFrame;
  }
  // Frames until the tweens have advanced to `t` seconds since the first Run.
  void RunTo(double t) {
    while (time + 1e-9 < t) Frame();
  }
  // Reads x alone. A test that cares about uniform scaling has to compare y itself, as the first
  // one does.
  float Scale(const Node& n) const { return n.LocalScale().x; }
};

// waves 2, size 1.5, 0.5 s each way, 0.25 s first, repeat after 1 s.
TEST(BouncingAnimation, PulsesAtTheKeyTimesAndRepeatsAfterItsDelay) {
  Scene s;
  Node* button = s.root->CreateChild("Play");
  auto* bounce = button->AddComponent<BouncingAnimation>(s.tweens);
  // With these values the first wave rises from 0.25 to 0.75 s and falls until 1.25 s. The second
  // peaks at 1.75 s and ends at 2.25 s, and the key at 3.0 s lies in the wait before the repeat.
  bounce->StartAnimation(2, 1.5f, 0.5f, 0.25f, true, 1.0f);
  s.Frame();  // a tween made in a frame is first advanced in the next one
  s.time = 0;
  const struct {
    double at;
    float scale;
  } keys[] = {{0.25, 1}, {0.5, 1.25f}, {0.75, 1.5f}, {1.25, 1}, {1.75, 1.5f}, {2.25, 1}, {3.0, 1}};
  for (const auto& k : keys) {
    s.RunTo(k.at);
    EXPECT_NEAR(s.Scale(*button), k.scale, 1e-4) << "at " << k.at << " s";
    EXPECT_FLOAT_EQ(button->LocalScale().y, button->LocalScale().x) << "uniform";
  }
  // The repeat: the whole animation again, made once the delay is over.
  const engine::Sequence first = bounce->MainTween();
  while (bounce->MainTween() == first && s.time < 5) s.Frame();
  // The waves end at 0.25 + 2 * (0.5 + 0.5) = 2.25 s and the wait adds 1 s, which gives 3.25 s.
  // The tolerance of 2.5 frames, about 0.04 s, leaves room for tweens that are made in one frame
  // and move from the next.
  const double again = s.time;
  EXPECT_NEAR(again, 3.25, 2.5 * kFrame) << "1 s after the waves ended";
  s.time = 0;  // made during that frame's tween update: it moves from the next frame on
  // The peak comes at 0.25 + 0.5 s, so this also shows that the repeat keeps the pause in front of
  // its first wave.
  s.RunTo(0.75);
  EXPECT_NEAR(s.Scale(*button), 1.5f, 1e-4) << "with the same values";
}

TEST(BouncingAnimation, StartingAgainCompletesTheOldOneAndBeginsAnew) {
  Scene s;
  Node* n = s.root->CreateChild("n");
  auto* bounce = n->AddComponent<BouncingAnimation>(s.tweens);
  bounce->StartAnimation(1, 2, 1, 0, false, 0);
  s.Frame();
  s.time = 0;
  s.RunTo(0.5);
  EXPECT_NEAR(s.Scale(*n), 1.5f, 1e-4);
  // The handle is kept before the restart, because MainTween() gives the new sequence afterwards.
  const engine::Sequence old = bounce->MainTween();
  bounce->StartAnimation(1, 3, 1, 0, false, 0);
  EXPECT_FALSE(old.IsActive());
  // A wave ends at scale 1, so completing the old animation brings the node there. Killing it
  // where it stood would leave 1.5, and the new one would start from a wrong size.
  EXPECT_FLOAT_EQ(s.Scale(*n), 1) << "the old one went to its end at once";
  s.Frame();  // made in this frame
  s.time = 0;
  s.RunTo(1.0);
  EXPECT_NEAR(s.Scale(*n), 3, 1e-4) << "the new one from its beginning";
}

TEST(BouncingAnimation, NoWavesLeavesThePauseAndTheRepeat) {
  Scene s;
  Node* n = s.root->CreateChild("n");
  auto* bounce = n->AddComponent<BouncingAnimation>(s.tweens);
  // Without waves the main tween is just the 0.5 s pause, followed by 0.5 s of waiting, so it
  // begins again at 1.0 s. The three probes fall in the pause (0.25), the wait (0.75) and the
  // second pause (1.25).
  bounce->StartAnimation(0, 2, 1, 0.5f, true, 0.5f);
  s.Frame();
  s.time = 0;
  s.RunTo(0.25);
  EXPECT_TRUE(bounce->MainTween().IsActive());
  EXPECT_FALSE(bounce->RepeatTween().IsActive());
  s.RunTo(0.75);
  EXPECT_FALSE(bounce->MainTween().IsActive());
  EXPECT_TRUE(bounce->RepeatTween().IsActive()) << "waiting to repeat";
  s.RunTo(1.25);
  EXPECT_TRUE(bounce->MainTween().IsActive()) << "started again";
  EXPECT_FLOAT_EQ(s.Scale(*n), 1) << "never scaled";
}

TEST(BouncingAnimation, StopLeavesScaleOneAndNothingComesBack) {
  // The single wave ends at 1.0 s and the repeat is due at 1.5 s, so 0.4 s is on the way up and
  // 1.2 s is in the wait. Each time a different tween has to be stopped.
  for (double stopAt : {0.4, 1.2}) {  // mid-wave, and while waiting to repeat
    Scene s;
    Node* n = s.root->CreateChild("n");
    auto* bounce = n->AddComponent<BouncingAnimation>(s.tweens);
    bounce->StartAnimation(1, 2, 0.5f, 0, true, 0.5f);
    s.Frame();
    s.time = 0;
    s.RunTo(stopAt);
    bounce->StopAnimation();
    EXPECT_FLOAT_EQ(s.Scale(*n), 1) << "stopped at " << stopAt;
    // Five more seconds reach well past the repeat due at 1.5 s, so a repeat left alive would have
    // started by then.
    s.RunTo(stopAt + 5);
    EXPECT_FLOAT_EQ(s.Scale(*n), 1);
    EXPECT_FALSE(bounce->MainTween().IsActive());
    EXPECT_FALSE(bounce->RepeatTween().IsActive());
  }
}

TEST(FadeBlinkingAnimation, BlinksToItsPeakAndTellsWhetherItRuns) {
  Scene s;
  Node* glow = s.root->CreateChild("Glow");
  // The image starts transparent, so a rise to 0.8 within 0.5 s passes 0.4 at 0.25 s, and the way
  // back ends at 0 after 1 s.
  auto* image = glow->AddComponent<engine::Image>(nullptr, engine::Color(1, 1, 1, 0));
  auto* blink = glow->AddComponent<FadeBlinkingAnimation>(s.tweens);
  EXPECT_FALSE(blink->IsAnimated());
  blink->StartAnimation(1, 0.8f, 0.5f, 0, false, 0);
  // No frame has run yet: the answer is true from the call on, not from the first update.
  EXPECT_TRUE(blink->IsAnimated());
  s.Frame();
  s.time = 0;
  s.RunTo(0.25);
  EXPECT_NEAR(image->GetColor().a, 0.4f, 1e-4);
  s.RunTo(0.5);
  EXPECT_NEAR(image->GetColor().a, 0.8f, 1e-4);
  s.RunTo(1.0);
  EXPECT_NEAR(image->GetColor().a, 0, 1e-4);
  s.Frame();
  EXPECT_FALSE(blink->IsAnimated()) << "done, no repeat";
  blink->StartAnimation(1, 0.8f, 0.5f, 0, true, 1);
  // Stopped before its first frame and with the repeat switched on, so neither the blink nor the
  // repeat may be left to count as running.
  blink->StopAnimation();
  EXPECT_FALSE(blink->IsAnimated());
}

TEST(TweenInfiniteRotate, TurnsFifteenDegreesASecondForEver) {
  Scene s;
  Node* rays = s.root->CreateChild("Rays");
  rays->AddComponent<Scripts::Utilities::TweenInfiniteRotate>(s.tweens);
  s.Frame();  // starts, and makes its tween
  s.time = 0;
  s.RunTo(2.5);
  EXPECT_NEAR(rays->Rotation(), -37.5f, 1e-3);
  s.RunTo(60);
  // 60 s at 15 degrees make 900, two and a half turns. The angle keeps growing and is not wrapped
  // at 360, so the check would also catch a jump back after the first full turn at 24 s.
  EXPECT_NEAR(rays->Rotation(), -900, 1e-2);
  rays->Destroy();
  s.ui.EndFrame();
  s.Frame();
  // The rotation has no end of its own, so the count can reach 0 here because the node went, not
  // because the tween ran out.
  EXPECT_EQ(s.tweens.ActiveCount(), 0u) << "dies with its node";
}

TEST(DisableComponents, ActsOnceAtTheMomentItsFlagsSay) {
  enum When { Awake, Start, Never };
  // The last row sets both moments and expects the awake one to win. The row with destroy alone
  // expects nothing at all, since destroy says how to act and not when.
  const struct {
    bool onAwake, onStart, destroy;
    When when;
  } cases[] = {
      {true, false, true, Awake},  {true, false, false, Awake}, {false, true, true, Start},
      {false, true, false, Start}, {false, false, true, Never}, {true, true, true, Awake},
  };
  for (const auto& c : cases) {
    Scene s;
    Node* node = s.root->CreateChild("n");
    auto* image = node->AddComponent<engine::Image>();
    node->SetActive(false);  // configured before it comes to life, as a template does
    auto* off =
        node->AddComponent<DisableComponents>(DisableComponents::Settings{c.onAwake, c.onStart, c.destroy});
    off->Add(image);
    const std::string what =
        std::to_string(c.onAwake) + std::to_string(c.onStart) + std::to_string(c.destroy);
    node->SetActive(true);
    EXPECT_EQ(image->Enabled(), c.when != Awake) << what << ": on awake";
    if (c.when == Awake) image->SetEnabled(true);  // switched on again: the start must not act a second time
    s.Frame();
    // Looked up by type and not through the image pointer, which may point to a removed component
    // by now. The pointer is used again only when the lookup found one.
    const bool present = node->GetComponent<engine::Image>() != nullptr;
    EXPECT_EQ(present, !(c.destroy && c.when != Never)) << what << ": removed after the first update";
    if (present) {
      EXPECT_EQ(image->Enabled(), c.when != Start) << what << ": after start";
    }
  }
}

TEST(DisableComponents, SkipsComponentsWhoseNodeHasGone) {
  Scene s;
  Node* holder = s.root->CreateChild("holder");
  Node* other = s.root->CreateChild("other");
  auto* label = other->AddComponent<engine::Label>();
  auto* off = holder->AddComponent<DisableComponents>(DisableComponents::Settings{false, true, true});
  off->Add(label);
  other->Destroy();
  s.ui.EndFrame();
  s.Frame();  // starts and would touch the gone label
  // Counts as acted although its one component was gone, so an entry that is skipped does not keep
  // it waiting.
  EXPECT_TRUE(off->Acted());
}

TEST(PlatformImageChanger, GivesTheImageTheGooglePlayPicture) {
  Scene s;
  engine::Sprite gp, ios;
  gp.region = {0, 0, 4, 4};
  ios.region = {0, 0, 8, 8};
  Node* n = s.root->CreateChild("n");
  // Starts with the other picture, so finding gp after the frame shows that the component replaced
  // it.
  auto* image = n->AddComponent<engine::Image>(&ios);
  n->AddComponent<UI::PlatformImageChanger>(UI::PlatformImageChanger::Pictures{
      &gp, engine::Image::Type::Sliced, &ios, engine::Image::Type::Filled});
  s.Frame();
  EXPECT_EQ(image->GetSprite(), &gp);
  EXPECT_EQ(image->GetType(), engine::Image::Type::Sliced);
}

TEST(ShineView, ColoursEveryRayAndFadesTheGroup) {
  Scene s;
  Node* n = s.root->CreateChild("Shine");
  auto* group = n->AddComponent<engine::CanvasGroup>();
  auto* a = n->CreateChild("a")->AddComponent<engine::Image>();
  auto* b = n->CreateChild("b")->AddComponent<engine::Image>();
  auto* shine = n->AddComponent<ShineView>();
  shine->SetParts(group, {a, b});
  shine->SetColor(engine::Color(1, 0.8f, 0.2f, 1));
  shine->SetAlpha(0.5f);
  // Read after SetAlpha(0.5), yet the alpha in the colour is still 1: fading goes to the group and
  // leaves the colours of the rays as they were set.
  EXPECT_EQ(a->GetColor(), engine::Color(1, 0.8f, 0.2f, 1));
  EXPECT_EQ(b->GetColor(), engine::Color(1, 0.8f, 0.2f, 1));
  EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
  shine->SetActive(false);
  EXPECT_FALSE(n->ActiveSelf());
}

TEST(TestScript, GivesTheChildsOriginInTheParentsSpace) {
  Scene s;
  Node* parent = s.root->CreateChild("parent");
  parent->SetAnchoredPosition({100, 50});
  parent->SetLocalScale({2, 2, 1});
  Node* child = s.root->CreateChild("child");
  child->SetAnchoredPosition({140, 90});
  auto* test = s.root->AddComponent<TestScript>();
  EXPECT_EQ(test->Test(), engine::Vector2(0, 0)) << "nothing to compare";
  test->child = child;
  test->parent = parent;
  // The child lies (140 - 100, 90 - 50) = (40, 40) from the parent, and the parent's scale of 2
  // halves that to (20, 20).
  EXPECT_EQ(test->Test(), engine::Vector2(20, 20));
}

}  // namespace
