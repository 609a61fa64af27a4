// The window bases: the slide and the fade, the message window's callback, the shadow window's
// spinner and the injection of a window's marked parts.
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/windows/MessageWindows.h"
#include "tests/shell/windows/WindowsFixture.h"

namespace windows_test {
namespace {

using nlohmann::json;

// A part of a window that counts how often it was injected.
struct InjectProbe : engine::Component, Windows::IAutoinjectable {
  int injected = 0;
  void Inject(const Windows::DiContainer&) override { ++injected; }
};
// A part that wants injection but is not marked for the window's own.
struct UnmarkedProbe : engine::Component, Windows::IInjectable {
  int injected = 0;
  void Inject(const Windows::DiContainer&) override { ++injected; }
};

// Adds to the fixture the shell's own component types, a window that slides and fades, and the two
// injection probes. Tests write their templates first, then call Make, then ask the manager for
// the window.
class WindowBases : public WindowsFixture {
 protected:
  WindowBases() {
    ShellTemplates::Register(registry, tweens);
    // Registers the base class itself under a type name for these tests, with the fields read by
    // the shell's slide and fade reader.
    ShellTemplates::RegisterWindow<BaseWindowAnimatedPosAlpha>(
        registry, "SlideFadeWindow", tweens,
        [](BaseWindowAnimatedPosAlpha& w, engine::Node& n, const json& j, engine::TemplateBuild& b,
           std::string& e) { return ShellTemplates::ReadSlideFadeFields(w, n, j, b, e); });
    registry.Register("InjectProbe", [](engine::Node& n, const json&, engine::TemplateBuild&, std::string&) {
      n.AddComponent<InjectProbe>();
      return true;
    });
    registry.Register("UnmarkedProbe",
                      [](engine::Node& n, const json&, engine::TemplateBuild&, std::string&) {
                        n.AddComponent<UnmarkedProbe>();
                        return true;
                      });
  }
  // Writes a window whose Panel child is the part that slides. The multiplier says how many parent
  // sizes away the panel starts: 2 in a 1920 high layer means 3840. The file name and the root's
  // name are both the key that GetWindow is asked for.
  void WriteSlide(const std::string& name, const std::string& type, float multiplier) {
    Write("Windows/" + name + ".json",
          {{"name", name},
           {"stretch", true},
           {"components",
            {{{"type", "Canvas"}, {"overrideSorting", true}},
             {{"type", "CanvasGroup"}},
             {{"type", type}, {"windowTransform", "Panel"}, {"multiplierPos", multiplier}}}},
           {"children", {{{"name", "Panel"}, {"size", {800, 600}}}}}});
  }
  engine::Vector2 PanelAt(BaseWindow* w) { return w->GetNode().Find("Panel")->AnchoredPosition(); }
};

// Each case checks one moment of a show and the same moment of a hide, on a newly built window.
// With multiplier 2, half-way through the 0.3 s show OutQuad has covered 1 - 0.5 * 0.5 = 0.75 of
// 3840, which leaves the panel at -960. Half-way through the hide InQuad has covered 0.25, which
// is -960 again.
TEST_F(WindowBases, ASlidingWindowComesUpFromBelowAndLeavesDownwardsInItsParentsHeights) {
  struct Case {
    float multiplier;
    float at;  // seconds into the move
    float showY, hideY;
  };
  const float h = 1920;
  // OutQuad in (3/4 of the way at half time), InQuad out (a quarter of the way at half time).
  const Case cases[] = {{1, 0, -h, 0},     {1, 0.15f, -h * 0.25f, -h * 0.25f}, {1, 0.3f, 0, -h},
                        {2, 0, -2 * h, 0}, {2, 0.15f, -h * 0.5f, -h * 0.5f},   {2, 0.3f, 0, -2 * h}};
  for (const Case& c : cases) {
    const std::string name = "Slide" + std::to_string(static_cast<int>(c.multiplier));
    WriteSlide(name, "ToastInfoAnimatedPosWindow", c.multiplier);
    Make();
    auto* w = dynamic_cast<BaseWindowAnimatedPos*>(wm->GetWindow(name));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetPos(Side::Left), (engine::Vector2{-1080 * c.multiplier, 0}));
    EXPECT_EQ(w->GetPos(Side::Top), (engine::Vector2{0, h * c.multiplier}));
    w->Show();
    // The zero step starts the tween, so that the next step is counted from its very beginning.
    tweens.Update(0, 0);  // the move begins
    tweens.Update(c.at, c.at);
    EXPECT_NEAR(PanelAt(w).y, c.showY, 0.5f) << "show, m " << c.multiplier << " at " << c.at;
    EXPECT_EQ(PanelAt(w).x, 0);
    // Far longer than the move, so the show is complete before the hide starts.
    tweens.Update(1, 1);
    EXPECT_TRUE(w->IsCanvasEnabled());
    w->Hide();
    tweens.Update(0, 0);
    tweens.Update(c.at, c.at);
    EXPECT_NEAR(PanelAt(w).y, c.hideY, 0.5f) << "hide, m " << c.multiplier << " at " << c.at;
    tweens.Update(1, 1);
    EXPECT_FALSE(w->IsCanvasEnabled());
    // The manager lives on this root, so wm and w go with it, and the next case's Make starts from
    // a new layer.
    layer.root->Destroy();
    ui.EndFrame();
  }
}

// The slide in depends on how the window was last hidden: one just built or hidden with HideFast
// fades in where it stands, and only an animated hide leaves the panel below for the next show to
// bring back.
TEST_F(WindowBases, ASlidingAndFadingWindowBuiltJustNowOnlyFadesIn) {
  WriteSlide("SlideFade", "SlideFadeWindow", 1);
  Make();
  auto* w = dynamic_cast<BaseWindowAnimatedPosAlpha*>(wm->GetWindow("SlideFade"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CanvasGroupView()->Alpha(), 0) << "built hidden";
  wm->ShowWindow(w, false);
  bool moved = false;
  for (float t = 0; t < 1; t += kDt) {
    Frame();
    // Gathered over every frame, since a slide that ended at rest would not show in the final
    // position.
    moved |= PanelAt(w) != engine::Vector2{0, 0};
  }
  EXPECT_FALSE(moved) << "the panel stays where the template put it";
  EXPECT_EQ(w->CanvasGroupView()->Alpha(), 1.0f);
  // The same fade measured exactly: half-way through, OutQuart.
  w->HideFast();
  // HideFast left the panel in place, so this show doesn't slide either. At 0.15 of 0.3 s the
  // alpha is 1 - 0.5^4 = 0.9375.
  w->Show();
  tweens.Update(0, 0);
  tweens.Update(0.15f, 0.15f);
  EXPECT_EQ(PanelAt(w), (engine::Vector2{0, 0}));
  EXPECT_NEAR(w->CanvasGroupView()->Alpha(), 1 - std::pow(0.5f, 4), 1e-4f);
  // After an animated hide it comes back from the hide side.
  tweens.Update(1, 1);
  // Played to its end, this hide leaves the panel one parent height down, at -1920.
  w->Hide();
  tweens.Update(0, 0);
  tweens.Update(1, 1);
  EXPECT_EQ(PanelAt(w), (engine::Vector2{0, -1920}));
  w->Show();
  // A zero step starts the show without advancing it, so the panel must still be at the hidden
  // position.
  tweens.Update(0, 0);
  EXPECT_EQ(PanelAt(w), (engine::Vector2{0, -1920}));
}

TEST_F(WindowBases, TheMessageWindowRunsTheLastCallbackOnceAfterItsCloseBegan) {
  Write("Windows/ToastInfoWindow.json",
        {{"name", "ToastInfoWindow"},
         {"stretch", true},
         {"components",
          {{{"type", "Canvas"}, {"overrideSorting", true}},
           {{"type", "ToastInfoWindow"},
            {"backButton", "Ok"},
            {"title", "Title"},
            {"description", "Text"},
            {"buttonText", "Ok/Text"}}}},
         {"children",
          {{{"name", "Title"}, {"components", {{{"type", "Label"}}}}},
           {{"name", "Text"}, {"components", {{{"type", "Label"}}}}},
           {{"name", "Ok"},
            {"components", {{{"type", "Button"}}}},
            {"children", {{{"name", "Text"}, {"components", {{{"type", "Label"}}}}}}}}}}});
  Make();
  auto* toast = wm->OpenWindow<ToastInfoWindow>();
  ASSERT_NE(toast, nullptr);
  int first = 0, second = 0;
  // 99 can't be mistaken for a real depth here, so the 0 expected below also proves that the
  // callback wrote it.
  size_t depthAtCallback = 99;
  toast->Initialize("Locked", "Complete 11 levels", "OK", [&] { ++first; });
  // Replaces both the texts and the callback of the call above; the two callbacks are not chained.
  toast->Initialize("Weekly", "Come back later", "Fine", [&] {
    ++second;
    depthAtCallback = wm->Depth();
  });
  EXPECT_EQ(toast->GetLabels().title->Text(), "Weekly");
  EXPECT_EQ(toast->GetLabels().description->Text(), "Come back later");
  EXPECT_EQ(toast->GetLabels().buttonText->Text(), "Fine");
  // Lets the show play out before the button is pressed.
  Settle();
  toast->BackButtonView()->Press();
  // No frame has run since the press, so the callback is called within it, when the window is
  // already off the stack but its hide has not finished.
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 0) << "the second Initialize replaced it";
  EXPECT_EQ(depthAtCallback, 0u) << "the close had begun";
  // Plays the hide to its end, to show that finishing it doesn't run the callback again.
  Settle();
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(toast->IsCanvasEnabled());
}

TEST_F(WindowBases, TheShadowWindowsSpinnerLightsTheSecondLeafFirstAndStopsOnHide) {
  Write("Windows/ShadowWindow.json",
        {{"name", "ShadowWindow"},
         {"stretch", true},
         {"components",
          {{{"type", "Canvas"}, {"overrideSorting", true}},
           {{"type", "ShadowWindow"}, {"loadingAnim", "Spinner"}}}},
         {"children",
          {{{"name", "Spinner"},
            {"active", false},
            {"components",
             {{{"type", "LoadingAnimation"}, {"leafs", {"Spinner/L0", "Spinner/L1", "Spinner/L2"}}}}},
            {"children", {{{"name", "L0"}}, {{"name", "L1"}}, {{"name", "L2"}}}}}}}});
  Make();
  auto* shadowWindow = wm->OpenWindow<ShadowWindow>();
  ASSERT_NE(shadowWindow, nullptr);
  engine::Node* spinner = shadowWindow->GetNode().Find("Spinner");
  // Lists every lit leaf, so two lit at once would read "12" and none would read as empty.
  auto lit = [&] {
    std::string on;
    for (int i = 0; i < 3; ++i)
      if (spinner->Find("L" + std::to_string(i))->ActiveSelf()) on += std::to_string(i);
    return on;
  };
  // The template has the spinner inactive; this call is what switches it on.
  shadowWindow->Initialize(true);
  EXPECT_TRUE(spinner->ActiveSelf());
  std::string seen;
  // Samples fall at about 0.15, 0.45, 0.75 and 1.05 s, in the middle of each 0.3 s turn, so a
  // frame more or less doesn't change the result. The order 1, 2, 0, 1 also shows the wrap after
  // the last leaf.
  Run(0.15f);  // half-way through each leaf's time
  for (int step = 0; step < 4; ++step) {
    seen += lit() + " ";
    Run(0.3f);
  }
  EXPECT_EQ(seen, "1 2 0 1 ");
  wm->CloseLast();
  // Checked without running a frame, so the spinner can't be waiting for the hide to finish.
  EXPECT_FALSE(spinner->ActiveSelf()) << "the close stops it at once";
  shadowWindow->Initialize(false);
  EXPECT_FALSE(spinner->ActiveSelf());
}

// InjectProbe carries the IAutoinjectable mark, UnmarkedProbe is only IInjectable. One marked
// probe sits under an inactive node, which a search of active nodes alone would miss.
TEST_F(WindowBases, AWindowsMarkedPartsAreInjectedOnceInactiveOnesToo) {
  Write("Windows/Probe.json",
        {{"name", "Probe"},
         {"stretch", true},
         {"components", {{{"type", "Canvas"}, {"overrideSorting", true}}, {{"type", "ToastInfoWindow"}}}},
         {"children",
          {{{"name", "Active"}, {"components", {{{"type", "InjectProbe"}}, {{"type", "UnmarkedProbe"}}}}},
           {{"name", "Hidden"},
            {"active", false},
            {"children", {{{"name", "Deep"}, {"components", {{{"type", "InjectProbe"}}}}}}}}}}});
  Make();
  // Getting the window is enough for the injection; it is never shown in this test.
  BaseWindow* w = wm->GetWindow("Probe");
  ASSERT_NE(w, nullptr);
  auto* active = w->GetNode().Find("Active")->GetComponent<InjectProbe>();
  auto* deep = w->GetNode().Find("Hidden/Deep")->GetComponent<InjectProbe>();
  auto* unmarked = w->GetNode().Find("Active")->GetComponent<UnmarkedProbe>();
  EXPECT_EQ(active->injected, 1);
  EXPECT_EQ(deep->injected, 1) << "an inactive part too";
  EXPECT_EQ(unmarked->injected, 0) << "only marked parts";
  // Initializing again must not inject the parts a second time.
  w->InitializeWindow(*wm);
  EXPECT_EQ(active->injected, 1) << "once";
  EXPECT_EQ(deep->injected, 1);
  EXPECT_TRUE(w->IsInjected());
}

}  // namespace
}  // namespace windows_test
