// The shell's components placed by template data, linked to the nodes they name.
#include <gtest/gtest.h>

#include <string>

#include "engine/device/DeviceProfile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "shell/kit/BouncingAnimation.h"
#include "shell/kit/DisableComponents.h"
#include "shell/kit/FadeBlinkingAnimation.h"
#include "shell/kit/PlatformImageChanger.h"
#include "shell/kit/ShineView.h"
#include "shell/kit/TestScript.h"
#include "shell/kit/TweenInfiniteRotate.h"
#include "shell/layout/ScreenRatioElements.h"
#include "shell/layout/SafeArea.h"
#include "shell/screen/RectScalerByParent.h"
#include "shell/screen/Screen.h"
#include "shell/screen/ScreenWidthControlScale.h"
#include "shell/tabs/ClickableTabs.h"
#include "shell/tabs/ViewTabs.h"
#include "shell/templates/ShellTemplates.h"

namespace {

using namespace engine;

// Two tests build node trees from JSON template text through Built, which registers the shell's
// component types, parses the text and instantiates it under a screen root. The first test builds
// kKit and checks that each path in the data reached its node or component, and that sizes and
// scales worked out from the screen come out right. The second feeds in kits with one mistake each
// and expects no node and a telling error. Device profile, aspect and screen offsets are
// process-wide, so the first test sets them before building and puts them back at its end.
class PlainTab : public TabSystemCore::AClickableTab {};

// Paths start at the kit's root, not at the node that holds the component: Shine names its own
// child as "Shine/A". Some point forward, as Wide does to Tall and Tall to Scaled, so links can't
// depend on the order of the children.
const char* kKit = R"({"name": "Kit",
  "components": [ {"type": "CanvasScaler", "referenceResolution": [540, 1200], "match": 1}, {"type": "Canvas"},
                  {"type": "CanvasListener"} ],
  "children": [
    {"name": "Button", "components": [ {"type": "Image"}, {"type": "BouncingAnimation", "transform": "Button/Icon"} ],
     "children": [ {"name": "Icon", "components": [ {"type": "Image"} ]} ]},
    {"name": "Glow", "components": [ {"type": "Image"}, {"type": "FadeBlinkingAnimation", "graphic": "Glow"} ]},
    {"name": "Shine", "components": [ {"type": "CanvasGroup"},
        {"type": "ShineView", "canvasGroup": "Shine", "rays": ["Shine/A", "Shine/B"]}, {"type": "TweenInfiniteRotate"} ],
     "children": [ {"name": "A", "components": [ {"type": "Image"} ]}, {"name": "B", "components": [ {"type": "Image"} ]} ]},
    {"name": "Off", "components": [ {"type": "Image"}, {"type": "Label"},
        {"type": "DisableComponents", "destroy": false, "components": [ {"path": "Off", "type": "Label"} ]} ]},
    {"name": "Picture", "components": [ {"type": "Image"},
        {"type": "PlatformImageChanger", "gpImageType": "sliced", "iosImageType": "filled"} ]},
    {"name": "Probe", "components": [ {"type": "TestScript", "child": "Button", "parent": "Glow"} ]},
    {"name": "Wide", "size": [100, 50], "components": [ {"type": "ScreenWidthControlScale", "lookAt": "Tall"} ]},
    {"name": "Tall", "size": [300, 400],
     "components": [ {"type": "RectScalerByParent", "target": "Scaled", "multiplier": 0.5} ]},
    {"name": "Scaled", "size": [10, 100]},
    {"name": "Tabs", "components": [ {"type": "TabSystemClickable", "tabs": ["Tabs/One", "Tabs/Two"], "awakeIndex": 1} ],
     "children": [ {"name": "One", "components": [ {"type": "PlainTab"} ]},
                   {"name": "Two", "components": [ {"type": "PlainTab"} ]} ]},
    {"name": "Page", "components": [ {"type": "Image"},
        {"type": "TabPage", "colorGraphic": "Page", "icon": "Page", "badge": "Page/Dot"} ],
     "children": [ {"name": "Dot"} ]},
    {"name": "Aspect", "components": [ {"type": "LayoutElement"},
        {"type": "AspectDependentScale", "values": [[1.7778, 2], [2.2222, 4]]},
        {"type": "AspectDependentSizeDelta", "values": [[1.0, 10, 20]]},
        {"type": "AspectDependentLayoutElement", "preferredHeight": true, "preferredSizes": [[1.0, 5, 70]]} ]},
    {"name": "Safe", "stretch": true, "components": [ {"type": "SafeAreaResizer", "useMax": true} ]},
    {"name": "Bar", "size": [100, 100], "components": [ {"type": "SafeAreaHeight", "isTop": false, "root": "."} ]}
  ]})";

// One template built in a ui of its own. When the build fails, made stays null and error holds the
// reason; made points into ui's tree, so it must not be used after the Built is gone.
struct Built {
  UiSystem ui;
  TweenManager tweens;
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  Node* made = nullptr;
  std::string error;
  explicit Built(const char* text) {
    // Types are looked up in the registry by name, so registration has to come before
    // InstantiateTemplate.
    ShellTemplates::Register(registry, tweens);
    registry.Register("PlainTab", [](Node& n, const nlohmann::json&, TemplateBuild&, std::string&) {
      n.AddComponent<PlainTab>();
      return true;
    });
    // Against the kit's 540 by 1200 reference this gives two pixels to a unit: 2400 / 1200 = 2.
    ui.SetScreenSize(1080, 2400);
    std::string parseError;
    // "kit.json" is only a label for error messages; the bad data test looks for it in the text. A
    // parse failure is reported here and leaves made null.
    auto data = ParseTemplate(text, "Kit", "kit.json", parseError);
    EXPECT_TRUE(data) << parseError;
    if (!data) return;
    TemplateBuild build(nullptr, registry);
    made = InstantiateTemplate(*data, *ui.CreateRoot("Screen"), build, error);
  }
  // The path is relative to the kit's root. Gives null when the node or the component is missing;
  // made itself must not be null.
  template <class T>
  T* Get(const char* path) const {
    Node* n = made->Find(path);
    return n ? n->GetComponent<T>() : nullptr;
  }
  // One step of 1/60 s: components, then tweens, then layout, so that layout sees what both have
  // changed.
  void Frame() {
    ui.Update(1 / 60.0f);
    tweens.Update(1 / 60.0, 1 / 60.0);
    ui.Layout();
  }
};

TEST(ShellTemplates, EveryComponentIsPlacedAndLinked) {
  engine::DeviceProfile device;
  // The device is 16:9 (1920 / 1080 = 1.7778) while the ui's screen is 2400 high (2.2222). The
  // kit's aspect table has a point for each, so the scale of 2 expected below, not 4, shows that
  // the device's aspect counts.
  device.WidthPixels = 1080;
  device.HeightPixels = 1920;
  engine::DeviceProfile::SetCurrent(device);
  // Follows each change of the device profile, so that no aspect from an earlier one is used.
  AspectDependentElement::ResetAspect();
  GlobalSettings::Screen::SetScreenHeight(2400);
  GlobalSettings::Screen::SetTopOffset(40);
  GlobalSettings::Screen::SetBottomOffset(100);
  Built b(kKit);
  ASSERT_NE(b.made, nullptr) << b.error;
  // The kit sets destroy to false, so the label is still there to be found, only disabled. The
  // image on the same node isn't in the list and stays enabled.
  EXPECT_FALSE(b.Get<Label>("Off")->Enabled()) << "switched off when it woke, after its list was linked";
  EXPECT_TRUE(b.Get<Image>("Off")->Enabled());
  EXPECT_EQ(b.Get<ShineView>("Shine")->Rays().size(), 2u);
  // Setting alpha through the view and reading it from the group proves the canvasGroup link.
  b.Get<ShineView>("Shine")->SetAlpha(0.25f);
  EXPECT_FLOAT_EQ(b.Get<CanvasGroup>("Shine")->Alpha(), 0.25f);
  EXPECT_EQ(b.Get<TestScript>("Probe")->child, b.made->Find("Button"));
  b.Get<BouncingAnimation>("Button")->StartAnimation(1, 2, 0.5f, 0, false, 0);
  b.Get<FadeBlinkingAnimation>("Glow")->StartAnimation(1, 1, 0.5f, 0, false, 0);
  EXPECT_TRUE(b.Get<FadeBlinkingAnimation>("Glow")->IsAnimated()) << "its graphic was found";
  b.Frame();
  // With the frame above this makes 21 frames, 0.35 s. Nothing starts the rotation of Shine by
  // hand; it has to begin by itself.
  for (int i = 0; i < 20; ++i) b.Frame();
  EXPECT_GT(b.made->Find("Button/Icon")->LocalScale().x, 1.2f) << "the bounce scales its transform";
  // The animation sits on Button but its transform is the icon, so Button keeps its scale.
  EXPECT_FLOAT_EQ(b.made->Find("Button")->LocalScale().x, 1);
  EXPECT_LT(b.made->Find("Shine")->Rotation(), 0) << "turning";
  EXPECT_EQ(b.Get<Image>("Picture")->GetType(), Image::Type::Sliced);
  // Here z stays 1, while RectScalerByParent below scales all three axes: 400 / 100 * 0.5 = 2.
  EXPECT_EQ(b.made->Find("Wide")->LocalScale(), Vector3(3, 3, 1)) << "300 wide over its own 100";
  EXPECT_EQ(b.made->Find("Scaled")->LocalScale(), Vector3(2, 2, 2)) << "400 high over its 100, halved";
  auto* tabs = b.Get<TabSystemCore::TabSystemClickable>("Tabs");
  ASSERT_EQ(tabs->Tabs().size(), 2u);
  // awakeIndex counts from zero, so 1 selects the second tab.
  EXPECT_EQ(tabs->NowTab(), b.Get<PlainTab>("Tabs/Two"));
  b.Get<TabSystemCore::TabPage>("Page")->Highlight(true);
  EXPECT_EQ(b.Get<Image>("Page")->GetColor(), TabSystemCore::TabPage::_activeColor);
  EXPECT_EQ(b.made->Find("Aspect")->LocalScale(), Vector3(2, 2, 1)) << "a 16:9 screen";
  // The table's only point is at aspect 1.0, and it also serves a 1.7778 screen.
  EXPECT_EQ(b.made->Find("Aspect")->SizeDelta(), Vector2(10, 20));
  EXPECT_FLOAT_EQ(b.Get<LayoutElement>("Aspect")->preferredHeight, 70);
  // Offsets of 40 and 100 pixels are 20 and 50 units at two pixels to a unit; useMax takes the 50.
  // Bar, with isTop false, adds the bottom 50 to its own height of 100.
  EXPECT_EQ(b.made->Find("Safe")->OffsetMin(), Vector2(0, 50)) << "the larger of 20 and 50 units";
  EXPECT_EQ(b.made->Find("Bar")->SizeDelta(), Vector2(100, 150));
  // Safe and Bar have both registered with the listener on the kit's root.
  EXPECT_EQ(b.made->GetComponent<CanvasListener>()->SafeAreaCount(), 2u);
  // These settings are static and would otherwise carry over into later tests.
  GlobalSettings::Screen::SetScreenHeight(0);
  GlobalSettings::Screen::SetTopOffset(0);
  GlobalSettings::Screen::SetBottomOffset(0);
  engine::DeviceProfile::SetCurrent(engine::DeviceProfile::Phone());
  AspectDependentElement::ResetAspect();
}

TEST(ShellTemplates, BadDataIsAnErrorNamingTheNode) {
  // Each text is valid JSON, so parsing succeeds and the error must come from instantiation. A "."
  // path finds K itself, so those cases fail for the missing component, not for the path.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"name":"K","components":[{"type":"AspectDependentScale","values":[[1.5]]}]})",
       "AspectDependentScale: 'values' points must be [aspect, value]"},
      {R"({"name":"K","components":[{"type":"AspectDependentSizeDelta","values":[[1.5, 2]]}]})",
       "'values' points must be [aspect, x, y]"},
      {R"({"name":"K","components":[{"type":"RectScalerByParent","target":"Nowhere"}]})",
       "no child 'Nowhere'"},
      {R"({"name":"K","components":[{"type":"DisableComponents","components":[{"path":".","type":"Toggle"}]}]})",
       "'K' has no Toggle"},
      {R"({"name":"K","components":[{"type":"FadeBlinkingAnimation","graphic":"."}]})", "'K' has no graphic"},
      {R"({"name":"K","components":[{"type":"SafeAreaResizer","useMax":1}]})",
       "'useMax' must be true or false"},
      {R"({"name":"K","components":[{"type":"TabSystemClickableLocks","tabs":["."]}]})", "'K' has no tab"},
  };
  for (const auto& c : cases) {
    Built b(c.text);
    EXPECT_EQ(b.made, nullptr) << c.text;
    EXPECT_NE(b.error.find(c.error), std::string::npos) << b.error;
    EXPECT_NE(b.error.find("kit.json"), std::string::npos) << b.error;
  }
}

}  // namespace
